/*
 * Keeps changed entries in the order they were added, with their target's device and inode, and
 * counts their bytes toward full().
 */
#include "core/batch/commit_queue.h"

#include <exception>
#include <utility>

namespace lq {

bool CommitQueue::holds(const InputFile& file) const {
  // Matches by device and inode, so the same file reached under another name is found too.
  if (waiting_.empty() || !file.is_regular()) return false;
  for (const Waiting& w : waiting_)
    if (w.dev == file.status().st_dev && w.ino == file.status().st_ino) return true;
  return false;
}

void CommitQueue::add(size_t index, const std::string& entry, Prepared p, size_t changed_at) {
  const FileStamp st = p.write.target_stamp();
  bytes_ += static_cast<size_t>(st.size);
  waiting_.push_back({index, &entry, std::move(p), changed_at, static_cast<dev_t>(st.dev),
                      static_cast<ino_t>(st.ino)});
}

CommitOutcome CommitQueue::commit(RunJournal* journal) {
  try {
    // Synced before any file is replaced; any exception becomes the outcome's error instead of
    // being thrown.
    if (journal) journal->sync();
    std::vector<PendingWrite*> writes;
    writes.reserve(waiting_.size());
    for (Waiting& w : waiting_) writes.push_back(&w.p.write);
    return commit_all(writes, &lanes_);
  } catch (const std::exception& e) {
    CommitOutcome out;
    out.error = RunError(e.what());
    return out;
  }
}

void CommitQueue::clear() {
  waiting_.clear();
  bytes_ = 0;
}

}  // namespace lq
