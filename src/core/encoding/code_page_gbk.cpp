// GBK and GB18030 by table lookup: one read per character instead of a converter call, which
// makes the conversions several times faster than a general-purpose converter. The GBK table
// matches glibc's GBK character for character (the tests compare them over every code);
// GB18030 reads every pair as GBK does and adds, from ICU (gb18030_tables.h), the pairs GBK
// leaves unassigned and the four-byte characters.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "core/encoding/byte_scan.h"
#include "core/encoding/code_page.h"
#include "core/encoding/gb18030_tables.h"
#include "core/encoding/gbk_table.h"

namespace lq {

std::vector<std::string_view> CodePage::split_chars(std::string_view text) const {
  std::vector<std::string_view> chars;
  chars.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t len = char_len_at(text, i);
    chars.push_back(text.substr(i, len));
    i += len;
  }
  return chars;
}

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr char16_t kEuro = 0x20AC;  // GBK's only single byte above ASCII: 0x80

bool is_trail(unsigned char b) {
  return b >= kGbkFirstTrail && b <= 0xFE && b != 0x7F;
}

bool is_lead(unsigned char b) {
  return b >= kGbkFirstLead && b <= 0xFE;
}

size_t pair_index(const unsigned char* p) {
  return static_cast<size_t>((p[0] - kGbkFirstLead) * kGbkTrails + (p[1] - kGbkFirstTrail));
}

// The character of the pair at p (p[1] must exist), 0 when it is none: GBK's, and with
// `four` (GB18030) GB18030's where GBK has none.
char16_t pair_unit(const unsigned char* p, bool four) {
  if (!is_lead(p[0]) || !is_trail(p[1])) return 0;
  const char16_t u = kGbkToUnicode[pair_index(p)];
  return u || !four ? u : gb18030_pairs()[pair_index(p)];
}

// What a BMP code point becomes in GBK: 0 when GBK cannot hold it, a value below 0x100 for
// a single byte, otherwise lead << 8 | trail.
struct FromUnicode {
  std::array<std::uint16_t, 0x10000> code{};
  FromUnicode() {
    for (int c = 0; c < 0x80; ++c) code[c] = static_cast<std::uint16_t>(c);
    code[kEuro] = 0x80;
    for (int lead = 0; lead < kGbkLeads; ++lead)
      for (int trail = 0; trail < kGbkTrails; ++trail)
        if (char16_t u = kGbkToUnicode[lead * kGbkTrails + trail])
          code[u] =
              static_cast<std::uint16_t>((lead + kGbkFirstLead) << 8 | (trail + kGbkFirstTrail));
  }
};

const FromUnicode& from_unicode() {
  static const FromUnicode table;
  return table;
}

// The UTF-8 form of every GBK pair, ready to copy: up to three bytes and the length.
struct PairUtf8 {
  struct Entry {
    char bytes[3];
    unsigned char len;
  };
  std::array<Entry, kGbkLeads * kGbkTrails> entry{};
  explicit PairUtf8(bool four) {
    for (size_t k = 0; k < entry.size(); ++k) {
      char16_t u = kGbkToUnicode[k];
      if (u == 0 && four) u = gb18030_pairs()[k];
      if (u == 0) continue;
      Entry& e = entry[k];
      if (u < 0x800) {
        e = {{static_cast<char>(0xC0 | u >> 6), static_cast<char>(0x80 | (u & 0x3F)), 0}, 2};
      } else {
        e = {{static_cast<char>(0xE0 | u >> 12), static_cast<char>(0x80 | (u >> 6 & 0x3F)),
              static_cast<char>(0x80 | (u & 0x3F))},
             3};
      }
    }
  }
};

const PairUtf8& pair_utf8(bool four) {
  if (four) {
    static const PairUtf8 gb18030(true);
    return gb18030;
  }
  static const PairUtf8 gbk(false);
  return gbk;
}

