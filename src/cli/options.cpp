/*
 * Turns the argument words into an Options value in one pass. A word that does not start with '-',
 * is "-" alone, or comes after "--" is a path, unless it is the first such word, no path came
 * before it, and it names a command. Each option word is wrapped in an OptionArg, which splits off
 * an inline value and moves the shared loop index when it takes the next word. The word is offered
 * to five groups of handlers in turn, and the first group that knows the name handles it. After
 * the loop the option combinations are checked, then any command is expanded into --op and leading
 * settings, which uses up its arguments from the front of the paths.
 */
#include "cli/options.h"

#include <algorithm>
#include <string_view>

#include "cli/verbs.h"
#include "core/batch/recipe.h"
#include "core/encoding/text_detect.h"
#include "core/scope/scope_settings.h"
#include "core/textsvc/messages.h"

namespace lq::cli {
namespace {

// Accepts only 1 to 9 ASCII digits, so the value stays below 10^9 and cannot overflow int: "064"
// gives 64, while "12a", "-1" and a 10-digit word fail and leave out untouched.
bool parse_number(std::string_view text, int& out) {
  if (text.empty() || text.size() > 9) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

// Splits at the first '=', so "A=b=c" gives name "A" and value "b=c". An empty value ("A=") is
// accepted, but a missing '=' or an empty name ("=x") is not.
Setting parse_setting(const std::string& option, const std::string& arg, bool from_file) {
  const size_t eq = arg.find('=');
  if (eq == std::string::npos || eq == 0)
    throw UsageError(format_message(
        from_file ? tr("%s needs NAME=FILE, got '%s'") : tr("%s needs NAME=VALUE, got '%s'"),
        option.c_str(), arg.c_str()));
  return {arg.substr(0, eq), arg.substr(eq + 1), from_file};
}

// Returned rather than thrown, so callers write `throw not_replace(...)`.
UsageError not_replace(const char* option) {
  return UsageError(format_message(tr("%s belongs to the replace command"), option));
}

// The replace command's own flags.
struct ReplaceFlags {
  bool regex = false, wildcards = false, groups = false;
  // Picks the first flag set, in the order -E, -w, -g, for the error message; nullptr means none
  // was given, which is how callers test for any.
  const char* first() const { return regex ? "-E" : wildcards ? "-w" : groups ? "-g" : nullptr; }
};

// The command's operation and controls, in the order --op and --set would give them, ahead
// of the --set options of the command line (which therefore win).
void expand_verb(Options& o, const Verb& verb, const ReplaceFlags& flags) {
  const std::string name(verb.name);
  // --op and a command both choose the operation, so giving both is an error whichever came first.
  if (o.op)
    throw UsageError(format_message(tr("'%s' chooses operation [%d]; --op cannot be given as well"),
                                    name.c_str(), verb.op));
  if (flags.first() && verb.name != "replace") throw not_replace(flags.first());
  if (flags.groups && !flags.regex)
    throw UsageError(tr("-g refers to groups of a regular expression: give -E as well"));
  // The command's arguments are its first paths: "replace a" has one path for OLD NEW, and the
  // message then shows " OLD NEW".
  if (o.paths.size() < verb.args.size()) {
    std::string usage;
    for (std::string_view a : verb.args) usage += " " + std::string(a);
    throw UsageError(format_message(tr("'%s' needs%s: lexoquill-batch %s%s [options] PATH..."),
                                    name.c_str(), usage.c_str(), name.c_str(), usage.c_str()));
  }
  o.op = std::to_string(verb.op);
  std::vector<Setting> settings;
  // Fixed controls come first, then argument k fills control k, then the replace flags' check
  // boxes.
  for (const VerbSetting& f : verb.fixed)
    settings.push_back({std::string(f.control), std::string(f.value), false});
  for (size_t k = 0; k < verb.args.size(); ++k)
    settings.push_back({std::string(verb.controls[k]), o.paths[k], verb.arg_is_file});
  if (flags.regex) settings.push_back({"CheckBox_th_r2", "1", false});
  if (flags.wildcards) settings.push_back({"CheckBox_th_r1", "1", false});
  if (flags.groups) settings.push_back({"CheckBox_th_groups", "1", false});
  // The words used as arguments leave the paths; what remains are the files.
  o.paths.erase(o.paths.begin(), o.paths.begin() + static_cast<std::ptrdiff_t>(verb.args.size()));
  settings.insert(settings.end(), o.settings.begin(), o.settings.end());
  o.settings = std::move(settings);
  o.verb = name;
}

// One option of the command line and its value: "--name value", "--name=value" or "-jN".
class OptionArg {
 public:
  // Holds references to the argument list and the caller's loop index: value() advances that
  // index, so the loop's ++i then skips the word used as the value.
  OptionArg(const std::vector<std::string>& args, size_t& at) : args_(args), at_(at) {
    name_ = args[at];
    // "--name=value" and "-jN" carry their value inside.
    if (name_.starts_with("--")) {
      // Splits at the first '=': "--set=A=b" gives name "--set" and value "A=b".
      if (size_t eq = name_.find('='); eq != std::string::npos) {
        inline_value_ = name_.substr(eq + 1);
        name_.resize(eq);
      }
    } else if (name_.size() > 2 && name_[1] == 'j') {
      // "-j8" becomes "-j" with value "8"; other joined short options such as "-rq" stay whole and
      // are reported unknown.
      inline_value_ = name_.substr(2);
      name_ = "-j";
    }
  }

  bool is(std::string_view name) const { return name_ == name; }
  bool is(std::string_view short_name, std::string_view long_name) const {
    return name_ == short_name || name_ == long_name;
  }
  const std::string& name() const { return name_; }
  const std::string& word() const { return args_[at_]; }

  // An inline value wins, even when it is empty ("--ext="); otherwise the next word is taken
  // whatever it looks like, so "--ext -r" uses "-r".
  std::string value() {
    if (inline_value_) return *inline_value_;
    if (at_ + 1 >= args_.size())
      throw UsageError(format_message(tr("%s needs a value"), name_.c_str()));
    return args_[++at_];
  }
  // The word after an option's value, for an option of two values.
  std::string second_value() {
    // An inline value is refused because the two values must be separate words:
    // "--expand-template=T P" is an error.
    if (inline_value_ || at_ + 1 >= args_.size())
      throw UsageError(format_message(tr("%s needs TEMPLATE_FILE and PARAMS_FILE"), name_.c_str()));
    return args_[++at_];
  }
  // Only ever sets true, so a repeated flag is harmless, while "--dry-run=1" is an error.
  void flag(bool& target) {
    if (inline_value_) throw UsageError(format_message(tr("%s takes no value"), name_.c_str()));
    target = true;
  }
  // A flag whose meaning the caller takes from its name.
  void flag() {
    // Used only to refuse an inline value.
    bool on = false;
    flag(on);
  }

 private:
  const std::vector<std::string>& args_;
  size_t& at_;
  std::string name_;
  std::optional<std::string> inline_value_;
};

// Which files: false when the option is none of these.
bool file_option(OptionArg& a, Options& o) {
  // Each group returns false without reading a value when the name is not its own, so the next
  // group sees the option untouched.
  if (a.is("-r", "--recursive"))
    a.flag(o.recursive);
  else if (a.is("--files-from"))
    o.files_from = a.value();
  else if (a.is("-0", "--null"))
    a.flag(o.null_separated);
  else if (a.is("--ext"))
    o.ext = a.value();
  else
    return false;
  return true;
}

// What to do with them: the scope, the operation and its controls, recipes.
bool operation_option(OptionArg& a, Options& o, ReplaceFlags& replace_flags) {
  if (a.is("--scope")) {
    const std::string v = a.value();
    int n;
    // "03" passes as 3; zero, a sign or a number above scope_mode::kCount is rejected.
    if (!parse_number(v, n) || n < 1 || n > scope_mode::kCount)
      throw UsageError(
          format_message(tr("--scope takes a mode from 1 to 15, got '%s'"), v.c_str()));
    o.scope = n;
  } else if (a.is("--op")) {
    // Kept as text and not checked here; a later --op replaces an earlier one.
    o.op = a.value();
  } else if (a.is("--set") || a.is("--set-file")) {
    // value() only moves the index, so name() and is() answer the same whichever argument is
    // evaluated first.
    o.settings.push_back(parse_setting(a.name(), a.value(), a.is("--set-file")));
  } else if (a.is("--raw-params")) {
    a.flag(o.raw_params);
  } else if (a.is("--multi")) {
    o.multi = a.value();
  } else if (a.is("--recipe")) {
    o.recipe = a.value();
  } else if (a.is("--save-recipe")) {
    o.save_recipe = a.value();
  } else if (a.is("-E")) {
    // The replace flags are only collected here and checked once all words are read, because they
    // may come before the command.
    a.flag(replace_flags.regex);
  } else if (a.is("-w")) {
    a.flag(replace_flags.wildcards);
  } else if (a.is("-g", "--groups")) {
    a.flag(replace_flags.groups);
  } else {
    return false;
  }
  return true;
}

// How the files' text is read and written, and how it is matched.
bool text_option(OptionArg& a, Options& o) {
  if (a.is("--case-sensitive") || a.is("--ignore-case") || a.is("-s") || a.is("-i")) {
    a.flag();
    // Each spelling overwrites the last, so the last one given wins.
    o.case_sensitive = a.is("--case-sensitive", "-s");
  } else if (a.is("--encoding")) {
    const std::string v = a.value();
    EncodingChoice choice;
    // The parsed choice only validates: the text as given is what is stored.
    if (!parse_encoding_choice(v, choice))
      throw UsageError(format_message(tr("--encoding takes %s, got '%s'"),
                                      encoding_choice_names().c_str(), v.c_str()));
    o.encoding = v;
  } else if (a.is("--eol")) {
    o.eol = a.value();
  } else if (a.is("--binary")) {
    a.flag(o.binary);
  } else {
    return false;
  }
  return true;
}

// The journal and what stands in for a run: listing runs, undoing one, a template.
bool journal_option(OptionArg& a, Options& o) {
  if (a.is("--no-journal")) {
    a.flag(o.no_journal);
  } else if (a.is("--list-runs")) {
    a.flag(o.list_runs);
  } else if (a.is("--undo-last")) {
    a.flag();
    // An empty id means "the last run"; --undo refuses an empty id, so "" can come only from here.
    o.undo = "";
  } else if (a.is("--undo")) {
    const std::string id = a.value();
    if (id.empty()) throw UsageError(tr("--undo needs a RUN_ID (see --list-runs)"));
    o.undo = id;
  } else if (a.is("--expand-template")) {
    // Read into its own variable so that the first value is taken before second_value(); in one
    // expression the order of the two calls would be unspecified.
    const std::string template_file = a.value();
    o.expand_template = std::make_pair(template_file, a.second_value());
  } else {
    return false;
  }
  return true;
}

int jobs_value(OptionArg& a) {
  const std::string v = a.value();
  int n;
  // 0, meaning one job per core, can only come from leaving the option out.
  if (!parse_number(v, n) || n < 1 || n > 256)
    throw UsageError(format_message(tr("%s takes a number of files from 1 to 256, got '%s'"),
                                    a.name().c_str(), v.c_str()));
  return n;
}

// How the run goes and what it tells.
bool running_option(OptionArg& a, Options& o) {
  if (a.is("--dry-run"))
    a.flag(o.dry_run);
  else if (a.is("--diff"))
    a.flag(o.diff);
  else if (a.is("--json"))
    a.flag(o.json);
  else if (a.is("--results"))
    o.results = a.value();
  else if (a.is("-j", "--jobs"))
    o.jobs = jobs_value(a);
  else if (a.is("-q", "--quiet"))
    a.flag(o.quiet);
  else if (a.is("-h", "--help"))
    a.flag(o.help);
  else if (a.is("--version"))
    a.flag(o.version);
  else
    return false;
  return true;
}

// Options that only mean something together.
void check_combinations(const Options& o) {
  // Runs before the command is expanded, so these errors are reported before the command's own.
  if (o.diff && !o.dry_run)
    throw UsageError(tr("--diff shows what --dry-run would change; give both"));
  if (o.null_separated && !o.files_from)
    throw UsageError(tr("-0 says how --files-from separates its paths; give both"));
  if (o.json && o.results) throw UsageError(tr("--json and --results: give one of them"));
}

}  // namespace

Options parse_args(const std::vector<std::string>& args) {
  Options o;
  bool options_end = false;
  ReplaceFlags replace_flags;
  // Options may stand before or after the command: the command is the first word that is
  // not an option, when it names one. A path named like a command follows "--" or is
  // written "./replace".
  const Verb* verb = nullptr;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (options_end || word.empty() || word[0] != '-' || word == "-") {
      // After "--" nothing is a command, and once a path is seen no later word is: "a.txt replace"
      // gives two paths. When find_verb answers nullptr, verb stays null and the word becomes a
      // path.
      if (!options_end && !verb && o.paths.empty() && (verb = find_verb(word))) continue;
      o.paths.push_back(word);
      continue;
    }
    if (word == "--") {
      options_end = true;
      continue;
    }
    OptionArg a(args, i);
    // An unknown option uses up no value, and the error shows the whole word as typed, such as
    // "--foo=1".
    if (!file_option(a, o) && !operation_option(a, o, replace_flags) && !text_option(a, o) &&
        !journal_option(a, o) && !running_option(a, o))
      throw UsageError(format_message(tr("unknown option '%s'"), a.word().c_str()));
  }
  check_combinations(o);
  if (verb)
    expand_verb(o, *verb, replace_flags);
  else if (replace_flags.first())
    throw not_replace(replace_flags.first());
  return o;
}

}  // namespace lq::cli
