#include "core/batch/run_summary.h"

#include <gtest/gtest.h>

#include "core/encoding/code_page.h"

namespace lq {
namespace {

RunResult result_with_skipped(int skipped) {
  RunResult r;
  for (int k = 0; k < skipped; ++k)
    r.skipped.push_back({"f" + std::to_string(k), SkipReason::Binary});
  r.changed = {"a", "b"};
  r.files_done = 3 + skipped;
  return r;
}

// The terminal names every skipped file; the window names 20 and counts the rest, so a run
// over thousands of binary files still fits a message box.
TEST(RunSummary, WindowListsTwentyEntriesOfAKindTerminalAll) {
  const RunResult r = result_with_skipped(23);
  const RunSummary term = run_summary(r, Wording::Terminal);
  EXPECT_EQ(term.counts, "2 changed, 1 unchanged, 23 skipped");
  ASSERT_EQ(term.notes.size(), 23u);
  EXPECT_EQ(term.notes[22],
            "skipped f22: binary file (a NUL byte in its first 8 KB; --binary processes it)");
  const RunSummary win = run_summary(r, Wording::Window);
  EXPECT_EQ(win.counts, "改动 2 个文件，未改动 1 个，跳过 23 个。");
  ASSERT_EQ(win.notes.size(), 21u);
  EXPECT_EQ(win.notes[0], "f0  （二进制文件）");
  EXPECT_EQ(win.notes[20], "……另有 3 个");
}

// The window heads the unreadable and not-kept files after a blank line; names that are
// not UTF-8 read in the program's code page, in both wordings.
TEST(RunSummary, KindsInOrderWithTheirHeadings) {
  RunResult r;
  const std::string gbk_name = code_page().from_utf8("文件.txt");
  r.unreadable.push_back({gbk_name, "GB18030"});
  r.unconverted_chars = 2;
  r.not_kept.push_back({"kept.txt", LostAttributes{}});
  r.files_done = 1;
  const RunSummary win = run_summary(r, Wording::Window);
  const std::vector<std::string> expected = {
      "",
      "1 个文件不能用任何已知的字符编码完整读取：",
      "文件.txt  （按 GB18030 读取，不是字符的字节保持原样）",
      "有 2 个字符的转换结果不能用文件的字符编码表示，已保留原字。",
      "",
      "1 个文件改写后未能保留原有的：",
      "kept.txt  （）"};
  EXPECT_EQ(win.notes, expected);
  EXPECT_EQ(win.counts, "改动 0 个文件，未改动 1 个，跳过 0 个。");
  const RunSummary term = run_summary(r, Wording::Terminal);
  ASSERT_EQ(term.notes.size(), 3u);
  EXPECT_EQ(
      term.notes[0].rfind("文件.txt: not readable as any known code page, read as GB18030", 0), 0u);
  EXPECT_EQ(term.notes[1],
            "2 characters kept unconverted: their file's code page lacks the converted form");
}

TEST(RunSummary, StoppedRunSaysHowFarItCame) {
  EXPECT_EQ(run_stopped_text(2, 5, Wording::Terminal), "stopped after 2 of 5 files");
  EXPECT_EQ(run_stopped_text(2, 5, Wording::Window), "已停止：处理了 2 个文件。");
}

}  // namespace
}  // namespace lq
