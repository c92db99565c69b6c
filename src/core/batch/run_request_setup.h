// The request of a run from what the user chose and the program's settings (sys1.ini): the
// window and the command line fill it the same way. What a front end decides for itself
// (how many files at once, a preview, the operations) it sets afterwards; the journal of a
// run that writes is made here too.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/batch/recipe.h"
#include "core/batch/run_driver.h"
#include "core/batch/run_journal.h"
#include "core/settings/sys_settings.h"

namespace lq {

// Filled by name: what is not named is empty.
struct RunChoices {
  std::vector<std::string> files{};
  ScopeSettings scope{};
  // Each unset choice is the settings' own: a recipe or an option may set it.
  std::optional<bool> case_sensitive{};
  std::optional<EncodingChoice> encoding{};
  std::optional<EolPolicy> eol{};
  std::optional<bool> binary{};
};

RunRequest make_run_request(RunChoices choices, const SysSettings& settings);

// The journal of a run that writes, keeping the run's recipe, within the settings' limits;
// nothing when the settings keep no runs.
std::unique_ptr<RunJournal> make_run_journal(const Recipe& recipe, const SysSettings& settings);

}  // namespace lq
