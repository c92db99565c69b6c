/*
 * Lists the files a batch run would change, each with a check box, next to a coloured diff of the
 * selected file. A file's diff is built only the first time its row is shown. It is then kept in
 * texts_, and done_ marks that it is built. Both vectors run parallel to items_ and are indexed by
 * list row. The start button emits startRequested and is enabled only while some row is checked
 * and the preview is not stale. When the dialog is activated again, the current_ check can mark it
 * stale, and nothing shown here clears that mark.
 */
#include "gui/shell/preview_dialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QSyntaxHighlighter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/batch/preview_diff.h"
#include "gui/shell/text_bridge.h"

namespace lq::gui {
namespace {

// Added lines green, removed lines red, hunk headers blue, notes grey.
class DiffHighlighter : public QSyntaxHighlighter {
 public:
  using QSyntaxHighlighter::QSyntaxHighlighter;

 protected:
  void highlightBlock(const QString& text) override {
    QTextCharFormat f;
    // The "+++" and "---" file headers are tested before a single '+' or '-', so they are shown
    // bold rather than given the added or removed background.
    if (text.startsWith("@@")) {
      f.setForeground(QColor(0x1a, 0x4f, 0xa8));
    } else if (text.startsWith("+++") || text.startsWith("---")) {
      f.setFontWeight(QFont::Bold);
    } else if (text.startsWith('+')) {
      f.setBackground(QColor(0xdc, 0xf5, 0xdc));
    } else if (text.startsWith('-')) {
      f.setBackground(QColor(0xfa, 0xdc, 0xdc));
    } else if (text.startsWith('#')) {
      f.setForeground(Qt::darkGray);
    } else {
      return;
    }
    // The format covers the whole line.
    setFormat(0, static_cast<int>(text.size()), f);
  }
};

// Reports the changed-line count even for an item without changes. Its diff text is then left out,
// and only its "#" notes remain.
QString diff_text_of(const PreviewItem& item, int* changed_lines) {
  const PreviewDiff diff = preview_diff(item.entry, item.before, item.after, Wording::Window);
  *changed_lines = diff.changed_lines;
  QString out;
  if (item.changes) out = QString::fromStdString(diff.text);
  // Each file the entry itself writes becomes a "#" note line, which the highlighter shows in
  // grey.
  for (const std::string& w : item.own_writes) out += "# 将写入文件: " + path_to_q(w) + "\n";
  return out;
}

}  // namespace

PreviewDialog::PreviewDialog(std::vector<PreviewItem> items, QWidget* parent)
    : QDialog(parent), items_(std::move(items)) {
  setObjectName("Form_preview1");
  setWindowTitle("预览");
  resize(900, 560);
  auto* col = new QVBoxLayout(this);

  summary_ = new QLabel(this);
  summary_->setObjectName("Label_preview1");
  summary_->setWordWrap(true);
  col->addWidget(summary_);

  auto* split = new QSplitter(Qt::Horizontal, this);
  list_ = new QTreeWidget(split);
  list_->setObjectName("ListView_preview1");
  list_->setAccessibleName("将要改变的文件");
  list_->setHeaderLabels({"文件", "改变的行", "编码"});
  list_->setRootIsDecorated(false);
  list_->setTextElideMode(Qt::ElideMiddle);
  list_->header()->setStretchLastSection(false);
  list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  list_->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  diff_ = new QPlainTextEdit(split);
  diff_->setObjectName("Memo_preview1");
  diff_->setAccessibleName("改动对照");
  diff_->setReadOnly(true);
  diff_->setLineWrapMode(QPlainTextEdit::NoWrap);
  diff_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Parented to the document, which owns and deletes it.
  new DiffHighlighter(diff_->document());
  split->addWidget(list_);
  split->addWidget(diff_);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 2);
  col->addWidget(split, 1);

  auto* buttons = new QDialogButtonBox(this);
  start_ = buttons->addButton("开始处理", QDialogButtonBox::AcceptRole);
  start_->setObjectName("Button_preview_start1");
  QPushButton* cancel = buttons->addButton("取消", QDialogButtonBox::RejectRole);
  cancel->setObjectName("Button_preview_cancel1");
  col->addWidget(buttons);
  // Not wired to accept(), so the dialog stays open and the receiver of startRequested decides
  // what happens next.
  connect(start_, &QPushButton::clicked, this, &PreviewDialog::startRequested);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Rows are created in items_ order and never re-sorted, so a row's index also indexes items_,
  // done_ and texts_.
  done_.assign(items_.size(), false);
  texts_.resize(items_.size());
  for (const PreviewItem& item : items_) {
    auto* row = new QTreeWidgetItem(list_);
    row->setText(0, path_to_q(item.entry));
    row->setToolTip(0, path_to_q(item.entry));
    row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    row->setText(2, QString::fromStdString(item.page));
    row->setCheckState(0, Qt::Checked);
  }
  if (items_.empty())
    summary_->setText("没有文件会改变.");
  else
    summary_->setText(QString("%1 个文件将改变. 只处理勾选的文件.").arg(items_.size()));
  // A missing current item gives -1, which clears the diff pane.
  connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    show_item(item ? list_->indexOfTopLevelItem(item) : -1);
  });
  // Also fires when diff_of writes a row's count, which only re-checks the button.
  connect(list_, &QTreeWidget::itemChanged, this, [this] { update_start(); });
  // Selecting row 0 builds its diff at once, so the pane is not empty when the dialog opens.
  if (!items_.empty()) list_->setCurrentItem(list_->topLevelItem(0));
  update_start();
}

const QString& PreviewDialog::diff_of(int row) {
  const size_t k = static_cast<size_t>(row);
  // Built once per row. Opening row 2 a second time returns the cached text and fills column 1
  // only the first time.
  if (!done_[k]) {
    int changed = 0;
    texts_[k] = diff_text_of(items_[k], &changed);
    done_[k] = true;
    list_->topLevelItem(row)->setText(1, QString::number(changed));
  }
  return texts_[k];
}

void PreviewDialog::show_item(int row) {
  diff_->setPlainText(row < 0 ? QString() : diff_of(row));
}

void PreviewDialog::update_start() {
  start_->setEnabled(!stale_ && !checked_entries().empty());
}

void PreviewDialog::mark_stale() {
  stale_ = true;
  start_->setText("开始处理 (预览已过期)");
  start_->setToolTip("操作面板、作用范围或文件在预览之后改动过. 请重新预览.");
  update_start();
}

bool PreviewDialog::event(QEvent* e) {
  // Back from the main window: the panels may have changed meanwhile.
  if (e->type() == QEvent::WindowActivate && !stale_ && current_ && !current_()) mark_stale();
  return QDialog::event(e);
}

std::vector<std::string> PreviewDialog::checked_entries() const {
  // Collects entries in row order, counting only fully checked rows.
  std::vector<std::string> out;
  for (int k = 0; k < list_->topLevelItemCount(); ++k)
    if (list_->topLevelItem(k)->checkState(0) == Qt::Checked)
      out.push_back(items_[static_cast<size_t>(k)].entry);
  return out;
}

}  // namespace lq::gui
