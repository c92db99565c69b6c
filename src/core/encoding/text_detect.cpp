// Deciding between GBK and UTF-8 for one file.
//
// Validity settles most files: GBK text is almost never valid UTF-8 once it holds a few
// Chinese characters, and text that is not valid UTF-8 can only be GBK here. What is left is
// valid UTF-8 with multi-byte characters, and ICU's charset detector alone cannot weigh that:
// its UTF-8 recognizer measures validity only (80 for up to three sequences, 100 above), and
// its GB18030 recognizer gives a flat 10 below eleven double-byte characters, so for short
// text ICU ranks UTF-8 first whatever the characters are. Short GBK text often is valid UTF-8
// by accident, though: 为 is CE AA, which reads "Ϊ"; 为什么 reads "Ϊʲô".
//
// So the two readings are weighed first: GBK when the GBK reading is ordinary text and the
// UTF-8 reading is not. "Ordinary" comes from published character sets rather than from
// weights tuned here: the characters of GB2312 (the everyday set GBK extends) in the Han,
// Latin and common scripts, the exemplar characters CLDR lists for Chinese and for every
// language written in Latin letters, and punctuation, symbols and spaces that belong to no
// other script. Scripts alone are too coarse: IPA and modifier letters are Latin but in no
// language's alphabet, and they are what common characters such as 十 (ʮ) or 时 (ʱ) read as.
// Where both readings are ordinary (茅 reads "é") the text is valid UTF-8 and stays UTF-8.
//
// Once the GBK reading has more than ten double-byte characters, ICU's GB18030 recognizer
// does count: it weighs how many of them are among the most frequent Chinese characters. A
// GBK reading that is merely ordinary then also needs ICU to rank GB18030 at least as high as
// UTF-8, which sends back to UTF-8, for instance, English text with a dozen Greek letters
// (α..ο read as GB2312 characters, but rare ones).
#include "core/encoding/text_detect.h"

#include <unicode/uchar.h>
#include <unicode/ucsdet.h>
#include <unicode/uloc.h>
#include <unicode/ulocdata.h>
#include <unicode/uscript.h>
#include <unicode/uset.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/encoding/byte_scan.h"
#include "core/encoding/code_page.h"
#include "core/encoding/gbk_table.h"

