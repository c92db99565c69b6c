// Grouped commit. Changed files wait, written beside their files (and journaled) but not
// yet in place, so that many of them share one wait for the disk before they replace their
// files. The run puts them in place, in order, before anything could see them missing:
// before an entry naming the same file is read, before an operation writes a file of its
// own, at a stop, a failure and the end, and whenever the queue is full.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

#include "core/batch/prepared_entry.h"
#include "core/batch/run_journal.h"
#include "core/batch/write_back.h"
#include "core/textsvc/file_services.h"

namespace lq {

class CommitQueue {
 public:
  struct Waiting {
    size_t index;  // in the file list
    const std::string* entry;
    Prepared p;
    size_t changed_at;  // how many entries had changed before this one
    dev_t dev;
    ino_t ino;
  };

  bool empty() const { return waiting_.empty(); }
  size_t size() const { return waiting_.size(); }
  const Waiting& operator[](size_t k) const { return waiting_[k]; }
  // Whether it is time to put the waiting files in place.
  bool full() const { return waiting_.size() >= kMaxWaiting || bytes_ >= kMaxWaitingBytes; }
  // Whether the file just opened waits to be replaced: it is then put in place first, and
  // the new content is what its entry reads.
  bool holds(const InputFile& file) const;

  // A changed entry joins the queue (its journal record staged already).
  void add(size_t index, const std::string& entry, Prepared p, size_t changed_at);
  // Puts the waiting files in place, in order, after the journal (when given) is on the
  // disk. Read what was placed with operator[] before clear().
  CommitOutcome commit(RunJournal* journal);
  // Drops the waiting ones (after a failure the later ones, their files untouched).
  void clear();

  // How many entries a parallel run must leave room for, as they wait.
  static constexpr size_t kMaxWaiting = 64;

 private:
  static constexpr size_t kMaxWaitingBytes = 64u << 20;
  std::vector<Waiting> waiting_;
  size_t bytes_ = 0;
  SyncLanes lanes_;  // wait for the disk for every group of the run
};

}  // namespace lq
