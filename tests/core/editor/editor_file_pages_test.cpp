// The editor on files of every code page: Big5, GB18030 with its four-byte characters and
// UTF-16 (held as UTF-8) come back byte for byte and take typed text in their own bytes;
// a file can be read again in a page the user chooses, converted to any page, searched for
// text typed in the program's page, and its characters named by code point.
#include <gtest/gtest.h>

#include "core/editor/char_code.h"
#include "core/editor/edit_commands.h"
#include "core/editor/editor_model.h"
#include "core/encoding/code_page.h"
#include "editor_test_util.h"
#include "support/temp_dir.h"

namespace lq {
namespace {

using Rows = std::vector<std::string>;
using test::Ed;
using test::show;

// Byte literals are written out, so the expectations do not come from the converters under
// test: 中文 in Big5 is A4A4 A4E5, in UTF-16 2D4E 8765; 𠀀 (U+20000) in GB18030 is 95328236.
const std::string kBig5Zhongwen = "\xA4\xA4\xA4\xE5";

class FilePages : public test::TempDirTest {
 protected:
  std::string read(const std::string& p) const { return test::read_file(p); }
};

TEST_F(FilePages, EveryPageComesBackAndTakesTypedTextInItsOwnBytes) {
  struct {
    const char* name;
    std::string file;
    const char* format;
    std::string first_row;  // as held
    std::string typed;      // the file after 中文 is typed at the first row's end
  } cases[] = {
      {"big5",
       "\xB3\xB9\xB8\x60\r\nab\r\n",  // 章節: the second trail byte is a backquote
       "Big5 · CR LF", "\xB3\xB9\xB8\x60", "\xB3\xB9\xB8\x60" + kBig5Zhongwen + "\r\nab\r\n"},
      {"gb18030_four_byte", "\x95\x32\x82\x36x\n", "GB18030 · LF", "\x95\x32\x82\x36x",
       "\x95\x32\x82\x36x\xD6\xD0\xCE\xC4\n"},
      {"utf16le_bom", std::string("\xFF\xFE\xE0\x7A\xC0\x7B\n\0", 8), "UTF-16LE BOM · LF",
       "\xE7\xAB\xA0\xE7\xAF\x80", std::string("\xFF\xFE\xE0\x7A\xC0\x7B\x2D\x4E\x87\x65\n\0", 12)},
      {"utf16be_bom_crlf", std::string("\xFE\xFF\x7A\xE0\0\r\0\n\x7B\xC0", 10),
       "UTF-16BE BOM · CR LF", "\xE7\xAB\xA0",
       std::string("\xFE\xFF\x7A\xE0\x4E\x2D\x65\x87\0\r\0\n\x7B\xC0", 14)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = write(std::string(c.name) + ".txt", c.file);
    Ed ed;
    ASSERT_TRUE(ed.m.load_file(file));
    EXPECT_EQ(ed.m.document().format_text(), c.format);
    EXPECT_EQ(show(ed.m.document().get_row(0)), show(c.first_row));
    ed.m.document().save_file(path("same.txt"));
    EXPECT_EQ(show(read(path("same.txt"))), show(c.file));

    ed.caret(static_cast<int>(c.first_row.size()) + 1, 0);
    ASSERT_TRUE(ed.m.type_chars(ed.m.document().page().from_utf8("中文"), false));
    ed.m.document().save_file(file);
    EXPECT_EQ(show(read(file)), show(c.typed));
  }
}

TEST_F(FilePages, OddUtf16IsRefusedAndTheTextKept) {
  Ed ed({"kept"});
  LoadFailure why = LoadFailure::None;
  EXPECT_FALSE(
      ed.m.load_file(write("odd.txt", std::string("\xFF\xFEz\0!", 5)), EncodingChoice::Auto, &why));
  EXPECT_EQ(why, LoadFailure::OddUtf16);
  EXPECT_EQ(ed.rows(), Rows{"kept"});
  EXPECT_EQ(&ed.m.document().page(), &code_page());
  // Chosen as GB18030 instead, its bytes are read as they are.
  ASSERT_TRUE(ed.m.load_file(path("odd.txt"), EncodingChoice::Gb18030, &why));
  EXPECT_EQ(why, LoadFailure::None);
  EXPECT_EQ(ed.m.document().format_text(), "GB18030 · CR LF");
  // A file that is not there.
  EXPECT_FALSE(ed.m.load_file(path("none.txt"), EncodingChoice::Auto, &why));
  EXPECT_EQ(why, LoadFailure::CannotRead);
}

TEST_F(FilePages, AChosenPageReadsTheFileSo) {
  // 中文 in GBK is two Big5 characters as well; Auto reads it as GB18030.
  const std::string file = write("g.txt", "\xD6\xD0\xCE\xC4\n");
  Ed ed;
  ASSERT_TRUE(ed.m.load_file(file));
  EXPECT_EQ(ed.m.document().format_text(), "GB18030 · LF");
  ASSERT_TRUE(ed.m.load_file(file, EncodingChoice::Big5));
  EXPECT_EQ(ed.m.document().format_text(), "Big5 · LF");
  EXPECT_EQ(show(ed.m.document().get_row(0)), show("\xD6\xD0\xCE\xC4"));
  EXPECT_NE(ed.m.document().page().to_utf8(ed.m.document().get_row(0)), "中文");
  // UTF-16 without a mark only when chosen.
  ASSERT_TRUE(
      ed.m.load_file(write("le.txt", std::string("\x2D\x4E\n\0", 4)), EncodingChoice::Utf16Le));
  EXPECT_EQ(ed.m.document().format_text(), "UTF-16LE · LF");
  EXPECT_EQ(ed.rows(), Rows{"中"});
  ed.m.document().save_file(path("le.txt"));
  EXPECT_EQ(show(read(path("le.txt"))), show(std::string("\x2D\x4E\n\0", 4)));
}

TEST_F(FilePages, ConvertingGivesUtf16AMarkAndRefusesWhatTheTargetLacks) {
  Ed ed;
  ASSERT_TRUE(ed.m.load_file(write("u.txt", "中\n")));
  ASSERT_TRUE(ed.m.convert_page(utf16be_code_page()).ok());
  EXPECT_EQ(ed.m.document().format_text(), "UTF-16BE BOM · LF");
  ed.m.document().save_file(path("u.txt"));
  EXPECT_EQ(show(read(path("u.txt"))), show(std::string("\xFE\xFF\x4E\x2D\0\n", 6)));
  ASSERT_TRUE(ed.m.convert_page(big5_code_page()).ok());
  EXPECT_EQ(ed.m.document().format_text(), "Big5 · LF");
  ed.m.document().save_file(path("u.txt"));
  EXPECT_EQ(show(read(path("u.txt"))), show("\xA4\xA4\n"));

  Ed four;
  ASSERT_TRUE(four.m.load_file(write("g.txt", "\x94\x39\xFC\x36\xD6\xD0\n")));  // 😀中
  for (const CodePage* target : {&gbk_code_page(), &big5_code_page()}) {
    EXPECT_EQ(four.m.convert_page(*target).missing, Rows{"\xF0\x9F\x98\x80"}) << target->name();
    EXPECT_EQ(&four.m.document().page(), &gb18030_code_page());
  }
  ASSERT_TRUE(four.m.convert_page(utf16le_code_page()).ok());
  EXPECT_EQ(four.rows(), Rows{"\xF0\x9F\x98\x80中"});
}

// What the find box holds is GB18030; the document may be in any page.
TEST(FindInPage, TextOfTheProgramsPageIsFoundInEveryPage) {
  const std::string query = "\xD5\xC2\xB9\x9D";  // 章節 in GB18030
  struct {
    const CodePage* page;
    std::string row;  // "ab" then 章節
  } cases[] = {
      {&utf8_code_page(), "ab\xE7\xAB\xA0\xE7\xAF\x80"},
      {&utf16le_code_page(), "ab\xE7\xAB\xA0\xE7\xAF\x80"},
      {&gbk_code_page(), "ab\xD5\xC2\xB9\x9D"},
      {&gb18030_code_page(), "ab\xD5\xC2\xB9\x9D"},
      {&big5_code_page(), "ab\xB3\xB9\xB8\x60"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page->name());
    Ed ed({"x", c.row});
    ed.m.document().set_page(*c.page);
    ASSERT_TRUE(find_next_in(ed.m, query, code_page()));
    EXPECT_EQ(ed.m.cursor().sel_anchor(), (EditPos{3, 1}));
    EXPECT_EQ(ed.m.cursor().sel_end(), (EditPos{static_cast<int>(c.row.size()) + 1, 1}));
    EXPECT_FALSE(find_next_in(ed.m, query, code_page()));
  }
  // A character the document's page lacks is found nowhere, not as "?".
  Ed big5({"a?b"});
  big5.m.document().set_page(big5_code_page());
  EXPECT_FALSE(find_next_in(big5.m, "\x95\x32\x82\x36", code_page()));
}

TEST(CharCode, UnicodeDocumentsNameTheCharacterAndItsFileBytes) {
  struct {
    const CodePage* page;
    std::string line;
    int column;
    const char* code;  // nullptr: the byte itself is shown
  } cases[] = {
      {&utf8_code_page(), "a中", 5, "中 U+4E2D,H=E4 B8 AD"},
      {&utf8_code_page(), "a中", 4, "中 U+4E2D,H=E4 B8 AD"},  // the caret inside it
      {&utf8_code_page(), "\xF0\x9F\x98\x80", 1, "\xF0\x9F\x98\x80 U+1F600,H=F0 9F 98 80"},
      {&utf16le_code_page(), "中", 4, "中 U+4E2D,H=2D 4E"},
      {&utf16be_code_page(), "\xF0\x9F\x98\x80", 5, "\xF0\x9F\x98\x80 U+1F600,H=D8 3D DE 00"},
      {&utf8_code_page(), "a中", 2, nullptr},          // ASCII
      {&utf8_code_page(), "a\xFF", 3, nullptr},        // no character
      {&utf8_code_page(), "a", 5, nullptr},            // past the end
      {&gb18030_code_page(), "\xD6\xD0", 3, nullptr},  // byte pages show the byte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(show(c.line) + " at " + std::to_string(c.column));
    CharCode code;
    EXPECT_EQ(unicode_char_code(c.line, c.column, *c.page, code), c.code != nullptr);
    if (c.code) {
      EXPECT_EQ(code.code, c.code);
    }
  }
}

}  // namespace
}  // namespace lq
