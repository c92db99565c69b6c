/*
 * Carries one run through its entries: one_job wires the chain's environment, then announces,
 * processes and commits each entry. A dry run commits entries directly; a run that writes queues
 * its changed files, and flush puts them in place together when the queue fills, before a queued
 * file is read again, and at a stop, an error or the end. Counts and lists collect in res, and
 * fail records the error that ends the run.
 */
#include "core/batch/run_state.h"

#include <exception>

#include "core/encoding/code_page.h"
#include "core/run_error.h"

namespace lq {
namespace {

// The share done once entry i finishes, truncated: i=0 of 3 gives 33, and the last entry gives
// 100; count must not be zero.
int percent_of(size_t i, size_t count) {
  return static_cast<int>(static_cast<double>(i + 1) / static_cast<double>(count) * 100.0);
}

}  // namespace

void give_env(const OperationChain& chain, const OperationEnv& env) {
  for (RunStep* op : chain.members()) op->set_env(env);
}

ProcessOptions Run::options() const {
  return {req.case_sensitive, req.dry_run, journaling(), req.keep_output,
          req.encoding,       req.eol,     req.binary};
}

OperationEnv Run::env_for(RunContext* ctx, FindResults* found, std::string* text, FindHits* hits,
                          RunHost* to) {
  // Find output goes to one place: hits when the host takes hits, else text (in UTF-8 if the host
  // asks for it), else neither.
  OperationEnv env{ctx, found, to, req.case_sensitive, req.dry_run, {}};
  if (host.takes_hits()) {
    env.find_hits = hits;
  } else if (host.takes_result_text()) {
    env.find_result_text = text;
    env.find_result_utf8 = host.result_text_in_utf8();
  }
  env.before_own_write = [this, ctx](const std::string& path, std::string_view bytes) {
    // Files written in the order the run meets them: the ones waiting go first. (Only
    // the calling thread puts files in place; operations of the lanes of a parallel run
    // write their own files as they go.)
    if (std::this_thread::get_id() == caller_ && !flush()) throw RunError(res.error);
    // The journal keeps an existing file, or records a new one, before the operation writes it; a
    // dry run never journals.
    if (journaling()) req.journal->before_write(path, bytes);
    std::lock_guard lock(own_m_);
    res.own_writes.push_back({ctx->file_name, path});
  };
  env.own_write_lost = [this](const std::string& path, const LostAttributes& lost) {
    note_lost(path, lost);
  };
  return env;
}

void Run::one_job() {
  give_env(req.chain, env_for(&context, &results, &result_text, &result_hits, &host));
  EntryProcessor proc(req.chain, req.scope, context, host, options());
  for (size_t i = 0; i < req.files.size(); ++i) {
    // A stop flushes first so the entries before it stay written; if that flush fails, the status
    // stays Failed rather than Stopped.
    if (host.stop_requested()) {
      if (flush()) res.status = RunStatus::Stopped;
      return;
    }
    begin_entry(i);
    if (!process_entry(proc, i) || !entry_done()) return;
  }
  flush();
}

void Run::begin_entry(size_t i) {
  const size_t n = req.files.size();
  context.file_name = req.files[i];
  context.file_index = static_cast<int32_t>(i);
  host.progress(static_cast<int>(i), static_cast<int>(n), percent_of(i, n), req.files[i]);
}

bool Run::process_entry(EntryProcessor& proc, size_t i) {
  const std::string& entry = req.files[i];
  try {
    InputFile file(entry);
    // If the queue still holds this file unwritten, the queue is put in place first and the file
    // is reopened, so it is read with the earlier entry's changes.
    if (queue.holds(file)) {
      if (!flush()) return false;
      file = InputFile(entry);
    }
    EntryWork work(entry);
    proc.process(file, work);
    Prepared p = proc.prepare(work);
    if (commit_entry(i, p)) return true;
    // Nothing was written as changed, but the clipboard entry may still have changed; it is then
    // counted, and its text is kept as a file's would be.
    std::string kept, kept_before;
    if (proc.put_on_clipboard(work, kept, kept_before)) {
      res.changed.push_back(entry);
      if (req.keep_output) {
        res.outputs.push_back(std::move(kept));
        res.befores.push_back(std::move(kept_before));
      }
    }
    return true;
  } catch (const std::exception& e) {
    // The files before this entry are written first, as they would have been.
    if (flush() && !flush_failed) {
      context.file_name = entry;
      context.file_index = static_cast<int32_t>(i);
      fail(e);
    }
    return false;
  }
}

bool Run::commit_entry(size_t i, Prepared& p) {
  return grouping() ? put_waiting(i, p) : put_in_place(req.files[i], p);
}

bool Run::entry_done() {
  res.unconverted_chars += context.unconverted_chars;
  ++res.files_done;
  hand_results();
  return !queue.full() || flush();
}

// Puts a processed entry in place, the journal first; answers whether it changed.
bool Run::put_in_place(const std::string& entry, Prepared& p) {
  note_unreadable(entry, p);
  if (p.skipped) {
    res.skipped.push_back({entry, *p.skipped});
    return false;
  }
  // before_replace throws RunError when it cannot keep the original, so commit is never reached
  // and the file is not replaced.
  if (p.write.changed() && journaling())
    req.journal->before_replace(p.write.target(), p.new_hash, p.old_hash);
  p.write.commit();
  if (!p.write.changed()) return false;
  note_replaced(p);
  note_lost(entry, p.write.lost());
  res.changed.push_back(entry);
  if (req.keep_output) {
    res.outputs.push_back(std::move(p.bytes));
    res.befores.push_back(std::move(p.before));
  }
  return true;
}

// put_in_place for a run that writes: a changed file joins the waiting ones.
bool Run::put_waiting(size_t i, Prepared& p) {
  const std::string& entry = req.files[i];
  if (p.skipped || !p.write.changed()) return put_in_place(entry, p);
  note_unreadable(entry, p);
  // Recorded without waiting for the disk, so a group costs one wait; the journal must be synced
  // before these files are replaced, and flush hands it to queue.commit.
  if (journaling()) req.journal->stage_replace(p.write.target(), p.new_hash, p.old_hash);
  note_replaced(p);
  const size_t at = res.changed.size();
  res.changed.push_back(entry);
  if (req.keep_output) {
    // Copied, not moved: p goes into the queue, and its bytes are what gets written.
    res.outputs.push_back(p.bytes);
    res.befores.push_back(std::move(p.before));
  }
  queue.add(i, entry, std::move(p), at);
  return true;
}

bool Run::flush() {
  if (queue.empty()) return true;
  const CommitOutcome out = queue.commit(journaling() ? req.journal : nullptr);
  for (size_t k = 0; k < out.placed && k < queue.size(); ++k)
    note_lost(*queue[k].entry, queue[k].p.write.lost());
  if (out.error) {
    // The failure is blamed on the first unplaced file: with waiting entries 4, 6 and 7 and
    // placed=1, files_done becomes 6 and changed is cut back to its changed_at.
    if (out.placed < queue.size()) {
      const CommitQueue::Waiting& w = queue[out.placed];
      context.file_index = static_cast<int32_t>(w.index);
      context.file_name = *w.entry;
      res.files_done = static_cast<int>(w.index);
      res.changed.resize(w.changed_at);
      if (req.keep_output) {
        res.outputs.resize(std::min(res.outputs.size(), w.changed_at));
        res.befores.resize(std::min(res.befores.size(), w.changed_at));
      }
    }
    fail(*out.error);
    // Set after fail so that a later error, caught in process_entry, does not replace this one.
    flush_failed = true;
  }
  queue.clear();
  return !out.error;
}

void Run::fail(const std::exception& e) {
  res.status = RunStatus::Failed;
  res.error = e.what();
}

void Run::note_lost(const std::string& path, const LostAttributes& lost) {
  if (lost.empty()) return;
  std::lock_guard lock(own_m_);
  res.not_kept.push_back({path, lost});
}

void Run::note_replaced(const Prepared& p) {
  if (remember_replaced && !req.dry_run && p.read_as)
    replaced.insert({p.read_as->dev, p.read_as->ino});
}

void Run::note_unreadable(const std::string& entry, const Prepared& p) {
  if (p.unreadable) res.unreadable.push_back({entry, p.unreadable->name()});
}

void Run::hand_results() {
  // Text and hits are cleared once handed on, so each call carries only what was found since the
  // last one.
  if (!results.empty()) host.found(results);
  if (!result_text.empty()) {
    host.found_text(result_text);
    result_text.clear();
  }
  if (!result_hits.empty()) {
    host.found_hits(result_hits);
    result_hits.clear();
  }
}

}  // namespace lq
