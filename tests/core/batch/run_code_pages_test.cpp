// Files of every code page through a run: UTF-16 held as UTF-8 and written back in its own
// bytes, Big5 edited without touching a byte inside a character, [26] giving what iconv
// gives from each page, and files no page reads whole named in the result.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "core/batch/run_driver.h"
#include "core/operations/op_test_support.h"
#include "support/temp_dir.h"

namespace lq {
namespace {

using namespace lq::testing;
using namespace lq::test;

// UTF-16 bytes of a literal, little- or big-endian.
std::string utf16(std::u16string_view s, bool big) {
  std::string out;
  for (char16_t u : s) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += big ? hi : lo;
    out += big ? lo : hi;
  }
  return out;
}

long long mtime_ns(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
}

struct ConversionCase {
  const char* name;
  std::string in;
  EncodingChoice as;
  std::string out;  // what iconv -f <page> -t UTF-8 (or -t GBK) writes
};

std::unique_ptr<Operation> plain_replace(std::string_view from, std::string_view to) {
  return make_op(4, {{"Edit_th1", gbk(from)}, {"Edit_th2", gbk(to)}});
}

// [26]: to GBK (RadioButton_Unicode2) or to UTF-8 (RadioButton_Unicode3).
std::unique_ptr<Operation> make_convert(bool utf8) {
  return make_op(
      26, {{"RadioButton_Unicode2", utf8 ? "0" : "1"}, {"RadioButton_Unicode3", utf8 ? "1" : "0"}});
}

class RunCodePages : public ::testing::Test {
 protected:
  TempDir dir;
  RunContext context;
  FindResults results;
  RunHost host;

  RunResult run(std::vector<std::string> files, Operation& op,
                EncodingChoice encoding = EncodingChoice::Auto, EolPolicy eol = EolPolicy::Keep) {
    RunRequest req;
    req.files = std::move(files);
    req.eol = eol;
    req.encoding = encoding;
    req.chain.append(&op);
    RunResult res = RunDriver(context, results, host).run(std::move(req));
    EXPECT_EQ(res.status, RunStatus::Done) << res.error;
    return res;
  }

