#include "core/batch/read_plan.h"

#include <algorithm>

#include "core/scope/scope_settings.h"

namespace lq {
namespace {

using Effect = RunStep::TextEffect;

// The bytes every line the operations look at must hold, when the operations only read
// whole lines and one of them can tell (a find).
std::optional<std::string> candidate_key(const OperationChain& chain, const ScopeSettings& scope) {
  if (scope.mode() != scope_mode::kWhole) return std::nullopt;
  std::optional<std::string> key;
  for (RunStep* op : chain.members()) {
    switch (op->text_effect()) {
      case Effect::None:
        break;
      case Effect::Changes:
        return std::nullopt;
      case Effect::Reads:
        if (key) return std::nullopt;
        key = op->line_key();
        if (!key) return std::nullopt;
    }
  }
  return key;
}

// The one operation that changes the text, when it changes each whole line on its own
// and the lines keep their ends, so that the file's text may be edited at once.
RunStep* text_editor(const OperationChain& chain, const ScopeSettings& scope, EolPolicy eol) {
  if (scope.mode() != scope_mode::kWhole || eol != EolPolicy::Keep) return nullptr;
  RunStep* editor = nullptr;
  for (RunStep* op : chain.members()) {
    switch (op->text_effect()) {
      case Effect::None:
        break;
      case Effect::Reads:
        return nullptr;
      case Effect::Changes:
        if (editor || !op->edits_text_lines()) return nullptr;
        editor = op;
    }
  }
  return editor;
}

// Whether the operations only read the text, so that the file stays as it was (a run of
// no operation still writes the line ends asked for).
bool only_reads(const OperationChain& chain, EolPolicy eol) {
  bool reads = false;
  for (RunStep* op : chain.members()) {
    const Effect e = op->text_effect();
    if (e == Effect::Changes) return false;
    reads = reads || e == Effect::Reads;
  }
  return reads || eol == EolPolicy::Keep;
}

}  // namespace

bool may_stream(const OperationChain& chain, EolPolicy eol) {
  return eol == EolPolicy::Keep &&
         std::any_of(chain.members().begin(), chain.members().end(),
                     [](RunStep* op) { return op->converts_whole_files(); });
}

ReadPlan choose_read_plan(const OperationChain& chain, const ScopeSettings& scope, EolPolicy eol,
                          bool streamable) {
  ReadPlan plan;
  if (streamable)
    for (RunStep* op : chain.members())
      if ((plan.conversion = op->whole_file_conversion())) {
        plan.path = ReadPath::Stream;
        return plan;
      }
  if (std::optional<std::string> key = candidate_key(chain, scope)) {
    plan.path = ReadPath::CandidateLines;
    plan.key = std::move(*key);
  } else if ((plan.editor = text_editor(chain, scope, eol))) {
    plan.path = ReadPath::EditText;
  } else {
    plan.only_reads = only_reads(chain, eol);
  }
  return plan;
}

}  // namespace lq
