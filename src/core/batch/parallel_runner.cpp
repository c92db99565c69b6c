#include "core/batch/parallel_runner.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "core/batch/run_state.h"

namespace lq {
namespace {

// What the operations of a lane say to the host, kept until their entry is committed.
class BufferingHost : public RunHost {
 public:
  struct Call {
    bool is_message;
    std::string a, b;
  };
  std::vector<Call> calls;

  void show_message(std::string_view text) override {
    calls.push_back({true, std::string(text), {}});
  }
  void scope_param_changed(std::string_view name, std::string_view value) override {
    calls.push_back({false, std::string(name), std::string(value)});
  }
  void replay(RunHost& to) {
    for (const Call& c : calls) {
      if (c.is_message)
        to.show_message(c.a);
      else
        to.scope_param_changed(c.a, c.b);
    }
    calls.clear();
  }
};

// An entry as a lane left it for the calling thread.
struct Slot {
  bool ready = false;
  bool by_caller = false;  // the clipboard entry: processed by the calling thread
  std::string error;
  bool failed = false;
  Prepared write;
  std::optional<FileStamp> read_as;  // the file as the entry read it, failed or not
  RunContext context;
  FindResults found;
  std::string found_text;
  FindHits found_hits;
  BufferingHost calls;
};

// What one processor of a parallel run works with: operations, scope and context of its
// own, a host that keeps what they say.
struct Lane {
  WorkerOperations ops;
  RunContext context;
  FindResults found;
  std::string found_text;
  FindHits found_hits;
  BufferingHost buffered;
  ScopeSettings scope;
  EntryProcessor proc;

  Lane(Run& run, size_t n)
      : ops(run.req.make_operations()),
        scope(run.req.scope),
        proc(ops.chain, scope, context, buffered, run.options()) {
    context.file_count = static_cast<int32_t>(n);
    give_env(ops.chain, run.env_for(&context, &found, &found_text, &found_hits, &buffered));
  }

  // Everything of entry i short of putting it in place, into `done`.
  void prepare(size_t i, const std::string& entry, Slot& done) {
    context.file_index = static_cast<int32_t>(i);
    context.file_name = entry;
    context.find_ran = false;
    EntryWork work(entry);
    try {
      InputFile file(entry);
      proc.process(file, work);
      done.write = proc.prepare(work);
    } catch (const std::exception& e) {
      done.failed = true;
      done.error = e.what();
    }
    done.read_as = work.read_as;
    done.context = context;
    done.found = std::exchange(found, {});
    done.found_text = std::exchange(found_text, {});
    done.found_hits = std::exchange(found_hits, {});
    done.calls.calls = std::exchange(buffered.calls, {});
  }
};

// The processor of the calling thread for the clipboard entry and for entries done again,
// with the run's own scope, context and host.
struct Direct {
  WorkerOperations ops;
  EntryProcessor proc;

  explicit Direct(Run& run)
      : ops(run.req.make_operations()),
        proc(ops.chain, run.req.scope, run.context, run.host, run.options()) {
    give_env(ops.chain, run.env_for(&run.context, &run.results, &run.result_text, &run.result_hits,
                                    &run.host));
  }
};

// How many entries a lane takes at once, at most.
constexpr size_t kChunk = 16;

class ParallelRunner {
 public:
  ParallelRunner(Run& run, int jobs);
  void run();

 private:
  Slot& slot_of(size_t i) { return slots_[i % slots_.size()]; }
  size_t limit() const { return std::min(n_, committed_ + window_); }
  bool has_room() const { return next_ < n_ && (limit() == n_ || limit() - next_ >= chunk_); }
  void take(Lane& lane, std::unique_lock<std::mutex>& lock);
  void made_room();
  void worker();
  bool wait_for(size_t i, std::unique_lock<std::mutex>& lock);
  bool commit(size_t i, Slot& slot);
  bool commit_prepared(size_t i, Slot& slot);
  void stop_lanes();

