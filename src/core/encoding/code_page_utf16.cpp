// UTF-16 files, held as UTF-8 (file_text.h): the pages read and write UTF-16, and everything
// in between, the character model included, is the UTF-8 page's.
#include <cstdint>

#include "core/encoding/byte_scan.h"
#include "core/encoding/code_page.h"
#include "core/encoding/file_text.h"

namespace lq {
namespace {

// Reads and writes UTF-16 only at the file boundary; every text operation goes to the UTF-8 page,
// so only the name and file form tell these two pages apart from it.
class Utf16CodePage final : public CodePage {
 public:
  explicit Utf16CodePage(bool big) : big_(big) {}

  const char* name() const override { return big_ ? "UTF-16BE" : "UTF-16LE"; }
  FileForm file_form() const override { return big_ ? FileForm::Utf16Be : FileForm::Utf16Le; }
  // Text held for this page is UTF-8, so append_converted treats it like the UTF-8 page and copies
  // between them unchanged.
  bool holds_utf8() const override { return true; }

  bool is_lead_byte(unsigned char b) const override { return held().is_lead_byte(b); }
  size_t char_len_at(std::string_view s, size_t i) const override {
    return held().char_len_at(s, i);
  }
  size_t char_start_at_or_after(std::string_view s, size_t from, size_t pos) const override {
    return held().char_start_at_or_after(s, from, pos);
  }
  size_t append_utf8_keeping(std::string_view bytes, bool last, std::string& out) const override {
    return held().append_utf8_keeping(bytes, last, out);
  }
  std::string to_utf8(std::string_view bytes) const override { return held().to_utf8(bytes); }
  std::string from_utf8(std::string_view utf8) const override { return held().from_utf8(utf8); }
  std::u16string to_utf16(std::string_view bytes) const override { return held().to_utf16(bytes); }
  std::string from_utf16(std::u16string_view utf16) const override {
    return held().from_utf16(utf16);
  }
  bool from_utf8_exact(std::string_view utf8, std::string& out,
                       std::string& missing) const override {
    return held().from_utf8_exact(utf8, out, missing);
  }
  void append_match_form(std::string_view bytes, std::string& out) const override {
    held().append_match_form(bytes, out);
  }
  size_t skip_match_form(std::string_view s, size_t i, size_t form_len) const override {
    return held().skip_match_form(s, i, form_len);
  }

 private:
  static const CodePage& held() { return utf8_code_page(); }
  bool big_;
};

// Writes one unit as two bytes, high byte first when big: U+20AC is 0x20 0xAC big-endian and 0xAC
// 0x20 little-endian.
void put_unit(std::string& out, char16_t u, bool big) {
  const auto hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
  out.push_back(big ? hi : lo);
  out.push_back(big ? lo : hi);
}

}  // namespace

const CodePage& utf16le_code_page() {
  static const Utf16CodePage page(false);
  return page;
}

const CodePage& utf16be_code_page() {
  static const Utf16CodePage page(true);
  return page;
}

// True for any page whose file form is not Bytes, such as the two UTF-16 pages.
bool transcodes_file(const CodePage& page) {
  return page.file_form() != FileForm::Bytes;
}

// Clears text first; a Bytes page copies the file as it is, and a UTF-16 page turns each unit, or
// each high-low surrogate pair, into UTF-8.
bool decode_file_text(const CodePage& page, std::string_view bytes, std::string& text) {
  text.clear();
  const FileForm form = page.file_form();
  if (form == FileForm::Bytes) {
    text.assign(bytes);
    return true;
  }
  // An odd byte count cannot be whole units: the call fails and text stays empty.
  if (bytes.size() % 2 != 0) return false;
  const bool big = form == FileForm::Utf16Be;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t units = bytes.size() / 2;
  auto unit = [&](size_t k) -> char32_t {
    return big ? (p[2 * k] << 8 | p[2 * k + 1]) : (p[2 * k + 1] << 8 | p[2 * k]);
  };
  // A two-byte unit becomes at most three UTF-8 bytes, and a four-byte pair becomes four, so one
  // and a half times the input is enough.
  text.reserve(bytes.size() + bytes.size() / 2);
  for (size_t k = 0; k < units; ++k) {
    char32_t c = unit(k);
    // A high surrogate is joined only with a low one right after it: D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = U+1F600.
    if (c >= 0xD800 && c <= 0xDBFF && k + 1 < units) {
      const char32_t low = unit(k + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++k;
      }
    }
    append_code_point(text, c);  // a lone surrogate takes its three-byte form
  }
  return true;
}

// Appends to bytes without clearing it, unlike decode_file_text, which replaces text.
void encode_file_text(const CodePage& page, std::string_view text, std::string& bytes) {
  const FileForm form = page.file_form();
  if (form == FileForm::Bytes) {
    bytes.append(text);
    return;
  }
  const bool big = form == FileForm::Utf16Be;
  bytes.reserve(bytes.size() + text.size() * 2);
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    if (*p < 0x80) {
      put_unit(bytes, *p++, big);
      continue;
    }
    char32_t c = 0;
    size_t n = well_formed_utf8(p, static_cast<size_t>(end - p), &c);
    // Takes back the three-byte form decode_file_text gave a lone surrogate, so that unit is
    // written out as it was read: ED A0 80 gives 0xD800.
    if (n == 0 && end - p >= 3 && p[0] == 0xED && p[1] >= 0xA0 && p[1] <= 0xBF &&
        (p[2] & 0xC0) == 0x80) {
      c = 0xD000 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);  // a lone surrogate, as it was read
      n = 3;
    }
    // Any other byte that starts no well-formed sequence is written as U+FFFD and counts as one
    // byte.
    if (n == 0) {
      c = 0xFFFD;
      n = 1;
    }
    // 0xD7C0 + (c >> 10) equals 0xD800 + ((c - 0x10000) >> 10): U+1F600 gives D83D, then DE00.
    if (c >= 0x10000) {
      put_unit(bytes, static_cast<char16_t>(0xD7C0 + (c >> 10)), big);
      put_unit(bytes, static_cast<char16_t>(0xDC00 | (c & 0x3FF)), big);
    } else {
      put_unit(bytes, static_cast<char16_t>(c), big);
    }
    p += n;
  }
}

}  // namespace lq
