// Replace [4] with "替换为中用 $1 或 \1 表示分组" ticked: group references in the
// replacement, filled in by characters in every code page, through a whole run. Where perl
// writes the replacement alike, the expected texts are what its s///g gives.
#include <gtest/gtest.h>

#include "core/batch/run_driver.h"
#include "core/encoding/file_text.h"
#include "core/operations/op_test_support.h"
#include "core/operations/replace_op.h"
#include "support/temp_dir.h"

namespace lq {
namespace {

using namespace lq::testing;
using namespace lq::test;

// A file's bytes for text (UTF-8) in the chosen code page.
std::string file_bytes(EncodingChoice enc, std::string_view utf8) {
  const CodePage& page = *chosen_code_page(enc);
  std::string out;
  if (transcodes_file(page))
    encode_file_text(page, utf8, out);
  else
    out = page.from_utf8(utf8);
  return out;
}

struct GroupCase {
  const char* name;
  EncodingChoice enc;
  std::string pattern, replacement, in, out;  // UTF-8, as typed
};

void PrintTo(const GroupCase& c, std::ostream* os) {
  *os << c.name;
}

const GroupCase kGroupCases[] = {
    {"SwapWithDollar", EncodingChoice::Utf8, "(\\w+)=(\\w+)", "$2=$1", "a=b;cd=ef", "b=a;ef=cd"},
    {"SwapWithBackslash", EncodingChoice::Gbk, "(\\w+)=(\\w+)", "\\2=\\1", "a=b;cd=ef",
     "b=a;ef=cd"},
    {"WholeMatch", EncodingChoice::Utf8, "[0-9]+", "<$0|\\0>", "a12b3", "a<12|12>b<3|3>"},
    {"DollarAndBackslashEscapes", EncodingChoice::Utf8, "(b)", "$$1 \\$1 \\\\1 \\\\", "abc",
     "a$1 $1 \\1 \\c"},
    {"LoneSignsStay", EncodingChoice::Utf8, "b", "$x\\y$ {$}${1\\", "abc", "a$x\\y$ {$}${1\\c"},
    {"BracedAboveNineUnbracedOneDigit", EncodingChoice::Utf8,
     "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)", "${12}${1}$12", "abcdefghijkl", "laa2"},
    {"GroupThatTookNoPartIsEmpty", EncodingChoice::Utf8, "(a)|(b)", "[$1$2]", "ab", "[a][b]"},
    {"CaselessKeepsTheMatchedText", EncodingChoice::Utf8, "(ab)", "<$1>", "xAbx", "x<Ab>x"},
    {"ChineseGroupsInGbk", EncodingChoice::Gbk, "(中)(文+)", "$2$1", "说中文文。", "说文文中。"},
    // 誠 is D5 5C in GBK and 許 B3 5C in Big5: their second byte is a backslash.
    {"TrailBackslashIsNoReferenceGbk", EncodingChoice::Gbk, "(a)", "誠1\\1誠\\1", "xa", "x誠1a誠a"},
    {"TrailBackslashIsNoReferenceBig5", EncodingChoice::Big5, "(a)", "許1\\1許\\1", "xa",
     "x許1a許a"},
    {"FourByteCharactersGb18030", EncodingChoice::Gb18030, "(.)(𠀀)", "[$2𠀁$1]", "a𠀀", "[𠀀𠀁a]"},
    {"Utf16File", EncodingChoice::Utf16Le, "(\\d+)年", "$1 年", "2024年", "2024 年"},
    {"GroupBeforeTheMatch", EncodingChoice::Gbk, "(?<=(中))文", "[$1]", "x中文", "x中[中]"},
    {"GroupAfterTheMatch", EncodingChoice::Utf8, "a(?=(文))", "$1", "a文", "文文"},
};

class ReplaceGroups : public ::testing::TestWithParam<GroupCase> {
 protected:
  TempDir dir;
  RunContext context;
  FindResults results;
  RunHost host;

