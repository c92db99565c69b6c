/*
 * Checks the UTF-16 pages: decoding holds the file as UTF-8, turning a byte order mark into the
 * UTF-8 mark, and encoding gives back the original bytes exactly, even for an unpaired surrogate.
 */
#include "core/encoding/file_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/encoding/code_page.h"
#include "core/support/iconv_reference.h"

namespace lq {
namespace {

using test::hex;

TEST(FileText, Utf16IsHeldAsUtf8AndWrittenBackExactly) {
  struct Row {
    const char* name;
    const CodePage& page;
    std::string bytes;
    std::string held;
  };
  const Row rows[] = {
      {"LE with mark and CR LF", utf16le_code_page(),
       std::string("\xFF\xFE\x2D\x4E\x87\x65\r\0\n\0", 10), "\xEF\xBB\xBF中文\r\n"},
      {"BE, beyond the plane", utf16be_code_page(), std::string("\xD8\x3D\xDE\x00\x00\x41", 6),
       "😀A"},
      // An unpaired surrogate is no character, but it comes back as it was.
      {"lone surrogate", utf16le_code_page(), std::string("\x00\xD8\x41\x00", 4),
       "\xED\xA0\x80"
       "A"},
      {"empty", utf16be_code_page(), "", ""},
  };
  for (const Row& row : rows) {
    std::string held;
    ASSERT_TRUE(decode_file_text(row.page, row.bytes, held)) << row.name;
    EXPECT_EQ(hex(held), hex(row.held)) << row.name;
    std::string back;
    encode_file_text(row.page, held, back);
    EXPECT_EQ(hex(back), hex(row.bytes)) << row.name;
  }
  std::string held;
  // Three bytes are no whole number of 16-bit units, so decoding reports failure.
  EXPECT_FALSE(decode_file_text(utf16le_code_page(), std::string("\x41\x00\x42", 3), held));
  EXPECT_TRUE(transcodes_file(utf16be_code_page()));
  EXPECT_FALSE(transcodes_file(big5_code_page()));
}

TEST(FileText, Utf16PagesMatchAsUtf8) {
  const CodePage& page = utf16le_code_page();
  EXPECT_STREQ(page.name(), "UTF-16LE");
  EXPECT_TRUE(page.holds_utf8());
  std::string out, missing;
  EXPECT_TRUE(page.from_utf8_exact("中😀", out, missing));
  EXPECT_EQ(out, "中😀");
  // The held text is UTF-8, so lengths count UTF-8 bytes: three for this character.
  EXPECT_EQ(page.char_len_at("中", 0), 3u);
}

}  // namespace
}  // namespace lq