namespace lq {

const char* encoding_choice_name(EncodingChoice choice) {
  switch (choice) {
    case EncodingChoice::Gb18030:
      return "gb18030";
    case EncodingChoice::Gbk:
      return "gbk";
    case EncodingChoice::Big5:
      return "big5";
    case EncodingChoice::Utf8:
      return "utf-8";
    case EncodingChoice::Utf16Le:
      return "utf-16le";
    case EncodingChoice::Utf16Be:
      return "utf-16be";
    case EncodingChoice::Auto:
      break;
  }
  return "auto";
}

bool parse_encoding_choice(std::string_view name, EncodingChoice& choice) {
  std::string lower(name);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (lower == "utf8") lower = "utf-8";
  if (lower == "utf16le") lower = "utf-16le";
  if (lower == "utf16be") lower = "utf-16be";
  for (EncodingChoice c : kEncodingChoices) {
    if (lower == encoding_choice_name(c)) {
      choice = c;
      return true;
    }
  }
  return false;
}

const CodePage* chosen_code_page(EncodingChoice choice) {
  switch (choice) {
    case EncodingChoice::Gb18030:
      return &gb18030_code_page();
    case EncodingChoice::Gbk:
      return &gbk_code_page();
    case EncodingChoice::Big5:
      return &big5_code_page();
    case EncodingChoice::Utf8:
      return &utf8_code_page();
    case EncodingChoice::Utf16Le:
      return &utf16le_code_page();
    case EncodingChoice::Utf16Be:
      return &utf16be_code_page();
    case EncodingChoice::Auto:
      break;
  }
  return nullptr;
}

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kBomLe = "\xFF\xFE";
constexpr std::string_view kBomBe = "\xFE\xFF";

// How much of a file is looked at, from its first byte above ASCII: enough for the detector's
// statistics, and the cost of a file stays bounded whatever its size.
constexpr size_t kWindow = 64 * 1024;

// ICU's GB18030 recognizer counts its characters only above this many double-byte ones.
constexpr int kIcuCountsFrom = 11;

// How much of the window the charset detector reads: its recognizers all run over the whole
// of what they are given, and a few thousand characters settle its statistics.
constexpr size_t kIcuSample = 8 * 1024;

enum class Kind { Ascii, Utf8, NotUtf8 };

struct Scan {
  Kind kind = Kind::Ascii;
  std::string_view window;  // Utf8: the text looked at, cut at a character boundary
};

// Whether the text is ASCII, valid UTF-8 or neither. ASCII before the first other byte is
// skipped at word speed, so a long English header does not hide the Chinese after it; from
// there only kWindow bytes are read.
Scan scan(std::string_view bytes) {
  const size_t start = ascii_prefix(bytes);
  if (start == bytes.size()) return {};
  std::string_view window = bytes.substr(start, kWindow);
  const bool more = start + window.size() < bytes.size();
  const auto* p = reinterpret_cast<const unsigned char*>(window.data());
  const size_t valid = utf8_valid_run(p, p + window.size());
  if (valid == window.size()) return {Kind::Utf8, window};
  // A sequence that is sound up to the end of the window was cut by it, not broken.
  const auto n = static_cast<int32_t>(window.size());
  const auto at = static_cast<int32_t>(valid);
  int32_t i = at;
  UChar32 c;
  U8_NEXT(window.data(), i, n, c);
  if (c < 0 && i == n && more && U8_IS_LEAD(window[at]))
    return {Kind::Utf8, window.substr(0, valid)};
  return {Kind::NotUtf8, {}};
}

// Adds the exemplar characters CLDR lists for `locale` (standard, auxiliary and
// punctuation), in either letter case, to `set`.
void add_exemplars(USet* set, const char* locale) {
  UErrorCode err = U_ZERO_ERROR;
  ULocaleData* data = ulocdata_open(locale, &err);
  if (U_FAILURE(err)) return;
  for (ULocaleDataExemplarSetType type :
       {ULOCDATA_ES_STANDARD, ULOCDATA_ES_AUXILIARY, ULOCDATA_ES_PUNCTUATION}) {
    err = U_ZERO_ERROR;
    USet* part = ulocdata_getExemplarSet(data, nullptr, USET_CASE_INSENSITIVE, type, &err);
    if (U_SUCCESS(err) && part) uset_addAll(set, part);
    if (part) uset_close(part);
  }
  ulocdata_close(data);
}

// The characters taken as ordinary text (see the top of the file), built once.
class OrdinaryText {
 public:
  OrdinaryText() : set_(uset_openEmpty(), &uset_close) {
    add_gb2312();
    add_exemplars(set_.get(), "zh");
    add_exemplars(set_.get(), "zh_Hant");
    // Every language whose usual script is Latin; regional variants add next to nothing.
    for (int32_t k = 0; k < uloc_countAvailable(); ++k) {
      const char* locale = uloc_getAvailable(k);
      UErrorCode err = U_ZERO_ERROR;
      char part[ULOC_FULLNAME_CAPACITY];
      if (uloc_getCountry(locale, part, sizeof part, &err) > 0 || U_FAILURE(err)) continue;
      char likely[ULOC_FULLNAME_CAPACITY];
      uloc_addLikelySubtags(locale, likely, sizeof likely, &err);
      uloc_getScript(likely, part, sizeof part, &err);
      if (U_SUCCESS(err) && std::strcmp(part, "Latn") == 0) add_exemplars(set_.get(), locale);
    }
    uset_freeze(set_.get());
  }

  bool contains(UChar32 c) const {
    if (c < 0x80 || uset_contains(set_.get(), c)) return true;
    constexpr uint32_t kShared =
        U_GC_P_MASK | U_GC_SM_MASK | U_GC_SC_MASK | U_GC_SO_MASK | U_GC_ZS_MASK;
    return (U_GET_GC_MASK(c) & kShared) != 0 &&
           (uscript_hasScript(c, USCRIPT_COMMON) || uscript_hasScript(c, USCRIPT_LATIN) ||
            uscript_hasScript(c, USCRIPT_HAN));
  }

 private:
  // GB2312 is the part of GBK in rows A1-F7, cells A1-FE. Its Greek, Cyrillic and kana are
  // left out: text in those scripts is not what this program expects, and lone letters of
  // theirs are what common characters such as 小 (С) or 位 (λ) read as in UTF-8.
  void add_gb2312() {
    const CodePage& gbk = gbk_code_page();
    for (int lead = 0xA1; lead <= 0xF7; ++lead) {
      for (int trail = 0xA1; trail <= 0xFE; ++trail) {
        const char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
        const std::u16string u = gbk.to_utf16(std::string_view(pair, 2));
        if (u.size() != 1 || u[0] == 0xFFFD) continue;
        UErrorCode err = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(u[0], &err);
        if (script == USCRIPT_HAN || script == USCRIPT_LATIN || script == USCRIPT_COMMON)
          uset_add(set_.get(), u[0]);
      }
    }
  }

