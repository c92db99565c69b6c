// The find results under the editor: Panel_find1 with its splitter and the results pane
// (grouped by file, counted, filtered), the toggle that shows or hides them, F4 and
// Shift+F4 from result to result, and handing the files found to a replace.
#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QVBoxLayout>

#include "core/find/find_hits.h"
#include "core/operations/panel_class_names.h"
#include "gui/panels/operation_panel.h"
#include "gui/results/find_results_model.h"
#include "gui/results/find_results_pane.h"
#include "gui/results/find_results_view.h"
#include "gui/shell/main_window.h"
#include "gui/shell/text_bridge.h"
#include "gui/widgets/caption_splitter.h"
#include "gui/widgets/image_buttons.h"
#include "gui/widgets/resize_bar.h"

namespace lq::gui {

void MainWindow::build_find_panel(QWidget* parent, QVBoxLayout* col) {
  panel_find_ = new CaptionSplitter("查找结果 [ 双击显示 ]", parent);
  panel_find_->setObjectName("Panel_find1");
  splitter_find_ = new ResizeBar(panel_find_, parent);
  splitter_find_->setObjectName("Splitter_find1");
  find_pane_ = new FindResultsPane(panel_find_);
  panel_find_->setBody(find_pane_);
  panel_find_->addBarWidget(find_pane_->header());
  popup_find_ = find_pane_->menu();
  connect(find_pane_, &FindResultsPane::openHit, this, &MainWindow::open_find_hit);
  connect(find_pane_, &FindResultsPane::replaceInFiles, this, &MainWindow::replace_in_files);

  auto* close = new ImageButton(style()->standardIcon(QStyle::SP_TitleBarCloseButton), QString(),
                                "关闭查找结果", panel_find_);
  close->setObjectName("btnCloseFind1");
  close->setFixedSize(18, 18);
  connect(close, &QToolButton::clicked, this, [this] {
    btn_view_find_->setChecked(false);
    set_find_panel_visible(false);
  });
  panel_find_->addBarWidget(close);
  col->addWidget(splitter_find_);
  col->addWidget(panel_find_);
  set_find_panel_visible(false);
}

void MainWindow::build_find_actions(QMenu* view, QLayout* tool_row) {
  if (view) {
    act_find_ = view->addAction("查找结果");
    act_find_->setObjectName("N_find1");
    connect(act_find_, &QAction::triggered, this, &MainWindow::toggle_find_results);
    // From result to result wherever the focus is in the window.
    QAction* next = view->addAction("下一个查找结果");
    next->setObjectName("N_find_next1");
    next->setShortcut(QKeySequence(Qt::Key_F4));
    connect(next, &QAction::triggered, this, [this] { step_find_result(true); });
    QAction* prev = view->addAction("上一个查找结果");
    prev->setObjectName("N_find_prev1");
    prev->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F4));
    connect(prev, &QAction::triggered, this, [this] { step_find_result(false); });
    for (QAction* a : {next, prev}) {
      a->setShortcutContext(Qt::WindowShortcut);
      addAction(a);
    }
  }
  if (tool_row) {
    btn_view_find_ = new ImageButton(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                     "查找结果", "查看查找结果", panel_tool_);
    btn_view_find_->setObjectName("SpeedButton_view1");
    btn_view_find_->setCheckable(true);
    connect(btn_view_find_, &QToolButton::clicked, this, &MainWindow::view_find_results_toggled);
    tool_row->addWidget(btn_view_find_);
  }
}

void MainWindow::set_find_panel_visible(bool on) {
  if (on && !panel_find_->property("sized").toBool()) {
    // Room for about twelve rows when first shown, but never most of the editor's column;
    // the height the user drags it to stays from then on.
    const int rows = 12 * find_pane_->view()->verticalHeader()->defaultSectionSize();
    const int want = panel_find_->captionBar()->sizeHint().height() + rows + 4;
    const int column = panel_find_->parentWidget()->height();
    panel_find_->setFixedHeight(column > 0 ? std::min(want, column * 9 / 20) : want);
    panel_find_->setProperty("sized", true);
  }
  splitter_find_->setVisible(on);
  panel_find_->setVisible(on);
}

void MainWindow::show_find_results() {
  find_pane_->end_run();
  set_find_panel_visible(true);
}

void MainWindow::view_find_results_toggled() {
  // The pane holds the last run's results; the button shows or hides it.
  set_find_panel_visible(btn_view_find_->isChecked());
}

void MainWindow::toggle_find_results() {
  btn_view_find_->setChecked(!btn_view_find_->isChecked());
  view_find_results_toggled();
}

void MainWindow::copy_find_results() {
  find_pane_->copy_selected();
}

void MainWindow::clear_find_results() {
  find_pane_->clear();
}

void MainWindow::delete_find_results() {
  find_pane_->delete_selected();
}

void MainWindow::open_find_result() {
  find_pane_->activate(find_pane_->view()->currentIndex().row());
}

void MainWindow::step_find_result(bool forward) {
  if (find_pane_->found() == 0) return;
  set_find_panel_visible(true);
  find_pane_->step(forward);
}

void MainWindow::open_find_hit(uint32_t hit) {
  const FindHits& hits = find_pane_->model()->hits();
  if (hit >= hits.size()) return;
  const Hit& h = hits.hits()[hit];
  const HitFile& f = hits.file_of(h);
  // The match is as long as what was looked for in that file's own code page.
  go_to_match(f.path, h.line, h.column, static_cast<int>(f.key.size()));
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
  file_list_ = paths;
  refresh_lists();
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
