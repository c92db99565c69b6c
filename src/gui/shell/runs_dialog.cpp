/*
 * Shows the journal's runs in a table and lets the user ask to undo the selected one. refresh
 * rebuilds the rows from list_journal_runs, selects the first row and updates the undo button.
 * Each row keeps its undone flag in a data role on column 0 and its id as text in column 4, which
 * selected_id reads back. The dialog undoes nothing itself: its button only emits undoRequested
 * with the id.
 */
#include "gui/shell/runs_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/batch/journal_format.h"
#include "core/batch/journal_summary.h"
#include "gui/shell/text_bridge.h"

namespace lq::gui {
namespace {

// Carries each run's undone flag on its row, so offer_undo can decide without reading the journal
// again.
constexpr int kUndoneRole = Qt::UserRole;

// Sizes under 1024 are shown in bytes, those under 1 MiB in KB with one decimal, and larger ones
// in MB. For example, 1536 gives "1.5 KB" and 3145728 gives "3.0 MB".
QString size_text(unsigned long long bytes) {
  if (bytes < 1024) return QString("%1 B").arg(bytes);
  if (bytes < (1ULL << 20))
    return QString("%1 KB").arg(static_cast<double>(bytes) / 1024, 0, 'f', 1);
  return QString("%1 MB").arg(static_cast<double>(bytes) / (1 << 20), 0, 'f', 1);
}

}  // namespace

RunsDialog::RunsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("Form_runs1");
  setWindowTitle("处理记录");
  resize(760, 380);
  auto* col = new QVBoxLayout(this);
  auto* note = new QLabel(
      "每次写入文件的处理都记录在这里, 可以整批撤销. 处理后又被改动过的文件撤销时不会被改动.",
      this);
  note->setWordWrap(true);
  col->addWidget(note);
  list_ = new QTreeWidget(this);
  list_->setObjectName("ListView_runs1");
  list_->setAccessibleName("处理记录");
  list_->setRootIsDecorated(false);
  list_->setHeaderLabels({"时间", "状态", "文件", "大小", "编号", "操作"});
  list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  list_->header()->setStretchLastSection(true);
  col->addWidget(list_, 1);
  auto* buttons = new QDialogButtonBox(this);
  undo_ = buttons->addButton("撤销所选的处理", QDialogButtonBox::ActionRole);
  undo_->setObjectName("Button_runs_undo1");
  QPushButton* close = buttons->addButton("关闭", QDialogButtonBox::RejectRole);
  close->setObjectName("Button_runs_close1");
  col->addWidget(buttons);
  // With no row selected, nothing is emitted.
  connect(undo_, &QPushButton::clicked, this, [this] {
    const std::string id = selected_id();
    if (!id.empty()) emit undoRequested(id);
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // The button is re-evaluated each time the selection moves.
  connect(list_, &QTreeWidget::currentItemChanged, this, &RunsDialog::offer_undo);
  refresh();
}

void RunsDialog::refresh() {
  list_->clear();
  // The rows are cleared first, so each refresh rebuilds them in the order list_journal_runs
  // returns.
  for (const JournalRun& run : list_journal_runs(run_journal_dir())) {
    auto* row = new QTreeWidgetItem(list_);
    row->setText(0, QString::fromStdString(journal_run_time(run)));
    row->setText(1, from_utf8(journal_run_state(run, Wording::Window)));
    row->setText(2, QString::number(run.files.size()));
    row->setText(3, size_text(run.bytes));
    row->setText(4, QString::fromStdString(run.id));
    row->setText(5, from_utf8(journal_run_description(run)));
    row->setData(0, kUndoneRole, run.undone);
  }
  // With no rows there is no current item, and offer_undo then disables the button.
  if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
  offer_undo();
}

void RunsDialog::offer_undo() {
  // A run taken back has nothing more to give back; one whose undo stopped part-way has.
  const QTreeWidgetItem* item = list_->currentItem();
  undo_->setEnabled(item && !item->data(0, kUndoneRole).toBool());
}

std::string RunsDialog::selected_id() const {
  const QTreeWidgetItem* item = list_->currentItem();
  // Column 4 holds the run id; an empty string is returned when nothing is selected.
  return item ? item->text(4).toStdString() : std::string();
}

}  // namespace lq::gui