  // [26] over each case, streamed as a whole file (line ends kept) and through lines.
  void expect_conversions(const std::vector<ConversionCase>& cases, bool to_utf8) {
    const std::string file = dir / "f.txt";
    for (const ConversionCase& c : cases) {
      for (const EolPolicy eol : {EolPolicy::Keep, EolPolicy::CrLf}) {
        SCOPED_TRACE(std::string(c.name) + (eol == EolPolicy::Keep ? " whole" : " lines"));
        write_file(file, c.in);
        auto op = make_convert(to_utf8);
        const RunResult res = run({file}, *op, c.as, eol);
        EXPECT_EQ(read_file(file), c.out);
        EXPECT_EQ(res.changed.size(), c.in == c.out ? 0u : 1u);
      }
    }
  }
};

// Through the text edited at once (replace over whole lines) and through lines (a line
// end that is not kept): the mark, the line ends and every other byte come back in UTF-16.
TEST_F(RunCodePages, Utf16IsWrittenBackInItsOwnBytes) {
  for (const bool big : {false, true}) {
    SCOPED_TRACE(big ? "UTF-16BE" : "UTF-16LE");
    const std::string bom = big ? "\xFE\xFF" : "\xFF\xFE";
    const EncodingChoice chosen = big ? EncodingChoice::Utf16Be : EncodingChoice::Utf16Le;
    const std::string marked = dir / "marked.txt", bare = dir / "bare.txt",
                      untouched = dir / "untouched.txt";
    // 上 is U+4E0A: its 0A byte would be an LF to a split of the bytes.
    write_file(marked, bom + utf16(u"上文件 a\r\n\U0001F600文件\n", big));
    write_file(bare, utf16(u"文件\r\n", big));
    write_file(untouched, bom + utf16(u"nothing\r\n", big));
    const long long untouched_at = mtime_ns(untouched);

    auto replace = plain_replace("文件", "档案");
    RunResult res = run({marked, untouched}, *replace);
    EXPECT_EQ(read_file(marked), bom + utf16(u"上档案 a\r\n\U0001F600档案\n", big));
    EXPECT_EQ(read_file(untouched), bom + utf16(u"nothing\r\n", big));
    EXPECT_EQ(mtime_ns(untouched), untouched_at);
    EXPECT_EQ(res.changed, std::vector<std::string>{marked});

    // Without a mark UTF-16 is read only when chosen.
    res = run({bare}, *replace, chosen);
    EXPECT_EQ(read_file(bare), utf16(u"档案\r\n", big));

    auto back = plain_replace("档案", "文件");
    run({marked}, *back, EncodingChoice::Auto, EolPolicy::Lf);
    EXPECT_EQ(read_file(marked), bom + utf16(u"上文件 a\n\U0001F600文件\n", big));
  }
}

TEST_F(RunCodePages, OddLengthUtf16IsSkippedAndNamed) {
  const std::string odd = dir / "odd.txt", even = dir / "even.txt";
  const std::string odd_bytes = std::string("\xFF\xFE", 2) + utf16(u"文件", false) + "x";
  write_file(odd, odd_bytes);
  write_file(even, "\xFF\xFE" + utf16(u"文件", false));
  auto replace = plain_replace("文件", "档案");
  RunResult res = run({odd, even}, *replace);
  EXPECT_EQ(read_file(odd), odd_bytes);
  EXPECT_EQ(read_file(even), "\xFF\xFE" + utf16(u"档案", false));
  ASSERT_EQ(res.skipped.size(), 1u);
  EXPECT_EQ(res.skipped[0].entry, odd);
  EXPECT_EQ(res.skipped[0].reason, SkipReason::OddUtf16);
}

// 許功蓋 end in 0x5C ("\"), 一 in 0x40 ("@"), 帆 in 0x7C ("|"), 加 in 0x5B ("["): a search for
// those bytes must find only the characters themselves.
TEST_F(RunCodePages, BigFiveIsEditedByWholeCharacters) {
  const std::string big5 =
      "\xA4\x40\xA6\x7C\xA5\x5B \xB3\x5C\xA5\x5C\xBB\x5C a\\b@|[\r\n"
      "\xBA\xFB\xB0\xF2\xA6\xCA\xAC\xEC\n";  // 一帆加 許功蓋 ... 維基百科
  const std::string file = dir / "big5.txt";
  struct Row {
    const char *from, *to;
    std::string out;
  };
  const Row rows[] = {
      {"維基", "W",
       "\xA4\x40\xA6\x7C\xA5\x5B \xB3\x5C\xA5\x5C\xBB\x5C a\\b@|[\r\nW\xA6\xCA\xAC\xEC\n"},
      {"\\", "/",
       "\xA4\x40\xA6\x7C\xA5\x5B \xB3\x5C\xA5\x5C\xBB\x5C "
       "a/b@|[\r\n\xBA\xFB\xB0\xF2\xA6\xCA\xAC\xEC\n"},
      {"@", "-",
       "\xA4\x40\xA6\x7C\xA5\x5B \xB3\x5C\xA5\x5C\xBB\x5C "
       "a\\b-|[\r\n\xBA\xFB\xB0\xF2\xA6\xCA\xAC\xEC\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.from);
    write_file(file, big5);
    auto replace = plain_replace(r.from, r.to);
    run({file}, *replace);
    EXPECT_EQ(read_file(file), r.out);
    // The same through lines.
    write_file(file, big5);
    run({file}, *replace, EncodingChoice::Big5, EolPolicy::CrLf);
    std::string crlf = r.out;
    crlf.insert(crlf.size() - 1, "\r");
    EXPECT_EQ(read_file(file), crlf);
  }
}

TEST_F(RunCodePages, ConvertingToUtf8GivesWhatIconvGives) {
  const EncodingChoice kAuto = EncodingChoice::Auto;
  const std::string utf8 = "a\xE4\xB8\xAD\xF0\x9F\x98\x80\r\n";  // a中😀
  const std::vector<ConversionCase> cases = {
      {"Big5", "\xBA\xFB\xB0\xF2 \xB3\x5C\xA5\x5C\xBB\x5C|@\r\n", kAuto,
       "\xE7\xB6\xAD\xE5\x9F\xBA \xE8\xA8\xB1\xE5\x8A\x9F\xE8\x93\x8B|@\r\n"},
      {"GB18030", "\xD6\xD0\xCE\xC4\x94\x39\xFC\x36\r\n", kAuto,
       "\xE4\xB8\xAD\xE6\x96\x87\xF0\x9F\x98\x80\r\n"},
      {"UTF16LEDropsItsMark", "\xFF\xFE" + utf16(u"a中\U0001F600\r\n", false), kAuto, utf8},
      {"UTF16BEDropsItsMark", "\xFE\xFF" + utf16(u"a中\U0001F600\r\n", true), kAuto, utf8},
      {"UTF16Chosen", utf16(u"a中\U0001F600\r\n", false), EncodingChoice::Utf16Le, utf8},
      {"AlreadyUtf8", utf8, kAuto, utf8},
  };
  expect_conversions(cases, true);
}

TEST_F(RunCodePages, ConvertingToGbkNeverConvertsTwice) {
  const std::vector<ConversionCase> cases = {
      // GB18030 whose characters are all GBK's already is GBK.
      {"Gb18030OfGbkCharacters", "\xD6\xD0\xCE\xC4 1234\r\n", EncodingChoice::Gb18030,
       "\xD6\xD0\xCE\xC4 1234\r\n"},
      {"Gb18030FourBytes",
       "\xD6\xD0\x94\x39\xFC\x36"
       "9\r\n",
       EncodingChoice::Auto, "\xD6\xD0?9\r\n"},
      {"Big5", "\xBA\xFB\xB0\xF2 \xB3\x5C\r\n", EncodingChoice::Auto,
       "\xBE\x53\xBB\xF9 \xD4\x53\r\n"},
      {"UTF16LE", "\xFF\xFE" + utf16(u"a中\r\n", false), EncodingChoice::Auto, "a\xD6\xD0\r\n"},
  };
  expect_conversions(cases, false);
}

TEST_F(RunCodePages, FilesNoPageReadsWholeAreNamed) {
  const std::string odd = dir / "odd.txt", fine = dir / "fine.txt";
  const std::string bytes = "ab\xFF\xFF\x80\xFF cd\n";
  write_file(odd, bytes);
  write_file(fine, "\xD6\xD0\xCE\xC4 ab\n");
  auto replace = plain_replace("ab", "xy");
  RunResult res = run({odd, fine}, *replace);
  EXPECT_EQ(read_file(odd), "xy\xFF\xFF\x80\xFF cd\n");
  ASSERT_EQ(res.unreadable.size(), 1u);
  EXPECT_EQ(res.unreadable[0].entry, odd);
  EXPECT_FALSE(res.unreadable[0].page.empty());
  // Streamed as a whole file too.
  auto to_utf8 = make_convert(true);
  res = run({odd}, *to_utf8);
  ASSERT_EQ(res.unreadable.size(), 1u);
  EXPECT_EQ(res.unreadable[0].entry, odd);
}

// A preview's dry run keeps, per changed file, the bytes it had and the bytes a real run
// writes, whichever way the file was read: streamed, as text edited at once, through lines.
TEST_F(RunCodePages, DryRunKeepsEachFilesBytesBeforeAndAfter) {
  struct Case {
    const char* name;
    std::string in;
    std::function<std::unique_ptr<Operation>()> op;
    EolPolicy eol;
  };
  const std::string u16 = "\xFF\xFE" + utf16(u"\u4E2D\u6587 x\r\n", false);
  const Case cases[] = {
      {"stream", gbk("中文\r\n说明\n"), [] { return make_convert(true); }, EolPolicy::Keep},
      {"edit text", u16,
       [] {
         return make_op(4, {{"Edit_th1", "x"}, {"Edit_th2", "y"}});
       },
       EolPolicy::Keep},
      {"lines", gbk("中文\nab\r\n"), [] { return make_op(10, {}); }, EolPolicy::CrLf},
  };
  const std::string file = dir / "f.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(file, c.in);
    auto op = c.op();
    RunRequest req;
    req.files = {file};
    req.eol = c.eol;
    req.chain.append(op.get());
    req.dry_run = req.keep_output = true;
    const RunResult dry = RunDriver(context, results, host).run(std::move(req));
    ASSERT_EQ(dry.status, RunStatus::Done) << dry.error;
    ASSERT_EQ(dry.befores.size(), 1u);
    ASSERT_EQ(dry.outputs.size(), 1u);
    EXPECT_EQ(dry.befores[0], c.in);
    EXPECT_EQ(read_file(file), c.in);
    run({file}, *op, EncodingChoice::Auto, c.eol);
    EXPECT_EQ(dry.outputs[0], read_file(file));
  }
}

}  // namespace
}  // namespace lq
