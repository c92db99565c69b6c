// Big5 as Windows reads it (code page 950), with the Hong Kong supplementary characters
// (HKSCS) where code page 950 has none. The characters come from ICU's converters, read once
// into a table by pair, so that reading and the matching form cost one lookup a character.
// Pairs are a lead 0x81-0xFE and a trail 0x40-0x7E or 0xA1-0xFE; a pair no converter maps is
// still one character (no other byte can stand inside it), as in GBK.
#include <unicode/ucnv.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/encoding/byte_scan.h"
#include "core/encoding/code_page.h"

namespace lq {
namespace {

constexpr int kLeads = 126;   // 0x81-0xFE
constexpr int kTrails = 157;  // 0x40-0x7E, then 0xA1-0xFE
constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";

bool is_lead(unsigned char b) {
  return b >= 0x81 && b <= 0xFE;
}

bool is_trail(unsigned char b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE);
}

int trail_index(unsigned char b) {
  return b <= 0x7E ? b - 0x40 : b - 0xA1 + 63;
}

size_t pair_index(const unsigned char* p) {
  return static_cast<size_t>((p[0] - 0x81) * kTrails + trail_index(p[1]));
}

struct Big5Tables {
  // The UTF-8 of every pair (one or, for a few HKSCS pairs, two code points); len 0 where no
  // converter maps it.
  struct Entry {
    char bytes[8];
    unsigned char len;
    unsigned char pass;  // of the converters asked, the one that gave it (from 1)
  };
  std::vector<Entry> utf8 = std::vector<Entry>(kLeads * kTrails);
};

// The way back, for pairs of one code point, built when text is first written in Big5: the
// pair of the converter asked first wins (code page 950's).
struct Big5Back {
  std::vector<std::uint16_t> from_bmp = std::vector<std::uint16_t>(0x10000);
  std::unordered_map<char32_t, std::uint16_t> from_supplementary;
};

using Converter = std::unique_ptr<UConverter, decltype(&ucnv_close)>;

// Reads every pair whose entry is still empty with `name`, all in one call; the offsets
// tell which pair each unit came from. Unless `private_use`, a pair the converter reads as a
// private-use character stays empty, for a later converter that knows a real one.
void fill_from(const char* name, bool private_use, unsigned char pass, Big5Tables& t) {
  UErrorCode err = U_ZERO_ERROR;
  Converter conv(ucnv_open(name, &err), &ucnv_close);
  if (U_FAILURE(err)) return;
  std::string codes;
  std::vector<size_t> which;
  for (int lead = 0x81; lead <= 0xFE; ++lead)
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const unsigned char pair[] = {static_cast<unsigned char>(lead),
                                    static_cast<unsigned char>(trail)};
      if (!is_trail(pair[1]) || t.utf8[pair_index(pair)].len) continue;
      codes.push_back(static_cast<char>(lead));
      codes.push_back(static_cast<char>(trail));
      which.push_back(pair_index(pair));
    }
  std::vector<UChar> units(codes.size() + 16);
  std::vector<int32_t> offsets(units.size());
  UChar* target = units.data();
  const char* source = codes.data();
  ucnv_toUnicode(conv.get(), &target, units.data() + units.size(), &source,
                 codes.data() + codes.size(), offsets.data(), true, &err);
  if (U_FAILURE(err)) return;
  const auto produced = static_cast<size_t>(target - units.data());
  // The units come in the order of their pairs: each pair's code points are gathered and
  // put into its entry when the next pair's begin.
  char32_t cs[3];
  size_t count = 0, code = which.size();
  auto put = [&] {
    if (code >= which.size() || count == 0 || count > 2) return;
    for (size_t k = 0; k < count; ++k) {
      const char32_t c = cs[k];
      if (c == 0xFFFD || c == 0x1A || c < 0x80 || (c >= 0xD800 && c <= 0xDFFF)) return;
      if (!private_use && ((c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000)) return;
    }
    std::string u;
    for (size_t k = 0; k < count; ++k) append_code_point(u, cs[k]);
    Big5Tables::Entry& e = t.utf8[which[code]];
    std::memcpy(e.bytes, u.data(), u.size());
    e.len = static_cast<unsigned char>(u.size());
    e.pass = pass;
  };

  for (size_t k = 0; k < produced; ++k) {
    if (offsets[k] < 0) continue;
    const size_t at = static_cast<size_t>(offsets[k]) / 2;
    if (at != code) {
      put();
      code = at;
      count = 0;
    }
    char32_t c = units[k];
    if (c >= 0xD800 && c <= 0xDBFF && k + 1 < produced && offsets[k + 1] == offsets[k]) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[k + 1] - 0xDC00);
      ++k;
    }
    if (count < 3) cs[count] = c;
    ++count;
  }
  put();
}

