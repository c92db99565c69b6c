// --dry-run --diff: what each changed entry would become, as unified diffs on the terminal.
#pragma once

#include <cstdio>

#include "core/batch/run_driver.h"

namespace lq::cli {

// A unified diff per changed entry of the result (kept with keep_output), its lines decoded
// from each file's code page, then a line for each file an operation would write.
void print_diffs(const RunResult& result, std::FILE* out);

}  // namespace lq::cli