  std::unique_ptr<USet, decltype(&uset_close)> set_;
};

const OrdinaryText& ordinary_text() {
  static const OrdinaryText set;
  return set;
}

// The UTF-8 reading of valid UTF-8 is ordinary text.
bool utf8_reading_ordinary(std::string_view text) {
  const OrdinaryText& ordinary = ordinary_text();
  const auto n = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U8_NEXT(text.data(), i, n, c);
    if (c < 0 || !ordinary.contains(c)) return false;
  }
  return true;
}

// Whether GBK's character c (of the bytes `bytes`) is ordinary text, where that shows
// without the whole set, which takes the locales of every Latin-script language to build:
// yes for what OrdinaryText::contains admits by category and script, and for what
// add_gb2312 puts in; no for a code point of private use or of none, which no exemplar set
// holds. Nothing when only the set can tell.
std::optional<bool> ordinary_at_sight(UChar32 c, std::string_view bytes) {
  constexpr uint32_t kShared =
      U_GC_P_MASK | U_GC_SM_MASK | U_GC_SC_MASK | U_GC_SO_MASK | U_GC_ZS_MASK;
  if ((U_GET_GC_MASK(c) & kShared) != 0 &&
      (uscript_hasScript(c, USCRIPT_COMMON) || uscript_hasScript(c, USCRIPT_LATIN) ||
       uscript_hasScript(c, USCRIPT_HAN)))
    return true;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (bytes.size() == 2 && lead >= 0xA1 && lead <= 0xF7 &&
      static_cast<unsigned char>(bytes[1]) >= 0xA1) {
    UErrorCode err = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(c, &err);
    if (script == USCRIPT_HAN || script == USCRIPT_LATIN || script == USCRIPT_COMMON) return true;
  }
  const int8_t type = u_charType(c);
  if (type == U_PRIVATE_USE_CHAR || type == U_UNASSIGNED || type == U_SURROGATE) return false;
  return std::nullopt;
}

// ordinary_at_sight of a GBK character, for a pair as it was worked out when first met: a
// text meets the same few hundred pairs again and again. Workers of a parallel run may
// work one out at once; they come to the same answer.
enum class AtSight : unsigned char { NotYet, Yes, No, Open };

AtSight ordinary_at_sight(std::string_view bytes) {
  const auto work_out = [bytes] {
    const std::u16string u = gbk_code_page().to_utf16(bytes);
    const std::optional<bool> seen =
        u.size() == 1 && u[0] != 0xFFFD ? ordinary_at_sight(u[0], bytes) : false;
    return !seen ? AtSight::Open : *seen ? AtSight::Yes : AtSight::No;
  };
  if (bytes.size() != 2) return work_out();
  static std::vector<std::atomic<AtSight>> pairs(kGbkLeads * kGbkTrails);
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const auto trail = static_cast<unsigned char>(bytes[1]);
  std::atomic<AtSight>& slot =
      pairs[static_cast<size_t>((lead - kGbkFirstLead) * kGbkTrails + (trail - kGbkFirstTrail))];
  AtSight answer = slot.load(std::memory_order_relaxed);
  if (answer == AtSight::NotYet) {
    answer = work_out();
    slot.store(answer, std::memory_order_relaxed);
  }
  return answer;
}

struct GbkReading {
  int pairs = 0;         // double-byte characters read
  bool ordinary = true;  // every character read is ordinary text
};

// Reads the text as GBK, up to the first character that is not ordinary. With at_sight,
// only what ordinary_at_sight tells counts: the reading stops at the first character that
// surely is not ordinary, and passes over the ones only the set could tell.
GbkReading read_as_gbk(std::string_view text, bool at_sight = false) {
  const CodePage& gbk = gbk_code_page();
  GbkReading r;
  for (size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      i += ascii_prefix(text.substr(i));
      continue;
    }
    const size_t len = gbk.char_len_at(text, i);
    const std::string_view bytes = text.substr(i, len);
    const AtSight seen = ordinary_at_sight(bytes);
    if (seen == AtSight::No || (seen == AtSight::Open && !at_sight &&
                                !ordinary_text().contains(gbk.to_utf16(bytes).front()))) {
      r.ordinary = false;
      break;
    }
    r.pairs += len == 2;
    i += len;
  }
  return r;
}