const Big5Tables& big5_tables() {
  static const Big5Tables tables = [] {
    Big5Tables t;
    // Code page 950 reads the rows it leaves to users as private-use characters, where
    // Hong Kong's set has real ones: those come from it, and the private ones only last.
    fill_from("windows-950-2000", false, 1, t);
    fill_from("ibm-1375_P100-2008", false, 2, t);  // Big5-HKSCS
    fill_from("windows-950-2000", true, 3, t);
    return t;
  }();
  return tables;
}

const Big5Back& big5_back() {
  static const Big5Back back = [] {
    Big5Back b;
    const Big5Tables& t = big5_tables();
    for (unsigned char pass = 1; pass <= 3; ++pass) {
      for (size_t idx = 0; idx < t.utf8.size(); ++idx) {
        const Big5Tables::Entry& e = t.utf8[idx];
        if (e.pass != pass) continue;
        char32_t c = 0;
        const auto* p = reinterpret_cast<const unsigned char*>(e.bytes);
        if (well_formed_utf8(p, e.len, &c) != e.len) continue;  // two code points
        const int lead = 0x81 + static_cast<int>(idx) / kTrails;
        const int ti = static_cast<int>(idx) % kTrails;
        const int trail = ti < 63 ? 0x40 + ti : 0xA1 + ti - 63;
        const auto pair = static_cast<std::uint16_t>(lead << 8 | trail);
        if (c < 0x10000) {
          if (!b.from_bmp[c]) b.from_bmp[c] = pair;
        } else {
          b.from_supplementary.emplace(c, pair);
        }
      }
    }
    return b;
  }();
  return back;
}

// The GBK or GB18030 pair of every Big5 pair that becomes one, by lead & 0x7F and trail, as
// its two bytes in memory order; 0 for a pair that becomes anything else (a four-byte code,
// two characters, "?", a single byte) and for two bytes that are no pair.
struct Big5ToGbPairs {
  std::vector<std::uint16_t> pair = std::vector<std::uint16_t>(0x80 * 0x100);

  explicit Big5ToGbPairs(const CodePage& to) {
    const Big5Tables& t = big5_tables();
    for (size_t idx = 0; idx < t.utf8.size(); ++idx) {
      const Big5Tables::Entry& e = t.utf8[idx];
      if (!e.len) continue;
      const std::string gb = to.from_utf8(std::string_view(e.bytes, e.len));
      if (gb.size() != 2 || static_cast<unsigned char>(gb[0]) < 0x80) continue;
      const int lead = 0x81 + static_cast<int>(idx) / kTrails;
      const int ti = static_cast<int>(idx) % kTrails;
      const int trail = ti < 63 ? 0x40 + ti : 0xA1 + ti - 63;
      std::memcpy(&pair[static_cast<size_t>((lead & 0x7F) << 8 | trail)], gb.data(), 2);
    }
  }
};

const Big5ToGbPairs& big5_to_gb_pairs(bool four) {
  if (four) {
    static const Big5ToGbPairs gb18030(gb18030_code_page());
    return gb18030;
  }
  static const Big5ToGbPairs gbk(gbk_code_page());
  return gbk;
}

