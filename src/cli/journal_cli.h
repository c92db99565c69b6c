// The journal's side of lexoquill-batch: listing runs and undoing one.
#pragma once

#include <cstdio>
#include <string>

namespace lq::cli {

// --list-runs. Exit status 0.
int list_runs(std::FILE* out);

// --undo RUN_ID, or with an empty id --undo-last. Exit status: 0 when every file that
// could go back did (files changed since the run are listed, not an error); 1 when there
// is no such run or a file could not be restored.
int undo(const std::string& id, std::FILE* out, std::FILE* err);

}  // namespace lq::cli
