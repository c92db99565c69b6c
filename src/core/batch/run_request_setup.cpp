/*
 * Builds a run's request from the user's choices, each unset optional choice taking the settings'
 * value, and makes the run's journal only when the settings keep runs.
 */
#include "core/batch/run_request_setup.h"

#include <utility>

#include "core/batch/journal_format.h"

namespace lq {

RunRequest make_run_request(RunChoices choices, const SysSettings& settings) {
  RunRequest request;
  request.files = std::move(choices.files);
  request.scope = std::move(choices.scope);
  // A set choice wins even when it is false; only an empty optional falls back to the settings.
  request.case_sensitive = choices.case_sensitive.value_or(settings.case_sensitive);
  request.encoding = choices.encoding.value_or(settings.encoding);
  request.eol = choices.eol.value_or(settings.eol);
  request.binary = choices.binary.value_or(settings.binary);
  return request;
}

std::unique_ptr<RunJournal> make_run_journal(const Recipe& recipe, const SysSettings& settings) {
  if (settings.journal_runs <= 0) return nullptr;
  return std::make_unique<RunJournal>(run_journal_dir(), recipe_text(recipe),
                                      journal_limits(settings));
}

}  // namespace lq
