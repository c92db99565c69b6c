// The fifteen scope modes: which text of each document the line steps see. Each scope
// function cuts out the selected piece(s), passes each through the chain's line steps
// (written transform(x)) and glues the result back together; nothing outside the selection is
// changed, repeated or lost. Parameters are read from the settings for every line, as
// the run may rewrite one of them (scope [8]).
#pragma once

#include <string>

#include "core/operations/operation_chain.h"
#include "core/run/run_context.h"
#include "core/scope/scope_settings.h"
#include "core/textsvc/line_list.h"

namespace lq {

class RunHost;
class CodePage;

// What a scope function works with during a run.
struct ScopeRun {
  const OperationChain& chain;
  ScopeSettings& settings;
  RunContext& context;
  RunHost* host = nullptr;      // told when scope [8] rewrites Edit_fw_hj1
  bool case_sensitive = false;  // "区分大小写", read by operations [4] and [6]

  std::string transform(std::string text) const { return chain.run_line_steps(std::move(text)); }
  // The code page of the document: every search and cut keeps its characters whole.
  const CodePage& page() const;
  // The page the document was read in, kept by run_scope: an operation that converts the
  // pieces it is given into another page (operations [7], [8]) changes the context's page, and the
  // lines not yet cut are still in this one.
  const CodePage* document_page = nullptr;
};

// Per-line modes. Each returns the new line; a mode that selects nothing returns the line
// unchanged without calling C. Conversion errors throw RunError.
std::string whole_line_scope(const std::string& line, ScopeRun& run);      // scope [1]
std::string first_chars_scope(const std::string& line, ScopeRun& run);     // scope [2]
std::string before_nth_scope(const std::string& line, ScopeRun& run);      // scope [3]
std::string containing_scope(const std::string& line, ScopeRun& run);      // scope [4]
std::string between_nth_scope(const std::string& line, ScopeRun& run);     // scope [5]
std::string not_containing_scope(const std::string& line, ScopeRun& run);  // scope [6]
std::string last_chars_scope(const std::string& line, ScopeRun& run);      // scope [8]
std::string length_scope(const std::string& line, ScopeRun& run);          // scope [11]
std::string enclosed_scope(const std::string& line, ScopeRun& run);        // scope [12]
std::string every_n_scope(const std::string& line, ScopeRun& run);         // scope [13]
std::string after_last_scope(const std::string& line, ScopeRun& run);      // scope [14]
std::string after_first_scope(const std::string& line, ScopeRun& run);     // scope [15]

// Line-range modes: change the document in place, setting line_index before each C.
void marker_lines_scope(LineList& lines, ScopeRun& run);  // scope [7]
void line_number_scope(LineList& lines, ScopeRun& run);   // scope [9]
void line_range_scope(LineList& lines, ScopeRun& run);    // scope [10]

// The scope step of one document: the selected line-range mode, or the per-line loop
// over the lines present when it starts, setting line_index for each line. With no mode
// selected the lines stay as they are.
void run_scope(LineList& lines, ScopeRun& run);

}  // namespace lq
