/*
 * Walks a run's journaled files from newest to oldest. It compares each file's current digest with
 * those the journal keeps for what the run replaced and wrote. It then deletes the file, restores
 * it from the journal's stored copy, or only reports it. Unless a step stops the walk, an undone
 * line is appended to the run's manifest, and last_undoable_run passes over runs that carry that
 * mark.
 */
#include "core/batch/journal_undo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "core/batch/content_hash.h"
#include "core/run_error.h"
#include "core/textsvc/file_services.h"
#include "core/textsvc/messages.h"

namespace lq {
namespace {

// A path can appear in several journal entries, so each list holds it once.
void add_once(std::vector<std::string>& list, const std::string& path) {
  if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
}

void mark_undone(const std::string& run_dir) {
  const std::string manifest = run_dir + kJournalFileName;
  const int fd = ::open(manifest.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
  if (fd < 0) return;
  // A line cut short by a crash must not swallow this one.
  struct stat st;
  char last = '\n';
  // pread at size - 1 fetches the final byte; if that read fails the byte counts as a newline and
  // no separator is added.
  if (::fstat(fd, &st) == 0 && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) != 1)
    last = '\n';
  std::string line = last == '\n' ? "" : "\n";
  line += "undone " + std::to_string(static_cast<long long>(std::time(nullptr)));
  append_journal_line(fd, line);
  ::close(fd);
}

}  // namespace

UndoReport undo_run(const std::string& journal_dir, const std::string& id,
                    const std::function<bool(uint64_t, uint64_t)>& step) {
  // An id names a directory of the journal, nothing outside it.
  const bool plain = !id.empty() && id.find('/') == std::string::npos && id != "." && id != "..";
  std::optional<JournalRun> run;
  if (plain) run = read_journal_run(journal_dir + id + "/");
  if (!run)
    throw RunError(format_message(tr("No batch run \"%s\" in the journal %s"), id.c_str(),
                                  journal_dir.c_str()));

  UndoReport report;
  report.id = run->id;
  // Newest first: a file the run rewrote twice goes back through its middle state.
  uint64_t done = 0;
  // step hears how many files were handled before this one, so a stop leaves this file and every
  // older one untouched.
  for (auto it = run->files.rbegin(); it != run->files.rend(); ++it, ++done) {
    if (step && !step(done, run->files.size())) {
      report.stopped = true;
      break;
    }
    const JournalFile& f = *it;
    const std::optional<std::string> now = file_hash_hex(f.path, run->digest);
    // A created file is deleted only while it still holds what the run wrote; if it is gone it
    // already counts as undone.
    if (f.created) {
      if (!now) {
        add_once(report.same, f.path);  // already gone
      } else if (*now != f.new_hash) {
        add_once(report.changed, f.path);
      } else if (::unlink(f.path.c_str()) == 0) {
        add_once(report.removed, f.path);
      } else {
        report.failed.push_back(f.path + ": " + std::strerror(errno));
      }
      continue;
    }
    // A file whose digest equals old_hash already holds its original, for instance after a newer
    // entry for the same path was restored earlier in this walk.
    if (now && *now == f.old_hash) {
      add_once(report.same, f.path);
      continue;
    }
    if (!now || *now != f.new_hash) {
      add_once(report.changed, f.path);
      continue;
    }
    // The stored copy must hash to old_hash before it may be written back.
    const std::optional<std::string> original = read_file_bytes(run->dir + f.stored);
    if (!original || content_hash_hex(*original, run->digest) != f.old_hash) {
      report.failed.push_back(f.path + ": " + tr("the journal's copy of the original is damaged"));
      continue;
    }
    try {
      LostAttributes lost = write_file_atomically(f.path, *original);
      ::chmod(f.path.c_str(), f.mode);
      if (!lost.empty()) report.not_kept.emplace_back(f.path, std::move(lost));
      add_once(report.restored, f.path);
    } catch (const std::exception& e) {
      report.failed.push_back(e.what());
    }
  }
  // A file restored through its middle state counts once, as restored.
  std::erase_if(report.same, [&](const std::string& p) {
    return std::find(report.restored.begin(), report.restored.end(), p) != report.restored.end();
  });
  // A stopped walk leaves the manifest without the undone line.
  if (!report.stopped) mark_undone(run->dir);
  return report;
}

std::optional<JournalRun> last_undoable_run(const std::string& journal_dir) {
  // Gives the first run, in the order list_journal_runs returns, that lacks the undone mark.
  for (JournalRun& run : list_journal_runs(journal_dir))
    if (!run.undone) return std::move(run);
  return std::nullopt;
}

}  // namespace lq
