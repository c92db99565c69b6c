#include "cli/batch_cli.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <thread>

#include "cli/cli_version.h"
#include "cli/diff_out.h"
#include "cli/expand_template.h"
#include "cli/file_args.h"
#include "cli/find_json.h"
#include "cli/find_results_out.h"
#include "cli/journal_cli.h"
#include "cli/option_table.h"
#include "cli/options.h"
#include "core/batch/journal_format.h"
#include "core/batch/recipe.h"
#include "core/batch/run_driver.h"
#include "core/batch/run_request_setup.h"
#include "core/batch/run_summary.h"
#include "core/encoding/code_page.h"
#include "core/operations/find_op.h"
#include "core/operations/panel_class_names.h"
#include "core/operations/panel_stack.h"
#include "core/operations/replace_op.h"
#include "core/settings/ini_file.h"
#include "core/settings/sys_settings.h"
#include "core/textsvc/file_attributes.h"
#include "core/textsvc/file_services.h"
#include "core/textsvc/message_catalogue.h"
#include "core/textsvc/messages.h"
#include "core/textsvc/shown_name.h"
#include "core/textsvc/str_helpers.h"

namespace lq::cli {
namespace {

volatile std::sig_atomic_t g_stop = 0;

extern "C" void on_signal(int sig) {
  // The first signal stops the run between files; a second one ends the program at once.
  g_stop = 1;
  std::signal(sig, SIG_DFL);
}

// One line on standard error, after the program's name.
void say(const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", kProgramName, line.c_str());
}

// The bytes of a file the command line names; a usage error names it as `what` does, with
// the path and the reason.
std::string read_bytes(const std::string& path,
                       const std::function<std::string(const char* reason)>& what) {
  int err = 0;
  std::optional<std::string> bytes = read_file_bytes(path, &err);
  if (!bytes) throw UsageError(what(system_reason(err).c_str()));
  return std::move(*bytes);
}

// The CLI's panel stack holds exactly the chosen operation, enabled, with its values; no
// other panel takes part, so a run applies one operation over the scope.
// The --multi rows, when given, stand for an open multi-replace window of operation [4].
using MultiRows = std::optional<std::vector<ReplaceRow>>;

// With `matches`, the find operation also hands over its occurrences as data.
WorkerOperations make_operations(const Recipe& recipe, const MultiRows& rows,
                                 std::vector<FindMatch>* matches) {
  WorkerOperations w;
  if (!recipe.op) return w;
  std::unique_ptr<Operation> op = PanelClassRegistry::instance().create(recipe.op->class_name);
  op->params().merge_from(recipe.values);
  if (auto* replace = dynamic_cast<ReplaceOp*>(op.get()); replace && rows)
    replace->set_multi_rows(*rows);
  if (auto* find = dynamic_cast<FindOp*>(op.get())) find->set_match_sink(matches);
  op->set_enabled(true);
  w.chain.append(op.get());
  w.owned.push_back(std::move(op));
  return w;
}

class CliHost : public RunHost {
 public:
  CliHost(bool show_progress, FindResultsOut& results_out)
      : show_progress_(show_progress), results_out_(results_out) {}
  ~CliHost() override { clear_line(); }

  void show_message(std::string_view text) override {
    clear_line();
    std::fprintf(stderr, "%s\n", shown_name(text).c_str());
  }
  void progress(int, int, int percent, std::string_view name) override {
    if (!show_progress_) return;
    std::string shown = shown_name(name);
    if (shown.size() > 60) shown = "..." + shown.substr(shown.size() - 57);
    std::fprintf(stderr, "\r\033[K%3d%% %s", percent, shown.c_str());
    std::fflush(stderr);
    dirty_ = true;
  }
  bool stop_requested() override { return g_stop != 0; }
  void found(std::vector<std::string>& results) override {
    clear_line();
    results_out_.take(results);
  }
  bool takes_result_text() const override { return results_out_.takes_text(); }
  bool result_text_in_utf8() const override { return results_out_.takes_utf8_text(); }
  void found_text(std::string_view lines) override {
    clear_line();
    results_out_.take_text(lines);
  }

  void clear_line() {
    if (dirty_) std::fputs("\r\033[K", stderr);
    dirty_ = false;
  }

