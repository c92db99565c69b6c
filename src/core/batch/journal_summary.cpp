/*
 * Turns a journal run's recipe, file count, end word and start time into the short texts that
 * lists of runs show, using tr and trn except where the window wording has fixed strings.
 */
#include "core/batch/journal_summary.h"

#include <ctime>

#include "core/batch/recipe.h"
#include "core/operations/operation_name.h"
#include "core/textsvc/messages.h"

namespace lq {

std::string journal_run_operation(const JournalRun& run) {
  Recipe recipe;
  // A missing or unreadable recipe gives an empty caption rather than an error, so the run is
  // still described by its file count.
  try {
    load_recipe(recipe, run.dir + kJournalRecipeName);
  } catch (const std::exception&) {
    return {};
  }
  if (!recipe.op) return {};
  return operation_name(*recipe.op, recipe.values);
}

std::string journal_run_description(const JournalRun& run) {
  const std::string op = journal_run_operation(run);
  const size_t n = run.files.size();
  // With no caption only the count is left: 12 files give "12 files" through the plural form trn
  // picks.
  if (op.empty()) return format_message(trn("%zu file", "%zu files", n), n);
  return format_message(trn("%s, %zu file", "%s, %zu files", n), op.c_str(), n);
}

std::string journal_run_state(const JournalRun& run, Wording wording) {
  const bool window = wording == Wording::Window;
  if (run.undone) return window ? "已撤销" : tr("undone");
  if (run.end == "done") return window ? "完成" : tr("done");
  if (run.end == "stopped") return window ? "已停止" : tr("stopped");
  if (run.end == "failed") return window ? "出错中止" : tr("failed");
  if (window) return "中断";
  // The terminal shows an end word it does not know as the journal wrote it; an empty one reads as
  // interrupted.
  return run.end.empty() ? tr("interrupted") : run.end;
}

std::string journal_run_time(const JournalRun& run) {
  const std::time_t t = static_cast<std::time_t>(run.started);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

}  // namespace lq
