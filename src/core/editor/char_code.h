// The character-code display of a document held as UTF-8 (UTF-8 and UTF-16 files): a byte
// alone says nothing there, so the display shows the whole character, its code point and
// its bytes as the file holds them.
#pragma once

#include <string>
#include <string_view>

namespace lq {

class CodePage;

struct CharCode {
  std::string shown;  // the character, UTF-8
  std::string code;   // "中 U+4E2D,H=E4 B8 AD" (UTF-16LE: "中 U+4E2D,H=2D 4E")
};

// For a caret at 1-based column of line: the character holding the byte before the caret
// (the first one at column 1). False when the page does not hold UTF-8, when there is no
// byte there, or when that byte is ASCII or no character: the byte itself is shown then.
bool unicode_char_code(std::string_view line, int column, const CodePage& page, CharCode& out);

}  // namespace lq
