/*
 * Drives ScriptOp through an OperationChain the way a run does, one file at a time: first the
 * document steps, then the line steps for each line, with the context's file name and line index
 * set. A RecordingHost keeps every message the operation shows, so a test can check both the lines
 * returned and how many errors were reported. The parameterised cases check what the built-in
 * routines return for a single piece. The plain tests check per-file script state, error
 * reporting, the time and memory limits, the disabled state, registration, and the byte conversion
 * between pieces and the engine.
 */
#include "core/operations/script_op.h"

#include <gtest/gtest.h>

#include <random>

#include "core/encoding/code_page.h"
#include "core/operations/catalogue.h"
#include "core/operations/operation_chain.h"
#include "core/run/run_context.h"
#include "core/run/run_host.h"
#include "core/run_error.h"

namespace lq {
namespace {

// Encodes a UTF-8 literal with code_page(), so the expected values are in the same byte form as
// the pieces the operation receives.
std::string gbk(const char* utf8) {
  return code_page().from_utf8(utf8);
}

// Host that keeps each text passed to show_message, so a test can count the reports and search
// their wording.
struct RecordingHost : RunHost {
  std::vector<std::string> messages;
  void show_message(std::string_view text) override { messages.emplace_back(text); }
};

struct Fixture {
  RunContext ctx;
  RecordingHost host;
  ScriptOp op;
  OperationChain chain;

  // The operation is enabled, given its script as the txtScript parameter and pointed at this
  // fixture's context and host, and only then appended to the chain.
  explicit Fixture(const std::string& script) {
    op.set_enabled(true);
    op.params().set("txtScript", script);
    op.set_env({&ctx, nullptr, &host, false});
    chain.append(&op);
  }

