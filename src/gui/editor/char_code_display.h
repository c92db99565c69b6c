// The character-code display of the main window: the label "当前字符编码:", char_edit
// holding one byte of text and code_edit showing that byte with its decimal and
// hexadecimal value. The editor's key-down puts the byte before the caret into char_edit;
// typing into char_edit shows the code of what was typed. In a document held as UTF-8 a
// character above ASCII is shown whole, with its code point and its bytes.
#pragma once

#include <QWidget>
#include <string>

#include "core/editor/char_code.h"

namespace lq::gui {

class ColorEdit;

class CharCodeDisplay : public QWidget {
  Q_OBJECT

 public:
  explicit CharCodeDisplay(QWidget* parent = nullptr);

  // char_edit := byte (one byte, or empty when there is none).
  void show_byte(const std::string& byte);
  // char_edit := the character, code_edit := its code ("中 U+4E2D,H=E4 B8 AD").
  void show_char(const CharCode& code);
  ColorEdit* char_edit() const { return char_edit_; }
  ColorEdit* code_edit() const { return code_edit_; }

 private:
  void char_edit_changed(const QString& text);

  ColorEdit* char_edit_ = nullptr;
  ColorEdit* code_edit_ = nullptr;
  // The exact byte behind char_edit's text: half of a double-byte character has no
  // character of its own to stand for it.
  std::string byte_;
  bool setting_ = false;
};

}  // namespace lq::gui
