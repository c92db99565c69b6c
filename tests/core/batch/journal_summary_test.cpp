#include "core/batch/journal_summary.h"

#include <gtest/gtest.h>

namespace lq {
namespace {

// --list-runs and the window's list of runs name each state; a state written by a later
// version stays as the journal has it on the terminal, and is an interruption to the window.
TEST(JournalRunState, EachStateInBothWordings) {
  struct Case {
    bool undone;
    std::string end, terminal, window;
  };
  const Case cases[] = {
      {true, "done", "undone", "已撤销"},      {false, "done", "done", "完成"},
      {false, "stopped", "stopped", "已停止"}, {false, "failed", "failed", "出错中止"},
      {false, "", "interrupted", "中断"},      {false, "later", "later", "中断"}};
  for (const Case& c : cases) {
    JournalRun run;
    run.undone = c.undone;
    run.end = c.end;
    EXPECT_EQ(journal_run_state(run, Wording::Terminal), c.terminal) << c.end;
    EXPECT_EQ(journal_run_state(run, Wording::Window), c.window) << c.end;
  }
}

}  // namespace
}  // namespace lq
