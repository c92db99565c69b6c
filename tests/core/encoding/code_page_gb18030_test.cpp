#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/encoding/code_page.h"
#include "core/encoding/gb18030_tables.h"
#include "core/support/iconv_reference.h"

namespace lq {
namespace {

using test::hex;
using test::iconv_ref;

const CodePage& gb = gb18030_code_page();

std::string four(std::uint32_t linear) {
  char b[4];
  put_gb_four(b, linear);
  return std::string(b, 4);
}

TEST(Gb18030CodePage, FourByteCharactersReadAsGlibcReadsThem) {
  // Every four-byte code of the Basic Multilingual Plane, and samples beyond it. The two
  // converters differ on the few characters the 2005 and 2022 editions of the standard moved
  // between two and four bytes; nothing else.
  int moved = 0;
  std::vector<std::uint32_t> linears;
  for (std::uint32_t l = 0; l < kFourBmpCount; ++l) linears.push_back(l);
  for (std::uint32_t l = kFourSupplementaryStart; l < kFourSupplementaryStart + 0x100000; l += 997)
    linears.push_back(l);
  for (std::uint32_t l : linears) {
    const std::string code = four(l);
    const std::string expected = iconv_ref("UTF-8", "GB18030", code, "\xEF\xBF\xBD", 1);
    if (gb.to_utf8(code) != expected) {
      ++moved;
      continue;
    }
    ASSERT_EQ(gb.char_len_at(code, 0), 4u) << hex(code);
    ASSERT_EQ(gb.from_utf8(expected), code) << hex(code);
  }
  EXPECT_LE(moved, 40);
}

TEST(Gb18030CodePage, ReadsGbkByteForByteAsGbk) {
  // Every pair GBK assigns reads the same in both, and 0x80 stays the euro sign.
  const CodePage& gbk = gbk_code_page();
  for (int lead = 0x81; lead <= 0xFE; ++lead)
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      const std::string as_gbk = gbk.to_utf8(pair);
      if (as_gbk.find("\xEF\xBF\xBD") != std::string::npos) continue;
      ASSERT_EQ(gb.to_utf8(pair), as_gbk) << hex(pair);
      ASSERT_EQ(gb.from_utf8(as_gbk), gbk.from_utf8(as_gbk)) << hex(pair);
    }
  EXPECT_EQ(gb.to_utf8("\x80"), "€");
}

TEST(Gb18030CodePage, DigitsInsideFourByteCharactersAreNoCharacters) {
  // 扩展字 㐀㐁 与表情 😀 共 3 个: 㐀 is 81 39 EE 39, 😀 94 39 FC 36.
  const std::string text = gb.from_utf8("扩展字 㐀㐁 与表情 😀 共 3 个");
  EXPECT_EQ(hex(text), hex("\xC0\xA9\xD5\xB9\xD7\xD6 \x81\x39\xEE\x39\x81\x39\xEF\x30 "
                           "\xD3\xEB\xB1\xED\xC7\xE9 \x94\x39\xFC\x36 \xB9\xB2 3 \xB8\xF6"));
  EXPECT_EQ(gb.to_utf8(text), "扩展字 㐀㐁 与表情 😀 共 3 个");
  EXPECT_FALSE(gb.low_bytes_stand_alone());
  EXPECT_TRUE(gbk_code_page().low_bytes_stand_alone());
  // Every place inside a four-byte character leads to its end, from anywhere before it.
  const size_t at = text.find("\x81\x39\xEE\x39");
  for (size_t from : {size_t{0}, at - 1, at})
    for (size_t pos = at + 1; pos < at + 4; ++pos)
      EXPECT_EQ(gb.char_start_at_or_after(text, from, pos), at + 4) << from << " " << pos;
  // The matching form holds each character as its UTF-8 and maps back whole.
  std::string form;
  gb.append_match_form(text, form);
  EXPECT_EQ(form, "扩展字 㐀㐁 与表情 😀 共 3 个");
  const size_t form_at = form.find("㐀");
  EXPECT_EQ(gb.skip_match_form(text, 0, form_at + 3), at + 4);
  EXPECT_EQ(gb.skip_match_form(text, 0, form_at + 2), at);
}

TEST(Gb18030CodePage, ShapesThatAreNoCharacterStandAlone) {
  struct Row {
    const char* name;
    std::string text;
    std::vector<std::string> chars;
  };
  const Row rows[] = {
      {"four bytes",
       "a\x81\x30\x81\x30"
       "b",
       {"a", "\x81\x30\x81\x30", "b"}},
      {"cut short", "\x81\x30\x81", {"\x81", "0", "\x81"}},
      // Between the last code of the plane and the first beyond it nothing is assigned.
      {"unassigned", "\x85\x30\x81\x30", {"\x85", "0", "\x81", "0"}},
      {"beyond U+10FFFF", "\xE3\x32\x9A\x36", {"\xE3", "2", "\x9A", "6"}},
      {"pair before digit",
       "\xB0\xA1"
       "1",
       {"\xB0\xA1", "1"}},
  };
  for (const Row& row : rows) {
    std::vector<std::string> got;
    for (std::string_view c : gb.split_chars(row.text)) got.emplace_back(c);
    EXPECT_EQ(got, row.chars) << row.name;
  }
}

TEST(Gb18030CodePage, KeepingConversionGivesTheSameInAnyPieces) {
  const std::string text = gb.from_utf8("表情😀与㐀，") + "\xFF" + gb.from_utf8("À€末") + "\x81\x30";
  std::string whole;
  ASSERT_EQ(gb.append_utf8_keeping(text, true, whole), text.size());
  EXPECT_EQ(whole,
            "表情😀与㐀，\xFF"
            "À€末\x81"
            "0");
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    std::string out;
    const size_t taken = gb.append_utf8_keeping(std::string_view(text).substr(0, cut), false, out);
    ASSERT_LE(taken, cut);
    gb.append_utf8_keeping(std::string_view(text).substr(taken), true, out);
    ASSERT_EQ(out, whole) << cut;
  }
}

TEST(Gb18030CodePage, HoldsEveryCharacterGbkLacks) {
  std::string out, missing;
  EXPECT_TRUE(gb.from_utf8_exact("😀가À", out, missing));
  EXPECT_EQ(gb.to_utf8(out), "😀가À");
  EXPECT_FALSE(gbk_code_page().from_utf8_exact("😀가À", out, missing));
  EXPECT_EQ(missing, "😀가À");
}

}  // namespace
}  // namespace lq
