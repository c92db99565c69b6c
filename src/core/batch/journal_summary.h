// A journal run in words, for lists of runs: what the run did, from its recipe.
#pragma once

#include <string>

#include "core/batch/journal_format.h"
#include "core/textsvc/wording.h"

namespace lq {

// The operation's caption with its number, "[4]替换..." (UTF-8), "" when the recipe names
// no operation or cannot be read.
std::string journal_run_operation(const JournalRun& run);

// The run in words, for every list of runs: what ran and how many files it wrote,
// "[21] 简体转换为繁体，词组 (台湾正体)，12 个文件", in the language of the messages (the
// operation's own name as the window shows it).
std::string journal_run_description(const JournalRun& run);

// How the run stands: undone, done, stopped, failed, or interrupted (it never ended). The
// terminal names a state it does not know as the journal does; the window calls it
// interrupted.
std::string journal_run_state(const JournalRun& run, Wording wording);

// "2026-12-10 11:48:00" in local time.
std::string journal_run_time(const JournalRun& run);

}  // namespace lq
