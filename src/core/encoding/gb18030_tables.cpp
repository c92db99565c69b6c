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

Gb18030Tables build() {
  Gb18030Tables t;
  t.from_bmp.assign(0x10000, 0);
  UErrorCode err = U_ZERO_ERROR;
  Converter conv(ucnv_open("gb18030", &err), &ucnv_close);
  t.four_bmp.assign(kFourBmpCount, 0);
  t.pair.assign(kGbkLeads * kGbkTrails, 0);
  if (U_FAILURE(err)) return t;

  std::string codes;
  codes.reserve(kFourBmpCount * 4);
  char four[4];
  for (std::uint32_t linear = 0; linear < kFourBmpCount; ++linear) {
    put_gb_four(four, linear);
    codes.append(four, 4);
  }
  decode_each(conv.get(), codes, 4, t.four_bmp);

  codes.clear();
  for (int lead = 0; lead < kGbkLeads; ++lead)
    for (int trail = 0; trail < kGbkTrails; ++trail) {
      // 0x7F is no trail byte: the pair stands in for it so that indices stay aligned.
      const int second = trail + kGbkFirstTrail == 0x7F ? 0x40 : trail + kGbkFirstTrail;
      codes.push_back(static_cast<char>(lead + kGbkFirstLead));
      codes.push_back(static_cast<char>(second));
    }
  std::vector<char16_t> pairs;
  decode_each(conv.get(), codes, 2, pairs);

  // The way back: GBK's own pairs win, then GB18030's further pairs, then four bytes.
  std::vector<unsigned char> gbk_has(0x10000, 0);
  for (int k = 0; k < kGbkLeads * kGbkTrails; ++k)
    if (kGbkToUnicode[k]) gbk_has[kGbkToUnicode[k]] = 1;
  gbk_has[0x20AC] = 1;  // the euro sign is GBK's single byte 0x80
  for (int k = 0; k < kGbkLeads * kGbkTrails; ++k) {
    if (kGbkFirstTrail + k % kGbkTrails == 0x7F) continue;
    const char16_t u = pairs[static_cast<size_t>(k)];
    if (!u) continue;
    if (!kGbkToUnicode[k]) t.pair[static_cast<size_t>(k)] = u;
    if (!gbk_has[u] && !t.from_bmp[u])
      t.from_bmp[u] = static_cast<std::uint32_t>((k / kGbkTrails + kGbkFirstLead) << 8 |
                                                 (k % kGbkTrails + kGbkFirstTrail));
  }
  for (std::uint32_t linear = 0; linear < kFourBmpCount; ++linear) {
    const char16_t u = t.four_bmp[linear];
    if (u && !gbk_has[u] && !t.from_bmp[u]) t.from_bmp[u] = kFourByteFlag | linear;
  }
  return t;
}

}  // namespace

const Gb18030Tables& gb18030_tables() {
  static const Gb18030Tables tables = build();
  return tables;
}

}  // namespace lq