  RunResult run(Operation& op, const std::vector<std::string>& files, EncodingChoice enc) {
    RunRequest req;
    req.files = files;
    req.eol = EolPolicy::Keep;
    req.encoding = enc;
    req.chain.append(&op);
    return RunDriver(context, results, host).run(std::move(req));
  }
};

std::unique_ptr<Operation> groups_op(std::string_view pattern, std::string_view replacement) {
  auto op = make_op(4, {{"CheckBox_th_r2", "1"}, {"CheckBox_th_groups", "1"}});
  op->params().set_text("Edit_th1", pattern);
  op->params().set_text("Edit_th2", replacement);
  return op;
}

TEST_P(ReplaceGroups, FillsInTheGroups) {
  const GroupCase& c = GetParam();
  auto op = groups_op(c.pattern, c.replacement);
  // Two lines: the text is changed a whole file at once, and a line at a time by a scope.
  const std::string f = dir / "doc.txt";
  write_file(f, file_bytes(c.enc, c.in + "\n" + c.in));
  RunResult r = run(*op, {f}, c.enc);
  ASSERT_EQ(r.status, RunStatus::Done) << r.error;
  const std::string want = file_bytes(c.enc, c.out + "\n" + c.out);
  EXPECT_EQ(hex(read_file(f)), hex(want));

  // A UTF-16 file's text is held as UTF-8.
  const CodePage* page = chosen_code_page(c.enc);
  const EncodingChoice held = transcodes_file(*page) ? EncodingChoice::Utf8 : c.enc;
  auto alone = groups_op(c.pattern, c.replacement);
  std::string piece = file_bytes(held, c.in);
  alone->set_text_page(chosen_code_page(held));
  alone->line_step(piece);
  EXPECT_EQ(hex(piece), hex(file_bytes(held, c.out)));
}

INSTANTIATE_TEST_SUITE_P(Table, ReplaceGroups, ::testing::ValuesIn(kGroupCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Unticked, the replacement is taken literally, as it always was.
TEST_F(ReplaceGroups, UntickedTheReplacementIsLiteral) {
  auto op = make_op(4, {{"CheckBox_th_r2", "1"}});
  op->params().set_text("Edit_th1", "(b)");
  op->params().set_text("Edit_th2", "$1\\1$0$$");
  const std::string f = dir / "a.txt";
  write_file(f, "abc");
  ASSERT_EQ(run(*op, {f}, EncodingChoice::Utf8).status, RunStatus::Done);
  EXPECT_EQ(read_file(f), "a$1\\1$0$$c");
}

// A reference to a group the pattern lacks stops the run before any file is read, naming the
// reference; the files stay as they were.
TEST_F(ReplaceGroups, MissingGroupStopsBeforeTheRun) {
  struct Missing {
    const char* pattern;
    const char* replacement;
    const char* message;
  };
  const Missing cases[] = {
      {"(a)(b)", "$1\\3$2",
       "The replacement refers to \\3, a group that does not exist: the regular expression has "
       "only 2 groups."},
      {"ab", "[$1]",
       "The replacement refers to $1, a group that does not exist: the regular expression has "
       "no groups."},
      {"(a)", "${10}$2",
       "The replacement refers to ${10}, a group that does not exist: the regular expression "
       "has only 1 group."},
  };
  const std::string f = dir / "a.txt";
  write_file(f, "ab");
  for (const Missing& m : cases) {
    auto op = groups_op(m.pattern, m.replacement);
    RunResult r = run(*op, {f}, EncodingChoice::Auto);
    EXPECT_EQ(r.status, RunStatus::Failed) << m.replacement;
    EXPECT_EQ(code_page().to_utf8(r.error), m.message);
    EXPECT_EQ(r.files_done, 0);
    EXPECT_EQ(read_file(f), "ab");
  }
  // The rows of the multi-replace table are checked too, each against its own pattern.
  auto op = groups_op("x", "y");
  static_cast<ReplaceOp&>(*op).set_multi_rows(
      std::vector<ReplaceRow>{parse_replace_row("(a)=$1"), parse_replace_row("b=$1")});
  RunResult r = run(*op, {f}, EncodingChoice::Auto);
  EXPECT_EQ(r.status, RunStatus::Failed);
  EXPECT_EQ(r.error,
            "The replacement refers to $1, a group that does not exist: the regular expression "
            "has no groups.");
  EXPECT_EQ(read_file(f), "ab");
}

// A replacement character the file's code page lacks still stops the run, naming it.
TEST_F(ReplaceGroups, UnencodableReplacementStillStops) {
  auto op = groups_op("(a)", "$1😀");
  const std::string f = dir / "a.txt";
  write_file(f, file_bytes(EncodingChoice::Gbk, "中a"));
  RunResult r = run(*op, {f}, EncodingChoice::Gbk);
  EXPECT_EQ(r.status, RunStatus::Failed);
  EXPECT_NE(r.error.find("U+1F600"), std::string::npos) << r.error;
  EXPECT_EQ(read_file(f), file_bytes(EncodingChoice::Gbk, "中a"));
}

}  // namespace
}  // namespace lq
