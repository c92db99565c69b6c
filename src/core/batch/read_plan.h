// How one file's text reaches the operations. The run chooses the way once per file, from
// the operation chain, the scope and the file's code page, and the file carries it through
// the run: nothing later works out again which way was taken.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/operations/operation.h"
#include "core/operations/operation_chain.h"
#include "core/scope/scope_settings.h"
#include "core/textsvc/text_layout.h"

namespace lq {

class CodePage;

enum class ReadPath {
  // An operation converts the whole file: it is read and converted a piece at a time,
  // never held whole, each piece going straight into the file's replacement.
  Stream,
  // The operations only read whole lines and one of them names bytes such a line must
  // hold (a find): one search of the text finds the lines handed to them; the file stays.
  CandidateLines,
  // One operation changes each whole line on its own, line ends kept (a replace): it edits
  // the text in one pass, never split into lines.
  EditText,
  // Split into lines, through the document steps, the scope and the line steps, joined
  // again.
  Lines,
};

struct ReadPlan {
  ReadPath path = ReadPath::Lines;
  std::unique_ptr<WholeFileConversion> conversion;  // Stream: the conversion
  std::string key;                                  // CandidateLines: what a line must hold
  RunStep* editor = nullptr;                        // EditText: the operation that edits
  // Lines: the operations only read the text, so the file stays exactly as it was (a run
  // of no operation still writes the line ends asked for).
  bool only_reads = false;
};

// Whether a file might be streamed: some operation converts whole files and the line ends
// are kept. Only then is a file's head read first, before its code page is known.
bool may_stream(const OperationChain& chain, EolPolicy eol);

// The way for a file of `page`, once the scope and the operations read their parameters in
// it. `streamable`: the file may be read a piece at a time (see may_stream; not a file held
// in another form than its bytes).
ReadPlan choose_read_plan(const OperationChain& chain, const ScopeSettings& scope, EolPolicy eol,
                          bool streamable);

}  // namespace lq