struct IcuConfidence {
  int32_t utf8 = 0;
  int32_t gb18030 = 0;
};

// ICU's confidence in UTF-8 and in GB18030 for text that is valid UTF-8 and starts at a
// character boundary; its recognizers all run over the whole sample, so it is kept short.
IcuConfidence icu_confidence(std::string_view text) {
  size_t sample = std::min(text.size(), kIcuSample);
  while (sample < text.size() && (static_cast<unsigned char>(text[sample]) & 0xC0) == 0x80)
    --sample;  // back to the start of a character
  IcuConfidence conf;
  UErrorCode err = U_ZERO_ERROR;
  std::unique_ptr<UCharsetDetector, decltype(&ucsdet_close)> detector(ucsdet_open(&err),
                                                                      &ucsdet_close);
  if (U_FAILURE(err)) return conf;
  ucsdet_setText(detector.get(), text.data(), static_cast<int32_t>(sample), &err);
  int32_t count = 0;
  const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &err);
  for (int32_t k = 0; U_SUCCESS(err) && k < count; ++k) {
    const char* name = ucsdet_getName(matches[k], &err);
    const int32_t c = ucsdet_getConfidence(matches[k], &err);
    if (U_FAILURE(err)) break;
    if (std::strcmp(name, "UTF-8") == 0) conf.utf8 = c;
    if (std::strcmp(name, "GB18030") == 0) conf.gb18030 = c;
  }
  return conf;
}

// Valid UTF-8 with characters above ASCII: is it GBK after all? (Not when its GBK reading
// has a character that surely is not ordinary, as real UTF-8 text soon has: the set of
// ordinary characters is then not needed.)
bool valid_utf8_is_gbk(std::string_view window) {
  if (!read_as_gbk(window, true).ordinary) return false;
  const GbkReading gbk = read_as_gbk(window);
  if (!gbk.ordinary || utf8_reading_ordinary(window)) return false;
  if (gbk.pairs < kIcuCountsFrom) return true;
  // Ties go to GBK: the readings already favour it, and validity is all UTF-8's 100 says.
  const IcuConfidence conf = icu_confidence(window);
  return conf.gb18030 >= conf.utf8;
}

// How much text, from the first byte above ASCII, the two readings are weighed on.
constexpr size_t kLegacySample = 2 * 1024;

struct Reading {
  double share = 0;  // of everyday characters among the characters above ASCII
  size_t bad = 0;    // bytes or pairs that are no character
};

// One reading of text that is not UTF-8, in a double-byte page, weighed against the
// characters of everyday Chinese text in its written form: the exemplar characters CLDR lists
// for it, and punctuation and spaces of no particular script. What each pair of the page
// reads as is worked out once, so that weighing a file costs a lookup a character.
class LegacyReading {
 public:
  LegacyReading(const CodePage& page, const char* locale)
      : page_(page), set_(uset_openEmpty(), &uset_close), pairs_(kLeads * kTrails) {
    add_exemplars(set_.get(), locale);
    uset_freeze(set_.get());
  }

  // What a reading has counted so far: characters above ASCII, everyday ones among them,
  // and bytes or pairs that are no character.
  struct Tally {
    size_t all = 0, everyday = 0, bad = 0;
    void add(unsigned char kind) {
      ++all;
      bad += kind == kBad;
      everyday += kind == kEveryday;
    }
    Reading reading() const {
      return {all ? static_cast<double>(everyday) / static_cast<double>(all) : 0.0, bad};
    }
  };

  // Reads on from byte i, a character start, to the end of the text; with until_bad, only
  // up to the first byte or pair that is no character (only whether it is whole counts
  // then).
  void read_on(std::string_view text, size_t i, Tally& t, bool until_bad = false) const {
    const auto* base = reinterpret_cast<const unsigned char*>(text.data());
    while (i < text.size() && !(until_bad && t.bad)) {
      const unsigned char b = base[i];
      if (b < 0x80) {
        i += ascii_run(base + i, base + text.size());
        continue;
      }
      // Most characters are pairs, known by the table without asking the page.
      const unsigned char kind = may_pair(base, i, text.size()) ? pair_kind(base + i) : kNoPair;
      if (kind != kNoPair) {
        t.add(kind);
        i += 2;
        continue;
      }
      ++t.all;
      const size_t len = page_.char_len_at(text, i);
      if (len == 1) {
        ++t.bad;
      } else {  // GB18030's four bytes: rare enough to decode one by one
        const std::string utf8 = page_.to_utf8(text.substr(i, len));
        int32_t k = 0;
        UChar32 c;
        U8_NEXT(utf8.data(), k, static_cast<int32_t>(utf8.size()), c);
        t.everyday += c > 0 && everyday(c);
      }
      i += len;
    }
  }

