// JavaEscapeDialog, "java字符字节化": writes a text as "\u00" escapes, one per byte of its GBK
// form, the way a Java string literal spells 8-bit text byte by byte.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace lq::gui {

class JavaEscapeDialog : public QDialog {
  Q_OBJECT

 public:
  explicit JavaEscapeDialog(QWidget* parent = nullptr);

  QLineEdit* input_edit() const { return input_edit_; }
  QLineEdit* output_edit() const { return output_edit_; }
  void convert_clicked();

 private:
  QLineEdit* input_edit_ = nullptr;
  QLineEdit* output_edit_ = nullptr;
  QPushButton* convert_button_ = nullptr;
};

}  // namespace lq::gui