// One bit for each byte above ASCII among the 64 from `from` in s, the first byte's the
// lowest; none for the bytes past the end.
std::uint64_t high_bytes(std::string_view s, size_t from) {
  std::uint64_t bits = 0;
#if defined(__SSE2__)
  auto high16 = [&s](size_t at) {
    const auto* v = reinterpret_cast<const __m128i*>(s.data() + at);
    return static_cast<std::uint64_t>(
        static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_loadu_si128(v))));
  };
  for (size_t k = 0; k < 64; k += 16) {
    const size_t at = from + k;
    if (at + 16 <= s.size()) {
      bits |= high16(at) << k;
      continue;
    }
    // The last few bytes: as the end of the last 16 when there are 16, so that nothing
    // past the end is read.
    if (at < s.size() && s.size() >= 16)
      bits |= high16(s.size() - 16) >> (at + 16 - s.size()) << k;
    else
      for (size_t j = at; j < s.size(); ++j)
        bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(s[j]) >> 7) << (j - from);
    break;
  }
#else
  for (size_t j = from; j < s.size() && j < from + 64; ++j)
    bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(s[j]) >> 7) << (j - from);
#endif
  return bits;
}

class Big5CodePage final : public CodePage {
 public:
  const char* name() const override { return "Big5"; }

  bool is_lead_byte(unsigned char b) const override { return is_lead(b); }

  size_t char_len_at(std::string_view s, size_t i) const override {
    return i + 1 < s.size() && is_lead(static_cast<unsigned char>(s[i])) &&
                   is_trail(static_cast<unsigned char>(s[i + 1]))
               ? 2
               : 1;
  }

  size_t char_start_at_or_after(std::string_view s, size_t from, size_t pos) const override {
    return char_start_by(s, from, pos, 0x40, [](const unsigned char* p, const unsigned char* end) {
      return end - p >= 2 && is_lead(p[0]) && is_trail(p[1]) ? size_t{2} : size_t{1};
    });
  }

  std::string to_utf8(std::string_view bytes) const override {
    std::string out;
    walk(bytes, out, [](std::string& o, const unsigned char*, size_t len) {
      for (size_t k = 0; k < len; ++k) o += kReplacementUtf8;
    });
    return out;
  }

  size_t append_utf8_keeping(std::string_view bytes, bool last, std::string& out) const override {
    size_t n = bytes.size();
    // A lead at the very end may be completed by the next piece.
    if (!last && n > 0 && is_lead(static_cast<unsigned char>(bytes[n - 1]))) {
      const size_t start = char_start_at_or_after(bytes, 0, n - 1);
      if (start == n - 1) --n;
    }
    walk(bytes.substr(0, n), out, [](std::string& o, const unsigned char* p, size_t len) {
      o.append(reinterpret_cast<const char*>(p), len);
    });
    return n;
  }

  void append_match_form(std::string_view bytes, std::string& out) const override {
    walk(bytes, out, [](std::string& o, const unsigned char* p, size_t len) {
      if (len == 2)
        append_code_point(o, kMatchPairBase + (p[0] << 8 | p[1]));
      else
        append_code_point(o, kMatchByteBase + p[0]);
    });
  }

  size_t skip_match_form(std::string_view s, size_t i, size_t form_len) const override {
    const Big5Tables& t = big5_tables();
    return skip_match_form_by(s, i, form_len,
                              [&t](const unsigned char* p, const unsigned char* end) {
                                if (end - p >= 2 && is_lead(p[0]) && is_trail(p[1])) {
                                  const auto& e = t.utf8[pair_index(p)];
                                  return std::pair<size_t, size_t>{2, e.len ? e.len : 4};
                                }
                                return std::pair<size_t, size_t>{1, 4};
                              });
  }

  std::u16string to_utf16(std::string_view bytes) const override {
    return utf8_code_page().to_utf16(to_utf8(bytes));
  }

  std::string from_utf8(std::string_view utf8) const override {
    std::string out, missing;
    encode(utf8, out, missing);
    return out;
  }

  bool from_utf8_exact(std::string_view utf8, std::string& out,
                       std::string& missing) const override {
    out.clear();
    missing.clear();
    encode(utf8, out, missing);
    return missing.empty();
  }

  std::string from_utf16(std::u16string_view utf16) const override {
    return from_utf8(utf8_code_page().from_utf16(utf16));
  }

