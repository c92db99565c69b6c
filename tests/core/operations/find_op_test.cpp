/*
 * Tests the find operation, which records where its query occurs in each line it sees without
 * changing the line. Parameterized cases run it through an OperationChain with a RunContext naming
 * the file and line. Each recorded result is compared with format_find_result for the expected key
 * and byte column. Other tests check the result-line writer against the free append functions, a
 * query in the results that follows each file's code page, a disabled find that records nothing,
 * the document step, factory registration, and parse_find_result reading a result line back.
 */
#include "core/operations/find_op.h"

#include <gtest/gtest.h>

#include "core/encoding/code_page.h"
#include "core/operations/catalogue.h"
#include "core/operations/find_result_line.h"
#include "core/operations/operation_chain.h"
#include "core/run/run_context.h"

namespace lq {
namespace {

// Converts a UTF-8 literal into the program's code page, the encoding that result lines are
// compared in.
std::string gbk(const char* utf8) {
  return code_page().from_utf8(utf8);
}

struct Found {
  std::string key;
  int column;
};

// expected lists each recorded key with its 1-based byte column, in the order the results are
// appended.
struct Case {
  const char* name;
  bool case_sensitive;
  std::string query, piece;
  std::vector<Found> expected;
};

class FindCases : public ::testing::TestWithParam<Case> {};

TEST_P(FindCases, ResultsThroughTheChain) {
  const Case& c = GetParam();
  RunContext ctx;
  ctx.file_name = "/d/a.txt";
  ctx.line_index = 12;
  FindResults results;
  FindOp op;
  op.set_enabled(true);
  op.params().set("Edit_find1", c.query);
  // The first two env fields give the context that names the file and line and the list that
  // receives results; the last one is case sensitivity.
  op.set_env({&ctx, &results, nullptr, c.case_sensitive});
  OperationChain chain;
  chain.append(&op);
  // Finding never alters the piece; it only sets find_ran and appends results.
  EXPECT_EQ(chain.run_line_steps(c.piece), c.piece);
  EXPECT_TRUE(ctx.find_ran);
  ASSERT_EQ(results.size(), c.expected.size());
  for (size_t i = 0; i < results.size(); ++i)
    EXPECT_EQ(results[i],
              format_find_result("/d/a.txt", 12, c.expected[i].column, c.expected[i].key, c.piece));
}

// Columns count bytes from 1, and matching resumes after each hit, so "aaaa" yields 1 and 3. An
// 'and' query needs every nonblank term in the piece and records each occurrence of the first term
// only: "ab a" gives a at 1 and 4. In the long-ASCII case, the f inside the two-byte character is
// skipped and the next f is at column 19.
INSTANTIATE_TEST_SUITE_P(
    Find, FindCases,
    ::testing::Values(
        Case{"two_occurrences", false, "abc", "xabcabc", {{"abc", 2}, {"abc", 5}}},
        Case{"no_overlap", false, "aa", "aaaa", {{"aa", 1}, {"aa", 3}}},
        Case{"and_query_all_present", false, "1 and 2", "12", {{"1", 1}}},
        Case{"and_query_one_missing", false, "1 and 2", "13", {}},
        Case{"and_query_records_every_first_term", false, "a and b", "ab a", {{"a", 1}, {"a", 4}}},
        Case{"and_query_blank_parts_dropped", false, " and x and  and y", "yx", {{"x", 2}}},
        Case{"connector_must_be_lower_case", false, "1 AND 2", "1 AND 2", {{"1 AND 2", 1}}},
        Case{"caseless_keeps_query_and_piece", false, "ABC", "xabc", {{"ABC", 2}}},
        Case{"exact_case", true, "ABC", "xabc", {}},
        Case{"and_terms_exact_case", true, "a and B", "ab", {}},
        Case{"empty_query", false, "", "abc", {}},
        // "f" is the second byte of 說 (D5 66): not an occurrence.
        Case{"second_byte_is_no_match",
             true,
             "f",
             "\xD5\x66"
             "f",
             {{"f", 3}}},
        // The same behind runs of ASCII long enough to be passed in blocks, and with the
        // character inside such a block.
        Case{"second_byte_after_long_ascii",
             true,
             "f",
             "0123456789abcdef\xD5\x66"
             "f",
             {{"f", 16}, {"f", 19}}},
        Case{"second_byte_inside_ascii_block",
             true,
             "f",
             "0123456\xD5\x66"
             "f",
             {{"f", 10}}},
        Case{"and_term_inside_character_is_missing", false, "x and f", "x\xD5\x66", {}},
        // 統 (BD 79) is no caseless 結 (BD 59); "@" is the second byte of 丂 (81 40); half
        // of 中 (D6 D0) is no match inside it.
        Case{"caseless_jie_column_of_first_byte",
             false,
             "\xBD\x59",
             "\xBD\x79\xBD\x59",
             {{"\xBD\x59", 3}}},
        Case{"at_sign_after_kao", false, "@", "\x81\x40@", {{"@", 3}}},
        Case{"lead_byte_alone_inside_character", true, "\xD6", "\xD6\xD0", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Fields appear in a fixed order separated by ';', and the path and piece are written as they are.
TEST(Find, ResultLineLayout) {
  EXPECT_EQ(format_find_result("D:\\x\\a.txt", 12, 5, "abc", "xxxxabcxx"),
            gbk("文件名=D:\\x\\a.txt;行=12;列=5;查找内容=abc;内容=xxxxabcxx"));
}

TEST(Find, ResultLinesOneAfterAnother) {
  // The file, the query and the names' code page change from one line to the next and back.
  struct Line {
    bool utf8;
    std::string file;
    int line, column;
    std::string key, piece;
  };
  const std::vector<Line> lines = {
      {false, "/d/a.txt", 0, 1, "a", "ab"},       {false, "/d/a.txt", 0, 3, "a", "aba"},
      {false, "/d/b.txt", 12, 2, "b", "abb"},     {true, "/d/b.txt", 12, 3, "b", "abb"},
      {true, "/d/b.txt", 13, 1, "bb", "bb"},      {false, "/d/b.txt", 13, 1, "bb", "bb"},
      {false, "/d/a.txt", 2147483647, 1, "", ""}, {false, gbk("/d/中.txt"), 1, 1, "x", "x;y"}};
  // The writer appends after text already present. For each line it must give exactly what the
  // matching free function writes plus a newline, including an INT_MAX line number and an empty
  // key and piece.
  FindResultLines writer;
  std::string out = "kept\n", expected = out;
  for (const Line& l : lines) {
    writer.append(out, l.utf8, l.file, l.line, l.column, l.key, l.piece);
    (l.utf8 ? append_find_result_utf8 : append_find_result)(expected, l.file, l.line, l.column,
                                                            l.key, l.piece);
    expected += '\n';
  }
  EXPECT_EQ(out, expected);
}

TEST(Find, ResultTextShowsTheQueryOfEachFilesPage) {
  // The same query bytes are 中 in Big5 and い in GBK: each file's results show its own.
  for (const bool utf8 : {false, true}) {
    RunContext ctx;
    ctx.file_name = "/d/a.txt";
    ctx.line_index = 3;
    std::string text;
    // Case sensitivity is on here, and results go into text instead of a results list.
    OperationEnv env{&ctx, nullptr, nullptr, true};
    env.find_result_text = &text;
    env.find_result_utf8 = utf8;
    FindOp op;
    op.set_enabled(true);
    op.set_env(env);
    op.params().set("Edit_find1", "\xA4\xA4");
    std::string expected;
    // ctx.page is switched between calls. The same piece is found at byte columns 2 and 5 each
    // time, while the key and piece in the results are read in that page. They are then written as
    // UTF-8 or converted to the program's code page.
    for (const CodePage* page : {&big5_code_page(), &gbk_code_page(), &big5_code_page()}) {
      ctx.page = page;
      std::string piece = "x\xA4\xA4y\xA4\xA4";
      op.line_step(piece);
      const std::string key = page == &gbk_code_page() ? "い" : "中";
      const std::string shown = "x" + key + "y" + key;
      for (const int column : {2, 5}) {
        if (utf8)
          append_find_result_utf8(expected, "/d/a.txt", 3, column, key, shown);
        else
          append_find_result(expected, "/d/a.txt", 3, column, gbk(key.c_str()), gbk(shown.c_str()));
        expected += '\n';
      }
    }
    EXPECT_EQ(text, expected) << utf8;
  }
}

TEST(Find, DisabledFindsNothingAndDoesNotMarkTheRun) {
  RunContext ctx;
  FindResults results;
  // Without set_enabled(true), the line step leaves find_ran false and adds nothing.
  FindOp op;
  op.params().set("Edit_find1", "a");
  op.set_env({&ctx, &results, nullptr, false});
  std::string text = "aaa";
  op.line_step(text);
  EXPECT_FALSE(ctx.find_ran);
  EXPECT_TRUE(results.empty());
}

TEST(Find, DocumentStepRecordsQueryLengthEnabledOrNot) {
  RunContext ctx;
  FindOp op;
  op.set_env({&ctx, nullptr, nullptr, false});
  op.params().set("Edit_find1", gbk("中文 and x"));
  LineList lines{"a"};
  // The query's length in bytes is stored even though the operation is disabled: two two-byte
  // characters plus " and x" make 4 + 6 = 10.
  op.document_step(lines, "f");
  EXPECT_EQ(ctx.find_query_len, 10);
  EXPECT_EQ(lines, LineList{"a"});
}

TEST(Find, FactoryIsRegistered) {
  // Creating by panel class name must yield a FindOp.
  auto op = PanelClassRegistry::instance().create("TControlForm_find");
  EXPECT_NE(dynamic_cast<FindOp*>(op.get()), nullptr);
}

struct ParseCase {
  const char* name;
  std::string line;
  std::string path;
  int line_index, column;
};

class ParseResult : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseResult, ReadsPathLineColumn) {
  const ParseCase& c = GetParam();
  // Fields are found by name, so their order does not matter. Numbers are trimmed and unreadable
  // ones read as 0, and a line that is not a result gives an empty path with zeros.
  FindLocation loc = parse_find_result(c.line);
  EXPECT_EQ(loc.path, c.path);
  EXPECT_EQ(loc.line, c.line_index);
  EXPECT_EQ(loc.column, c.column);
}

// A file name holding ';' or a lookalike field is still returned whole, and the real line and
// column after it are read.
INSTANTIATE_TEST_SUITE_P(
    Find, ParseResult,
    ::testing::Values(
        ParseCase{"plain", format_find_result("/d/a.txt", 3, 7, "q;x", "a;b=c"), "/d/a.txt", 3, 7},
        ParseCase{"semicolon_in_file_name", format_find_result("/d/a;b.txt", 0, 1, "q", "p"),
                  "/d/a;b.txt", 0, 1},
        ParseCase{"lookalike_in_file_name",
                  format_find_result(gbk("/d/x;行=1;y.txt"), 9, 2, "q", "p"),
                  gbk("/d/x;行=1;y.txt"), 9, 2},
        ParseCase{"clipboard", format_find_result(kClipboardEntry, 4, 2, "q", "p"), kClipboardEntry,
                  4, 2},
        ParseCase{"numbers_trimmed", gbk("文件名=f;行= 5 ;列=2"), "f", 5, 2},
        ParseCase{"bad_numbers_read_as_zero", gbk("文件名=f;行=x;列=;查找内容=a"), "f", 0, 0},
        ParseCase{"fields_in_other_order", gbk("列=3;行=2;文件名=g"), "g", 2, 3},
        ParseCase{"not_a_result", "hello", "", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lq
