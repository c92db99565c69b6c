#include <gtest/gtest.h>

#include <random>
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

TEST(Big5CodePage, ToGbDirectlyAsThroughUtf8) {
  // Every pair alone; then runs of pairs that cross the 64-byte steps of the direct way at
  // every offset, pairs whose trail is ASCII among them; then random texts of such pairs
  // and ASCII, some with what has no two-byte GB form: NUL, lone high bytes, a lead before
  // a byte that is no trail or at the end, unmapped pairs, Hong Kong pairs of two code
  // points or beyond the BMP (four bytes each in GB18030), the euro sign (one byte).
  std::vector<std::string> texts;
  for (int lead = 0x81; lead <= 0xFE; ++lead)
    for (int trail = 0x40; trail <= 0xFE; ++trail)
      texts.push_back({static_cast<char>(lead), static_cast<char>(trail)});
  for (size_t offset = 0; offset < 64; ++offset)
    for (const char* pair : {"\xA4\xA4", "\xA5\x40", "\xB3\x5C"}) {
      std::string text(offset, 'a');
      for (int k = 0; k < 70; ++k) text += k % 9 == 8 ? "\xA4\x61 " : pair;
      texts.push_back(offset % 2 ? text + "\xA4" : text);
    }
  const std::vector<std::string> plain = {"a",        " ",        "12345678", "\xA4\xA4",
                                          "\xA5\x40", "\xB3\x5C", "\xA4\x61", "\xBA\xFB\xB0\xF2"};
  const std::vector<std::string> rare = {std::string(1, '\0'), "\x80",     "\xFF",     "\xA4",
                                         "\xA4\x7F",           "\xA4\x30", "\xA4\xA0", "\xA3\xC0",
                                         "\x88\x62",           "\x9E\x63", "\x88\xA5", "\xA3\xE1"};
  std::mt19937 random(5);
  for (int k = 0; k < 3000; ++k) {
    std::string text;
    const size_t size = random() % 300;
    while (text.size() < size)
      text += k % 2 && random() % 40 == 0 ? rare[random() % rare.size()]
                                          : plain[random() % plain.size()];
    texts.push_back(text);
  }
  for (const CodePage* gb : {&gbk_code_page(), &gb18030_code_page()})
    for (const std::string& text : texts) {
      std::string out = "kept";
      append_converted(text, big5, *gb, out);
      ASSERT_EQ(hex(out), hex("kept" + gb->from_utf8(big5.to_utf8(text))))
          << gb->name() << ' ' << hex(text);
    }
}

}  // namespace
}  // namespace lq