  // Reads the text in both pages at once while both read the same pairs, as they do in
  // most text of either page; answers where they part, from where each reads on alone.
  static size_t read_both(std::string_view text, const LegacyReading& a, Tally& ta,
                          const LegacyReading& b, Tally& tb) {
    const auto* base = reinterpret_cast<const unsigned char*>(text.data());
    size_t i = 0;
    while (i < text.size()) {
      if (base[i] < 0x80) {
        i += ascii_run(base + i, base + text.size());
        continue;
      }
      if (!may_pair(base, i, text.size())) break;
      const unsigned char ka = a.pair_kind(base + i), kb = b.pair_kind(base + i);
      if (ka == kNoPair || kb == kNoPair) break;
      ta.add(ka);
      tb.add(kb);
      i += 2;
    }
    return i;
  }

 private:
  static constexpr int kFirst = 0x81, kLeads = 126, kFirstTrail = 0x40, kTrails = 191;
  // kNoPair: the two bytes are no pair of the page (a lead alone, or GB18030's four bytes).
  static constexpr unsigned char kUnknown = 0, kBad = 1, kOther = 2, kEveryday = 3, kNoPair = 4;

  // Whether the bytes at i may be a pair of either page, to be looked up in the table.
  static bool may_pair(const unsigned char* base, size_t i, size_t n) {
    return base[i] >= kFirst && base[i] != 0xFF && i + 1 < n && base[i + 1] >= kFirstTrail &&
           base[i + 1] != 0xFF;
  }

  // What the pair at p reads as, worked out when first met: a file meets a few hundred of
  // the page's twenty thousand pairs. Workers of a parallel run may work one out at once;
  // they come to the same answer.
  unsigned char pair_kind(const unsigned char* p) const {
    std::atomic<unsigned char>& slot =
        pairs_[static_cast<size_t>((p[0] - kFirst) * kTrails + (p[1] - kFirstTrail))];
    const unsigned char kind = slot.load(std::memory_order_relaxed);
    return kind != kUnknown ? kind : first_meeting(p, slot);
  }

  // pair_kind of a pair not met before.
  [[gnu::noinline]] unsigned char first_meeting(const unsigned char* p,
                                                std::atomic<unsigned char>& slot) const {
    const std::string_view bytes(reinterpret_cast<const char*>(p), 2);
    if (page_.char_len_at(bytes, 0) != 2) {
      slot.store(kNoPair, std::memory_order_relaxed);
      return kNoPair;
    }
    const std::string utf8 = page_.to_utf8(bytes);
    const auto n = static_cast<int32_t>(utf8.size());
    int32_t i = 0;
    UChar32 c;
    U8_NEXT(utf8.data(), i, n, c);
    const unsigned char kind = c < 0 || c == 0xFFFD    ? kBad
                               : i == n && everyday(c) ? kEveryday
                                                       : kOther;
    slot.store(kind, std::memory_order_relaxed);
    return kind;
  }

  // Symbols are left out: box-drawing and mathematical signs are what a wrong reading of
  // common characters often gives (系統 in Big5 reads "╰参" in GB18030).
  bool everyday(UChar32 c) const {
    constexpr uint32_t kShared = U_GC_P_MASK | U_GC_ZS_MASK;
    return uset_contains(set_.get(), c) ||
           ((U_GET_GC_MASK(c) & kShared) != 0 && uscript_hasScript(c, USCRIPT_COMMON));
  }

  const CodePage& page_;
  std::unique_ptr<USet, decltype(&uset_close)> set_;
  mutable std::vector<std::atomic<unsigned char>> pairs_;  // by (lead - 0x81) * 191 + trail - 0x40
};

// ICU's confidence in `name` for the text.
int32_t icu_confidence_in(std::string_view text, const char* name) {
  UErrorCode err = U_ZERO_ERROR;
  std::unique_ptr<UCharsetDetector, decltype(&ucsdet_close)> detector(ucsdet_open(&err),
                                                                      &ucsdet_close);
  if (U_FAILURE(err)) return 0;
  ucsdet_setText(detector.get(), text.data(),
                 static_cast<int32_t>(std::min(text.size(), kIcuSample)), &err);
  int32_t count = 0;
  const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &err);
  for (int32_t k = 0; U_SUCCESS(err) && k < count; ++k) {
    const char* found = ucsdet_getName(matches[k], &err);
    if (U_SUCCESS(err) && std::strcmp(found, name) == 0)
      return ucsdet_getConfidence(matches[k], &err);
  }
  return 0;
}

