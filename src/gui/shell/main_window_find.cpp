// What the find results ask of the rest of the window: the find panel's query, and handing
// the files found to a replace.
#include <QCheckBox>
#include <QLineEdit>

#include "core/operations/panel_class_names.h"
#include "gui/panels/operation_panel.h"
#include "gui/shell/file_list_controller.h"
#include "gui/shell/find_panel_controller.h"
#include "gui/shell/main_window.h"

namespace lq::gui {

FindResultsPane* MainWindow::find_pane() const {
  return find_->pane();
}

std::optional<QString> MainWindow::enabled_find_query() const {
  for (OperationPanel* p : panels())
    if (p->class_name() == panel_class::kFind && p->is_enabled())
      if (auto* edit = p->findChild<QLineEdit*>("Edit_find1")) return edit->text();
  return std::nullopt;
}

void MainWindow::replace_in_files(const std::vector<std::string>& paths) {
  if (running() || paths.empty()) return;
  const std::optional<QString> query = enabled_find_query();
  files_->set_files(paths);
  OperationPanel* replace = ensure_panel(panel_class::kReplace);
  if (!replace) return;
  if (!replace->is_enabled()) replace->chkEnable()->click();
  auto* search = replace->findChild<QLineEdit*>("Edit_th1");
  auto* by = replace->findChild<QLineEdit*>("Edit_th2");
  // What was found is what is to be replaced, unless something is typed there already.
  if (search && search->text().isEmpty() && query) search->setText(*query);
  if (QLineEdit* first = search && search->text().isEmpty() ? search : by) first->setFocus();
}

}  // namespace lq::gui