 private:
  bool show_progress_;
  FindResultsOut& results_out_;
  bool dirty_ = false;
};

// What the run did with each file, on standard error: nothing is skipped silently.
void print_summary(const RunResult& res, bool quiet) {
  const RunSummary summary = run_summary(res, Wording::Terminal);
  for (const std::string& note : summary.notes) say(note);
  if (!quiet) say(summary.counts);
}

// All of a stream's bytes; nothing when reading fails (errno says why).
std::optional<std::string> read_stream(std::FILE* in) {
  std::string bytes;
  char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) bytes.append(buf, n);
  if (std::ferror(in)) return std::nullopt;
  return bytes;
}

// The paths of --files-from, one a line or one per NUL; empty items are no paths.
void add_files_from(Options& o) {
  std::optional<std::string> list;
  if (*o.files_from == "-") {
    list = read_stream(stdin);
  } else if (std::FILE* f = std::fopen(o.files_from->c_str(), "rb")) {
    list = read_stream(f);
    std::fclose(f);
  }
  if (!list) {
    const std::string why = system_reason(errno);
    throw PathError(format_message(tr("cannot read the file list '%s': %s"), o.files_from->c_str(),
                                   why.c_str()));
  }
  LineList items;
  split_str(*list, items, o.null_separated ? std::string(1, '\0') : std::string("\n"));
  for (std::string& item : items)
    if (!item.empty()) o.paths.push_back(std::move(item));
}

// Standard input kept in a private temporary file while the run reads it: the run driver
// works on files.
class StdinFile {
 public:
  explicit StdinFile(std::string bytes) : bytes_(std::move(bytes)) {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/lexoquill-stdin-XXXXXX";
    if (!mkdtemp(tmpl.data())) {
      const std::string why = system_reason(errno);
      throw PathError(format_message(tr("cannot make a temporary directory for standard input: %s"),
                                     why.c_str()));
    }
    dir_ = tmpl;
    path_ = dir_ + "/stdin";
    write_file_atomically(path_, bytes_);
  }
  ~StdinFile() {
    std::remove(path_.c_str());
    rmdir(dir_.c_str());
  }
  const std::string& path() const { return path_; }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_, dir_, path_;
};

bool write_all(std::FILE* out, std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
}

int usage_error(const std::string& message) {
  say(message);
  std::fprintf(stderr, "%s\n",
               format_message(tr("Try '%s --help' for more information."), kProgramName).c_str());
  return 2;
}

LineList file_list(const Options& o) {
  LineList exts;
  if (o.ext)
    split_str(*o.ext, exts, ";");
  else
    exts = ext_list(ext_file_path());
  std::vector<std::string> notes;
  auto say_notes = [&notes] {
    for (const std::string& n : notes) say(shown_name(n));
  };
  try {
    LineList files = collect_files(o.paths, o.recursive, exts, notes);
    say_notes();
    return files;
  } catch (const PathError&) {
    say_notes();
    throw;
  }
}

// The recipe the command line describes: --recipe, then --scope, --op, --set and
// --set-file, and the file options.
Recipe make_recipe(const Options& o) {
  Recipe recipe;
  if (o.recipe) load_recipe(recipe, *o.recipe);
  if (o.scope) recipe.scope.select(*o.scope);
  if (o.op) choose_operation(recipe, *o.op);
  for (const Setting& s : o.settings) {
    if (s.from_file)
      set_control(recipe, s.name,
                  read_bytes(s.value,
                             [&s](const char* reason) {
                               return format_message(tr("cannot read value file for %s '%s': %s"),
                                                     s.name.c_str(), s.value.c_str(), reason);
                             }),
                  ValueForm::Bytes);
    else
      set_control(recipe, s.name, s.value, o.raw_params ? ValueForm::Bytes : ValueForm::Unicode);
  }
  if (o.encoding) set_file_option(recipe, "encoding", *o.encoding);
  if (o.eol) set_file_option(recipe, "eol", *o.eol);
  if (o.binary) recipe.binary = true;
  if (o.multi && (!recipe.op || recipe.op->class_name != panel_class::kReplace))
    throw UsageError(tr("--multi needs the replace operation (--op 4)"));
  return recipe;
}

// --save-recipe: the recipe goes into a file instead of running.
void save_recipe(const Recipe& recipe, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << recipe_text(recipe);
  out.close();
  if (!out) throw UsageError(format_message(tr("cannot write recipe '%s'"), path.c_str()));
}

// Refuses a run that cannot be done as asked, before anything is read.
void check_run(const Options& o, const Recipe& recipe, bool stream) {
  const std::string op_class = recipe.op ? recipe.op->class_name : "";
  if (stream) {
    if (o.paths.size() != 1) throw UsageError(tr("'-' (standard input) must be the only PATH"));
    if (o.files_from == "-")
      throw UsageError(tr("'-' and --files-from - cannot both read standard input"));
    if (o.dry_run)
      throw UsageError(tr("--dry-run with '-': standard input is never written over anyway"));
    if (op_class == panel_class::kSaveAs || op_class == panel_class::kSplitFile)
      throw UsageError(format_message(
          tr("operation [%d] writes files next to its input; '-' has no place for them"),
          recipe.op->entries.front().number));
  }
  if (o.json && op_class != panel_class::kFind)
    throw UsageError(tr("--json prints find results: it needs find (--op 6)"));
  if (recipe.op && !recipe.op->factory) {
    const OperationInfo& e = recipe.op->entries.front();
    throw UsageError(format_message(tr("operation [%d] %s is not available in this version"),
                                    e.number, recipe.op->class_name.c_str()));
  }
}

// The rows of --multi, one a line, "old=new"; a CR before the LF is not part of the row.
MultiRows read_multi_rows(const Options& o) {
  if (!o.multi) return std::nullopt;
  LineList lines;
  const std::string text = read_bytes(*o.multi, [&o](const char* reason) {
    return format_message(tr("cannot read multi-replace rows '%s': %s"), o.multi->c_str(), reason);
  });
  split_str(replace_all(text, "\r", ""), lines, "\n");
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  MultiRows rows{std::in_place};
  for (const std::string& line : lines)
    rows->push_back(parse_replace_row(o.raw_params ? line : code_page().from_utf8(line)));
  return rows;
}

void read_standard_input(std::optional<StdinFile>& input) {
  std::optional<std::string> bytes = read_stream(stdin);
  if (!bytes) {
    const std::string why = system_reason(errno);
    throw PathError(format_message(tr("cannot read standard input: %s"), why.c_str()));
  }
  input.emplace(std::move(*bytes));
}

// The run's request, but for its operations and journal.
RunRequest make_request(const Options& o, const Recipe& recipe, const StdinFile* input,
                        const SysSettings& settings) {
  RunRequest req = make_run_request({.files = input ? LineList{input->path()} : file_list(o),
                                     .scope = recipe.scope,
                                     .case_sensitive = o.case_sensitive,
                                     .encoding = recipe.encoding,
                                     .eol = recipe.eol,
                                     .binary = recipe.binary},
                                    settings);
  // Standard input is processed as a preview whose output goes to standard output.
  req.dry_run = o.dry_run || input;
  req.keep_output = o.diff || input;
  // One file per processor core unless told, so that many small files are read as fast as
  // the cores take them (the driver keeps to one where parallel files could differ);
  // --json matches are collected by one operation, in list order.
  req.jobs = o.json       ? 1
             : o.jobs > 0 ? o.jobs
                          : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return req;
}

// What the run gives on standard output: the diffs or the changed files of a dry run, the
// processed standard input, the find results. False when they could not be written, said on
// standard error.
bool write_outputs(const Options& o, const RunResult& res, const RunContext& context,
                   const StdinFile* input, FindResultsOut& results_out, FindResults& results) {
  if (o.diff)
    print_diffs(res, stdout);
  else if (o.dry_run)
    for (const std::string& f : res.changed) std::printf("%s\n", f.c_str());
  if (input && !context.find_ran && res.status == RunStatus::Done &&
      !write_all(stdout, res.changed.empty() ? input->bytes() : res.outputs.front())) {
    const std::string why = system_reason(errno);
    say(format_message(tr("cannot write standard output: %s"), why.c_str()));
    return false;
  }
  if (context.find_ran) {
    std::string error;
    if (!results_out.finish(results, error)) {
      std::fprintf(stderr, "%s\n", shown_name(error).c_str());
      return false;
    }
  }
  return true;
}

// The exit status of a run that ended so; why it is not 0 goes to standard error.
int exit_status(const RunResult& res, const RunContext& context) {
  auto message = [](const MessageId& m) { std::fprintf(stderr, "%s\n", tr(m.english)); };
  switch (res.status) {
    case RunStatus::Done:
      return 0;
    case RunStatus::NoFiles:
      message(kMsgNoFiles);
      return 1;
    case RunStatus::BadCount:
      message(kMsgNotInteger);
      return 1;
    case RunStatus::Stopped:
      say(run_stopped_text(res.files_done, static_cast<size_t>(context.file_count),
                           Wording::Terminal));
      return 1;
    case RunStatus::Failed:
      std::fprintf(stderr, "%s\n", shown_name(res.error).c_str());
      return 1;
  }
  return 1;
}

int run(Options o) {
  const Recipe recipe = make_recipe(o);
  if (o.save_recipe) {
    save_recipe(recipe, *o.save_recipe);
    return 0;
  }
  if (o.files_from) add_files_from(o);
  if (o.paths.empty()) throw UsageError(tr("no PATH given"));
  const bool stream = std::find(o.paths.begin(), o.paths.end(), "-") != o.paths.end();
  check_run(o, recipe, stream);
  const MultiRows rows = read_multi_rows(o);
  std::optional<StdinFile> input;
  if (stream) read_standard_input(input);

  const SysSettings settings = read_sys_settings(IniFile(sys_ini_path()));
  RunRequest req = make_request(o, recipe, input ? &*input : nullptr, settings);
  std::unique_ptr<RunJournal> journal;
  if (!req.dry_run && !o.no_journal) journal = make_run_journal(recipe, settings);
  req.journal = journal.get();
  std::vector<FindMatch> matches;
  WorkerOperations main_ops = make_operations(recipe, rows, o.json ? &matches : nullptr);
  req.chain = main_ops.chain;
  req.make_operations = [&recipe, &rows] { return make_operations(recipe, rows, nullptr); };

  RunContext context;
  FindResults results;
  FindResultsOut results_out(o.results, input ? input->path() : std::string(),
                             o.json ? &matches : nullptr);
  CliHost host(!o.quiet && !stream && isatty(STDERR_FILENO), results_out);
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);
  RunResult res = RunDriver(context, results, host).run(std::move(req));
  host.clear_line();
  if (input) {
    // What the user sees for standard input: "-".
    res.error = replace_all(res.error, input->path(), "-");
    for (auto& s : res.skipped)
      if (s.entry == input->path()) s.entry = "-";
  }
  if (!write_outputs(o, res, context, input ? &*input : nullptr, results_out, results)) return 1;
  std::fflush(stdout);
  const int code = exit_status(res, context);
  print_summary(res, o.quiet || stream);
  if (journal && !journal->id().empty() && !o.quiet)
    say(format_message(trn("to undo this run: --undo %s (%d file kept in the journal)",
                           "to undo this run: --undo %s (%d files kept in the journal)",
                           static_cast<unsigned long>(journal->files())),
                       journal->id().c_str(), journal->files()));
  return code;
}

}  // namespace