  Run& run_;
  const size_t n_;
  const size_t lanes_;
  // Entries taken a few at a time, so that the lanes seldom meet at the lock, but not so
  // many that a short list leaves a lane without work.
  const size_t chunk_;
  // How far the lanes may run ahead of the files put in place. Waiting files count as not
  // yet in place, so the lanes get room for them too.
  const size_t window_;
  std::vector<Slot> slots_;  // entry i's in slots_[i % slots_.size()]
  // The calling thread waits for the entry it is to put in place next (`wanted_`), the
  // other lanes for room to take a chunk; each is woken only for that, as a wake-up costs
  // about as much as a small file.
  std::mutex m_;
  std::condition_variable ready_, room_;
  size_t next_ = 0, committed_ = 0, wanted_;
  size_t lanes_waiting_ = 0;
  std::atomic<bool> abort_ = false;
  std::vector<std::thread> threads_;
  std::optional<Lane> own_;
  std::optional<Direct> direct_;
};

ParallelRunner::ParallelRunner(Run& run, int jobs)
    : run_(run),
      n_(run.req.files.size()),
      lanes_(static_cast<size_t>(jobs)),
      chunk_(std::clamp<size_t>(n_ / (lanes_ * 4), 1, kChunk)),
      window_(lanes_ * chunk_ * 2 + (run.grouping() ? CommitQueue::kMaxWaiting : 0)),
      slots_(std::min(n_, window_)),
      wanted_(n_) {}

// Prepares the next entries with `lane`; called and returning with the lock held.
void ParallelRunner::take(Lane& lane, std::unique_lock<std::mutex>& lock) {
  const size_t first = next_;
  next_ = std::min(limit(), next_ + chunk_);
  const size_t end = next_;
  lock.unlock();
  for (size_t k = first; k < end && !abort_; ++k) {
    Slot& slot = slot_of(k);
    if (is_clipboard(run_.req.files[k]))
      slot.by_caller = true;
    else
      lane.prepare(k, run_.req.files[k], slot);
  }
  lock.lock();
  for (size_t k = first; k < end; ++k) slot_of(k).ready = true;
  if (wanted_ >= first && wanted_ < end) ready_.notify_one();
}

// After the calling thread put entries in place: lanes waiting for room may go on.
void ParallelRunner::made_room() {
  if (lanes_waiting_ > 0 && has_room()) room_.notify_all();
}

void ParallelRunner::worker() {
  Lane lane(run_, n_);
  std::unique_lock lock(m_);
  for (;;) {
    if (!abort_ && next_ < n_ && !has_room()) {
      ++lanes_waiting_;
      room_.wait(lock, [&] { return abort_ || next_ >= n_ || has_room(); });
      --lanes_waiting_;
    }
    if (abort_ || next_ >= n_) return;
    take(lane, lock);
  }
}

void ParallelRunner::run() {
  run_.remember_replaced = true;
  for (size_t k = 1; k < lanes_; ++k) threads_.emplace_back([this] { worker(); });
  own_.emplace(run_, n_);
  for (size_t i = 0; i < n_;) {
    std::unique_lock lock(m_);
    if (!slot_of(i).ready) {
      if (!wait_for(i, lock)) break;
      continue;
    }
    Slot slot = std::exchange(slot_of(i), Slot{});
    lock.unlock();
    if (!commit(i, slot)) break;
    lock.lock();
    ++i;
    if (run_.queue.empty()) {
      committed_ = i;
      made_room();
    }
  }
  if (run_.res.status == RunStatus::Done) run_.flush();
  stop_lanes();
  // Whatever was prepared beyond a stop or a failure goes with the slots.
}

// Entry i is not prepared yet: prepare the next entries here rather than wait, or put the
// waiting files in place to make room, or wait. False when the run failed.
bool ParallelRunner::wait_for(size_t i, std::unique_lock<std::mutex>& lock) {
  if (next_ < limit()) {
    take(*own_, lock);
  } else if (!run_.queue.empty()) {
    // The lanes may be waiting for room: put the waiting files in place now.
    lock.unlock();
    const bool ok = run_.flush();
    lock.lock();
    if (!ok) return false;
    committed_ = i;
    made_room();
  } else {
    wanted_ = i;
    ready_.wait(lock);
    wanted_ = n_;
  }
  return true;
}

// Puts entry i in place; false when the run ends there.
bool ParallelRunner::commit(size_t i, Slot& slot) {
  if (run_.host.stop_requested()) {
    if (run_.flush()) run_.res.status = RunStatus::Stopped;
    return false;
  }
  run_.begin_entry(i);
  // Read before an earlier entry replaced the file: all the entry did is dropped, and it
  // is done again now that that one is in place.
  const bool again = !slot.by_caller && slot.read_as &&
                     run_.replaced.contains({slot.read_as->dev, slot.read_as->ino});
  if (again && !run_.flush()) return false;
  bool ok;
  if (slot.by_caller || again) {
    if (!direct_) direct_.emplace(run_);
    ok = run_.process_entry(direct_->proc, i);
  } else {
    ok = commit_prepared(i, slot);
  }
  return ok && run_.entry_done();
}

// What a lane prepared goes to the run: its context, find results and host calls, then
// the file itself.
bool ParallelRunner::commit_prepared(size_t i, Slot& slot) {
  RunContext& context = run_.context;
  const bool ran = context.find_ran || slot.context.find_ran;
  context = slot.context;
  context.find_ran = ran;
  context.file_count = static_cast<int32_t>(n_);
  context.lanes = static_cast<int32_t>(lanes_);
  run_.results.insert(run_.results.end(), std::make_move_iterator(slot.found.begin()),
                      std::make_move_iterator(slot.found.end()));
  run_.result_text += slot.found_text;
  run_.result_hits.append(std::move(slot.found_hits));
  slot.calls.replay(run_.host);
  if (slot.failed) {
    if (run_.flush()) {
      run_.res.status = RunStatus::Failed;
      run_.res.error = slot.error;
    }
    return false;
  }
  try {
    run_.commit_entry(i, slot.write);
  } catch (const std::exception& e) {
    if (run_.flush()) run_.fail(e);
    return false;
  }
  return true;
}

void ParallelRunner::stop_lanes() {
  {
    std::lock_guard lock(m_);
    abort_ = true;
  }
  room_.notify_all();
  for (auto& t : threads_) t.join();
}

}  // namespace

void run_parallel(Run& run, int jobs) {
  ParallelRunner(run, jobs).run();
}

}  // namespace lq
