// "添加操作": a small pop-up under the operations area's button with a field and the list
// of the 28 operations, narrowed as the user types a caption, a number or pinyin initials.
// Enter, a click or a double click picks the highlighted entry; Escape closes it.
#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;
class QListWidget;

namespace lq::gui {

class OperationPicker : public QFrame {
  Q_OBJECT
 public:
  explicit OperationPicker(QWidget* parent = nullptr);

  QLineEdit* filter() const { return filter_; }
  QListWidget* list() const { return list_; }

  // Shows the whole list, empties the field and opens under anchor.
  void popup_below(QWidget* anchor);

 signals:
  // The user picked the operation of that catalogue number; the pop-up is closed.
  void picked(int number);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refilter();
  void pick_current();

  QLineEdit* filter_;
  QListWidget* list_;
  QLabel* none_;
};

}  // namespace lq::gui
