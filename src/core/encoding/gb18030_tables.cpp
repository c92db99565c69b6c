#include "core/encoding/gb18030_tables.h"

#include <unicode/ucnv.h>

#include <memory>
#include <string>

#include "core/encoding/gbk_table.h"

namespace lq {
namespace {

using Converter = std::unique_ptr<UConverter, decltype(&ucnv_close)>;

// Converts `codes`, each `width` bytes, in one call; out[k] gets the single UTF-16 unit that
// code k gives, 0 where it gives none, a substitute or more than one unit.
void decode_each(UConverter* conv, const std::string& codes, size_t width,
                 std::vector<char16_t>& out) {
  const size_t count = codes.size() / width;
  out.assign(count, 0);
  std::vector<UChar> units(codes.size() + 16);
  std::vector<int32_t> offsets(units.size());
  UChar* target = units.data();
  int32_t* offset = offsets.data();
  const char* source = codes.data();
  UErrorCode err = U_ZERO_ERROR;
  ucnv_reset(conv);
  ucnv_toUnicode(conv, &target, units.data() + units.size(), &source, codes.data() + codes.size(),
                 offset, true, &err);
  if (U_FAILURE(err)) return;
  const auto produced = static_cast<size_t>(target - units.data());
  std::vector<unsigned char> seen(count, 0);
  for (size_t k = 0; k < produced; ++k) {
    if (offsets[k] < 0) continue;
    const size_t code = static_cast<size_t>(offsets[k]) / width;
    if (code >= count) continue;
    ++seen[code];
    out[code] = units[k];
  }
  for (size_t code = 0; code < count; ++code)
    if (seen[code] != 1 || out[code] == 0xFFFD || out[code] == 0x1A ||
        (out[code] >= 0xD800 && out[code] <= 0xDFFF))
      out[code] = 0;
}

Converter open_gb18030() {
  UErrorCode err = U_ZERO_ERROR;
  Converter conv(ucnv_open("gb18030", &err), &ucnv_close);
  if (U_FAILURE(err)) conv.reset();
  return conv;
}

// The lead << 8 | trail of pair index k.
std::uint32_t pair_code(int k) {
  return static_cast<std::uint32_t>((k / kGbkTrails + kGbkFirstLead) << 8 |
                                    (k % kGbkTrails + kGbkFirstTrail));
}

bool is_pair(int k) {
  return kGbkFirstTrail + k % kGbkTrails != 0x7F;
}

// Every pair (0x7F stands in for by 0x40, so that indices stay aligned) as ICU reads it.
std::vector<char16_t> decode_pairs(UConverter* conv, bool only_where_gbk_lacks) {
  std::string codes;
  std::vector<int> which;
  for (int k = 0; k < kGbkLeads * kGbkTrails; ++k) {
    if (!is_pair(k) || (only_where_gbk_lacks && kGbkToUnicode[k])) continue;
    const std::uint32_t code = pair_code(k);
    codes.push_back(static_cast<char>(code >> 8));
    codes.push_back(static_cast<char>(code & 0xFF));
    which.push_back(k);
  }
  std::vector<char16_t> chars;
  decode_each(conv, codes, 2, chars);
  std::vector<char16_t> out(kGbkLeads * kGbkTrails, 0);
  for (size_t n = 0; n < which.size(); ++n) out[static_cast<size_t>(which[n])] = chars[n];
  return out;
}

Gb18030Rest build_rest() {
  Gb18030Rest t;
  t.from_bmp.assign(0x10000, 0);
  t.four_bmp.assign(kFourBmpCount, 0);
  Converter conv = open_gb18030();
  if (!conv) return t;
  std::string codes;
  codes.reserve(kFourBmpCount * 4);
  char four[4];
  for (std::uint32_t linear = 0; linear < kFourBmpCount; ++linear) {
    put_gb_four(four, linear);
    codes.append(four, 4);
  }
  decode_each(conv.get(), codes, 4, t.four_bmp);
  const std::vector<char16_t> pairs = decode_pairs(conv.get(), false);

  // The way back: GBK's own pairs win, then GB18030's further pairs, then four bytes.
  std::vector<unsigned char> gbk_has(0x10000, 0);
  for (int k = 0; k < kGbkLeads * kGbkTrails; ++k)
    if (kGbkToUnicode[k]) gbk_has[kGbkToUnicode[k]] = 1;
  gbk_has[0x20AC] = 1;  // the euro sign is GBK's single byte 0x80
  for (int k = 0; k < kGbkLeads * kGbkTrails; ++k) {
    const char16_t u = pairs[static_cast<size_t>(k)];
    if (u && !gbk_has[u] && !t.from_bmp[u]) t.from_bmp[u] = pair_code(k);
  }
  for (std::uint32_t linear = 0; linear < kFourBmpCount; ++linear) {
    const char16_t u = t.four_bmp[linear];
    if (u && !gbk_has[u] && !t.from_bmp[u]) t.from_bmp[u] = kFourByteFlag | linear;
  }
  return t;
}

}  // namespace

const std::vector<char16_t>& gb18030_pairs() {
  static const std::vector<char16_t> pairs = [] {
    Converter conv = open_gb18030();
    return conv ? decode_pairs(conv.get(), true) : std::vector<char16_t>(kGbkLeads * kGbkTrails, 0);
  }();
  return pairs;
}

const Gb18030Rest& gb18030_rest() {
  static const Gb18030Rest rest = build_rest();
  return rest;
}

}  // namespace lq
