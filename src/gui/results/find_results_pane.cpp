/*
 * The results pane: results from a run collect in pending_ and are moved into the model by a
 * single-shot timer, so the view grows in batches. begin_run() clears everything for a new run,
 * add() buffers, and end_run() flushes what is left and drops the "searching" state. A second
 * timer delays filtering until typing pauses. The context-menu and keyboard commands act on the
 * selected rows, falling back to the current row. step() and activate() report the chosen
 * occurrence through openHit.
 */
#include "gui/results/find_results_pane.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/results/find_results_model.h"
#include "gui/results/find_results_view.h"
#include "gui/shell/run_controller.h"
#include "gui/shell/text_bridge.h"

namespace lq::gui {
namespace {

// Results that come while a run goes on are shown this often, however many files they fill.
constexpr int kFlushMs = 100;
// Typing in the filter box narrows the rows once the typing pauses.
constexpr int kFilterMs = 150;

// Auto-raised, flat buttons for the header, keeping the arrow cursor over them.
QToolButton* small_button(const QString& text, const QString& name, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setText(text);
  b->setObjectName(name);
  b->setAutoRaise(true);
  b->setCursor(Qt::ArrowCursor);
  return b;
}

}  // namespace

FindResultsPane::FindResultsPane(QWidget* parent)
    : QWidget(parent),
      header_(new QWidget(this)),
      summary_(new QLabel(header_)),
      query_(new QLabel(header_)),
      filter_(new QLineEdit(header_)),
      collapse_(small_button("全部折叠", "btnFindCollapse", header_)),
      expand_(small_button("全部展开", "btnFindExpand", header_)),
      view_(new FindResultsView(this)),
      model_(new FindResultsModel(this)),
      menu_(new QMenu(this)),
      flush_timer_(new QTimer(this)),
      filter_timer_(new QTimer(this)),
      open_folder_(
          [](const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); }) {
  build_header();
  view_->setObjectName("ListBox_find1");
  view_->setAccessibleName("查找结果");
  view_->setModel(model_);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->addWidget(view_);

  wire_controls();
  build_menu();
  // Called last, once every part exists, so the empty state is shown from the start.
  update_header();
}

void FindResultsPane::build_header() {
  summary_->setObjectName("Label_find_summary");
  query_->setObjectName("Label_find_query");
  query_->setTextFormat(Qt::PlainText);
  query_->setMaximumWidth(320);
  filter_->setObjectName("Edit_find_filter");
  filter_->setPlaceholderText("筛选：路径或内容");
  filter_->setAccessibleName("筛选查找结果");
  filter_->setClearButtonEnabled(true);
  filter_->setFixedWidth(200);
  filter_->setCursor(Qt::IBeamCursor);
  collapse_->setToolTip("全部折叠");
  expand_->setToolTip("全部展开");
  auto* row = new QHBoxLayout(header_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addWidget(summary_);
  row->addWidget(query_);
  row->addSpacing(6);
  row->addWidget(filter_);
  row->addWidget(collapse_);
  row->addWidget(expand_);
}

void FindResultsPane::wire_controls() {
  flush_timer_->setSingleShot(true);
  // Single-shot, so flushes come only from add() starting the timer, never on their own.
  flush_timer_->setInterval(kFlushMs);
  connect(flush_timer_, &QTimer::timeout, this, &FindResultsPane::flush);
  filter_timer_->setSingleShot(true);
  filter_timer_->setInterval(kFilterMs);
  auto apply_filter = [this] {
    filter_timer_->stop();
    // Return after the timer already filtered, or a text that is back where it was, causes no
    // second model reset.
    if (QString::fromStdString(model_->rows().filter()) == filter_->text()) return;
    model_->set_filter(filter_->text());
    update_header();
  };
  connect(filter_timer_, &QTimer::timeout, this, apply_filter);
  // Each keystroke restarts the timer, so filtering runs 150 ms after the last one; qOverload
  // picks QTimer's start() that takes no arguments.
  connect(filter_, &QLineEdit::textChanged, filter_timer_, qOverload<>(&QTimer::start));
  // Return filters at once instead of waiting for the pause.
  connect(filter_, &QLineEdit::returnPressed, this, apply_filter);
  connect(collapse_, &QToolButton::clicked, this, [this] { model_->set_all_open(false); });
  connect(expand_, &QToolButton::clicked, this, [this] { model_->set_all_open(true); });
  connect(view_, &FindResultsView::rowActivated, this, &FindResultsPane::activate);
}

void FindResultsPane::build_menu() {
  menu_->setObjectName("PopupMenu_find1");
  QAction* copy = menu_->addAction("复制");
  copy->setObjectName("MenuItem7");
  copy->setShortcut(QKeySequence::Copy);
  connect(copy, &QAction::triggered, this, &FindResultsPane::copy_selected);
  QAction* copy_path = menu_->addAction("复制路径");
  copy_path->setObjectName("N_find_copy_path");
  connect(copy_path, &QAction::triggered, this, &FindResultsPane::copy_paths);
  QAction* folder = menu_->addAction("打开所在文件夹");
  folder->setObjectName("N_find_open_folder");
  connect(folder, &QAction::triggered, this, &FindResultsPane::open_folder);
  menu_->addSeparator();
  QAction* replace = menu_->addAction("在这些文件中替换…");
  replace->setObjectName("N_find_replace_in");
  connect(replace, &QAction::triggered, this, [this] { emit replaceInFiles(shown_files()); });
  menu_->addSeparator();
  QAction* clear_all = menu_->addAction("清空");
  clear_all->setObjectName("MenuItem6");
  connect(clear_all, &QAction::triggered, this, &FindResultsPane::clear);
  QAction* del = menu_->addAction("删除");
  del->setObjectName("N31");
  del->setShortcut(QKeySequence::Delete);
  connect(del, &QAction::triggered, this, &FindResultsPane::delete_selected);
  // The same commands from the keyboard while the view has the focus.
  for (QAction* a : {copy, del}) {
    a->setShortcutContext(Qt::WidgetShortcut);
    view_->addAction(a);
  }
  connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    const QModelIndex i = view_->indexAt(p);
    // Right-clicking an unselected row selects just that row; right-clicking a selected row keeps
    // the whole selection for the command.
    if (i.isValid() && !view_->selectionModel()->isRowSelected(i.row(), {}))
      view_->selectionModel()->setCurrentIndex(
          i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // With no rows, every command is disabled.
    const bool any = model_->rowCount() > 0;
    for (QAction* a : menu_->actions())
      if (!a->isSeparator()) a->setEnabled(any);
    menu_->popup(view_->viewport()->mapToGlobal(p));
  });
}