// Appends one code point as UTF-8 at out.
char* put_utf8(char* out, char16_t u) {
  if (u < 0x80) {
    *out++ = static_cast<char>(u);
  } else if (u < 0x800) {
    *out++ = static_cast<char>(0xC0 | u >> 6);
    *out++ = static_cast<char>(0x80 | (u & 0x3F));
  } else {
    *out++ = static_cast<char>(0xE0 | u >> 12);
    *out++ = static_cast<char>(0x80 | (u >> 6 & 0x3F));
    *out++ = static_cast<char>(0x80 | (u & 0x3F));
  }
  return out;
}

// Appends any code point (up to U+10FFFF) as UTF-8 at out.
char* put_utf8_any(char* out, char32_t c) {
  if (c < 0x10000) return put_utf8(out, static_cast<char16_t>(c));
  *out++ = static_cast<char>(0xF0 | c >> 18);
  *out++ = static_cast<char>(0x80 | (c >> 12 & 0x3F));
  *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
  *out++ = static_cast<char>(0x80 | (c & 0x3F));
  return out;
}

// The GB18030 code of a code point GBK cannot hold, written at o: answers where it ends, or
// nullptr when GB18030 has none either (a surrogate).
char* put_gb18030_only(char* o, char32_t c) {
  std::uint32_t code = 0;
  if (c >= 0x10000 && c <= 0x10FFFF)
    code = kFourByteFlag | (kFourSupplementaryStart + (c - 0x10000));
  else if (c < 0x10000)
    code = gb18030_rest().from_bmp[c];
  if (code == 0) return nullptr;
  if (code & kFourByteFlag) {
    put_gb_four(o, code & ~kFourByteFlag);
    return o + 4;
  }
  *o++ = static_cast<char>(code >> 8);
  *o++ = static_cast<char>(code & 0xFF);
  return o;
}

// Appends the GBK form of a code point (a value above 0xFFFF, or a surrogate, stands for
// something GBK cannot hold); with `four`, GB18030's form of what GBK lacks.
void put_gbk(std::string& out, char32_t c, bool four) {
  std::uint16_t code = c < 0x10000 ? from_unicode().code[c] : 0;
  char buf[4];
  char* end = nullptr;
  if (c == 0) {
    out.push_back('\0');
  } else if (code == 0 && four && (end = put_gb18030_only(buf, c))) {
    out.append(buf, end);
  } else if (code == 0) {
    out.push_back('?');
  } else if (code < 0x100) {
    out.push_back(static_cast<char>(code));
  } else {
    out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
  }
}

// Appends the GBK form of UTF-8 text to out: a well-formed sequence is one character, "?"
// when GBK cannot hold it, and every byte of anything else is one "?". With `four`, what GBK
// lacks takes GB18030's form. The GBK form is never longer than the UTF-8 and GB18030's
// never twice as long, so the room is made once.
void append_gbk_of_utf8(std::string_view utf8, std::string& out, bool four) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = p + utf8.size();
  const auto& code_of = from_unicode().code;
  const size_t used = out.size();
  out.resize(used + utf8.size() * (four ? 2 : 1));
  char* o = out.data() + used;
  while (p < end) {
    if (*p < 0x80) {
      // Eight bytes are copied at once where they fit, however few of them are ASCII: the
      // output is behind the input, so the copy stays inside the room made.
      const size_t n = ascii_run(p, end);
      if (end - p >= 8)
        std::memcpy(o, p, 8);
      else
        std::memcpy(o, p, n);
      if (n > 8) std::memcpy(o + 8, p + 8, n - 8);
      p += n;
      o += n;
      continue;
    }
    const size_t len = utf8_seq_len(p, static_cast<size_t>(end - p));
    char32_t c = 0x110000;  // no character: "?"
    if (len == 2)
      c = (p[0] & 0x1Fu) << 6 | (p[1] & 0x3Fu);
    else if (len == 3)
      c = (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
    else if (len == 4)
      c = (p[0] & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu);
    p += len ? len : 1;
    const std::uint16_t code = c < 0x10000 ? code_of[c] : 0;
    char* four_end = nullptr;
    if (code == 0 && len && four && (four_end = put_gb18030_only(o, c))) {
      o = four_end;
    } else if (code == 0) {
      *o++ = '?';
    } else if (code < 0x100) {
      *o++ = static_cast<char>(code);
    } else {
      *o++ = static_cast<char>(code >> 8);
      *o++ = static_cast<char>(code & 0xFF);
    }
  }
  out.resize(static_cast<size_t>(o - out.data()));
}

