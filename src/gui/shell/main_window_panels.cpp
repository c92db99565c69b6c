// The operation panels of the main window: one widget per panel of the PanelStack, in the
// same order, so the chain a run applies is the order the user sees.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/operations/catalogue.h"
#include "gui/panels/operation_panel.h"
#include "gui/panels/panel_factory.h"
#include "gui/shell/main_window.h"
#include "gui/shell/msg_box.h"
#include "gui/shell/operation_picker.h"
#include "gui/shell/text_bridge.h"

namespace lq::gui {

std::vector<OperationPanel*> MainWindow::panels() const {
  // Children are listed in insertion order, which is the order of the stack.
  std::vector<OperationPanel*> out;
  for (QObject* o : pnl_controls_body_->children())
    if (auto* p = qobject_cast<OperationPanel*>(o)) out.push_back(p);
  return out;
}

void MainWindow::collect_operations() {
  operation_chain_ = panel_stack_.collect_operations();
}

OperationPanel* MainWindow::ensure_panel(const std::string& class_name) {
  if (Operation* present = panel_stack_.find(class_name)) {
    for (OperationPanel* p : panels())
      if (p->operation() == present) return p;
  }
  std::string unknown;
  Operation* op = panel_stack_.ensure_panel(class_name, &unknown);
  if (!op) {
    show_message_box(from_utf8(unknown), this);
    return nullptr;
  }
  const PanelClass* cls = PanelClassRegistry::instance().find(class_name);
  OperationPanel* panel = create_operation_panel(*cls, op, pnl_controls_body_);
  // The trailing stretch stays last, so a new panel goes below all present ones.
  pnl_controls_layout_->insertWidget(pnl_controls_layout_->count() - 1, panel);
  panel->setFont(panel_font_);
  connect(panel, &OperationPanel::enableClicked, this, &MainWindow::panel_enable_toggled);
  connect(panel, &OperationPanel::closeClicked, this, &MainWindow::close_panel);
  panel->setEnabled(!running());
  panel->show();
  update_no_panels_hint();
  return panel;
}

void MainWindow::show_all_panels() {
  for (const std::string& name : PanelClassRegistry::instance().class_names()) ensure_panel(name);
}

OperationPanel* MainWindow::add_operation(int number) {
  if (running()) return nullptr;
  const PanelClass* cls = PanelClassRegistry::instance().find_number(number);
  if (!cls) return nullptr;
  OperationPanel* panel = ensure_panel(cls->class_name);
  if (!panel) return nullptr;
  // A panel holding two numbers offers them as choices captioned like the numbers.
  for (const OperationInfo& info : cls->entries) {
    if (info.number != number || cls->entries.size() < 2) continue;
    for (const ParamDecl& d : cls->params) {
      if (d.kind != ParamKind::Radio || d.caption != info.caption) continue;
      if (auto* b = panel->findChild<QAbstractButton*>(QString::fromStdString(d.name)))
        if (!b->isChecked()) b->click();
    }
  }
  enable_panel(panel);
  pnl_controls_->ensureWidgetVisible(panel);
  // Typing goes on into the panel's first field.
  QWidget* first = panel->chkEnable();
  for (const ParamDecl& d : cls->params) {
    QWidget* w = panel->findChild<QWidget*>(QString::fromStdString(d.name));
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) {
      first = w;
      break;
    }
  }
  first->setFocus(Qt::OtherFocusReason);
  return panel;
}

void MainWindow::show_operation_picker() {
  if (!picker_) {
    picker_ = new OperationPicker(this);
    connect(picker_, &OperationPicker::picked, this, [this](int number) { add_operation(number); });
  }
  picker_->popup_below(btn_add_op_);
}

void MainWindow::enable_panel(OperationPanel* panel) {
  panel->set_enabled(true);
  panel_enable_toggled(panel, true);
}

void MainWindow::update_no_panels_hint() {
  no_panels_hint_->setVisible(panels().empty());
}

void MainWindow::panel_enable_toggled(OperationPanel* panel, bool checked) {
  collect_operations();
  panel_stack_.enable_clicked(panel->operation(), checked);
  for (OperationPanel* p : panels()) p->show_enabled();
}

void MainWindow::close_panel(OperationPanel* panel) {
  // The panel and its parameters are gone; its operation leaves the next run.
  if (running()) return;
  panel_stack_.remove(panel->operation());
  panel->hide();
  panel->setParent(nullptr);
  panel->deleteLater();
  update_no_panels_hint();
}

}  // namespace lq::gui
