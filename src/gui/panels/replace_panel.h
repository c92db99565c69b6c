// operation [4] "替换..": search text, "为", replacement, the two mode boxes, the box for group
// references (live with a regular expression only) and the button "多", which opens a new
// multi-replace window each time. While a multi-replace window is tracked, a run replaces
// its rows in order instead of the two edits.
#pragma once

#include "gui/panels/operation_panel.h"

namespace lq::gui {

class ReplacePanel : public OperationPanel {
  Q_OBJECT

 public:
  using OperationPanel::OperationPanel;

  void push_params() override;
  void open_replace_table();

 protected:
  void build_body() override;
};

}  // namespace lq::gui