// Appends the UTF-8 of GBK bytes to out: ASCII and mapped pairs by table; at any other
// byte, other(p, end, o) writes what stands for it at o (room for 8 bytes) and answers how
// many bytes it took and where its output ends.
template <class Other>
void append_utf8(std::string_view bytes, std::string& out, bool four, Other other) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  const PairUtf8& utf8 = pair_utf8(four);
  // A pair grows by half, ASCII not at all; only single high bytes grow more, so start
  // with room for pairs and grow when a character might not fit.
  size_t used = out.size();
  out.resize(used + bytes.size() + bytes.size() / 2 + 16);
  char* o = out.data() + used;
  char* room_end = out.data() + out.size();
  while (p < end) {
    if (room_end - o < 16) {
      used = static_cast<size_t>(o - out.data());
      out.resize(out.size() + out.size() / 2 + 16);
      o = out.data() + used;
      room_end = out.data() + out.size();
    }
    if (*p < 0x80) {
      // Text between Chinese characters comes in short runs: eight bytes are copied at a
      // time, and the run ends at the first byte above ASCII among them.
      if (std::endian::native == std::endian::little && end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        std::memcpy(o, &word, 8);
        const std::uint64_t high = word & 0x8080808080808080ull;
        const size_t n = high ? static_cast<size_t>(std::countr_zero(high)) / 8 : 8;
        p += n;
        o += n;
      } else {
        *o++ = static_cast<char>(*p++);
      }
      continue;
    }
    if (end - p >= 2 && is_lead(p[0]) && is_trail(p[1])) {
      const auto& e = utf8.entry[(p[0] - kGbkFirstLead) * kGbkTrails + (p[1] - kGbkFirstTrail)];
      if (e.len) {
        std::memcpy(o, e.bytes, 3);
        o += e.len;
        p += 2;
        continue;
      }
    }
    const auto [taken, next] = other(p, end, o);
    o = next;
    p += taken;
  }
  out.resize(static_cast<size_t>(o - out.data()));
}

// GBK, or with `four` GB18030: the same pairs, and four-byte characters beside them.
class GbkCodePage final : public CodePage {
 public:
  explicit GbkCodePage(bool four) : four_(four) {}

  const char* name() const override { return four_ ? "GB18030" : "GBK"; }

  bool is_lead_byte(unsigned char b) const override { return is_lead(b); }

  bool low_bytes_stand_alone() const override { return !four_; }

  size_t char_len_at(std::string_view s, size_t i) const override {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + i;
    const auto* end = reinterpret_cast<const unsigned char*>(s.data()) + s.size();
    return char_len(p, end);
  }

  size_t char_start_at_or_after(std::string_view s, size_t from, size_t pos) const override {
    // GB18030's four-byte characters hold digits: only bytes below 0x30 stand alone there.
    return char_start_by(
        s, from, pos, four_ ? 0x30 : 0x40,
        [this](const unsigned char* p, const unsigned char* end) { return char_len(p, end); });
  }

  std::string to_utf8(std::string_view bytes) const override {
    std::string out;
    // A byte that is no character stands for U+FFFD (0x80 for the euro sign); an unmapped
    // pair is two such bytes.
    append_utf8(
        bytes, out, four_, [this](const unsigned char* p, const unsigned char* end, char* o) {
          if (const char32_t c = four_char(p, end))
            return std::pair<size_t, char*>{4, put_utf8_any(o, c)};
          return std::pair<size_t, char*>{1, put_utf8(o, *p == 0x80 ? kEuro : kReplacement)};
        });
    return out;
  }

