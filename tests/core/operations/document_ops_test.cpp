/*
 * Checks the operations that rework a whole document rather than one line at a time. A table of
 * cases runs each operation, by its number and parameters, through apply_document twice: once
 * enabled, comparing the result line by line, and once disabled, expecting the lines back
 * untouched. A second table checks that bad input ends the run with a RunError and leaves the
 * document as it was. Further tests cover a code-page round trip and deduplication of a large
 * document. In a temporary directory, they also cover the operations that write a copy or split
 * the file into parts, including dry runs and the clipboard entry.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "core/operations/op_test_support.h"
#include "core/run/run_context.h"
#include "core/run/run_host.h"
#include "core/run_error.h"
#include "support/temp_dir.h"

namespace lq {
namespace {

using namespace lq::testing;

// One whole-document case: the operation's number, its parameter overrides, and the lines before
// and after; name becomes the gtest case name.
struct DocCase {
  const char* name;
  int op;
  Params params;
  LineList in;
  LineList out;
};

// Built once in a function-local static so the suite can read it at registration. In the merge
// cases, a line holding a blank starts a new merged line and the following lines are glued on, so
// a blank in the first line puts an empty line ahead of it. With a count of 2, a b c d e gives ab,
// cd, e; a count of zero or below never breaks. Transpose takes its column count from the first
// line and writes each piece followed by the separator: with ';', "a;" splits into a and an empty
// piece, so the second output line is ";;".
const std::vector<DocCase>& doc_cases() {
  static const std::vector<DocCase> cases = {
      {"DeleteBlankOnlyBlankLines", 11, {}, {"", "  ", "\t"}, {}},
      {"DeleteBlankBetweenText", 11, {}, {"a", "", " \t ", "b", ""}, {"a", "b"}},
      {"DeleteBlankKeepsFullWidthBlank", 11, {}, {"\xA1\xA1", ""}, {"\xA1\xA1"}},
      {"MergeGluesLinesWithoutBlanks", 16, {}, {"abc", "def", "g h", "ij"}, {"abcdef", "g hij"}},
      {"MergeFirstLineWithBlank", 16, {}, {"a b", "c"}, {"", "a bc"}},
      {"MergeEveryTwo",
       16,
       {{"CheckBox_m_to_one2", "1"}, {"Edit_m_to_one1", "2"}},
       {"a", "b", "c", "d", "e"},
       {"ab", "cd", "e"}},
      {"MergeAllIntoOne", 16, {{"CheckBox_m_to_one1", "1"}}, {"a b", "c d", "e"}, {"a bc de"}},
      {"MergeAllEveryTwo",
       16,
       {{"CheckBox_m_to_one1", "1"}, {"CheckBox_m_to_one2", "1"}, {"Edit_m_to_one1", " 2 "}},
       {"a b", "c", "d"},
       {"a bc", "d"}},
      {"MergeEveryZeroAddsNoBreak",
       16,
       {{"CheckBox_m_to_one2", "1"}, {"Edit_m_to_one1", "0"}},
       {"a", "b", "c"},
       {"abc"}},
      {"MergeEveryNegativeAddsNoBreak",
       16,
       {{"CheckBox_m_to_one2", "1"}, {"Edit_m_to_one1", "-2"}},
       {"a", "b", "c", "d"},
       {"abcd"}},
      {"DedupeIgnoresCaseAndBlanks", 22, {}, {"A", "a", "b", " b"}, {"A", "b"}},
      {"DedupeKeepsFirstAsIs", 22, {}, {" x ", "y", "X", "\tx"}, {" x ", "y"}},
      {"DedupeBlankLinesAreEqual", 22, {}, {"", "a", "  ", ""}, {"", "a"}},
      // 丄 (0x81 'A') and 乤 (0x81 'a') differ only in a second byte that looks like a
      // letter: they are different characters.
      {"DedupeKeepsDistinctChinese",
       22,
       {},
       {gbk("丄"), gbk("乤"), gbk("丄")},
       {gbk("丄"), gbk("乤")}},
      {"DedupeLongMixedLines",
       22,
       {},
       {gbk("ABCDEFGHIJ中文KLMNOPQRSTU@[`{"), gbk("abcdefghij中文klmnopqrstu@[`{"),
        gbk("abcdefghij中文klmnopqrstu@[`}"), gbk("ABCDEFGHIJ丄KLMNOPQRSTUVWXYZ"),
        gbk("abcdefghij乤klmnopqrstuvwxyz")},
       {gbk("ABCDEFGHIJ中文KLMNOPQRSTU@[`{"), gbk("abcdefghij中文klmnopqrstu@[`}"),
        gbk("ABCDEFGHIJ丄KLMNOPQRSTUVWXYZ"), gbk("abcdefghij乤klmnopqrstuvwxyz")}},
      // Only A..Z fold: the bytes around them (@ [ ` {) stay distinct.
      {"DedupeFoldsOnlyLetters",
       22,
       {},
       {"@@@@@@@@[[", "````````{{", "AZAZAZAZaz", "azazazazAZ"},
       {"@@@@@@@@[[", "````````{{", "AZAZAZAZaz"}},
      {"TransposeDefault", 23, {}, {"a b c", "1 2 3"}, {"a 1 ", "b 2 ", "c 3 "}},
      {"TransposeIgnoresExtraPieces", 23, {}, {"a b", "1 2 3"}, {"a 1 ", "b 2 "}},
      {"TransposeSeparatorAsTyped",
       23,
       {{"Edit_row_to_col1", ", "}},
       {"a, b", "1, 2"},
       {"a, 1, ", "b, 2, "}},
      {"TransposeTrailingSeparator", 23, {{"Edit_row_to_col1", ";"}}, {"a;", "b;"}, {"a;b;", ";;"}},
      {"TransposeEmptyDocument", 23, {}, {}, {}},
      {"LimitBlankRunsToOne", 27, {}, {"a", "", " ", "\t", "b"}, {"a", "", "b"}},
      {"LimitBlankRunsToTwo",
       27,
       {{"Edit_blank_line1", "2"}},
       {"", "", "", "a", ""},
       {"", "", "a", ""}},
      {"LimitKeepsShortRuns",
       27,
       {{"Edit_blank_line1", "3"}},
       {"a", "", "", "b"},
       {"a", "", "", "b"}},
      {"LimitZeroDropsAllBlank",
       27,
       {{"Edit_blank_line1", "0"}},
       {"", "a", " ", "b", ""},
       {"a", "b"}},
      {"LimitLeadingBlankInNumber", 27, {{"Edit_blank_line1", " 1"}}, {"", ""}, {""}},
      {"LimitNeverReadWithoutBlankLines", 27, {{"Edit_blank_line1", "x"}}, {"a", "b"}, {"a", "b"}},
      {"UnicodeToCodePage", 26, {}, {"中文 abc", "ŝé"}, {gbk("中文 abc"), "?" + gbk("é")}},
      {"UnicodeUnrepresentableIsQuestionMark",
       26,
       {},
       {"a\xF0\x9F\x98\x80"
        "b"},
       {"a?b"}},
      // Not UTF-8 (GBK text, stray bytes, a cut sequence): those bytes stay as they are.
      {"UnicodeKeepsGbkInput", 26, {}, {gbk("中文")}, {gbk("中文")}},
      {"UnicodeKeepsMalformedBytes",
       26,
       {},
       {"a\xFF"
        "b\xC3",
        "\xE4\xB8"
        "x中"},
       {"a\xFF"
        "b\xC3",
        "\xE4\xB8"
        "x" +
            gbk("中")}},
      {"UnicodeKeepsOverlongForm", 26, {}, {"\xC0\xAF"}, {"\xC0\xAF"}},
      {"UnicodeFromCodePage",
       26,
       {{"RadioButton_Unicode2", "0"}, {"RadioButton_Unicode3", "1"}},
       {gbk("中文 abc"), ""},
       {"中文 abc", ""}},
      {"UnicodeFromCodePageKeepsUndecodable",
       26,
       {{"RadioButton_Unicode2", "0"}, {"RadioButton_Unicode3", "1"}},
       {"\xFF"
        "a\x81",
        "\x81\x20"},
       {"\xFF"
        "a\x81",
        "\x81\x20"}},
      {"UnicodeNoChoiceChangesNothing", 26, {{"RadioButton_Unicode2", "0"}}, {"é"}, {"é"}},
  };
  return cases;
}

class DocumentOperations : public ::testing::TestWithParam<DocCase> {};

TEST_P(DocumentOperations, TransformDocument) {
  const DocCase& c = GetParam();
  auto op = make_op(c.op, c.params);
  ASSERT_NE(op, nullptr);
  // Operation 26 gets a code page instead of a path, chosen by whether RadioButton_Unicode3 is
  // checked; the others get a path that names no real file.
  LineList lines = c.in;
  // [26] converts out of the code page the file is in: UTF-8 unless it goes to UTF-8.
  if (c.op == 26)
    apply_document(
        *op, lines,
        op->params().checked("RadioButton_Unicode3") ? gbk_code_page() : utf8_code_page());
  else
    apply_document(*op, lines, "/nonexistent/doc.txt");
  // Sizes are compared first so a dropped or extra line fails once instead of indexing past the
  // end of either list.
  ASSERT_EQ(lines.size(), c.out.size());
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(lines[i], c.out[i]) << "line " << i << ": " << hex(lines[i]);
}

// Built with enabled set to false, every operation must return the lines unchanged; here operation
// 26 also takes the path form rather than a code page.
TEST_P(DocumentOperations, DisabledChangesNothing) {
  const DocCase& c = GetParam();
  auto op = make_op(c.op, c.params, false);
  ASSERT_NE(op, nullptr);
  LineList lines = c.in;
  apply_document(*op, lines, "/nonexistent/doc.txt");
  EXPECT_EQ(lines, c.in);
}

INSTANTIATE_TEST_SUITE_P(Table, DocumentOperations, ::testing::ValuesIn(doc_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A case whose operation must throw; message is compared whole against RunError::what().
struct ErrorCase {
  const char* name;
  int op;
  Params params;
  LineList in;
  std::string message;
};

// The messages quote the raw parameter text, so '3a' is refused even while the checkbox that uses
// the count is off. '1 ', with a trailing blank, is refused too, while the table above accepts a
// leading one. Transposing reads its column count from the first line: "a b c" gives three, so a
// later line of two pieces fails at index 2, an empty later line at index 0, and an empty first
// line gives no count at all.
const std::vector<ErrorCase>& error_cases() {
  static const std::vector<ErrorCase> cases = {
      {"MergeBadCountEvenUnchecked",
       16,
       {{"Edit_m_to_one1", "3a"}},
       {"a"},
       "'3a' is not a valid integer value"},
      {"TransposeShortLine", 23, {}, {"a b c", "1 2", "x y z"}, "List index out of bounds (2)"},
      {"TransposeEmptyLaterLine", 23, {}, {"a b", ""}, "List index out of bounds (0)"},
      {"TransposeEmptyFirstLine",
       23,
       {},
       {"", "a b"},
       "Transposing: the first line of \"/nonexistent/doc.txt\" is blank, so the number of "
       "columns is unknown."},
      {"LimitBadNumber",
       27,
       {{"Edit_blank_line1", "1 "}},
       {"a", ""},
       "'1 ' is not a valid integer value"},
  };
  return cases;
}

class DocumentErrors : public ::testing::TestWithParam<ErrorCase> {};

// Whatever the error, the document must come out equal to its input, so a failing operation leaves
// the lines as they were.
TEST_P(DocumentErrors, EndRunAndKeepDocument) {
  const ErrorCase& c = GetParam();
  auto op = make_op(c.op, c.params);
  ASSERT_NE(op, nullptr);
  LineList lines = c.in;
  try {
    apply_document(*op, lines, "/nonexistent/doc.txt");
    FAIL() << "no error";
  } catch (const RunError& e) {
    EXPECT_EQ(std::string(e.what()), c.message);
  }
  EXPECT_EQ(lines, c.in);
}

INSTANTIATE_TEST_SUITE_P(Table, DocumentErrors, ::testing::ValuesIn(error_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UnicodeConversion, RoundTripKeepsEveryByte) {
  // Code page -> UTF-8 -> code page gives the bytes back, also those that do not decode.
  auto to_utf8 = make_op(26, {{"RadioButton_Unicode2", "0"}, {"RadioButton_Unicode3", "1"}});
  auto back = make_op(26);
  // A fixed seed makes every run draw the same 200 documents of three lines, each up to 39 bytes
  // of any value; \r and \n are redrawn so that every byte stays inside its line.
  std::mt19937 rng(5);
  for (int round = 0; round < 200; ++round) {
    LineList lines(3);
    for (auto& l : lines) {
      l.resize(rng() % 40);
      for (auto& c : l) {
        do c = static_cast<char>(rng() & 0xFF);
        while (c == '\r' || c == '\n');
      }
    }
    LineList doc = lines;
    // The first call reads the lines as GBK and writes UTF-8, the second reads that UTF-8 and
    // writes the code page again, so bytes that do not decode must survive both directions.
    apply_document(*to_utf8, doc, gbk_code_page());
    apply_document(*back, doc, utf8_code_page());
    ASSERT_EQ(doc.size(), lines.size());
    for (size_t i = 0; i < doc.size(); ++i) ASSERT_EQ(doc[i], lines[i]) << hex(lines[i]);
  }
}

TEST(DeleteDuplicates, LargeDocumentKeepsFirstOfEach) {
  LineList lines;
  for (int i = 0; i < 200000; ++i)
    lines.push_back((i % 2 ? "Line " : "line ") + std::to_string(i % 1000));
  auto op = make_op(22);
  apply_document(*op, lines);
  ASSERT_EQ(lines.size(), 1000u);
  EXPECT_EQ(lines[0], "line 0");
  EXPECT_EQ(lines[999], "Line 999");
}

// File-writing operations, in a temporary directory.
class FileOps : public ::testing::Test {
 protected:
  // Collects every message an operation shows, so a test can check what was said and how often.
  struct Host : RunHost {
    std::vector<std::string> messages;
    void show_message(std::string_view text) override { messages.emplace_back(text); }
  };

  static std::string read(const std::string& path) { return lq::test::read_file(path); }
  static LineList numbered(int n) {
    LineList l;
    for (int i = 1; i <= n; ++i) l.push_back(std::to_string(i));
    return l;
  }
  // Expected file text for the lines from..to: each line, the last included, ends in CR LF, as the
  // writing operations produce it.
  static std::string text_of(int from, int to) {
    std::string t;
    for (int i = from; i <= to; ++i) t += std::to_string(i) + "\r\n";
    return t;
  }
  // Counts the directory's entries; b.txt itself is never created, so each entry is something an
  // operation wrote.
  size_t files_in_dir() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir_),
                                             std::filesystem::directory_iterator()));
  }
  // Gives the operation an environment holding only the host, so its messages reach host_ while
  // the other env fields keep their defaults.
  std::unique_ptr<Operation> with_host(std::unique_ptr<Operation> op) {
    OperationEnv env;
    env.host = &host_;
    op->set_env(env);
    return op;
  }

  // temp_ is declared before dir_ and file_, so it is constructed before they are initialized from
  // its path.
  lq::test::TempDir temp_;
  std::filesystem::path dir_ = temp_.path();
  std::string file_ = (dir_ / "b.txt").string();
  Host host_;
};

TEST_F(FileOps, SaveCopyWritesWholeDocumentBesideFile) {
  auto op = make_op(5);
  LineList lines = {"a", gbk("中"), ""};
  // The copy goes to the file's name with .new.txt appended; the blank last line still gets its CR
  // LF.
  apply_document(*op, lines, file_);
  EXPECT_EQ(read(file_ + ".new.txt"), "a\r\n" + gbk("中") + "\r\n\r\n");
  EXPECT_EQ(lines, (LineList{"a", gbk("中"), ""}));
  // Replacing an existing copy.
  LineList other = {"x"};
  // A second run with other lines overwrites the same copy, leaving a single file in the
  // directory.
  apply_document(*op, other, file_);
  EXPECT_EQ(read(file_ + ".new.txt"), "x\r\n");
  EXPECT_EQ(files_in_dir(), 1u);
}

TEST_F(FileOps, SaveCopyIntoUnwritableDirectoryEndsRun) {
  // The save-as text is appended to the file's path, so the target becomes b.txt/missing/dir.txt,
  // which cannot be created, and the run ends with the system's error text.
  auto op = make_op(5, {{"Edit_saveas1", "/missing/dir.txt"}});
  LineList lines = {"a"};
  try {
    apply_document(*op, lines, file_);
    FAIL() << "no error";
  } catch (const RunError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot create file \"" + file_ + "/missing/dir.txt\". No such file or directory");
  }
}

TEST_F(FileOps, SplitWritesFullPartsAndAlwaysALastOne) {
  auto op = make_op(24);
  LineList lines = numbered(20);
  // With the default of 10 lines a part, 20 lines fill .1 and .2, and a third, empty part is still
  // written.
  apply_document(*op, lines, file_);
  EXPECT_EQ(read(file_ + ".1.txt"), text_of(1, 10));
  EXPECT_EQ(read(file_ + ".2.txt"), text_of(11, 20));
  EXPECT_TRUE(std::filesystem::exists(file_ + ".3.txt"));
  EXPECT_EQ(read(file_ + ".3.txt"), "");
  EXPECT_EQ(lines, numbered(20));

  // 25 lines now fill .3 with 21 to 25, replacing the empty part rather than adding a file.
  lines = numbered(25);
  apply_document(*op, lines, file_);
  EXPECT_EQ(read(file_ + ".3.txt"), text_of(21, 25));
  EXPECT_EQ(files_in_dir(), 3u);
}

TEST_F(FileOps, SplitWithNonPositiveCountWritesOnePart) {
  // A count of 0 puts every line into part .1 and writes no other part.
  auto op = make_op(24, {{"Edit_sp_file1", "0"}});
  LineList lines = numbered(25);
  apply_document(*op, lines, file_);
  EXPECT_EQ(read(file_ + ".1.txt"), text_of(1, 25));
  EXPECT_EQ(files_in_dir(), 1u);
}

TEST_F(FileOps, SplitNameTemplate) {
  struct Row {
    const char* tmpl;
    std::string first_name;
  };
  for (const Row& r :
       {Row{"%d.txt", "1.txt"}, Row{"_%.3d.txt", "_001.txt"}, Row{"-%0:x%%.txt", "-1%.txt"},
        Row{"[%-3d]", "[1  ]"}, Row{"[%3u]", "[  1]"}}) {
    // The directory is emptied for each row so files_in_dir counts only this template's parts.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // With 2 lines a part, 3 lines make two parts. The template is appended to the file path and
    // formatted with part number 1, so "_%.3d.txt" names the first part b.txt_001.txt and
    // "-%0:x%%.txt" gives b.txt-1%.txt.
    auto op = make_op(
        24, {{"Edit_sp_file1", "2"}, {"CheckBox_sp_file1", "1"}, {"Edit_sp_file2", r.tmpl}});
    LineList lines = numbered(3);
    apply_document(*op, lines, file_);
    EXPECT_EQ(read(file_ + r.first_name), text_of(1, 2)) << r.tmpl;
    EXPECT_EQ(files_in_dir(), 2u) << r.tmpl;
  }
}

TEST_F(FileOps, SplitRefusesBadTemplatesBeforeWriting) {
  struct Row {
    const char* tmpl;
    std::string message;
  };
  for (const Row& r :
       {Row{"%s.txt", "Format '%s.txt' invalid or incompatible with argument"},
        Row{"%d-%d.txt", "Format '%d-%d.txt' invalid or incompatible with argument"},
        Row{"%1:d", "Format '%1:d' invalid or incompatible with argument"},
        Row{"%f", "Format '%f' invalid or incompatible with argument"},
        Row{"%", "Format '%' invalid or incompatible with argument"},
        Row{"same.txt",
            "Splitting files: the name template \"same.txt\" gives the parts one name, or the "
            "file's own."},
        Row{"",
            "Splitting files: the name template \"\" gives the parts one name, or the "
            "file's own."}}) {
    // Each template must be refused before any file exists. This covers a template that does not
    // format exactly one integer, and one without a conversion, which would give every part the
    // same name; the empty template is one of these.
    auto op = make_op(
        24, {{"Edit_sp_file1", "2"}, {"CheckBox_sp_file1", "1"}, {"Edit_sp_file2", r.tmpl}});
    LineList lines = numbered(3);
    try {
      apply_document(*op, lines, file_);
      ADD_FAILURE() << "no error for " << r.tmpl;
    } catch (const RunError& e) {
      EXPECT_EQ(std::string(e.what()), r.message);
    }
    EXPECT_EQ(files_in_dir(), 0u) << r.tmpl;
  }
}

// With dry_run set, both the copy and the split leave the document unchanged and the directory
// empty.
TEST_F(FileOps, DryRunWritesNoCopyAndNoPart) {
  OperationEnv env;
  env.dry_run = true;
  for (int number : {5, 24}) {
    auto op = make_op(number);
    op->set_env(env);
    LineList lines = numbered(25);
    apply_document(*op, lines, file_);
    EXPECT_EQ(lines, numbered(25));
  }
  EXPECT_EQ(files_in_dir(), 0u);
}

TEST_F(FileOps, SplitBadCountEndsRun) {
  // A count that is not a number ends the run before any part is written.
  auto op = make_op(24, {{"Edit_sp_file1", "ten"}});
  LineList lines = numbered(3);
  EXPECT_THROW(apply_document(*op, lines, file_), RunError);
  EXPECT_EQ(files_in_dir(), 0u);
}

TEST_F(FileOps, ClipboardEntryWritesNothingAndSaysSo) {
  for (int number : {5, 24}) {
    host_.messages.clear();
    // Given the clipboard entry as the path, each operation keeps the lines, writes nothing and
    // shows exactly one message that mentions the clipboard.
    auto op = with_host(make_op(number));
    LineList lines = {"a", "b"};
    apply_document(*op, lines, kClipboardEntry);
    EXPECT_EQ(lines, (LineList{"a", "b"}));
    ASSERT_EQ(host_.messages.size(), 1u) << number;
    EXPECT_NE(host_.messages[0].find("clipboard"), std::string::npos);
  }
  EXPECT_EQ(files_in_dir(), 0u);
  // No copy may appear in the working directory under the entry's own name either.
  EXPECT_FALSE(std::filesystem::exists(kClipboardEntry + std::string(".new.txt")));
}

}  // namespace
}  // namespace lq
