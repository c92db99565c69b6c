// One run as its stages share it: the request, the result being built, the commit queue,
// and the steps from a processed entry to the file in place. The one-job run is here;
// the parallel runner (parallel_runner.h) prepares entries ahead on lanes and commits
// them through the same steps, strictly in list order.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "core/batch/commit_queue.h"
#include "core/batch/entry_processor.h"
#include "core/batch/run_driver.h"
#include "core/find/find_hits.h"

namespace lq {

void give_env(const OperationChain& chain, const OperationEnv& env);

struct Run {
  Run(RunContext& c, FindResults& found, RunHost& h, RunRequest& request, RunResult& result)
      : context(c), results(found), host(h), req(request), res(result) {}

  RunContext& context;
  FindResults& results;
  RunHost& host;
  RunRequest& req;
  RunResult& res;

  bool journaling() const { return req.journal && !req.dry_run; }
  // Changed files wait to be put in place in groups (CommitQueue).
  bool grouping() const { return !req.dry_run; }
  ProcessOptions options() const;
  // What the operations of one processor are given; `to` is the host they talk to.
  OperationEnv env_for(RunContext* ctx, FindResults* found, std::string* text, FindHits* hits,
                       RunHost* to);

  void one_job();
  // Entry i is begun: the context names it and the host hears of it.
  void begin_entry(size_t i);
  // Opens, processes and puts entry i in place (or in the queue) with `proc`; false when
  // the run failed.
  bool process_entry(EntryProcessor& proc, size_t i);
  // Puts a prepared entry in place, or in the queue in a run that writes; false when
  // it did not change.
  bool commit_entry(size_t i, Prepared& p);
  // After entry i went well: its counts and find results; false when the run failed.
  bool entry_done();
  // Puts the waiting files in place; false (the run failed) when one fails. The run then
  // stops at that entry, or, when all are in place but a directory could not be synced,
  // where it is.
  bool flush();
  void fail(const std::exception& e);
  void note_lost(const std::string& path, const LostAttributes& lost);

  // In a parallel run, the files replaced so far, as they were read: an entry prepared
  // from one of them read it before an earlier entry of the same file changed it.
  bool remember_replaced = false;
  std::set<std::pair<unsigned long long, unsigned long long>> replaced = {};
  bool flush_failed = false;
  CommitQueue queue = {};

  // What a find adds for the host that takes results as text or as data, until they are
  // handed on (after every entry).
  std::string result_text = {};
  FindHits result_hits = {};

 private:
  bool put_in_place(const std::string& entry, Prepared& p);
  bool put_waiting(size_t i, Prepared& p);
  void note_replaced(const Prepared& p);
  void note_unreadable(const std::string& entry, const Prepared& p);
  void hand_results();

  std::mutex own_m_ = {};  // the result's lists that operations on lanes add to
  std::thread::id caller_ = std::this_thread::get_id();
};

}  // namespace lq
