#include "gui/editor/char_code_display.h"

#include <QHBoxLayout>
#include <QLabel>

#include "core/encoding/unicode_helpers.h"
#include "gui/shell/text_bridge.h"
#include "gui/widgets/color_widgets.h"

namespace lq::gui {

namespace {

// A byte shown as a character: itself below 0x80, else the character it stands for alone
// in the code page (often none, shown as the replacement mark).
QString byte_text(std::string_view bytes) {
  return from_gbk(bytes);
}

}  // namespace

CharCodeDisplay::CharCodeDisplay(QWidget* parent) : QWidget(parent) {
  setObjectName("Panel_code1");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(3);
  auto* label = new QLabel(QString::fromUtf8("当前字符编码:"), this);
  label->setObjectName("Label_code1");
  char_edit_ = new ColorEdit(this);
  char_edit_->setObjectName("Edit_code1");
  char_edit_->setFixedWidth(24);
  char_edit_->setMaxLength(2);  // one character, of two UTF-16 units beyond the BMP
  char_edit_->setAccessibleName(QString::fromUtf8("当前字符"));
  code_edit_ = new ColorEdit(this);
  code_edit_->setObjectName("Edit_code2");
  code_edit_->setReadOnly(true);
  code_edit_->setFocusPolicy(Qt::ClickFocus);
  // Room for a character of the supplementary planes in UTF-8 or UTF-16.
  code_edit_->setFixedWidth(
      code_edit_->fontMetrics().horizontalAdvance(QStringLiteral("W U+10FFFF,H=F4 8F BF BF")) + 12);
  code_edit_->setAccessibleName(QString::fromUtf8("当前字符编码"));
  label->setBuddy(char_edit_);
  for (ColorEdit* e : {char_edit_, code_edit_}) e->setFrame(false);
  row->addWidget(label);
  row->addWidget(char_edit_);
  row->addWidget(code_edit_);
  // As wide as its parts: a status bar would otherwise spread them apart.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  connect(char_edit_, &QLineEdit::textChanged, this, &CharCodeDisplay::char_edit_changed);
}

void CharCodeDisplay::show_byte(const std::string& byte) {
  byte_ = byte;
  setting_ = true;
  // Set even when the text looks the same, so the display follows every key.
  char_edit_->blockSignals(true);
  char_edit_->clear();
  char_edit_->blockSignals(false);
  char_edit_->setText(byte_text(byte));
  setting_ = false;
}

void CharCodeDisplay::show_char(const CharCode& code) {
  byte_.clear();
  setting_ = true;
  char_edit_->blockSignals(true);
  char_edit_->setText(QString::fromStdString(code.shown));
  char_edit_->blockSignals(false);
  code_edit_->setText(QString::fromStdString(code.code));
  setting_ = false;
}

void CharCodeDisplay::char_edit_changed(const QString& text) {
  if (text.isEmpty()) return;  // code_edit keeps its text
  const std::string bytes = setting_ ? byte_ : to_gbk(text);
  if (bytes.empty()) return;
  code_edit_->setText(byte_text(char_code_text(static_cast<unsigned char>(bytes[0]))));
}

}  // namespace lq::gui