void FindResultsPane::begin_run(const QString& query, std::vector<std::string> folders,
                                bool finding) {
  // Stopping the timer and dropping pending_ keeps the last run's late results out of the new one.
  flush_timer_->stop();
  pending_.clear();
  filter_timer_->stop();
  {
    // Signals are blocked so clearing the box does not start the filter timer.
    const QSignalBlocker quiet(filter_);
    filter_->clear();
  }
  model_->clear(std::move(folders));
  finding_ = finding;
  // The label names the query only while finding with a non-empty query; the tooltip always holds
  // it in full.
  query_->setText(finding && !query.isEmpty() ? "查找内容：" + query : QString());
  query_->setToolTip(query);
  update_header();
}

void FindResultsPane::add(FindHits&& more) {
  pending_.append(std::move(more));
  // The timer is not restarted while it runs, so a steady stream of results still shows every 100
  // ms instead of being put off.
  if (!flush_timer_->isActive()) flush_timer_->start();
}

void FindResultsPane::flush() {
  flush_timer_->stop();
  if (pending_.empty()) return;
  model_->append(std::move(pending_));
  pending_.clear();
  update_header();
}

void FindResultsPane::end_run() {
  // Results still waiting are shown before the run is marked as finished.
  flush();
  finding_ = false;
  update_header();
}

void FindResultsPane::clear() {
  flush_timer_->stop();
  pending_.clear();
  model_->clear();
  query_->clear();
  update_header();
}

uint64_t FindResultsPane::found() const {
  // This counts hits in the model plus the ones still waiting.
  return model_->hits().size() + pending_.size();
}

void FindResultsPane::update_header() {
  const FindHits& hits = model_->hits();
  QString text;
  if (finding_) text = "正在查找… ";
  // Counts are shown while finding, once there are results, or while a query is named.
  if (finding_ || !hits.empty() || !query_->text().isEmpty()) {
    // Files with results, an entry listed twice counting once per listing.
    text += QString("共 %1 处，%2 个文件")
                .arg(static_cast<qulonglong>(hits.size()))
                .arg(static_cast<qulonglong>(hits.files().size()));
    // Example: 120 hits with a filter showing 30 reads "共 120 处，7 个文件，显示 30 处".
    if (model_->rows().shown_hits() != hits.size())
      text += QString("，显示 %1 处").arg(static_cast<qulonglong>(model_->rows().shown_hits()));
  }
  summary_->setText(text);
  // Both buttons are disabled when there are no results.
  collapse_->setEnabled(!hits.empty());
  expand_->setEnabled(!hits.empty());
}

