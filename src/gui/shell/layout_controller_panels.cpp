// The operations area's panels: creating, enabling and closing them, and the picker.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/operations/catalogue.h"
#include "core/operations/panel_class_names.h"
#include "gui/panels/operation_panel.h"
#include "gui/panels/panel_factory.h"
#include "gui/shell/layout_controller.h"
#include "gui/shell/msg_box.h"
#include "gui/shell/operation_picker.h"
#include "gui/shell/text_bridge.h"

namespace lq::gui {

std::vector<OperationPanel*> LayoutController::panels() const {
  // Children are listed in insertion order, which is the order of the stack.
  std::vector<OperationPanel*> out;
  // qobject_cast keeps only OperationPanel children, so the hint label is skipped, and a closed
  // panel is absent once setParent(nullptr) has run.
  for (QObject* o : body_->children())
    if (auto* p = qobject_cast<OperationPanel*>(o)) out.push_back(p);
  return out;
}

void LayoutController::collect_operations() {
  operation_chain_ = panel_stack_.collect_operations();
}

OperationPanel* LayoutController::ensure_panel(const std::string& class_name) {
  // A class already in the stack returns its existing widget rather than a second panel.
  if (Operation* present = panel_stack_.find(class_name)) {
    for (OperationPanel* p : panels())
      if (p->operation() == present) return p;
  }
  std::string unknown;
  Operation* op = panel_stack_.ensure_panel(class_name, &unknown);
  if (!op) {
    show_message_box(from_utf8(unknown), window_);
    return nullptr;
  }
  const PanelClass* cls = PanelClassRegistry::instance().find(class_name);
  OperationPanel* panel = create_operation_panel(*cls, op, body_);
  // The trailing stretch stays last, so a new panel goes below all present ones.
  body_layout_->insertWidget(body_layout_->count() - 1, panel);
  panel->setFont(panel_font_);
  connect(panel, &OperationPanel::enableClicked, this, &LayoutController::panel_enable_toggled);
  connect(panel, &OperationPanel::closeClicked, this, &LayoutController::close_panel);
  // A panel added while a run lasts starts disabled, like the others.
  panel->setEnabled(!busy_());
  panel->show();
  update_no_panels_hint();
  return panel;
}

void LayoutController::show_all_panels() {
  for (const std::string& name : PanelClassRegistry::instance().class_names()) ensure_panel(name);
}

OperationPanel* LayoutController::add_operation(int number) {
  if (busy_()) return nullptr;
  const PanelClass* cls = PanelClassRegistry::instance().find_number(number);
  if (!cls) return nullptr;
  OperationPanel* panel = ensure_panel(cls->class_name);
  if (!panel) return nullptr;
  // A panel holding two numbers offers them as choices captioned like the numbers.
  for (const OperationInfo& info : cls->entries) {
    // Only a class with two or more entries has number choices. The radio captioned like this
    // number's entry is clicked, which runs its handlers as a user's click would, unless it is
    // already checked.
    if (info.number != number || cls->entries.size() < 2) continue;
    for (const ParamDecl& d : cls->params) {
      if (d.kind != ParamKind::Radio || d.caption != info.caption) continue;
      if (auto* b = panel->findChild<QAbstractButton*>(QString::fromStdString(d.name)))
        if (!b->isChecked()) b->click();
    }
  }
  enable_panel(panel);
  area_->ensureWidgetVisible(panel);
  // Typing goes on into the panel's first field.
  QWidget* first = panel->chkEnable();
  // Parameters are searched in declaration order; with no line or text edit among them, the enable
  // box takes the focus.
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

void LayoutController::show_operation_picker() {
  // Created once, on first use, so the picked connection is made only once.
  if (!picker_) {
    picker_ = new OperationPicker(window_);
    connect(picker_, &OperationPicker::picked, this, [this](int number) { add_operation(number); });
  }
  picker_->popup_below(add_button_);
}

void LayoutController::enable_panel(OperationPanel* panel) {
  panel->set_enabled(true);
  // The handler is called directly, so enabling from code updates chain and stack as a click on
  // the box would.
  panel_enable_toggled(panel, true);
}

void LayoutController::update_no_panels_hint() {
  no_panels_hint_->setVisible(panels().empty());
}

void LayoutController::panel_enable_toggled(OperationPanel* panel, bool checked) {
  // The chain is collected before the stack hears of the toggle. Afterwards every panel, not only
  // this one, redraws its enabled state.
  collect_operations();
  panel_stack_.enable_clicked(panel->operation(), checked);
  for (OperationPanel* p : panels()) p->show_enabled();
}

void LayoutController::close_panel(OperationPanel* panel) {
  // The panel and its parameters are gone; its operation leaves the next run.
  if (busy_()) return;
  // Removed as in free_panels: out of the stack, off body_'s children at once, deleted later.
  panel_stack_.remove(panel->operation());
  panel->hide();
  panel->setParent(nullptr);
  panel->deleteLater();
  update_no_panels_hint();
}

std::optional<QString> LayoutController::enabled_find_query() const {
  // The first enabled find panel that has an Edit_find1 field answers, even when its text is
  // empty.
  for (OperationPanel* p : panels())
    if (p->class_name() == panel_class::kFind && p->is_enabled())
      if (auto* edit = p->findChild<QLineEdit*>("Edit_find1")) return edit->text();
  return std::nullopt;
}

void LayoutController::bring_up_replace(const std::optional<QString>& query) {
  OperationPanel* replace = ensure_panel(panel_class::kReplace);
  if (!replace) return;
  // Ticked by a click so the usual enable path runs.
  if (!replace->is_enabled()) replace->chkEnable()->click();
  auto* search = replace->findChild<QLineEdit*>("Edit_th1");
  auto* by = replace->findChild<QLineEdit*>("Edit_th2");
  // What was found is what is to be replaced, unless something is typed there already.
  if (search && search->text().isEmpty() && query) search->setText(*query);
  // Focus goes to the search field while it is still empty, otherwise to the replacement field;
  // with neither field found, nothing is focused.
  if (QLineEdit* first = search && search->text().isEmpty() ? search : by) first->setFocus();
}

}  // namespace lq::gui
