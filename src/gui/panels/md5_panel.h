// operation [25] "取得md5编码": besides the line step, a button that shows the MD5 of a whole file
// picked in an open-file dialog in the read-only box Edit_md51.
#pragma once

#include <functional>

#include "gui/panels/operation_panel.h"

namespace lq::gui {

class Md5Panel : public OperationPanel {
  Q_OBJECT

 public:
  using OperationPanel::OperationPanel;

  void compute_md5();

  // The open-file dialog, replaceable for automated runs: answers the chosen path or "".
  using OpenDialog = std::function<QString(QWidget* owner)>;
  static void set_open_dialog(OpenDialog dialog);

 protected:
  void build_body() override;
};

}  // namespace lq::gui