// Text that is not UTF-8: GB18030 or Big5. A reading in which every byte is a character wins
// over one in which some are not; then each reading's share of the characters everyday text
// in its written form uses (simplified for GB18030, traditional for Big5) decides: a wrong
// reading turns the characters into a scatter of rare ones. Where the shares are equal,
// ICU's recognizers decide, and then the program's page.
DetectedText legacy_page(std::string_view window) {
  static const LegacyReading as_gb(gb18030_code_page(), "zh"), as_big5(big5_code_page(), "zh_Hant");
  const CodePage& gb = gb18030_code_page();
  const CodePage& big5 = big5_code_page();
  if (window.size() > kLegacySample) {
    // Cut after a byte that stands inside no character in either page (a blank, a line end),
    // so that the sample does not end in half a character, which would count as a bad pair:
    // the last such byte of the sample's last 64, else the first after the sample (text
    // can run for more than 64 bytes without one), else the whole window.
    const auto outside_char = [](char c) { return static_cast<unsigned char>(c) < 0x30; };
    size_t cut = window.size();
    for (size_t k = kLegacySample; k > kLegacySample - 64; --k) {
      if (outside_char(window[k - 1])) {
        cut = k;
        break;
      }
    }
    if (cut == window.size()) {
      const auto after = std::find_if(window.begin() + kLegacySample, window.end(), outside_char);
      if (after != window.end()) cut = static_cast<size_t>(after - window.begin()) + 1;
    }
    window = window.substr(0, cut);
  }
  LegacyReading::Tally tally_g, tally_b;
  const size_t parted = LegacyReading::read_both(window, as_gb, tally_g, as_big5, tally_b);
  as_gb.read_on(window, parted, tally_g);
  const Reading g = tally_g.reading();
  // When the GB18030 reading is whole, a Big5 reading that is not loses whatever its share:
  // its first bad pair settles it.
  as_big5.read_on(window, parted, tally_b, g.bad == 0);
  const Reading b = tally_b.reading();
  bool big5_wins;
  if ((g.bad == 0) != (b.bad == 0))
    big5_wins = b.bad == 0;
  else if (g.share != b.share)
    big5_wins = b.share > g.share;
  else
    big5_wins = icu_confidence_in(window, "Big5") > icu_confidence_in(window, "GB18030");
  const Reading& chosen = big5_wins ? b : g;
  return {big5_wins ? &big5 : &gb, 0, chosen.bad == 0};
}

}  // namespace

DetectedText detect_code_page(std::string_view bytes, EncodingChoice choice) {
  const bool bom = bytes.substr(0, kBom.size()) == kBom;
  const bool bom_le = bytes.substr(0, kBomLe.size()) == kBomLe;
  const bool bom_be = bytes.substr(0, kBomBe.size()) == kBomBe;
  const DetectedText utf8{&utf8_code_page(), bom ? kBom.size() : 0};
  const DetectedText utf16le{&utf16le_code_page(), bom_le ? kBomLe.size() : 0};
  const DetectedText utf16be{&utf16be_code_page(), bom_be ? kBomBe.size() : 0};
  switch (choice) {
    case EncodingChoice::Utf8:
      return utf8;
    case EncodingChoice::Utf16Le:
      return utf16le;
    case EncodingChoice::Utf16Be:
      return utf16be;
    case EncodingChoice::Auto:
      break;
    default:
      return {chosen_code_page(choice), 0};
  }
  if (bom) return utf8;
  if (bom_le) return utf16le;
  if (bom_be) return utf16be;
  const Scan s = scan(bytes);
  switch (s.kind) {
    case Kind::Ascii:
      return {&code_page(), 0};
    case Kind::NotUtf8:
      return legacy_page(bytes.substr(ascii_prefix(bytes), kWindow));
    case Kind::Utf8:
      break;
  }
  return valid_utf8_is_gbk(s.window) ? DetectedText{&gb18030_code_page(), 0} : utf8;
}

bool detection_settled_by(std::string_view head) {
  return head.substr(0, kBom.size()) == kBom || head.substr(0, kBomLe.size()) == kBomLe ||
         head.substr(0, kBomBe.size()) == kBomBe || ascii_prefix(head) + kWindow < head.size();
}

}  // namespace lq
