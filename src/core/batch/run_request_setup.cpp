#include "core/batch/run_request_setup.h"

#include <utility>

namespace lq {

RunRequest make_run_request(RunChoices choices, const SysSettings& settings) {
  RunRequest request;
  request.files = std::move(choices.files);
  request.scope = std::move(choices.scope);
  request.case_sensitive = choices.case_sensitive.value_or(settings.case_sensitive);
  request.encoding = choices.encoding.value_or(settings.encoding);
  request.eol = choices.eol.value_or(settings.eol);
  request.binary = choices.binary.value_or(settings.binary);
  return request;
}

}  // namespace lq