std::vector<int> FindResultsPane::selected_rows() const {
  std::vector<int> rows;
  for (const QItemSelectionRange& range : view_->selectionModel()->selection())
    for (int r = range.top(); r <= range.bottom(); ++r) rows.push_back(r);
  // With no selection, the current row stands in.
  if (rows.empty() && view_->currentIndex().isValid()) rows.push_back(view_->currentIndex().row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

uint32_t FindResultsPane::file_of_row(int row) const {
  // Both row kinds carry the shown file's number, so this works for a file row and for an
  // occurrence row.
  return model_->rows().file(model_->row_at(row).shown);
}

void FindResultsPane::step(bool forward) {
  // Flushing first lets stepping reach results that are still waiting.
  flush();
  const QModelIndex cur = view_->currentIndex();
  std::optional<HitRows::Row> from;
  if (cur.isValid()) from = model_->row_at(cur.row());
  // With no current row, from is empty and HitRows::step chooses where to start.
  const std::optional<HitRows::Row> to = model_->rows().step(from, forward);
  if (!to) return;
  // A closed file's occurrences have no rows, so the file is opened before the target's row is
  // looked up.
  if (!model_->rows().is_open(to->shown))
    model_->set_open(model_->row_of({to->shown, HitRows::kFileRow}), true);
  const QModelIndex i = model_->index(model_->row_of(*to), 0);
  view_->selectionModel()->setCurrentIndex(
      i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view_->scrollTo(i);
  emit openHit(model_->rows().hit(*to));
}

void FindResultsPane::activate(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  // An occurrence row opens its hit; a file row opens or closes.
  if (const std::optional<uint32_t> hit = model_->hit_at(row))
    emit openHit(*hit);
  else
    view_->toggle(row);
}

std::vector<std::string> FindResultsPane::shown_files() const {
  std::vector<std::string> out;
  const HitRows& rows = model_->rows();
  for (uint32_t s = 0; s < rows.shown_files(); ++s) {
    const std::string& path = model_->hits().files()[rows.file(s)].path;
    // The same path can appear as more than one file entry; it is kept once, at its first place.
    if (std::find(out.begin(), out.end(), path) == out.end()) out.push_back(path);
  }
  return out;
}

void FindResultsPane::copy_selected() {
  std::vector<int> rows = selected_rows();
  // Nothing chosen: every row shown.
  if (rows.empty())
    for (uint32_t s = 0; s < model_->rows().shown_files(); ++s)
      rows.push_back(model_->row_of({s, HitRows::kFileRow}));
  const std::vector<uint32_t> hits = model_->hits_of(rows);
  if (hits.empty()) return;
  const FindHits& all = model_->hits();
  // The exact bytes for copies inside the program; as text, the file name decoded as a
  // path and the rest as the program's code page.
  const std::string head = to_gbk("文件名=");
  std::string bytes, line;
  QString text;
  for (uint32_t h : hits) {
    line.clear();
    all.append_result_line(line, h);
    bytes += line;
    bytes += "\r\n";
    const std::string& path = all.file_of(all.hits()[h]).path;
    text += "文件名=" + path_to_q(path) +
            from_gbk(std::string_view(line).substr(head.size() + path.size())) + "\r\n";
  }
  // Both forms are placed on the clipboard together.
  set_clipboard_bytes(bytes, text);
}

void FindResultsPane::copy_paths() {
  QStringList paths;
  // Each file's full path appears once, in row order, one per line.
  for (int row : selected_rows()) {
    const QString p = model_->full_path(file_of_row(row));
    if (!paths.contains(p)) paths << p;
  }
  if (!paths.isEmpty()) QApplication::clipboard()->setText(paths.join('\n'));
}

void FindResultsPane::open_folder() {
  const std::vector<int> rows = selected_rows();
  if (rows.empty()) return;
  // The current row wins over the first selected one.
  const int row = view_->currentIndex().isValid() ? view_->currentIndex().row() : rows.front();
  const QFileInfo file(model_->full_path(file_of_row(row)));
  // A file that no longer exists opens nothing; absolutePath() is the folder that holds the file.
  if (file.exists()) open_folder_(file.absolutePath());  // not the clipboard's entry
}

void FindResultsPane::delete_selected() {
  model_->remove_rows(selected_rows());
  // Shown counts change after a removal, so the header is rebuilt.
  update_header();
}

}  // namespace lq::gui
