/*
 * Prints the journal's runs as an aligned table and carries out an undo, reporting what happened
 * to each file. Text that may hold wide characters is padded by the terminal columns display_width
 * measures, because printf's widths count bytes. undo picks the newest undoable run when no id is
 * given, and turns a RunError from undo_run into a message and exit status 1. Otherwise it lists
 * the restored, removed, unchanged and changed files, then a summary line.
 */
#include "cli/journal_cli.h"

#include <cwchar>

#include "cli/cli_version.h"
#include "core/batch/journal_summary.h"
#include "core/batch/journal_undo.h"
#include "core/encoding/code_page.h"
#include "core/run_error.h"
#include "core/textsvc/file_attributes.h"
#include "core/textsvc/file_services.h"
#include "core/textsvc/messages.h"

namespace lq::cli {
namespace {

// Columns a terminal gives the UTF-8 text (LC_CTYPE is UTF-8, see use_locale_language).
size_t display_width(const std::string& text) {
  // A zeroed mbstate_t starts the decoder in its initial state; it is reset the same way after any
  // byte that cannot be decoded.
  std::mbstate_t state{};
  size_t columns = 0;
  for (size_t at = 0; at < text.size();) {
    wchar_t c;
    const size_t n = std::mbrtowc(&c, text.data() + at, text.size() - at, &state);
    // n of 0 is a NUL character, and values above the bytes left are mbrtowc's (size_t)-1 and -2
    // for invalid or cut-off sequences. Each such case counts one byte as one column and restarts
    // decoding at the next byte.
    if (n == 0 || n > text.size() - at) {
      state = {};
      ++at;
      ++columns;
      continue;
    }
    // wcwidth gives -1 for a character that is not printable, which is counted as one column; a
    // wide character counts by the width wcwidth reports.
    const int w = ::wcwidth(c);
    columns += w < 0 ? 1 : static_cast<size_t>(w);
    at += n;
  }
  return columns;
}

// printf's width counts bytes; a column of Chinese words is padded by what a terminal shows.
std::string padded(const std::string& text, size_t width, bool right = false) {
  // Only the fill is computed: text already wider than the width gets no spaces and is not cut.
  const size_t shown = display_width(text);
  const std::string fill(shown < width ? width - shown : 0, ' ');
  return right ? fill + text : text + fill;
}

// Binary units: 1536 gives "1.5 KB" and 3145728 gives "3.0 MB"; below 1024 the exact count is
// printed.
std::string size_text(unsigned long long bytes) {
  char buf[32];
  if (bytes < 1024)
    std::snprintf(buf, sizeof buf, "%llu B", bytes);
  else if (bytes < (1ULL << 20))
    std::snprintf(buf, sizeof buf, "%.1f KB", static_cast<double>(bytes) / 1024);
  else
    std::snprintf(buf, sizeof buf, "%.1f MB", static_cast<double>(bytes) / (1 << 20));
  return buf;
}

// Each label is padded to 9 terminal columns so that the paths of all the lists start in one
// column, whatever language the labels are in.
void print_list(std::FILE* out, const char* what, const std::vector<std::string>& paths) {
  for (const std::string& p : paths)
    std::fprintf(out, "  %s %s\n", padded(what, 9).c_str(), p.c_str());
}

}  // namespace

int list_runs(std::FILE* out) {
  const std::string dir = run_journal_dir();
  const std::vector<JournalRun> runs = list_journal_runs(dir);
  if (runs.empty()) {
    std::fprintf(out, "%s\n",
                 format_message(tr("No runs in the journal (%s)."), dir.c_str()).c_str());
    return 0;
  }
  // The header widths mirror the row format below (20 and 19 left-aligned, state 11, files
  // right-aligned in 6, size right-aligned in 10), so each title sits over its column.
  std::fprintf(out, "%s %s %s %s %s  %s\n", padded(tr("RUN_ID"), 20).c_str(),
               padded(tr("STARTED"), 19).c_str(), padded(tr("STATE"), 11).c_str(),
               padded(tr("FILES"), 6, true).c_str(), padded(tr("KEPT"), 10, true).c_str(),
               tr("OPERATION"));
  // The state words go through padded because they may be Chinese, which printf's byte widths
  // would pad too little.
  for (const JournalRun& r : runs)
    std::fprintf(out, "%-20s %-19s %s %6zu %10s  %s\n", r.id.c_str(), journal_run_time(r).c_str(),
                 padded(journal_run_state(r, Wording::Terminal), 11).c_str(), r.files.size(),
                 size_text(r.bytes).c_str(), journal_run_description(r).c_str());
  return 0;
}

int undo(const std::string& id, std::FILE* out, std::FILE* err) {
  const std::string dir = run_journal_dir();
  std::string target = id;
  // An empty id means --undo-last: the target becomes the run last_undoable_run returns.
  if (target.empty()) {
    const std::optional<JournalRun> last = last_undoable_run(dir);
    if (!last) {
      std::fprintf(err, "%s: %s\n", kProgramName,
                   format_message(tr("no run to undo in the journal (%s)"), dir.c_str()).c_str());
      return 1;
    }
    target = last->id;
  }
  UndoReport rep;
  try {
    rep = undo_run(dir, target);
  } catch (const RunError& e) {
    std::fprintf(err, "%s: %s\n", kProgramName,
                 format_message(tr("%s (see --list-runs)"), e.what()).c_str());
    return 1;
  }
  std::fprintf(out, "%s\n", format_message(tr("Undo of run %s:"), rep.id.c_str()).c_str());
  print_list(out, tr("restored"), rep.restored);
  print_list(out, tr("removed"), rep.removed);
  print_list(out, tr("as before"), rep.same);
  if (!rep.changed.empty()) {
    std::fprintf(out, "%s\n", tr("Changed since the run, left as they are:"));
    print_list(out, tr("changed"), rep.changed);
  }
  // Files that were restored but lost some attributes are reported on standard error only; they do
  // not change the exit status.
  for (const auto& [path, lost] : rep.not_kept)
    std::fprintf(err, "%s: %s\n", kProgramName,
                 format_message(tr("%s: restored, but could not keep its %s"),
                                shown_name(path).c_str(), lost_attributes_words(lost).c_str())
                     .c_str());
  for (const std::string& f : rep.failed) std::fprintf(err, "%s: %s\n", kProgramName, f.c_str());
  // The files left as before are listed above but have no count in this summary.
  std::fprintf(
      out, "%s\n",
      format_message(tr("%zu restored, %zu removed, %zu changed since the run, %zu failed."),
                     rep.restored.size(), rep.removed.size(), rep.changed.size(), rep.failed.size())
          .c_str());
  return rep.failed.empty() ? 0 : 1;
}

}  // namespace lq::cli
