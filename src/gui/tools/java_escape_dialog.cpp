/*
 * Converts text typed in the first box when 转换 is clicked, or when Enter presses that default
 * button. The text becomes GBK bytes, java_escape turns them into an escaped string, and the
 * result is decoded back for the read-only second box.
 */
#include "gui/tools/java_escape_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/encoding/unicode_helpers.h"
#include "gui/shell/text_bridge.h"

namespace lq::gui {

JavaEscapeDialog::JavaEscapeDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("Tex_form_java");
  setWindowTitle(QString::fromUtf8("java字符字节化"));
  auto* form = new QFormLayout(this);
  input_edit_ = new QLineEdit(this);
  input_edit_->setObjectName("Edit1");
  input_edit_->setMinimumWidth(360);
  output_edit_ = new QLineEdit(this);
  output_edit_->setObjectName("Edit2");
  output_edit_->setReadOnly(true);
  auto* l1 = new QLabel(QString::fromUtf8("汉字"), this);
  auto* l2 = new QLabel(QString::fromUtf8("java字符串"), this);
  l1->setBuddy(input_edit_);
  l2->setBuddy(output_edit_);
  form->addRow(l1, input_edit_);
  form->addRow(l2, output_edit_);
  convert_button_ = new QPushButton(QString::fromUtf8("转换"), this);
  convert_button_->setObjectName("Button1");
  convert_button_->setDefault(true);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(convert_button_);
  form->addRow(row);
  connect(convert_button_, &QPushButton::clicked, this, &JavaEscapeDialog::convert_clicked);
}

void JavaEscapeDialog::convert_clicked() {
  output_edit_->clear();
  // to_gbk turns characters GBK cannot hold into "?" before escaping, so they come out as the
  // escape of that byte.
  output_edit_->setText(from_gbk(java_escape(to_gbk(input_edit_->text()))));
}

}  // namespace lq::gui
