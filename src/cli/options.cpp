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

Setting parse_setting(const std::string& option, const std::string& arg, bool from_file) {
  const size_t eq = arg.find('=');
  if (eq == std::string::npos || eq == 0)
    throw UsageError(format_message(
        from_file ? tr("%s needs NAME=FILE, got '%s'") : tr("%s needs NAME=VALUE, got '%s'"),
        option.c_str(), arg.c_str()));
  return {arg.substr(0, eq), arg.substr(eq + 1), from_file};
}

UsageError not_replace(const char* option) {
  return UsageError(format_message(tr("%s belongs to the replace command"), option));
}

// The replace command's own flags.
struct ReplaceFlags {
  bool regex = false, wildcards = false, groups = false;
  const char* first() const { return regex ? "-E" : wildcards ? "-w" : groups ? "-g" : nullptr; }
};

// The command's operation and controls, in the order --op and --set would give them, ahead
// of the --set options of the command line (which therefore win).
void expand_verb(Options& o, const Verb& verb, const ReplaceFlags& flags) {
  const std::string name(verb.name);
  if (o.op)
    throw UsageError(format_message(tr("'%s' chooses operation [%d]; --op cannot be given as well"),
                                    name.c_str(), verb.op));
  if (flags.first() && verb.name != "replace") throw not_replace(flags.first());
  if (flags.groups && !flags.regex)
    throw UsageError(tr("-g refers to groups of a regular expression: give -E as well"));
  if (o.paths.size() < verb.args.size()) {
    std::string usage;
    for (std::string_view a : verb.args) usage += " " + std::string(a);
    throw UsageError(format_message(tr("'%s' needs%s: lexoquill-batch %s%s [options] PATH..."),
                                    name.c_str(), usage.c_str(), name.c_str(), usage.c_str()));
  }
  o.op = std::to_string(verb.op);
  std::vector<Setting> settings;
  for (const VerbSetting& f : verb.fixed)
    settings.push_back({std::string(f.control), std::string(f.value), false});
  for (size_t k = 0; k < verb.args.size(); ++k)
    settings.push_back({std::string(verb.controls[k]), o.paths[k], verb.arg_is_file});
  if (flags.regex) settings.push_back({"CheckBox_th_r2", "1", false});
  if (flags.wildcards) settings.push_back({"CheckBox_th_r1", "1", false});
  if (flags.groups) settings.push_back({"CheckBox_th_groups", "1", false});
  o.paths.erase(o.paths.begin(), o.paths.begin() + static_cast<std::ptrdiff_t>(verb.args.size()));
  settings.insert(settings.end(), o.settings.begin(), o.settings.end());
  o.settings = std::move(settings);
  o.verb = name;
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
    std::string arg = args[i];
    if (options_end || arg.empty() || arg[0] != '-' || arg == "-") {
      if (!options_end && !verb && o.paths.empty() && (verb = find_verb(arg))) continue;
      o.paths.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    // "--name=value" and "-jN" carry their value inside.
    std::optional<std::string> inline_value;
    if (arg.starts_with("--")) {
      if (size_t eq = arg.find('='); eq != std::string::npos) {
        inline_value = arg.substr(eq + 1);
        arg.resize(eq);
      }
    } else if (arg.size() > 2 && arg[1] == 'j') {
      inline_value = arg.substr(2);
      arg = "-j";
    }
    auto value = [&]() -> std::string {
      if (inline_value) return *inline_value;
      if (i + 1 >= args.size())
        throw UsageError(format_message(tr("%s needs a value"), arg.c_str()));
      return args[++i];
    };
    auto flag = [&](bool& target) {
      if (inline_value) throw UsageError(format_message(tr("%s takes no value"), arg.c_str()));
      target = true;
    };

    if (arg == "-r" || arg == "--recursive") {
      flag(o.recursive);
    } else if (arg == "--files-from") {
      o.files_from = value();
    } else if (arg == "-0" || arg == "--null") {
      flag(o.null_separated);
    } else if (arg == "--json") {
      flag(o.json);
    } else if (arg == "--ext") {
      o.ext = value();
    } else if (arg == "--scope") {
      const std::string v = value();
      int n;
      if (!parse_number(v, n) || n < 1 || n > scope_mode::kCount)
        throw UsageError(
            format_message(tr("--scope takes a mode from 1 to 15, got '%s'"), v.c_str()));
      o.scope = n;
    } else if (arg == "--op") {
      o.op = value();
    } else if (arg == "--set") {
      o.settings.push_back(parse_setting(arg, value(), false));
    } else if (arg == "--set-file") {
      o.settings.push_back(parse_setting(arg, value(), true));
    } else if (arg == "--raw-params") {
      flag(o.raw_params);
    } else if (arg == "--multi") {
      o.multi = value();
    } else if (arg == "--expand-template") {
      const std::string template_file = value();
      if (inline_value || i + 1 >= args.size())
        throw UsageError(format_message(tr("%s needs TEMPLATE_FILE and PARAMS_FILE"), arg.c_str()));
      o.expand_template = std::make_pair(template_file, args[++i]);
    } else if (arg == "--recipe") {
      o.recipe = value();
    } else if (arg == "--save-recipe") {
      o.save_recipe = value();
    } else if (arg == "--case-sensitive" || arg == "--ignore-case" || arg == "-s" || arg == "-i") {
      bool on = false;
      flag(on);
      o.case_sensitive = arg == "--case-sensitive" || arg == "-s";
    } else if (arg == "-E") {
      flag(replace_flags.regex);
    } else if (arg == "-w") {
      flag(replace_flags.wildcards);
    } else if (arg == "-g" || arg == "--groups") {
      flag(replace_flags.groups);
    } else if (arg == "--encoding") {
      const std::string v = value();
      EncodingChoice choice;
      if (!parse_encoding_choice(v, choice))
        throw UsageError(format_message(tr("--encoding takes %s, got '%s'"),
                                        encoding_choice_names().c_str(), v.c_str()));
      o.encoding = v;
    } else if (arg == "--eol") {
      o.eol = value();
    } else if (arg == "--binary") {
      flag(o.binary);
    } else if (arg == "--dry-run") {
      flag(o.dry_run);
    } else if (arg == "--diff") {
      flag(o.diff);
    } else if (arg == "--no-journal") {
      flag(o.no_journal);
    } else if (arg == "--list-runs") {
      flag(o.list_runs);
    } else if (arg == "--undo-last") {
      bool on = false;
      flag(on);
      o.undo = "";
    } else if (arg == "--undo") {
      const std::string id = value();
      if (id.empty()) throw UsageError(tr("--undo needs a RUN_ID (see --list-runs)"));
      o.undo = id;
    } else if (arg == "--results") {
      o.results = value();
    } else if (arg == "-j" || arg == "--jobs") {
      const std::string v = value();
      int n;
      if (!parse_number(v, n) || n < 1 || n > 256)
        throw UsageError(format_message(tr("%s takes a number of files from 1 to 256, got '%s'"),
                                        arg.c_str(), v.c_str()));
      o.jobs = n;
    } else if (arg == "-q" || arg == "--quiet") {
      flag(o.quiet);
    } else if (arg == "-h" || arg == "--help") {
      flag(o.help);
    } else if (arg == "--version") {
      flag(o.version);
    } else {
      throw UsageError(format_message(tr("unknown option '%s'"), args[i].c_str()));
    }
  }
  if (o.diff && !o.dry_run)
    throw UsageError(tr("--diff shows what --dry-run would change; give both"));
  if (o.null_separated && !o.files_from)
    throw UsageError(tr("-0 says how --files-from separates its paths; give both"));
  if (o.json && o.results) throw UsageError(tr("--json and --results: give one of them"));
  if (verb)
    expand_verb(o, *verb, replace_flags);
  else if (replace_flags.first())
    throw not_replace(replace_flags.first());
  return o;
}

}  // namespace lq::cli
