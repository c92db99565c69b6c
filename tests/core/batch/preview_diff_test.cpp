#include "core/batch/preview_diff.h"

#include <gtest/gtest.h>

namespace lq {
namespace {

// Both front ends show the same diff under their own labels, and say so when only the line
// ends change (the diff itself then has no hunk).
TEST(PreviewDiff, LabelsAndLineEndNoteInBothWordings) {
  const PreviewDiff term = preview_diff("a.txt", "one\ntwo\n", "one\nTWO\n", Wording::Terminal);
  EXPECT_EQ(term.text, "--- a.txt\n+++ a.txt (processed)\n@@ -1,2 +1,2 @@\n one\n-two\n+TWO\n");
  EXPECT_EQ(term.changed_lines, 1);
  const PreviewDiff win = preview_diff("a.txt", "one\r\n", "one\n", Wording::Window);
  EXPECT_EQ(win.text, "--- 原文件\n+++ 处理后\n# 只有换行符改变\n");
  EXPECT_EQ(win.changed_lines, 0);
  EXPECT_EQ(preview_diff("a.txt", "one\r\n", "one\n", Wording::Terminal).text,
            "--- a.txt\n+++ a.txt (processed)\n# only the line ends change\n");
}

}  // namespace
}  // namespace lq
