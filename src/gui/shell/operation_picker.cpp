/*
 * A pop-up frame for picking an operation by typing. Each change of the field rebuilds the list
 * from find_operations, and each row keeps its operation number for the pick. While focus stays in
 * the field, an event filter passes the arrow and page keys on to the list. Enter, a click or an
 * activation hides the frame and then emits picked. popup_below is the way to open it, since it
 * resets the filter and then sizes and places the frame.
 */
#include "gui/shell/operation_picker.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "core/operations/operation_finder.h"
#include "gui/shell/text_bridge.h"

namespace lq::gui {

OperationPicker::OperationPicker(QWidget* parent)
    : QFrame(parent, Qt::Popup),
      filter_(new QLineEdit(this)),
      list_(new QListWidget(this)),
      none_(new QLabel("没有相符的操作。", this)) {
  setObjectName("OperationPicker");
  setAccessibleName("添加操作");
  setFrameShape(QFrame::StyledPanel);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(6, 6, 6, 6);
  col->setSpacing(4);
  filter_->setObjectName("Edit_pick_op1");
  filter_->setAccessibleName("找操作");
  filter_->setPlaceholderText("名称、编号或拼音首字母，如 替换、4、th");
  filter_->setClearButtonEnabled(true);
  filter_->installEventFilter(this);
  col->addWidget(filter_);
  list_->setObjectName("ListBox_pick_op1");
  list_->setAccessibleName("操作");
  list_->setUniformItemSizes(true);
  col->addWidget(list_, 1);
  none_->setObjectName("Label_pick_none1");
  none_->setStyleSheet("color: #5a6472;");
  none_->hide();
  col->addWidget(none_);
  auto* keys = new QLabel("↑↓ 选择　回车 加入　Esc 关闭", this);
  keys->setObjectName("Label_pick_keys1");
  keys->setStyleSheet("color: #5a6472;");
  col->addWidget(keys);
  connect(filter_, &QLineEdit::textChanged, this, &OperationPicker::refilter);
  connect(filter_, &QLineEdit::returnPressed, this, &OperationPicker::pick_current);
  // Connected to both itemClicked and itemActivated, because one click can emit both signals;
  // pick_current drops the second call.
  auto pick = [this](QListWidgetItem* item) {
    list_->setCurrentItem(item);
    pick_current();
  };
  connect(list_, &QListWidget::itemActivated, this, pick);
  connect(list_, &QListWidget::itemClicked, this, pick);
  // Fills the list at once, so the frame has rows before it is first shown.
  refilter();
}

void OperationPicker::popup_below(QWidget* anchor) {
  filter_->clear();
  refilter();
  // At most 12 rows of height are reserved. For example, 30 matches with a row hint of 18 and a
  // frame width of 1 give 12*18+2 = 218 pixels.
  const int rows = std::min(list_->count(), 12);
  // The row hint is not positive when the list is empty, so 20 is used then.
  const int row_h = list_->sizeHintForRow(0) > 0 ? list_->sizeHintForRow(0) : 20;
  list_->setMinimumHeight(rows * row_h + 2 * list_->frameWidth());
  // At least 360 wide, or as wide as the anchor if that is wider.
  resize(std::max(anchor ? anchor->width() : 0, 360), sizeHint().height());
  QPoint at = anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos();
  // Kept on the screen the anchor is on.
  if (QScreen* s = anchor ? anchor->screen() : QApplication::primaryScreen()) {
    const QRect room = s->availableGeometry();
    // The upper bound is raised to at least the lower one, because std::clamp needs lo <= hi even
    // when the frame is wider or taller than the screen.
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
    at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - height())));
  }
  move(at);
  show();
  filter_->setFocus(Qt::PopupFocusReason);
}

void OperationPicker::refilter() {
  // Rebuilt from scratch on every keystroke.
  list_->clear();
  for (const OperationEntry* e : find_operations(filter_->text().toStdString())) {
    auto* item =
        new QListWidgetItem(QString("[%1]  %2").arg(e->number).arg(from_utf8(e->caption)), list_);
    // pick_current reads the number back from here.
    item->setData(Qt::UserRole, e->number);
  }
  // Row 0 becomes current, so Enter takes the top match. An empty result leaves no current item,
  // so pick_current does nothing.
  list_->setCurrentRow(list_->count() ? 0 : -1);
  none_->setVisible(list_->count() == 0);
}

void OperationPicker::pick_current() {
  // A click may also activate: the first of the two picks.
  QListWidgetItem* item = list_->currentItem();
  if (!item || !isVisible()) return;
  const int number = item->data(Qt::UserRole).toInt();
  // Hidden before the signal, so the second call from the same click returns on !isVisible.
  hide();
  emit picked(number);
}

bool OperationPicker::eventFilter(QObject* watched, QEvent* event) {
  // Up and down in the field move through the list, so typing and choosing need no mouse.
  if (watched == filter_ && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    const int n = list_->count();
    int row = list_->currentRow();
    switch (k->key()) {
      case Qt::Key_Down:
        // Down and Up wrap around. With 5 rows, Down from row 4 gives 0 and Up from row 0 gives 4.
        // Up from -1 also gives 4.
        row = n ? (row + 1) % n : -1;
        break;
      case Qt::Key_Up:
        row = n ? (row <= 0 ? n - 1 : row - 1) : -1;
        break;
      case Qt::Key_PageDown:
        // Page keys jump 8 rows and stop at the ends without wrapping. With no current row, PageUp
        // gives max(0, -9) = 0.
        row = n ? std::min(n - 1, row + 8) : -1;
        break;
      case Qt::Key_PageUp:
        row = n ? std::max(0, row - 8) : -1;
        break;
      default:
        // Other keys, Return and Escape among them, reach the field and the frame as usual.
        return QFrame::eventFilter(watched, event);
    }
    list_->setCurrentRow(row);
    // The key is consumed, so the field's cursor does not move.
    return true;
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace lq::gui