  size_t append_utf8_keeping(std::string_view bytes, bool last, std::string& out) const override {
    bool cut = false;
    size_t cut_at = bytes.size();
    const auto* base = reinterpret_cast<const unsigned char*>(bytes.data());
    append_utf8(bytes, out, four_, [&](const unsigned char* p, const unsigned char* end, char* o) {
      if (const char32_t c = four_char(p, end))
        return std::pair<size_t, char*>{4, put_utf8_any(o, c)};
      // A lead near the end may start a character that goes on in the next piece.
      if (!last && !cut && is_lead(*p) && maybe_cut(p, end)) {
        cut = true;
        cut_at = static_cast<size_t>(p - base);
        return std::pair<size_t, char*>{static_cast<size_t>(end - p), o};
      }
      if (*p == 0x80) return std::pair<size_t, char*>{1, put_utf8(o, kEuro)};
      *o = static_cast<char>(*p);
      return std::pair<size_t, char*>{1, o + 1};
    });
    return cut ? cut_at : bytes.size();
  }

  void append_match_form(std::string_view bytes, std::string& out) const override {
    append_utf8(bytes, out, four_,
                [this](const unsigned char* p, const unsigned char* end, char* o) {
                  if (const char32_t c = four_char(p, end))
                    return std::pair<size_t, char*>{4, put_utf8_any(o, c)};
                  if (end - p >= 2 && is_lead(p[0]) && is_trail(p[1]))
                    return std::pair<size_t, char*>{
                        2, put_utf8_any(o, kMatchPairBase + (p[0] << 8 | p[1]))};
                  return std::pair<size_t, char*>{
                      1, put_utf8_any(o, *p == 0x80 ? char32_t{kEuro} : kMatchByteBase + *p)};
                });
  }

  size_t skip_match_form(std::string_view s, size_t i, size_t form_len) const override {
    // Pairs by table, with no call per character, as matches come often in Chinese text.
    const PairUtf8& utf8 = pair_utf8(four_);
    return skip_match_form_by(
        s, i, form_len, [this, &utf8](const unsigned char* p, const unsigned char* end) {
          if (end - p >= 2 && is_lead(p[0]) && is_trail(p[1])) {
            const auto& e = utf8.entry[pair_index(p)];
            return std::pair<size_t, size_t>{2, e.len ? e.len : 4};
          }
          if (const char32_t c = four_char(p, end))
            return std::pair<size_t, size_t>{4, c < 0x800 ? 2 : c < 0x10000 ? 3 : 4};
          return std::pair<size_t, size_t>{1, *p == 0x80 ? 3 : 4};
        });
  }

  std::u16string to_utf16(std::string_view bytes) const override {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    std::u16string out;
    out.reserve(bytes.size());
    while (p < end) {
      if (*p < 0x80) {
        out.push_back(*p++);
      } else if (char16_t u = end - p >= 2 ? pair_unit(p, four_) : 0) {
        out.push_back(u);
        p += 2;
      } else if (const char32_t c = four_char(p, end)) {
        if (c < 0x10000) {
          out.push_back(static_cast<char16_t>(c));
        } else {
          out.push_back(static_cast<char16_t>(0xD7C0 + (c >> 10)));
          out.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
        }
        p += 4;
      } else {
        out.push_back(*p++ == 0x80 ? kEuro : kReplacement);
      }
    }
    return out;
  }

  std::string from_utf8(std::string_view utf8) const override {
    std::string out;
    append_gbk_of_utf8(utf8, out, four_);
    return out;
  }

  bool from_utf8_exact(std::string_view utf8, std::string& out,
                       std::string& missing) const override {
    out.clear();
    missing.clear();
    auto lack = [&](std::string_view c) {
      if (missing.find(c) == std::string::npos) missing += c;
    };
    for (size_t i = 0; i < utf8.size();) {
      const auto* p = reinterpret_cast<const unsigned char*>(utf8.data()) + i;
      if (*p < 0x80) {
        out.push_back(static_cast<char>(*p));
        ++i;
        continue;
      }
      const size_t n = well_formed_utf8(p, utf8.size() - i);
      if (n == 0) {
        lack("\xEF\xBF\xBD");  // shown as U+FFFD: the byte itself is no character
        ++i;
        continue;
      }
      const std::string_view one = utf8.substr(i, n);
      const std::string enc = from_utf8(one);
      if (enc == "?")
        lack(one);
      else
        out += enc;
      i += n;
    }
    return missing.empty();
  }

