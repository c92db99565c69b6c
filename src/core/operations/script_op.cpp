/*
 * Runs a user script over each line through one ScriptEngine per document: document_step discards
 * the engine and clears the flags, and the next line_step builds and compiles it. A compile
 * failure is reported and skips the script for the rest of the document. A runtime error leaves
 * the line unchanged and is reported only once per document. A timeout discards the engine and
 * throws a RunError.
 */
#include "core/operations/script_op.h"

#include <cstdio>

#include "core/encoding/code_page.h"
#include "core/operations/catalogue.h"
#include "core/operations/panel_class_names.h"
#include "core/run/run_context.h"
#include "core/run/run_host.h"
#include "core/run_error.h"
#include "core/textsvc/messages.h"

namespace lq {

ScriptOp::ScriptOp()
    : Operation(PanelClassRegistry::instance().find(panel_class::kScript)->params) {}

ScriptOp::~ScriptOp() = default;

// Clearing here gives each document a fresh engine and lets a script that failed in the previous
// document run again.
void ScriptOp::document_step(LineList&, const std::string&) {
  engine_.reset();
  failed_ = false;
  runtime_reported_ = false;
}

void ScriptOp::line_step(std::string& text) {
  if (!enabled() || failed_) return;
  std::string error;
  if (!engine_) {
    engine_ = std::make_unique<ScriptEngine>(time_limit_, text_page());
    if (!engine_->compile(params().text("txtScript"), error)) {
      failed_ = true;
      engine_.reset();
      report(error);
      return;
    }
  }
  // The script works on a copy, so a line whose run fails keeps its original text.
  std::string piece = text;
  switch (engine_->run(piece, error)) {
    case ScriptEngine::Outcome::Done:
      text = std::move(piece);
      return;
    case ScriptEngine::Outcome::RuntimeError:
      if (!runtime_reported_) {
        runtime_reported_ = true;
        // Shown as the program's other messages are, in its code page.
        const RunContext* ctx = env().context;
        report(code_page().from_utf8(
            ctx ? format_message(tr("Script error (%s, line %d): %s"),
                                 shown_name(ctx->file_name).c_str(), ctx->line_index + 1,
                                 shown_name(error).c_str())
                : format_message(tr("Script error: %s"), shown_name(error).c_str())));
      }
      return;
    case ScriptEngine::Outcome::TimedOut:
      engine_.reset();
      char seconds[32];
      // %g shows 1500 ms as "1.5".
      std::snprintf(seconds, sizeof seconds, "%g", time_limit_.count() / 1000.0);
      throw RunError(format_message(tr("The script ran over one piece of text for more than %s "
                                       "seconds and was stopped (it may loop forever)"),
                                    seconds));
  }
}

void ScriptOp::report(const std::string& text) {
  if (env().host) env().host->show_message(text);
}

std::unique_ptr<Operation> make_script_op() {
  return std::make_unique<ScriptOp>();
}

}  // namespace lq
