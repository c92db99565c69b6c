/*
 * Replaces files through a PendingWrite: start() resolves the target, stamps it and checks it
 * against the stamp taken when it was read. prepare_write_back or add() then decides whether the
 * content changes and, only if it does, writes it into a FileReplacement; finish_content records
 * which attributes could not be kept. commit() or commit_all then checks the stamp again, renames
 * the replacement over the target and syncs the directory. commit_all first syncs every
 * replacement on SyncLanes threads, then renames them in list order up to the first failure, then
 * syncs each distinct directory once. A dry run stops once the change is decided, so no
 * replacement is created.
 */
#include "core/batch/write_back.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "core/encoding/code_page.h"
#include "core/run_error.h"
#include "core/textsvc/messages.h"

namespace lq {
namespace {

// Every system failure here becomes the "Cannot create file" error, with the caller's path and the
// errno text.
[[noreturn]] void fail(const std::string& path, int err) {
  throw cannot_create_error(path, std::strerror(err));
}

// The file a path finally names, links resolved (the path itself when it is no link),
// with its status.
std::string resolve_target(const std::string& path, struct stat& st) {
  // A path that is no link is used with its lstat status; otherwise realpath resolves it and stat
  // reads the target, so a dangling link fails with realpath's errno.
  if (lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) return path;
  std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
  if (!real) fail(path, errno);
  if (stat(real.get(), &st) != 0) fail(path, errno);
  return real.get();
}

// Reads exactly n bytes, retrying after EINTR; false on an error or when the file ends early.
bool read_all(int fd, char* out, size_t n) {
  while (n > 0) {
    ssize_t r = read(fd, out, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    out += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

// True when the file holds exactly `bytes` (a file of another size never does).
bool holds(const std::string& target, unsigned long long size, std::string_view bytes) {
  // A different size proves a difference without opening the file, and equal empty content needs
  // no read.
  if (size != bytes.size()) return false;
  if (bytes.empty()) return true;
  int fd = open(target.c_str(), O_RDONLY | O_CLOEXEC);
  // A file that cannot be opened counts as different, so it is rewritten rather than trusted.
  if (fd < 0) return false;
  bool same = true;
  constexpr size_t kBlock = 1 << 20;
  std::unique_ptr<char[]> buf(new char[std::min(kBlock, bytes.size())]);
  // Compares block by block, at most 1 MiB at a time, and stops at the first mismatch: 3 MiB takes
  // three reads at most.
  for (size_t at = 0; same && at < bytes.size();) {
    size_t n = std::min(kBlock, bytes.size() - at);
    same = read_all(fd, buf.get(), n) && std::memcmp(buf.get(), bytes.data() + at, n) == 0;
    at += n;
  }
  close(fd);
  return same;
}

// How many waits for the disk a group commit keeps going at once.
constexpr size_t kSyncLanes = 16;

}  // namespace

FileStamp stamp_of(const struct stat& st) {
  FileStamp s;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = static_cast<unsigned long long>(st.st_size);
  // Nanoseconds since the epoch, for example 1 s and 5 ns give 1000000005.
  s.mtime_ns = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  return s;
}

std::optional<FileStamp> file_stamp(const std::string& path) {
  struct stat st;
  // A file that cannot be stat'ed has no stamp, so comparing it with a known read_as stamp reports
  // a change.
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return stamp_of(st);
}

RunError changed_meanwhile_error(std::string_view path) {
  return RunError(format_message(tr("File \"%s\" was changed by another program while it was "
                                    "processed; it was not written back, so that those changes "
                                    "are not lost."),
                                 shown_name(path).c_str()));
}

PendingWrite& PendingWrite::operator=(PendingWrite&& o) noexcept {
  if (this != &o) {
    // The replacement this object held is removed before it takes the other's, so it is not left
    // behind.
    discard();
    path_ = std::move(o.path_);
    target_ = std::move(o.target_);
    file_ = std::move(o.file_);
    dry_run_ = o.dry_run_;
    read_as_ = std::move(o.read_as_);
    stamp_ = o.stamp_;
    status_ = o.status_;
    lost_ = std::move(o.lost_);
    changed_ = o.changed_;
  }
  return *this;
}

void PendingWrite::discard() {
  file_.discard();
}

void PendingWrite::check_unchanged() const {
  // Only checked when the read stamp is known; a file gone by now has no stamp and counts as
  // changed.
  if (read_as_ && file_stamp(target_) != read_as_) throw changed_meanwhile_error(path_);
}

bool PendingWrite::put_in_place() {
  // Nothing waits after unchanged content, a dry run or a discard: the file is left alone and no
  // directory sync follows.
  if (!file_.waiting()) return false;
  // Prepared ahead in a parallel run, the file may have been changed since.
  try {
    check_unchanged();
  } catch (...) {
    // The replacement is removed before the error propagates, so no temporary file stays beside
    // the changed file.
    discard();
    throw;
  }
  file_.rename_over();
  return true;
}

void PendingWrite::commit() {
  if (put_in_place()) sync_replaced_dir(directory_of(target_));
}

SyncLanes::~SyncLanes() {
  {
    // quit_ is set under the lock so that a lane about to wait cannot miss it; every lane is then
    // joined.
    std::lock_guard lock(m_);
    quit_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void SyncLanes::serve() {
  // The last round this lane joined, so a lane that wakes late does not enter a round whose
  // indices are all taken.
  unsigned long long seen = 0;
  std::unique_lock lock(m_);
  for (;;) {
    wake_.wait(lock, [&] { return quit_ || (round_ != seen && next_ < count_); });
    if (quit_) return;
    seen = round_;
    // busy_ counts everyone still inside the round; the last one out wakes run().
    ++busy_;
    while (next_ < count_) {
      const size_t k = next_++;
      // The lock is released around each job so other lanes can take indices meanwhile.
      lock.unlock();
      (*job_)(k);
      lock.lock();
    }
    if (--busy_ == 0) done_.notify_all();
  }
}

void SyncLanes::run(size_t n, size_t lanes, const std::function<void(size_t)>& job) {
  std::unique_lock lock(m_);
  while (threads_.size() + 1 < std::min(n, lanes)) threads_.emplace_back([this] { serve(); });
  job_ = &job;
  next_ = 0;
  count_ = n;
  ++round_;
  ++busy_;
  wake_.notify_all();
  while (next_ < count_) {
    const size_t k = next_++;
    lock.unlock();
    job(k);
    lock.lock();
  }
  --busy_;
  // The caller has left the round; it waits for lanes still finishing their last job before job_,
  // which points at the caller's function, is cleared.
  done_.wait(lock, [&] { return busy_ == 0; });
  job_ = nullptr;
}

CommitOutcome commit_all(std::span<PendingWrite* const> writes, SyncLanes* lanes) {
  // Waits for the disk side by side: the file system and the device serve waits that
  // overlap with one commit and one cache flush, where one after the other each pays
  // for its own.
  std::vector<std::optional<RunError>> errors(writes.size());
  const std::function<void(size_t)> sync_one = [&](size_t k) {
    try {
      writes[k]->file_.sync();
    } catch (const RunError& e) {
      // Errors are kept per write instead of thrown, since they arise on other threads.
      errors[k] = e;
    }
  };
  if (lanes) {
    lanes->run(writes.size(), kSyncLanes, sync_one);
  } else {
    SyncLanes own;
    own.run(writes.size(), kSyncLanes, sync_one);
  }
  size_t synced = 0;
  while (synced < writes.size() && !errors[synced]) ++synced;
  const std::optional<RunError> sync_error = synced < writes.size() ? errors[synced] : std::nullopt;
  CommitOutcome out;
  std::vector<std::string> dirs;
  for (; out.placed < synced; ++out.placed) {
    PendingWrite* w = writes[out.placed];
    try {
      if (w->put_in_place()) {
        std::string dir = directory_of(w->target_);
        // Each distinct directory is kept once, so it is synced once however many files it holds.
        if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(std::move(dir));
      }
    } catch (const RunError& e) {
      // A file changed meanwhile stops the renames and its error is reported ahead of the sync
      // error.
      out.error = e;
      break;
    }
  }
  if (!out.error) out.error = sync_error;
  for (const std::string& dir : dirs) {
    try {
      sync_replaced_dir(dir);
    } catch (const RunError& e) {
      // A failed directory sync keeps any earlier error; the remaining directories are still
      // synced.
      if (!out.error) out.error = e;
    }
  }
  return out;
}

PendingWrite PendingWrite::start(const std::string& path, bool dry_run,
                                 const std::optional<FileStamp>& read_as, FileStamp& now) {
  PendingWrite w;
  w.path_ = path;
  struct stat st;
  w.target_ = resolve_target(path, st);
  // The stamp goes back to the caller so prepare_write_back can compare it with read_as without
  // another stat.
  now = stamp_of(st);
  w.stamp_ = now;
  w.status_ = st;
  w.dry_run_ = dry_run;
  // A dry run is never refused for a file changed meanwhile, since it writes nothing.
  if (dry_run) return w;
  if (read_as && now != *read_as) throw changed_meanwhile_error(path);
  w.read_as_ = read_as;
  return w;
}

void PendingWrite::finish_content() {
  // Unchanged content drops any replacement add() started for its pieces.
  if (!changed_) {
    file_.discard();
    return;
  }
  lost_ = file_.keep_attributes(status_);
}

PendingWrite prepare_write_back(const std::string& path, std::string_view bytes, bool dry_run,
                                const std::optional<FileStamp>& read_as,
                                std::optional<std::string_view> as_read) {
  FileStamp now;
  PendingWrite w = PendingWrite::start(path, dry_run, read_as, now);
  // Bytes handed back as they were read (a find, a run that changed nothing) are the same
  // bytes: nothing to compare.
  const auto same = [&](std::string_view a) {
    return a.data() == bytes.data() && a.size() == bytes.size();
  };
  // With the file still as read, the bytes are compared in memory, and the same view of the same
  // buffer is unchanged without comparing; otherwise the file on disk is read.
  w.changed_ = as_read && read_as && now == *read_as ? !same(*as_read) && *as_read != bytes
                                                     : !holds(w.target_, now.size, bytes);
  if (dry_run) return w;
  if (w.changed_) {
    w.file_ = FileReplacement(w.target_, path);
    w.file_.write(bytes);
  }
  w.finish_content();
  return w;
}

PendingWrite begin_write_back(const std::string& path, bool dry_run,
                              const std::optional<FileStamp>& read_as) {
  FileStamp now;
  return PendingWrite::start(path, dry_run, read_as, now);
}

void PendingWrite::add(std::string_view made, std::string_view from, bool last) {
  changed_ = changed_ || made != from;
  if (dry_run_) return;
  // A replacement starts at the first piece unless that piece is also the last and unchanged;
  // later pieces go into it even when equal to their bytes, since a later piece may still differ.
  if (!file_.waiting() && (changed_ || !last)) file_ = FileReplacement(target_, path_);
  if (file_.waiting()) file_.write(made);
  if (last) finish_content();
}

bool write_back(const std::string& path, std::string_view bytes, bool dry_run,
                const std::optional<FileStamp>& read_as) {
  PendingWrite w = prepare_write_back(path, bytes, dry_run, read_as);
  w.commit();
  return w.changed();
}

}  // namespace lq