 private:
  // Appends the UTF-8 of bytes to out, ASCII and mapped pairs by table; bad(out, p, len)
  // writes what stands for a pair no converter maps (len 2) or a byte that is no character.
  template <class Bad>
  static void walk(std::string_view bytes, std::string& out, Bad bad) {
    const Big5Tables& t = big5_tables();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    out.reserve(out.size() + bytes.size() + bytes.size() / 2);
    while (p < end) {
      if (*p < 0x80) {
        const size_t n = ascii_run(p, end);
        out.append(reinterpret_cast<const char*>(p), n);
        p += n;
        continue;
      }
      if (end - p >= 2 && is_lead(p[0]) && is_trail(p[1])) {
        const auto& e = t.utf8[pair_index(p)];
        if (e.len)
          out.append(e.bytes, e.len);
        else
          bad(out, p, 2);
        p += 2;
        continue;
      }
      bad(out, p, 1);
      ++p;
    }
  }

  // The Big5 of UTF-8 text: "?" for each character Big5 lacks and each byte that is no
  // UTF-8, which also go to `missing` (once each; U+FFFD for a bad byte).
  static void encode(std::string_view utf8, std::string& out, std::string& missing) {
    const Big5Back& t = big5_back();
    auto lack = [&](std::string_view c) {
      if (missing.find(c) == std::string::npos) missing += c;
    };
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
      if (*p < 0x80) {
        const size_t n = ascii_run(p, end);
        out.append(reinterpret_cast<const char*>(p), n);
        p += n;
        continue;
      }
      char32_t c = 0;
      const size_t n = well_formed_utf8(p, static_cast<size_t>(end - p), &c);
      if (n == 0) {
        lack(kReplacementUtf8);
        out.push_back('?');
        ++p;
        continue;
      }
      std::uint16_t pair = 0;
      if (c < 0x10000) {
        pair = t.from_bmp[c];
      } else if (auto it = t.from_supplementary.find(c); it != t.from_supplementary.end()) {
        pair = it->second;
      }
      if (pair) {
        out.push_back(static_cast<char>(pair >> 8));
        out.push_back(static_cast<char>(pair & 0xFF));
      } else {
        lack(std::string_view(reinterpret_cast<const char*>(p), n));
        out.push_back('?');
      }
      p += n;
    }
  }
};

}  // namespace

const CodePage& big5_code_page() {
  static const Big5CodePage page;
  return page;
}

void append_big5_as_gb(std::string_view bytes, bool four, std::string& out) {
  // Nearly every pair becomes a pair, so the text is copied as it is and each pair
  // replaced where it stands, 64 bytes at a time: the pairs' places are worked out from
  // where the runs of bytes above ASCII start (a run's pairs start at its even places),
  // with no branch per character. At the first place that is not such a pair, the rest
  // goes by way of UTF-8. The bytes are read from `bytes`, not from the copy being
  // written.
  const std::vector<std::uint16_t>& pairs = big5_to_gb_pairs(four).pair;
  const size_t n = bytes.size();
  const size_t used = out.size();
  out.resize(used + n);
  char* const o = out.data() + used;
  if (n) std::memcpy(o, bytes.data(), n);
  constexpr std::uint64_t kEven = 0x5555555555555555ull;
  for (size_t i = 0; i < n;) {
    const std::uint64_t high = high_bytes(bytes, i);
    const std::uint64_t run_starts = high & ~(high << 1);
    // The runs that start at an even place: adding their first bits clears them.
    const std::uint64_t even_runs = high & ~(high + (run_starts & kEven));
    const std::uint64_t leads = (even_runs & kEven) | (high & ~even_runs & ~kEven);
    for (std::uint64_t rest = leads; rest; rest &= rest - 1) {
      const size_t at = i + static_cast<size_t>(std::countr_zero(rest));
      const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
      const std::uint16_t gb =
          at + 1 < n ? pairs[static_cast<size_t>((p[0] & 0x7F) << 8 | p[1])] : 0;
      if (!gb) {
        out.resize(used + at);
        const CodePage& to = four ? gb18030_code_page() : gbk_code_page();
        out += to.from_utf8(big5_code_page().to_utf8(bytes.substr(at)));
        return;
      }
      std::memcpy(o + at, &gb, 2);
    }
    // A pair that starts on the last byte ends on the first of the next 64.
    i += 64 + static_cast<size_t>(leads >> 63);
  }
}

}  // namespace lq