int run_cli(int argc, char** argv) {
  // A full disk or a size limit must end a write with an error, not kill the program.
  std::signal(SIGXFSZ, SIG_IGN);
  // Results and file lists into a pipe or a file go in large writes, not a few lines each.
  if (!isatty(STDOUT_FILENO)) std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  std::vector<std::string> args(argv + 1, argv + argc);
  // Hidden modes for the build: the completion script and the manual's generated sections.
  if (args.size() == 2 && args[0] == "--print-completion" && args[1] == "bash") {
    std::fputs(completion_script().c_str(), stdout);
    return 0;
  }
  if (args.size() == 2 && args[0] == "--print-man" && (args[1] == "en" || args[1] == "zh")) {
    std::fputs(man_sections(args[1]).c_str(), stdout);
    return 0;
  }
  try {
    Options o = parse_args(args);
    if (o.help) {
      std::fputs(help_text().c_str(), stdout);
      return 0;
    }
    if (o.version) {
      std::printf("%s %s\n", kProgramName, LEXOQUILL_VERSION);
      return 0;
    }
    if (o.list_runs) return list_runs(stdout);
    if (o.undo) return undo(*o.undo, stdout, stderr);
    if (o.expand_template)
      return run_expand_template(o.expand_template->first, o.expand_template->second, stdout,
                                 stderr);
    return run(std::move(o));
  } catch (const UsageError& e) {
    return usage_error(e.what());
  } catch (const RecipeError& e) {
    return usage_error(e.what());
  } catch (const PathError& e) {
    say(shown_name(e.what()));
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", shown_name(e.what()).c_str());
    return 1;
  }
}

}  // namespace lq::cli
