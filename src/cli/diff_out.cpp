/*
 * Writes the dry-run diffs to `out`: one diff for each changed entry, then a "#" line for each
 * file an operation would write.
 */
#include "cli/diff_out.h"

#include "core/batch/preview_diff.h"
#include "core/textsvc/messages.h"

namespace lq::cli {

void print_diffs(const RunResult& result, std::FILE* out) {
  // The loop stops at the shorter of changed and outputs. An entry with no kept before text is
  // diffed against empty text.
  for (size_t k = 0; k < result.changed.size() && k < result.outputs.size(); ++k) {
    const std::string& entry = result.changed[k];
    const std::string_view before =
        k < result.befores.size() ? std::string_view(result.befores[k]) : std::string_view();
    std::fputs(preview_diff(entry, before, result.outputs[k], Wording::Terminal).text.c_str(), out);
  }
  for (const RunResult::OwnWrite& w : result.own_writes)
    std::fprintf(out, "# %s\n",
                 format_message(tr("%s would write %s"), w.entry.c_str(), w.path.c_str()).c_str());
}

}  // namespace lq::cli
