#include "core/batch/run_driver.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <utility>

#include "core/batch/parallel_runner.h"
#include "core/batch/run_state.h"
#include "core/textsvc/line_text.h"
#include "core/textsvc/str_helpers.h"

namespace lq {
namespace {

// Scope [8] whose count is not a number takes its fallback, which rewrites the count as
// the run goes (RunRequest::scope): its entries depend on their order.
bool fallback_pending(const ScopeSettings& scope) {
  int v;
  return scope.mode() == scope_mode::kLastN && !parse_int(trim(scope.text("Edit_fw_hj1")), v);
}

// How many lanes the run takes: one when its result could depend on the order of
// processing, never more than there are entries.
int lanes_for(const RunRequest& request) {
  const auto& ops = request.chain.members();
  if (!request.make_operations || !request.parallel_safe || fallback_pending(request.scope) ||
      request.files.size() < 2 ||
      std::any_of(ops.begin(), ops.end(), [](RunStep* op) { return op->writes_own_files(); }))
    return 1;
  return std::min(request.jobs, static_cast<int>(request.files.size()));
}

const char* journal_outcome(RunStatus status) {
  return status == RunStatus::Done ? "done" : status == RunStatus::Stopped ? "stopped" : "failed";
}

}  // namespace

std::string join_crlf(const LineList& lines) {
  return lines_text(lines);
}

std::optional<RunMessage> RunDriver::check_input(const RunRequest& request) {
  if (request.files.empty()) return kMsgNoFiles;
  if (request.scope.mode() == scope_mode::kFirstN && !is_int(request.scope.text("Edit_fw_qj1")))
    return kMsgNotInteger;
  return std::nullopt;
}

RunResult RunDriver::run(RunRequest request) {
  RunResult res;
  context_.find_ran = false;
  context_.file_count = static_cast<int32_t>(request.files.size());
  context_.lanes = 1;
  if (auto m = check_input(request)) {
    // By text: the same literal may sit at two addresses (sanitizer builds do that).
    res.status =
        std::string_view(m->id) == kMsgNoFiles.id ? RunStatus::NoFiles : RunStatus::BadCount;
    res.scope = request.scope;
    return res;
  }
  try {
    for (RunStep* op : request.chain.members()) op->check_before_run();
  } catch (const std::exception& e) {
    res.status = RunStatus::Failed;
    res.error = e.what();
    res.scope = std::move(request.scope);
    return res;
  }
  results_.clear();
  Run run{context_, results_, host_, request, res};
  const int jobs = lanes_for(request);
  context_.lanes = jobs;
  if (jobs <= 1)
    run.one_job();
  else
    run_parallel(run, jobs);
  if (request.journal && !request.dry_run) request.journal->finish(journal_outcome(res.status));
  // Parameters read as typed again, not in the last file's code page.
  request.scope.use_page(nullptr);
  for (RunStep* op : request.chain.members()) op->set_text_page(nullptr);
  context_.page = nullptr;
  res.scope = std::move(request.scope);
  return res;
}

}  // namespace lq
