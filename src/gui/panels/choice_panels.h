// Panels whose parameters are a choice between two radio buttons: operation [20]/[21], where the
// two choices are the numbered captions, and operation [26] with its two warnings.
#pragma once

#include "gui/panels/operation_panel.h"

namespace lq::gui {

class TradSimpPanel : public OperationPanel {
  Q_OBJECT
 public:
  using OperationPanel::OperationPanel;

 protected:
  void build_body() override;
};

class EncodingPanel : public OperationPanel {
  Q_OBJECT
 public:
  using OperationPanel::OperationPanel;

 protected:
  void build_body() override;
};

}  // namespace lq::gui
