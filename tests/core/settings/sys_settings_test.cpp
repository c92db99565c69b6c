/*
 * Checks that system settings read back from an INI file as expected: defaults when a key or the
 * whole file is missing, the values each section supplies, the jobs count and its per-core
 * fallback, encoding choices stored by name, and the built-in and saved extension lists. Key names
 * and the default font name are byte strings in the program's code page, so the tests build them
 * with `code_page().from_utf8` rather than as literals. Most write checks store with
 * `write_sys_settings` and read back with `read_sys_settings`.
 */
#include "core/settings/sys_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "core/encoding/code_page.h"
#include "support/temp_dir.h"

namespace lq {
namespace {

TEST(SysSettings, NamesAreTheGbkBytesOfTheWords) {
  // Comparing against the converted words checks the exact bytes that end up in the file, not just
  // the text they show.
  const CodePage& cp = code_page();
  EXPECT_EQ(sys_keys::kOps, cp.from_utf8("操作"));
  EXPECT_EQ(sys_keys::kCaseSensitive, cp.from_utf8("区分大小写"));
  EXPECT_EQ(sys_keys::kShellMenu, cp.from_utf8("右键菜单"));
  EXPECT_EQ(kDefaultFontName, cp.from_utf8("宋体"));
}

TEST(SysSettings, DefaultsWithoutAFile) {
  // A default-constructed IniFile stands for having no file at all. The last check compares
  // against `SysSettings{}`, so every field keeps its default, not just the ones named here.
  const SysSettings s = read_sys_settings(IniFile());
  EXPECT_FALSE(s.case_sensitive);
  EXPECT_TRUE(s.shell_menu);
  EXPECT_TRUE(s.alternation_paint);
  EXPECT_EQ(s.alternation_paint_color, -16777201);
  EXPECT_EQ(s.edit_font, (FontSpec{kDefaultFontName, 11, 0}));
  EXPECT_EQ(s.form_font, (FontSpec{kDefaultFontName, 9, 0}));
  EXPECT_EQ(s, SysSettings{});
}

TEST(SysSettings, ReadsTheFile) {
  const IniFile ini =
      IniFile::from_text(std::string("[") + sys_keys::kOps + "]\r\n" + sys_keys::kCaseSensitive +
                         "=1\r\n" + sys_keys::kShellMenu +
                         "=0\r\n"
                         "[EDIT]\r\nalternation_paint=0\r\n"
                         "alternation_paint_color=255\r\n"
                         "font_name=Mono\r\nfont_size=abc\r\n"
                         "font_charset=390\r\n"
                         "[form]\r\nfont_size=12\r\n");
  // The font keys show the fallbacks. "abc" is not a number, so the size keeps its default of 11.
  // A charset of 390 keeps only its low byte: 390 & 0xFF = 134.
  const SysSettings s = read_sys_settings(ini);
  EXPECT_TRUE(s.case_sensitive);
  EXPECT_FALSE(s.shell_menu);
  EXPECT_FALSE(s.alternation_paint);
  EXPECT_EQ(s.alternation_paint_color, 255);
  EXPECT_EQ(s.edit_font, (FontSpec{"Mono", 11, 390 & 0xFF}));
  // [form] sets only the size, so the font name and charset keep their defaults.
  EXPECT_EQ(s.form_font, (FontSpec{kDefaultFontName, 12, 0}));
}

// How many files a run takes at once: a count, or 0 (missing, unreadable or below 0) for
// one per processor core; the count a run is given is never below one.
TEST(SysSettings, JobsCountOrOnePerCore) {
  // Each row holds the stored text, or nullptr when the key is absent, and the value
  // `read_sys_settings` must give.
  const struct {
    const char* stored;
    int read;
  } rows[] = {{nullptr, 0}, {"2", 2}, {"0", 0}, {"-3", 0}, {"many", 0}};
  for (const auto& row : rows) {
    const IniFile ini = IniFile::from_text(
        row.stored ? std::string("[file]\r\njobs=") + row.stored + "\r\n" : std::string());
    const SysSettings s = read_sys_settings(ini);
    EXPECT_EQ(s.jobs, row.read) << (row.stored ? row.stored : "missing");
    // Zero means one job per core. `hardware_concurrency` may report 0, so max raises that to 1.
    // For example, "-3" reads as 0 and gives 4 jobs on a four-core machine.
    EXPECT_EQ(run_jobs(s),
              row.read > 0 ? row.read
                           : static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  }
}

// Every code page choice is stored by its name and read back; values stored by earlier
// versions keep their meaning, and one this version does not know keeps the default.
TEST(SysSettings, EncodingChoiceStoredByName) {
  // Each choice is written alone into an empty IniFile. It must land under [file] as its name and
  // read back unchanged.
  for (EncodingChoice c : kEncodingChoices) {
    IniFile ini;
    SysSettings s;
    s.encoding = c;
    write_sys_settings(ini, s);
    EXPECT_EQ(ini.read_string(sys_keys::kFile, sys_keys::kEncoding, ""), encoding_choice_name(c));
    EXPECT_EQ(read_sys_settings(ini).encoding, c) << encoding_choice_name(c);
  }
  const struct {
    const char* stored;
    EncodingChoice read;
  } rows[] = {{"auto", EncodingChoice::Auto},
              {"gbk", EncodingChoice::Gbk},
              {"utf-8", EncodingChoice::Utf8},
              {"GB18030", EncodingChoice::Gb18030},
              {"Big5", EncodingChoice::Big5},
              {"utf-16le", EncodingChoice::Utf16Le},
              {"UTF-16BE", EncodingChoice::Utf16Be},
              {"latin1", EncodingChoice::Auto},
              {"", EncodingChoice::Auto}};
  // Names this build does not know, such as "latin1", and an empty value both read as Auto.
  for (const auto& row : rows) {
    const IniFile ini =
        IniFile::from_text(std::string("[file]\r\nencoding=") + row.stored + "\r\n");
    EXPECT_EQ(read_sys_settings(ini).encoding, row.read) << row.stored;
  }
}

using SysSettingsFiles = test::TempDirTest;

TEST_F(SysSettingsFiles, WriteStoresSignedColourAndRoundTrips) {
  // Pointing LEXOQUILL_HOME at the temporary directory makes `sys_ini_path` resolve to sys1.ini
  // inside it.
  test::ScopedEnv home("LEXOQUILL_HOME", dir());
  EXPECT_EQ(sys_ini_path(), path("sys1.ini"));
  // An unrelated section is written first so the test can see `write_sys_settings` update the file
  // in place rather than replace it.
  write("sys1.ini", "[ScrollBox_fw1]\r\nPosition=40\r\n");
  IniFile ini(sys_ini_path());
  SysSettings s;
  s.case_sensitive = true;
  s.form_font.size = 10;
  s.journal_runs = 5;
  write_sys_settings(ini, s);
  const std::string text = read("sys1.ini");
  EXPECT_NE(text.find("alternation_paint_color=-16777201\r\n"), std::string::npos);
  EXPECT_NE(text.find(std::string(sys_keys::kCaseSensitive) + "=1\r\n"), std::string::npos);
  // `rfind` with position 0 matches only at the start, so the unrelated section must still open
  // the file.
  EXPECT_EQ(text.rfind("[ScrollBox_fw1]\r\nPosition=40\r\n", 0), 0u);  // left alone
  EXPECT_EQ(read_sys_settings(IniFile(sys_ini_path())), s);
}

TEST_F(SysSettingsFiles, ExtensionList) {
  const LineList builtin = builtin_ext_list();
  ASSERT_EQ(builtin.size(), 18u);
  EXPECT_EQ(builtin.front(), ".txt");
  EXPECT_EQ(builtin.back(), ".py");

  const std::string f = path("ext1.txt");
  // `read_ext_file` gives no value for a missing file, and that absence is what makes `ext_list`
  // fall back to the built-in list.
  EXPECT_FALSE(read_ext_file(f).has_value());
  EXPECT_EQ(ext_list(f), builtin);
  save_ext_file(f, {".md", ".txt"});
  // Each extension is saved on its own line ending in CR LF.
  EXPECT_EQ(read("ext1.txt"), ".md\r\n.txt\r\n");
  EXPECT_EQ(ext_list(f), (LineList{".md", ".txt"}));
  save_ext_file(f, {});
  EXPECT_EQ(ext_list(f), LineList{});  // an emptied list stays empty
}

}  // namespace
}  // namespace lq
