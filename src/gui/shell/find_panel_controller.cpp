/*
 * Builds the find-results panel (a CaptionSplitter holding a FindResultsPane) with a resize bar
 * above it, plus the View menu items and the tool-bar button that show or hide it. set_visible is
 * the only method here that shows or hides the panel and the bar, and on the first show it gives
 * the panel a fixed height. The pane's openHit becomes openMatch with the file path, line, column
 * and key length, and replaceInFiles is passed straight on. build_panel and make_view_button must
 * both run before toggle or the close button are used, as these touch view_button_ unchecked.
 */
#include "gui/shell/find_panel_controller.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "core/find/find_hits.h"
#include "gui/results/find_results_model.h"
#include "gui/results/find_results_pane.h"
#include "gui/results/find_results_view.h"
#include "gui/widgets/caption_splitter.h"
#include "gui/widgets/image_buttons.h"
#include "gui/widgets/resize_bar.h"

namespace lq::gui {

FindPanelController::FindPanelController(QWidget* window) : QObject(window), window_(window) {}

void FindPanelController::build_panel(QWidget* parent, QVBoxLayout* col) {
  panel_ = new CaptionSplitter("查找结果 [ 双击显示 ]", parent);
  panel_->setObjectName("Panel_find1");
  splitter_ = new ResizeBar(panel_, parent);
  splitter_->setObjectName("Splitter_find1");
  pane_ = new FindResultsPane(panel_);
  panel_->setBody(pane_);
  panel_->addBarWidget(pane_->header());
  connect(pane_, &FindResultsPane::openHit, this, &FindPanelController::open_hit);
  connect(pane_, &FindResultsPane::replaceInFiles, this, &FindPanelController::replaceInFiles);

  auto* close = new ImageButton(window_->style()->standardIcon(QStyle::SP_TitleBarCloseButton),
                                QString(), "关闭查找结果", panel_);
  close->setObjectName("btnCloseFind1");
  close->setFixedSize(18, 18);
  connect(close, &QToolButton::clicked, this, [this] {
    // Unchecking the view button keeps it in step with the panel it just hid.
    view_button_->setChecked(false);
    set_visible(false);
  });
  panel_->addBarWidget(close);
  // The bar is added before the panel, so it sits above it in the column.
  col->addWidget(splitter_);
  col->addWidget(panel_);
  set_visible(false);
}

void FindPanelController::add_view_items(QMenu* view) {
  QAction* find = view->addAction("查找结果");
  find->setObjectName("N_find1");
  connect(find, &QAction::triggered, this, &FindPanelController::toggle);
  // From result to result wherever the focus is in the window.
  QAction* next = view->addAction("下一个查找结果");
  next->setObjectName("N_find_next1");
  next->setShortcut(QKeySequence(Qt::Key_F4));
  connect(next, &QAction::triggered, this, [this] { step(true); });
  QAction* prev = view->addAction("上一个查找结果");
  prev->setObjectName("N_find_prev1");
  prev->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F4));
  connect(prev, &QAction::triggered, this, [this] { step(false); });
  // Adding the actions to the window with WindowShortcut keeps F4 working anywhere in the window,
  // even while the menu is closed.
  for (QAction* a : {next, prev}) {
    a->setShortcutContext(Qt::WindowShortcut);
    window_->addAction(a);
  }
}

ImageButton* FindPanelController::make_view_button(QWidget* parent) {
  view_button_ = new ImageButton(window_->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                 "查找结果", "查看查找结果", parent);
  view_button_->setObjectName("SpeedButton_view1");
  view_button_->setCheckable(true);
  // The pane holds the last run's results; the button shows or hides it.
  connect(view_button_, &QToolButton::clicked, this,
          [this] { set_visible(view_button_->isChecked()); });
  return view_button_;
}

void FindPanelController::set_visible(bool on) {
  // The "sized" property marks the panel as sized, so later shows keep whatever height it has.
  if (on && !panel_->property("sized").toBool()) {
    // Room for about twelve rows when first shown, but never most of the editor's column;
    // the height the user drags it to stays from then on.
    const int rows = 12 * pane_->view()->verticalHeader()->defaultSectionSize();
    const int want = panel_->captionBar()->sizeHint().height() + rows + 4;
    const int column = panel_->parentWidget()->height();
    // Example: 20-pixel rows give 240, and a 22-pixel caption makes 266; in a 400-pixel column the
    // limit is 400 * 9 / 20 = 180, so the height is 180. Before layout, when the column height is
    // 0, the full 266 is used.
    panel_->setFixedHeight(column > 0 ? std::min(want, column * 9 / 20) : want);
    panel_->setProperty("sized", true);
  }
  splitter_->setVisible(on);
  panel_->setVisible(on);
}

void FindPanelController::begin_run(const std::optional<QString>& query,
                                    const std::vector<std::string>& folders) {
  // A run without a query starts the pane with an empty string and the flag false.
  pane_->begin_run(query.value_or(QString()), folders, query.has_value());
  // Only a find shows the panel as it starts; other runs leave it as it was.
  if (query) set_visible(true);
}

void FindPanelController::show_results() {
  pane_->end_run();
  set_visible(true);
}

void FindPanelController::toggle() {
  view_button_->setChecked(!view_button_->isChecked());
  set_visible(view_button_->isChecked());
}

void FindPanelController::step(bool forward) {
  // With no results, F4 neither shows the panel nor moves.
  if (pane_->found() == 0) return;
  set_visible(true);
  pane_->step(forward);
}

void FindPanelController::open_hit(uint32_t hit) {
  const FindHits& hits = pane_->model()->hits();
  // Hit indices beyond the model's hits are ignored.
  if (hit >= hits.size()) return;
  const Hit& h = hits.hits()[hit];
  const HitFile& f = hits.file_of(h);
  // The match is as long as what was looked for in that file's own code page.
  emit openMatch(f.path, h.line, h.column, static_cast<int>(f.key.size()));
}

}  // namespace lq::gui
