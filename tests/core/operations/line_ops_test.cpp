/*
 * Table-driven and oracle tests for the single-piece operations that `make_op` builds by number.
 * Each case goes through `apply_line` with the operation enabled and again disabled. Base64 and
 * MD5 are also checked against the coreutils `base64` and `md5sum` tools on random bytes, and the
 * whole-file digest against progress, stopping and open failures. Big5 cases swap the code page
 * through an `OperationEnv` that points at a local `RunContext`.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "core/operations/md5.h"
#include "core/operations/op_test_support.h"
#include "core/run_error.h"
#include "support/temp_dir.h"

namespace lq {
namespace {

using namespace lq::testing;

// One table row: the operation number, its parameters as control name and text pairs (empty means
// defaults), the input piece and the piece expected back.
struct LineCase {
  const char* name;
  int op;
  Params params;
  std::string in;
  std::string out;
};

std::string blanks(size_t n) {
  return std::string(n, ' ');
}

// The table is built once on first call and returned by reference, so `ValuesIn` reads the same
// vector every time; each name must be unique and usable as a test name.
const std::vector<LineCase>& line_cases() {
  static const std::vector<LineCase> cases = {
      {"PrefixAsTyped", 1, {{"Edit_leftadd1", " > "}}, "abc", " > abc"},
      {"EmptyPrefix", 1, {}, "abc", "abc"},
      {"SuffixAsTyped", 2, {{"Edit_rightadd1", "; "}}, "abc", "abc; "},
      {"EmptySuffix", 2, {}, "abc", "abc"},
      {"PadShortPiece", 3, {}, "abc", "abc" + blanks(7)},
      {"PadKeepsTenBytes", 3, {}, "0123456789", "0123456789"},
      {"PadKeepsLongerPiece", 3, {}, "0123456789ab", "0123456789ab"},
      {"PadCountsBytesOfChinese", 3, {}, gbk("中文"), gbk("中文") + blanks(6)},
      {"PadZeroChangesNothing", 3, {{"Edit_full1", "0"}}, "ab", "ab"},
      {"PadNegativeChangesNothing", 3, {{"Edit_full1", "-3"}}, "ab", "ab"},
      {"PadNotANumberIsTen", 3, {{"Edit_full1", "abc"}}, "ab", "ab" + blanks(8)},
      {"PadLeadingBlanksAllowed", 3, {{"Edit_full1", "  4"}}, "ab", "ab  "},
      {"PadTrailingBlankIsNotANumber", 3, {{"Edit_full1", "4 "}}, "ab", "ab" + blanks(8)},
      {"PadHexCount", 3, {{"Edit_full1", "$4"}}, "a", "a   "},
      {"LowerLettersNotChinese", 9, {}, "ABC" + gbk("中文") + "Z", "abc" + gbk("中文") + "z"},
      // 丄 is 0x81 'A': its second byte looks like a letter and must stay.
      {"LowerLeavesSecondBytes", 9, {}, gbk("丄A"), gbk("丄") + "a"},
      // 說 is 0xD5 'f'.
      {"UpperLeavesSecondBytes", 10, {}, gbk("說f乤"), gbk("說") + "F" + gbk("乤")},
      {"UpperAsciiOnly", 10, {}, "aZ9-\xE9", "AZ9-\xE9"},
      {"DeleteEmptiesPiece", 12, {}, "abc", ""},
      {"WebFullWidthBlank",
       13,
       {},
       "a\xA1\xA1"
       "b",
       "a  b"},
      {"WebKeepsIdeographEndingInA1", 13, {}, gbk("啊") + "\xA1\xA1", gbk("啊") + "  "},
      {"WebKeepsPunctuation", 13, {}, gbk("、。"), gbk("、。")},
      {"WebLoneByteAtEnd", 13, {}, "ab\xA1", "ab "},
      {"WebWithoutA1", 13, {}, gbk("中文 abc"), gbk("中文 abc")},
      {"Base64Encode", 15, {}, "Man", "TWFu"},
      {"Base64EncodePadded", 15, {}, "Ma", "TWE="},
      {"Base64EncodeEmpty", 15, {}, "", ""},
      {"Base64DecodeSkipsForeign", 14, {}, " TW\tFu!", "Man"},
      {"Base64DecodePadded", 14, {}, "TWE=", "Ma"},
      {"Base64DecodeConcatenated", 14, {}, "TQ==TWE=\r\nTWFu", "MMaMan"},
      {"Base64DecodeAnyBytes", 14, {}, "DQoA/w==", std::string("\r\n\0\xFF", 4)},
      // A trailing group of two or three characters gives the whole bytes it holds; a
      // single character holds no whole byte.
      {"Base64DecodeShortGroups", 14, {}, "TWFuTWE", "ManMa"},
      {"Base64DecodeLoneCharacter", 14, {}, "TWFuT", "Man"},
      {"AddOne", 18, {}, "41", "42"},
      {"AddDropsBlanks", 18, {}, " 41\t", "42"},
      {"AddToMinusOne", 18, {}, "-1", "0"},
      {"AddHexPiece", 18, {}, "$10", "17"},
      {"AddNotANumber", 18, {}, "4a", "4a"},
      {"AddEmpty", 18, {}, "", ""},
      {"AddBlankPiece", 18, {}, "  ", "  "},
      {"AddOutOfRange", 18, {}, " 3000000000 ", " 3000000000 "},
      {"AddBadOperand", 18, {{"Edit_add1", "one"}}, " 41", " 41"},
      {"AddTrimmedOperand", 18, {{"Edit_add1", " -5 "}}, "41", "36"},
      {"AddWraps", 18, {}, "2147483647", "-2147483648"},
      {"SubtractOne", 19, {}, "0", "-1"},
      {"SubtractWraps", 19, {}, "-2147483648", "2147483647"},
      {"Md5Empty", 25, {}, "", "d41d8cd98f00b204e9800998ecf8427e"},
      {"Md5Abc", 25, {}, "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"Md5Bytes", 25, {}, gbk("中文"), "bcce109775e8e1972e9f5fcda3e12895"},
  };
  return cases;
}

class LineOperations : public ::testing::TestWithParam<LineCase> {};

// Runs every row with its parameters. For example, in PadShortPiece the default width is ten
// bytes, so "abc" gains 7 blanks. In PadCountsBytesOfChinese the two GBK characters are 4 bytes,
// so they gain 6. In AddTrimmedOperand the operand " -5 " is trimmed, and 41 + -5 gives 36.
TEST_P(LineOperations, TransformPiece) {
  const LineCase& c = GetParam();
  auto op = make_op(c.op, c.params);
  ASSERT_NE(op, nullptr);
  std::string got = apply_line(*op, c.in);
  // Printing both sides in hex makes failures readable when the bytes are not valid text.
  EXPECT_EQ(got, c.out) << hex(got) << " != " << hex(c.out);
}

// The same rows with the enable flag off must hand back the input untouched, whatever the
// parameters.
TEST_P(LineOperations, DisabledChangesNothing) {
  const LineCase& c = GetParam();
  auto op = make_op(c.op, c.params, false);
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(apply_line(*op, c.in), c.in);
}

// The case name becomes the test name, so a failure points straight at its row.
INSTANTIATE_TEST_SUITE_P(Table, LineOperations, ::testing::ValuesIn(line_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Big5 pairs whose trail byte is a letter (兀 A4 61, 乙 A4 41) or "@" (世 A5 40) are never
// folded or blanked on their own; the full-width blank is A1 40 there, and A1 A1 (﹛) is none.
TEST(Big5Pieces, LettersAndBlanksOnlyAsCharacters) {
  // Each case gives the operation number, then the Big5 input and the expected output.
  struct Case {
    int op;
    std::string in, out;
  };
  const Case cases[] = {
      {10,
       "\xA4\x61"
       "b\xA4\x41",
       "\xA4\x61"
       "B\xA4\x41"},
      {9,
       "\xA4\x41"
       "B\xA4\x61",
       "\xA4\x41"
       "b\xA4\x61"},
      {13, "\xA1\x40\xA5\x40\xA1\xA1", "  \xA5\x40\xA1\xA1"},
  };
  // Each case uses a fresh operation and a context whose code page is Big5, so lead and trail
  // bytes are paired as Big5 pairs them rather than as the default page does.
  for (const Case& c : cases) {
    auto op = make_op(c.op);
    RunContext context;
    context.page = &big5_code_page();
    OperationEnv env;
    env.context = &context;
    op->set_env(env);
    const std::string got = apply_line(*op, c.in);
    EXPECT_EQ(got, c.out) << c.op << ": " << hex(got);
    // The env holds a pointer to `context`, which dies at the end of this iteration, so it is
    // cleared before the loop moves on.
    op->set_env({});
  }
}

// Random inputs against the system's own tools.
class Oracle : public ::testing::Test {
 protected:
  // Writes the bytes to a file in the temporary directory and returns its path, for the external
  // tools to read.
  std::string write(const std::string& name, const std::string& bytes) {
    auto p = (dir_ / name).string();
    lq::test::write_file(p, bytes);
    return p;
  }
  // Runs a shell command and returns its whole standard output. If `popen` fails, it returns an
  // empty string, which then fails the comparison instead of crashing.
  static std::string run(const std::string& cmd) {
    std::string out;
    FILE* f = ::popen(cmd.c_str(), "r");
    if (!f) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    ::pclose(f);
    return out;
  }
  // Each byte takes the low 8 bits of one generator draw, so any byte value, including NUL, can
  // occur.
  static std::string random_bytes(std::mt19937& rng, size_t n) {
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rng() & 0xFF);
    return s;
  }

  // `temp_` is declared before `dir_`, so it is built first; `dir_` reads its path during
  // initialisation.
  lq::test::TempDir temp_;
  std::filesystem::path dir_ = temp_.path();
};

// The fixed seed keeps the random inputs the same on every run.
TEST_F(Oracle, Base64AgreesWithCoreutilsAndRoundTrips) {
  std::mt19937 rng(1234);
  auto enc = make_op(15), dec = make_op(14);
  // The lengths cover the empty input, every remainder modulo 3, and sizes around the 57-byte line
  // that base64 tools normally wrap at.
  for (size_t len : {0, 1, 2, 3, 4, 5, 57, 58, 59, 300, 1000, 4097}) {
    std::string data = random_bytes(rng, len);
    std::string path = write("b64_" + std::to_string(len), data);
    std::string ours = apply_line(*enc, data);
    // `-w0` makes coreutils write one unwrapped line, matching the single piece the operation
    // produces.
    EXPECT_EQ(ours, run("base64 -w0 '" + path + "'")) << len;
    EXPECT_EQ(apply_line(*dec, ours), data) << len;
    // Two encodings one after the other decode to both pieces, as coreutils does.
    std::string twice = ours + apply_line(*enc, "xy");
    EXPECT_EQ(apply_line(*dec, twice), data + "xy") << len;
    // The encoded text holds only base64 characters and "=", so it passes through the
    // single-quoted `printf` argument unchanged.
    EXPECT_EQ(run("printf '%s' '" + twice + "' | base64 -d"), data + "xy") << len;
  }
}

TEST_F(Oracle, Md5AgreesWithMd5sum) {
  std::mt19937 rng(99);
  auto md5 = make_op(25);
  // 55, 56, 63, 64 and 65 sit on either side of the points where MD5's padding needs a second
  // 64-byte block.
  for (size_t len : {0, 1, 55, 56, 63, 64, 65, 1000, 100000}) {
    std::string data = random_bytes(rng, len);
    std::string path = write("md5_" + std::to_string(len), data);
    // `md5sum` prints the digest followed by the file name; the first 32 characters are the hex
    // digest alone.
    std::string expected = run("md5sum '" + path + "'").substr(0, 32);
    EXPECT_EQ(apply_line(*md5, data), expected) << len;
    // The file-based digest must agree with both the piece digest and the tool.
    EXPECT_EQ(md5_file_hex(path), expected) << len;
  }
}

// The whole-file digest tells how far it is, and ends without a digest when told to stop.
TEST_F(Oracle, WholeFileMd5ReportsProgressAndStops) {
  // 200000 bytes are enough for several progress calls.
  const std::string path = write("md5_big", std::string(200000, 'q'));
  uint64_t last = 0, size = 0;
  // The callback records the last progress report and returns true, so hashing continues to the
  // end.
  const auto whole = md5_file_hex(path, [&](uint64_t done, uint64_t total) {
    last = done;
    size = total;
    return true;
  });
  EXPECT_EQ(whole, md5_file_hex(path));
  EXPECT_EQ(last, 200000u);
  EXPECT_EQ(size, 200000u);
  int calls = 0;
  // The callback returns true on its first call and false on its second, so hashing stops after
  // two reports and no digest is returned.
  EXPECT_EQ(md5_file_hex(path, [&](uint64_t, uint64_t) { return ++calls < 2; }), std::nullopt);
  EXPECT_EQ(calls, 2);
}

// Only an empty file has the digest of empty input; a file that cannot be read has none.
TEST_F(Oracle, WholeFileMd5OfUnreadableIsAnErrorNamingIt) {
  // An empty file that opens gives the MD5 of empty input.
  EXPECT_EQ(md5_file_hex(write("empty", "")), "d41d8cd98f00b204e9800998ecf8427e");
  const std::pair<std::string, const char*> bad[] = {
      {(dir_ / "missing").string(), "No such file or directory"},
      {dir_.string(), "Is a directory"},
  };
  // The missing path and the directory must each throw `RunError`, with the path in quotes
  // followed by the system's reason; reaching `ADD_FAILURE` means a digest came back.
  for (const auto& [path, why] : bad) {
    try {
      md5_file_hex(path);
      ADD_FAILURE() << "a digest for " << path;
    } catch (const RunError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + path + "\". " + why);
    }
  }
}

// 200 random bytes below 0x80 per round, so results must match the C library's ASCII `tolower` and
// `toupper` exactly.
TEST(CaseConversion, AgreesWithAsciiRulesOnRandomAscii) {
  std::mt19937 rng(7);
  auto lower = make_op(9), upper = make_op(10);
  for (int round = 0; round < 50; ++round) {
    std::string s(200, '\0');
    for (auto& c : s) c = static_cast<char>(rng() % 0x80);
    std::string lo = s, up = s;
    for (auto& c : lo) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (auto& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(apply_line(*lower, s), lo);
    EXPECT_EQ(apply_line(*upper, s), up);
  }
}

}  // namespace
}  // namespace lq