  std::string from_utf16(std::u16string_view utf16) const override {
    std::string out;
    out.reserve(utf16.size() * 2);
    for (size_t i = 0; i < utf16.size(); ++i) {
      char16_t u = utf16[i];
      if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
          utf16[i + 1] <= 0xDFFF) {
        const char32_t c = 0x10000 + ((char32_t{u} - 0xD800) << 10) + (utf16[++i] - 0xDC00);
        put_gbk(out, c, four_);  // beyond the BMP: four bytes in GB18030, one "?" in GBK
        continue;
      }
      put_gbk(out, u, four_);
    }
    return out;
  }

 private:
  // The code point of the four-byte character at p, 0 when there is none (always in GBK).
  char32_t four_char(const unsigned char* p, const unsigned char* end) const {
    return four_ && end - p >= 4 && gb_four_shape(p) ? gb_four_code_point(p) : 0;
  }

  size_t char_len(const unsigned char* p, const unsigned char* end) const {
    if (end - p < 2 || !is_lead(p[0])) return 1;
    if (is_trail(p[1])) return 2;
    return four_char(p, end) ? 4 : 1;
  }

  // Whether the bytes from lead p to end could be the start of a character the next piece
  // completes: a lead alone, or in GB18030 the first one to three bytes of a four-byte code.
  bool maybe_cut(const unsigned char* p, const unsigned char* end) const {
    const ptrdiff_t n = end - p;
    if (n == 1) return true;
    if (!four_ || n > 3) return false;
    if (p[1] < 0x30 || p[1] > 0x39) return false;
    return n == 2 || is_lead(p[2]);
  }

  bool four_;
};

}  // namespace

size_t append_gbk_as_utf8_keeping(std::string_view bytes, bool last, std::string& out) {
  return gbk_code_page().append_utf8_keeping(bytes, last, out);
}

size_t CodePage::append_utf8_keeping(std::string_view bytes, bool last, std::string& out) const {
  // Character by character: pages with a faster way of their own override this.
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t n = char_len_at(bytes, i);
    const std::string_view one = bytes.substr(i, n);
    if (n == 1 && static_cast<unsigned char>(one[0]) >= 0x80) {
      if (!last && is_lead_byte(static_cast<unsigned char>(one[0])) && bytes.size() - i < 4)
        break;  // may be completed by the next piece
      out += one;
      ++i;
      continue;
    }
    const std::string u = to_utf8(one);
    if (u.find("\xEF\xBF\xBD") != std::string::npos && one != "\xEF\xBF\xBD")
      out += one;  // no character: kept as it is
    else
      out += u;
    i += n;
  }
  return i;
}

void append_converted(std::string_view bytes, const CodePage& from, const CodePage& to,
                      std::string& out) {
  // UTF-8 goes to GBK in one pass: a byte that is no character becomes "?" either way, as
  // GBK has no U+FFFD to hold the replacement the pass through UTF-8 would make of it.
  if (from.holds_utf8() && is_gb_page(to))
    append_gbk_of_utf8(bytes, out, &to == &gb18030_code_page());
  else if (&from == &big5_code_page() && is_gb_page(to))
    append_big5_as_gb(bytes, &to == &gb18030_code_page(), out);  // without the UTF-8 between
  else if (&from == &to || (from.holds_utf8() && to.holds_utf8()) ||
           (&from == &gbk_code_page() && &to == &gb18030_code_page()))
    out.append(bytes);  // GB18030 reads GBK's bytes as GBK does
  else if (to.holds_utf8())
    out += from.to_utf8(bytes);
  else
    out += to.from_utf8(from.to_utf8(bytes));
}

const CodePage& gbk_code_page() {
  static const GbkCodePage page(false);
  return page;
}

const CodePage& gb18030_code_page() {
  static const GbkCodePage page(true);
  return page;
}

bool is_gb_page(const CodePage& page) {
  return &page == &gbk_code_page() || &page == &gb18030_code_page();
}

const CodePage& code_page() {
  return gb18030_code_page();
}

}  // namespace lq
