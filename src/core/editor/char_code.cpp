#include "core/editor/char_code.h"

#include <cstdio>

#include "core/encoding/byte_scan.h"
#include "core/encoding/code_page.h"
#include "core/encoding/file_text.h"

namespace lq {

namespace {

bool is_continuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

}  // namespace

bool unicode_char_code(std::string_view line, int column, const CodePage& page, CharCode& out) {
  if (!page.holds_utf8()) return false;
  const size_t pos = column <= 1 ? 0 : static_cast<size_t>(column) - 2;
  if (pos >= line.size() || static_cast<unsigned char>(line[pos]) < 0x80) return false;
  // UTF-8 finds its own start: at most three bytes back.
  size_t start = pos;
  while (start > 0 && pos - start < 3 && is_continuation(static_cast<unsigned char>(line[start])))
    --start;
  const size_t len = page.char_len_at(line, start);
  if (start + len <= pos) return false;
  const std::string_view ch = line.substr(start, len);
  // A byte that is no character stands alone and shows as U+FFFD: no character to name.
  if (len == 1 || page.to_utf8(ch) != ch) return false;

  std::string bytes;
  encode_file_text(page, ch, bytes);
  char buf[16];
  char32_t c = 0;
  well_formed_utf8(reinterpret_cast<const unsigned char*>(ch.data()), ch.size(), &c);
  std::snprintf(buf, sizeof buf, " U+%04X,H=", static_cast<unsigned>(c));
  out.shown.assign(ch);
  out.code.assign(ch).append(buf);
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", static_cast<unsigned char>(bytes[i]));
    out.code += buf;
  }
  return true;
}

}  // namespace lq
