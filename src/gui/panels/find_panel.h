// operation [6] "查找..": the query and, beside it, the help text find_help on the " and " syntax.
#pragma once

#include "gui/panels/operation_panel.h"

namespace lq::gui {

class FindPanel : public OperationPanel {
  Q_OBJECT

 public:
  using OperationPanel::OperationPanel;

  // The four lines of find_help.
  static QString help_text();

 protected:
  void build_body() override;
};

}  // namespace lq::gui
