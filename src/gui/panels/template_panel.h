// operation [17]: not a step of the run; its button opens the template window.
#pragma once

#include "gui/panels/operation_panel.h"

namespace lq::gui {

class TemplatePanel : public OperationPanel {
  Q_OBJECT

 public:
  using OperationPanel::OperationPanel;

  void open_template_window();

 protected:
  void build_body() override;
};

}  // namespace lq::gui
