// --help, the bash completion and both manual pages come from one option table: every
// option and command of the table is in each of them, and the parser knows each option.
#include "cli/option_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/verbs.h"

namespace {

using lq::cli::Value;

// Puts a backslash before each '-', the way manual page source writes a printed hyphen, so
// "--null" is looked for as "\-\-null".
std::string roff(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '-') out += '\\';
    out += c;
  }
  return out;
}

TEST(OptionTable, EveryOptionAndCommandIsInEachGeneratedText) {
  const std::string help = lq::cli::help_text();
  const std::string completion = lq::cli::completion_script();
  const std::string man_en = lq::cli::man_sections("en"), man_zh = lq::cli::man_sections("zh");
  // The completion offers options, and commands as the first word that is no option, from
  // word lists.
  auto word_list = [&completion](std::string_view after) {
    // Takes the first "compgen -W '" after the marker line; 12 is the length of "compgen -W '", so
    // begin is the first word of the list and end its closing quote. If the marker or the list is
    // missing, at is npos and the list is empty, so every lookup in it fails.
    const size_t at = completion.find("compgen -W '", completion.find(after));
    const size_t begin = at + 12, end = completion.find('\'', begin);
    return at == std::string::npos ? std::string()
                                   : " " + completion.substr(begin, end - begin) + " ";
  };
  const std::string offered = word_list("if [[ $cur == -* ]]");
  const std::string commands = word_list("if [[ $first ]]");
  for (const lq::cli::OptionDoc& o : lq::cli::option_docs()) {
    for (std::string_view name : o.names) {
      const std::string n(name);
      // --help shows a spelling either indented by two spaces or after a comma, as the second
      // spelling in "-n, --null".
      EXPECT_TRUE(help.find("  " + n) != std::string::npos ||
                  help.find(", " + n) != std::string::npos)
          << n;
      if (o.value == Value::Argument) continue;
      EXPECT_NE(offered.find(" " + n + " "), std::string::npos) << n;
      EXPECT_NE(man_en.find("\\fB" + roff(n) + "\\fR"), std::string::npos) << n;
      EXPECT_NE(man_zh.find("\\fB" + roff(n) + "\\fR"), std::string::npos) << n;
    }
    if (o.value != Value::Argument) {
      EXPECT_FALSE(o.man_en.empty()) << o.names.front();
      EXPECT_FALSE(o.man_zh.empty()) << o.names.front();
    }
  }
  for (const lq::cli::Verb& v : lq::cli::verbs()) {
    const std::string n(v.name);
    // In --help a command starts its own line, indented by two spaces and followed by a space.
    EXPECT_NE(help.find("\n  " + n + " "), std::string::npos) << n;
    EXPECT_NE(commands.find(" " + n + " "), std::string::npos) << n;
    EXPECT_NE(man_en.find(".B " + roff(n)), std::string::npos) << n;
    EXPECT_NE(man_zh.find(".B " + roff(n)), std::string::npos) << n;
  }
}

// Every spelling in the table is one the parser takes.
TEST(OptionTable, TheParserKnowsEveryOption) {
  for (const lq::cli::OptionDoc& o : lq::cli::option_docs()) {
    if (o.value == Value::Argument) continue;
    for (std::string_view name : o.names) {
      std::vector<std::string> args;
      // -E and -w are only accepted with the replace command, and -g also needs -E, so these
      // spellings are tried inside a complete replace.
      if (name == "-E" || name == "-w") args = {"replace", "a", "b"};
      if (name == "-g" || name == "--groups") args = {"replace", "-E", "a", "b"};
      args.emplace_back(name);
      // An encoding option gets a real code page name; other options that take a value get "x=1"
      // if their argument's text holds '=', and "1" otherwise.
      if (o.value == Value::Encoding)
        args.emplace_back("big5");
      else if (!o.arg.empty())
        args.emplace_back(o.arg.find('=') != std::string_view::npos ? "x=1" : "1");
      // These options are each given the extra words they are tried with here, so that any refusal
      // comes from the spelling under test.
      if (name == "--expand-template") args.emplace_back("2");
      if (name == "--diff") args.emplace_back("--dry-run");
      if (name == "-0" || name == "--null") args.insert(args.end(), {"--files-from", "f"});
      args.emplace_back("a.txt");
      try {
        // Only a UsageError is reported, together with the spelling and the parser's message; any
        // other exception ends the test.
        lq::cli::parse_args(args);
      } catch (const lq::cli::UsageError& e) {
        ADD_FAILURE() << name << ": " << e.what();
      }
    }
  }
}

}  // namespace
