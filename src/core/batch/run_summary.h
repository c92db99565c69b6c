// What a run tells once it has ended, beyond its status: how many entries it changed, left
// unchanged and skipped, and each entry it skipped, read in a fallback code page or rewrote
// without all it had besides its bytes. Nothing is left alone silently.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/batch/run_driver.h"
#include "core/textsvc/wording.h"

namespace lq {

struct RunSummary {
  std::string counts;              // "2 changed, 1 unchanged, 0 skipped"
  std::vector<std::string> notes;  // skipped, unreadable, unconverted, not kept: in that order
};

// The terminal's notes name every entry. The window's head the unreadable and the not-kept
// entries with their number (after a blank note) and name at most 20 entries of a kind,
// counting the rest. File names are shown as every message shows them (shown_name); UTF-8.
RunSummary run_summary(const RunResult& result, Wording wording);

// A stopped run: how far it came, of how many entries (the window says only the first).
std::string run_stopped_text(int files_done, std::size_t file_count, Wording wording);

}  // namespace lq