  // One file: the document steps, then each line as one piece.
  LineList run_file(const std::string& name, LineList lines) {
    // Set before the document steps so that both they and the line steps see this file; the
    // runtime error test expects this name inside the message.
    ctx.file_name = name;
    chain.run_document_steps(lines, name);
    for (size_t i = 0; i < lines.size(); ++i) {
      ctx.line_index = static_cast<int32_t>(i);
      lines[i] = chain.run_line_steps(lines[i]);
    }
    return lines;
  }
};

struct Case {
  const char* name;
  std::string script, piece, expected;
};

class ScriptCases : public ::testing::TestWithParam<Case> {};

TEST_P(ScriptCases, OnePiece) {
  const Case& c = GetParam();
  Fixture f(c.script);
  EXPECT_EQ(f.run_file("a.txt", {c.piece}), LineList{c.expected});
  // A script that fails keeps its input and shows a message. front() is only evaluated when the
  // expectation fails, that is when at least one message exists, so the failure output names it.
  EXPECT_TRUE(f.host.messages.empty()) << f.host.messages.front();
}

// Traced values: StrToInt('$1F') is 31, so the result is '32'. Copy is 1-based, so Copy('abcdef',
// 2, 3) is 'bcd' and Pos('c', 'abcdef') is 3, while Copy('ab', 0, 9) still gives 'ab'. Format
// prints 255 with %x as 'FF' and 9 with %.3d as '009'. FormatDateTime reads the .5 of 45000.5 as
// 12:00:00, and Time() alone formats its year as 1899. th replacing 'a' with 'aa' in 'aXa' gives
// 'aaXaa', so text already replaced is not searched again.
INSTANTIATE_TEST_SUITE_P(
    Script, ScriptCases,
    ::testing::Values(
        Case{"th_ignores_case", "{ line.text = th(line.text, \"A\", \"b\"); }", "aAxa", "bbxb"},
        Case{"th_no_rescan", "line.text = th(line.text, 'a', 'aa');", "aXa", "aaXaa"},
        Case{"names_in_any_case",
             "LINE.TEXT = TH(Line.Text, 'x', 'y') + INTTOSTR(2) + inttostr(3) + tH('a', 'A', '');",
             "x", "y23"},
        Case{"published_property_name", "line.Text = line.text + '!';", "a", "a!"},
        Case{"no_assignment_keeps_piece", "var x = 1;", "\x80z\xFF", "\x80z\xFF"},
        Case{"chinese_counts_as_one_character", "line.text = line.text + Length(line.text);",
             gbk("中文"), gbk("中文2")},
        Case{"bytes_outside_gbk_survive", "line.text = line.text + 'z';", "\x80\x61\xFF\x81 ",
             "\x80\x61\xFF\x81 z"},
        Case{"upper_case_is_ascii_only", "line.text = UpperCase(line.text);", gbk("ab中ｂ"),
             gbk("AB中ｂ")},
        Case{"copy_pos_trim",
             "line.text = Copy(line.text, 2, 3) + Pos('c', line.text) + '[' + Trim(' \\t x ') + "
             "']' + Copy('ab', 0, 9);",
             "abcdef", "bcd3[x]ab"},
        Case{"int_conversions", "line.text = IntToStr(StrToInt(line.text) + 1);", "$1F", "32"},
        Case{"float_conversions", "line.text = FloatToStr(StrToFloat(line.text) * 2);", " 1.5 ",
             "3"},
        Case{"string_replace_flags",
             "line.text = StringReplace(line.text, 'a', 'x', [rfReplaceAll, rfIgnoreCase]) + ',' "
             "+ StringReplace(line.text, 'a', 'x', []);",
             "aAa", "xxx,xAa"},
        Case{"format",
             "line.text = Format('%d-%s-%.2f-%5s|%-3d|%x|%%|%.3d', [7, 's', 1.234, "
             "'ab', 5, 255, 9]);",
             "", "7-s-1.23-   ab|5  |FF|%|009"},
        Case{"format_date_time_from_day_count",
             "line.text = FormatDateTime('yyyy-mm-dd hh:nn:ss', 45000.5);", "",
             "2023-03-15 12:00:00"},
        Case{
            "format_date_time_from_date",
            "line.text = FormatDateTime('yy/m/d h:mm \"at\" z', new Date(2024, 1, 3, 4, 5, 6, 7));",
            "", "24-2-3 4:05 at 7"},
        Case{"date_routines_and_constructor",
             "line.text = [FormatDateTime('yyyy', Now()).length, Date() instanceof Date, "
             "Date().getHours(), new Date(2020, 0, 2).getDate(), "
             "FormatDateTime('yyyy', Time())].join(',');",
             "", "4,true,0,2,1899"},
        Case{"math", "line.text = Math.max(1, 5) + Math.floor(2.5);", "", "7"},
        Case{"no_file_access", "line.text = typeof require + typeof print + typeof File;", "",
             "undefinedundefinedundefined"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Script, InitialScriptOverEveryLine) {
  // Runs the default text of the first parameter of the catalogue's TControlForm_script entry;
  // every line, the empty one included, comes out as 'aaa'.
  Fixture f(
      PanelClassRegistry::instance().find("TControlForm_script")->params.front().default_value);
  EXPECT_EQ(f.run_file("a.txt", {"x", "", "yy"}), (LineList{"aaa", "aaa", "aaa"}));
}

TEST(Script, VariablesLastForOneFile) {
  // n survives from one line to the next within a file, giving 1 and then 2, and b.txt starts
  // again at 1, so the script's variables are rebuilt for each file.
  Fixture f("var n; if (n === undefined) n = 0; n++; line.text = n;");
  EXPECT_EQ(f.run_file("a.txt", {"", ""}), (LineList{"1", "2"}));
  EXPECT_EQ(f.run_file("b.txt", {""}), LineList{"1"});
}

TEST(Script, EditedScriptTakesEffectAtNextFile) {
  Fixture f("line.text = 'one';");
  EXPECT_EQ(f.run_file("a.txt", {""}), LineList{"one"});
  // Setting the parameter between files is enough: b.txt runs the new text with no other call on
  // the operation.
  f.op.params().set("txtScript", "line.text = 'two';");
  EXPECT_EQ(f.run_file("b.txt", {""}), LineList{"two"});
}

TEST(Script, CompileErrorReportedOncePerFileAndFilesUnchanged) {
  // The script does not compile, so every line of all three files comes back untouched, and the
  // error is shown once per file rather than once per line: 3 files of 2 lines give 3 messages.
  Fixture f("line.text = ;");
  for (const char* name : {"a.txt", "b.txt", "c.txt"})
    EXPECT_EQ(f.run_file(name, {"x", "y"}), (LineList{"x", "y"}));
  ASSERT_EQ(f.host.messages.size(), 3u);
  EXPECT_NE(f.host.messages[0].find("SyntaxError"), std::string::npos) << f.host.messages[0];
}

TEST(Script, RuntimeErrorStopsOnlyThatPiece) {
  Fixture f(
      "if (line.text != 'a') { line.text = 'half'; throw new Error('boom'); } "
      "line.text = 'ok';");
  // Pieces 'b' and 'c' set line.text to 'half' and then throw, yet they come back as 'b' and 'c'.
  // A throwing run leaves its piece unchanged, and the 'a' after the first throw is still
  // processed.
  EXPECT_EQ(f.run_file("a.txt", {"a", "b", "a", "c"}), (LineList{"ok", "b", "ok", "c"}));
  // Only the first runtime error in a file is shown: 'b' and 'c' both throw but only one message
  // results. The b.txt run shows that a new file can report again.
  ASSERT_EQ(f.host.messages.size(), 1u);
  const std::string& m = f.host.messages[0];
  EXPECT_NE(m.find("Error: boom"), std::string::npos) << m;
  EXPECT_NE(m.find("a.txt"), std::string::npos) << m;
  EXPECT_NE(m.find("line 2"), std::string::npos) << m;
  f.run_file("b.txt", {"z"});
  EXPECT_EQ(f.host.messages.size(), 2u);
}

TEST(Script, EndlessScriptEndsTheRun) {
  for (const char* script :
       {"while (true) {}", "for (;;) { try { while (true) {} } catch (e) {} }"}) {
    Fixture f(script);
    // The 100 ms limit keeps the test short. The second script catches every exception inside its
    // loop, yet RunError still reaches the caller, so the time-out is not an ordinary script
    // exception.
    f.op.set_time_limit(std::chrono::milliseconds(100));
    std::string piece = "x";
    // line_step is called directly because a time-out throws RunError out of the operation instead
    // of being shown as a message; the piece stays 'x'.
    EXPECT_THROW(f.op.line_step(piece), RunError) << script;
    EXPECT_EQ(piece, "x");
  }
}

TEST(Script, RunawayMemoryIsAnErrorNotACrash) {
  // s doubles on every pass with no bound. The run must end with one message and the piece
  // unchanged rather than ending the process.
  Fixture f("var s = 'x'; for (;;) s = s + s;");
  EXPECT_EQ(f.run_file("a.txt", {"x"}), LineList{"x"});
  EXPECT_EQ(f.host.messages.size(), 1u);
}

TEST(Script, DisabledCompilesNothing) {
  Fixture f("line.text = ;");
  // Disabled after construction, even a script that does not compile shows no message, so nothing
  // is compiled or run.
  f.op.set_enabled(false);
  EXPECT_EQ(f.run_file("a.txt", {"x"}), LineList{"x"});
  EXPECT_TRUE(f.host.messages.empty());
}

TEST(Script, FactoryIsRegistered) {
  auto op = PanelClassRegistry::instance().create("TControlForm_script");
  // Creating by the registered class name must give a ScriptOp, which the dynamic_cast checks.
  EXPECT_NE(dynamic_cast<ScriptOp*>(op.get()), nullptr);
}

// Whatever bytes a piece holds, they pass into the engine and back unchanged.
TEST(Script, BoundaryConversionIsLossless) {
  // The fixed seed 11 makes the 3000 rounds build the same strings on every run, with lengths from
  // 0 to 11.
  std::mt19937 rng(11);
  for (int round = 0; round < 3000; ++round) {
    std::string s(rng() % 12, '\0');
    // When round % 3 is nonzero any byte value is taken. When it is zero only bytes 0x80 to 0xFF
    // are taken, which makes runs of high bytes more common, both valid multibyte characters and
    // invalid ones.
    for (char& c : s) c = static_cast<char>(round % 3 ? rng() % 256 : 0x80 + rng() % 128);
    ASSERT_EQ(script_to_gbk(gbk_to_script(s)), s) << round;
  }
  // A character the code page can hold arrives in the engine as its UTF-8 form, so text that
  // decodes is passed as text, not as raw bytes.
  EXPECT_EQ(gbk_to_script(gbk("中")), "中");
}

}  // namespace
}  // namespace lq
