#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/encoding/code_page.h"
#include "core/support/iconv_reference.h"

namespace lq {
namespace {

using test::hex;
using test::iconv_ref;

const CodePage& big5 = big5_code_page();

TEST(Big5CodePage, ReadsAsCodePage950) {
  // Every pair code page 950 assigns reads as glibc's CP950 reads it.
  int characters = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead)
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      const std::string expected = iconv_ref("UTF-8", "CP950", pair, "\xEF\xBF\xBD", 1);
      if (expected.find("\xEF\xBF\xBD") != std::string::npos) continue;
      const std::string got = big5.to_utf8(pair);
      // The user-defined rows are private-use characters that the converters number apart.
      const bool private_use = static_cast<unsigned char>(expected[0]) == 0xEE ||
                               static_cast<unsigned char>(expected[0]) == 0xEF;
      if (private_use && got != expected) continue;
      ASSERT_EQ(got, expected) << hex(pair);
      ++characters;
    }
  EXPECT_GT(characters, 13000);
}

TEST(Big5CodePage, TrailBytesInTheAsciiRangeStayInsideTheirCharacter) {
  // 許功蓋 end in 0x5C ('\\'); 維基百科 are ordinary pairs.
  const std::string text = big5.from_utf8("許功蓋 維基百科 @|");
  EXPECT_EQ(hex(text), hex("\xB3\x5C\xA5\x5C\xBB\x5C \xBA\xFB\xB0\xF2\xA6\xCA\xAC\xEC @|"));
  EXPECT_EQ(big5.to_utf8(text), "許功蓋 維基百科 @|");
  std::vector<std::string> got;
  for (std::string_view c : big5.split_chars(std::string_view(text).substr(0, 4)))
    got.emplace_back(c);
  EXPECT_EQ(got, (std::vector<std::string>{"\xB3\x5C", "\xA5\x5C"}));
  EXPECT_EQ(big5.char_start_at_or_after(text, 0, 1), 2u);
  EXPECT_TRUE(big5.low_bytes_stand_alone());
  std::string form;
  big5.append_match_form(text, form);
  EXPECT_EQ(form, "許功蓋 維基百科 @|");
  EXPECT_EQ(big5.skip_match_form(text, 0, form.find("維")), text.find("\xBA\xFB"));
}

TEST(Big5CodePage, HongKongCharactersWhereCodePage950HasNone) {
  // Code page 950 leaves these rows to users; Hong Kong's set has real characters there.
  EXPECT_EQ(big5.to_utf8("\x87\x5F\x9E\x63"), "爥𡃁");
  EXPECT_EQ(hex(big5.from_utf8("爥𡃁")), hex("\x87\x5F\x9E\x63"));
}

TEST(Big5CodePage, RefusesWhatItLacksAndKeepsUnreadableBytes) {
  std::string out, missing;
  EXPECT_FALSE(big5.from_utf8_exact("们a😀", out, missing));  // simplified 们 is no Big5
  EXPECT_EQ(missing, "们😀");
  std::string kept;
  EXPECT_EQ(big5.append_utf8_keeping("\xA4\xA4\x80\xFF\xA4", false, kept), 4u);
  EXPECT_EQ(kept, "中\x80\xFF");
}

}  // namespace
}  // namespace lq
