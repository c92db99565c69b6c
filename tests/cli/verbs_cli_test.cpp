// Every command against the --op/--set form it stands for: the same files, the same
// output, the same saved recipe.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "cli/verbs.h"

namespace {

namespace fs = std::filesystem;

using lq::cli_test::Outcome;
using lq::cli_test::read_file;
using lq::cli_test::write_file;

// Every file of a directory with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  // Keys are paths relative to dir, so runs in the same directory compare by name and bytes alone,
  // and std::map's order makes the comparison independent of the order the directory is walked in.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = read_file(e.path());
  return files;
}

// Uses the fixture's p(), run() and root; every run below gets a working directory under root.
class Verbs : public lq::cli_test::CliTest {};

struct Row {
  std::vector<std::string> verb;     // the command and its arguments
  std::vector<std::string> op_form;  // the same as --op and --set
  std::string input;                 // f.txt before the run
};

const std::string kGbk = "\xD6\xD0\xB9\xFA\n";   // 中国
const std::string kBig5 = "\xA4\xA4\xB0\xEA\n";  // 中國
const std::string kUtf8 = "\xE4\xB8\xAD\xE5\x9C\x8B\n";

// Each command with the --op number and --set values it must equal. Every input is chosen so the
// operation visibly acts, and every command of verbs() needs a row, which the end of
// EveryCommandIsItsLongForm checks.
const Row kRows[] = {
    {{"prefix", ">"}, {"--op", "1", "--set", "Edit_leftadd1=>"}, "a\nb\n"},
    {{"suffix", "<"}, {"--op", "2", "--set", "Edit_rightadd1=<"}, "a\nb\n"},
    {{"pad", "5"}, {"--op", "3", "--set", "Edit_full1=5"}, "ab\n"},
    {{"replace", "a", "中"}, {"--op", "4", "--set", "Edit_th1=a", "--set", "Edit_th2=中"}, "abA\n"},
    {{"replace", "-E", "a+", "x"},
     {"--op", "4", "--set", "Edit_th1=a+", "--set", "Edit_th2=x", "--set", "CheckBox_th_r2=1"},
     "aab\n"},
    {{"replace", "-E", "-g", "(a)(b)", "$2\\1"},
     {"--op", "4", "--set", "Edit_th1=(a)(b)", "--set", "Edit_th2=$2\\1", "--set",
      "CheckBox_th_r2=1", "--set", "CheckBox_th_groups=1"},
     "abc\n"},
    {{"replace", "-w", "a*c", "x"},
     {"--op", "4", "--set", "Edit_th1=a*c", "--set", "Edit_th2=x", "--set", "CheckBox_th_r1=1"},
     "abcd\n"},
    {{"replace", "-i", "A", "x"},
     {"--op", "4", "--set", "Edit_th1=A", "--set", "Edit_th2=x", "--ignore-case"},
     "abA\n"},
    {{"replace", "-s", "A", "x"},
     {"--op", "4", "--set", "Edit_th1=A", "--set", "Edit_th2=x", "--case-sensitive"},
     "abA\n"},
    {{"save-as", ".part"}, {"--op", "5", "--set", "Edit_saveas1=.part"}, "a\n"},
    {{"find", "o"}, {"--op", "6", "--set", "Edit_find1=o"}, "foo\nbar\n"},
    {{"gb2big5"}, {"--op", "7"}, kGbk},
    {{"big52gb"}, {"--op", "8"}, kBig5},
    {{"lower"}, {"--op", "9"}, "AbC\n"},
    {{"upper"}, {"--op", "10"}, "AbC\n"},
    {{"delete-blank"}, {"--op", "11"}, "a\n\nb\n"},
    {{"delete"}, {"--op", "12"}, "abc\n"},
    {{"clean-web"},
     {"--op", "13"},
     "a\xE3\x80\x80"
     "b\n"},
    {{"base64-decode"}, {"--op", "14"}, "aGVsbG8=\n"},
    {{"base64"}, {"--op", "15"}, "hello\n"},
    {{"join"}, {"--op", "16"}, "a\nb\nc\n"},
    {{"add", "5"}, {"--op", "18", "--set", "Edit_add1=5"}, "1\n"},
    {{"subtract", "2"}, {"--op", "19", "--set", "Edit_dec1=2"}, "10\n"},
    {{"t2s"}, {"--op", "20"}, kUtf8},
    {{"s2t"}, {"--op", "21"}, "\xE4\xB8\xAD\xE5\x9B\xBD\n"},
    {{"dedupe"}, {"--op", "22"}, "a\na\nb\n"},
    {{"transpose", ","}, {"--op", "23", "--set", "Edit_row_to_col1=,"}, "a,b\nc,d\n"},
    {{"split-file", "1", "p%d.txt"},
     {"--op", "24", "--set", "Edit_sp_file1=1", "--set", "Edit_sp_file2=p%d.txt"},
     "a\nb\n"},
    {{"md5"}, {"--op", "25"}, "a\n"},
    {{"to-gbk"}, {"--op", "26", "--set", "RadioButton_Unicode2=1"}, kUtf8},
    {{"to-utf8"}, {"--op", "26", "--set", "RadioButton_Unicode3=1"}, kGbk},
    {{"squeeze-blank", "1"}, {"--op", "27", "--set", "Edit_blank_line1=1"}, "a\n\n\n\nb\n"},
    {{"script", "../s.js"}, {"--op", "28", "--set-file", "txtScript=../s.js"}, "a\n"},
};

TEST_F(Verbs, EveryCommandIsItsLongForm) {
  // The script is written at root, one level above the working directory "w", which is why the
  // script row names it "../s.js".
  write_file(p("s.js"), "line.text = line.text + '!';");
  std::map<std::string, bool> covered;
  for (const Row& row : kRows) {
    const std::string name = row.verb.front();
    covered[name] = true;
    SCOPED_TRACE(name);
    const fs::path dir = p("w");
    // Deletes and recreates "w" before each form, so the second form starts from the same single
    // input file and nothing either form wrote next to it (a copy, split parts) leaks into the
    // other's snapshot.
    auto run_in_fresh_dir = [&](std::vector<std::string> args) {
      fs::remove_all(dir);
      fs::create_directory(dir);
      write_file(dir / "f.txt", row.input);
      // f.txt is relative, because run executes in dir.
      args.insert(args.end(), {"--no-journal", "-q", "f.txt"});
      Outcome r = run(args, dir);
      EXPECT_EQ(r.status, 0) << r.err;
      return std::make_pair(r.out, snapshot(dir));
    };
    const auto by_verb = run_in_fresh_dir(row.verb);
    const auto by_op = run_in_fresh_dir(row.op_form);
    EXPECT_EQ(by_verb, by_op);
    // Each row's fixture shows its operation at work: in the file, in files written next
    // to it, or on standard output.
    const std::map<std::string, std::string> before{{"f.txt", row.input}};
    // Each row must show an effect: the files differ from the lone input (for example a save-as
    // copy next to it) or something was printed, as find does.
    EXPECT_TRUE(by_verb.second != before || !by_verb.first.empty());

    std::vector<std::string> save_verb = row.verb, save_op = row.op_form;
    // "../" puts both recipes at root, outside the snapshot directory; the two are then compared
    // byte for byte.
    save_verb.insert(save_verb.end(), {"--save-recipe", "../verb.ini"});
    save_op.insert(save_op.end(), {"--save-recipe", "../op.ini"});
    EXPECT_EQ(run(save_verb, dir).status, 0);
    EXPECT_EQ(run(save_op, dir).status, 0);
    EXPECT_EQ(read_file(p("verb.ini")), read_file(p("op.ini")));
  }
  // Fails for each command that has no row, naming it.
  for (const lq::cli::Verb& v : lq::cli::verbs())
    EXPECT_TRUE(covered.count(std::string(v.name))) << v.name << " has no row";
}

TEST_F(Verbs, MisusedCommandsAreUsageErrors) {
  write_file(p("f.txt"), "abc\n");
  struct Case {
    std::vector<std::string> args;
    // A piece of the expected error message.
    std::string names;
  };
  const Case cases[] = {
      {{"replace", "a"}, "'replace' needs OLD NEW"},
      {{"replace", "a", "b", "--op", "6", "f.txt"}, "--op cannot be given"},
      {{"find", "-E", "a", "f.txt"}, "-E belongs to the replace command"},
      {{"-w", "f.txt"}, "-w belongs to the replace command"},
      {{"--groups", "upper", "f.txt"}, "-g belongs to the replace command"},
      {{"replace", "-g", "(a)", "$1", "f.txt"}, "give -E as well"},
  };
  for (const Case& c : cases) {
    Outcome r = run(c.args, root);
    // 2 is the exit status of a usage error.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
  }
  // None of the refused runs changed the file.
  EXPECT_EQ(read_file(p("f.txt")), "abc\n");
  // A command's text may start with "-" after "--"; --set after the command wins.
  Outcome r = run({"replace", "b", "x", "--set", "Edit_th2=y", "--no-journal", "f.txt"}, root);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(p("f.txt")), "ayc\n");
  // "--" ends the options, so "-" is prefix's text: "ayc" becomes "-ayc".
  r = run({"prefix", "--no-journal", "--", "-", "f.txt"}, root);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(p("f.txt")), "-ayc\n");
}

// Options before the command, between its arguments' end and the paths, or mixed: the same
// files and the same output.
TEST_F(Verbs, OptionsStandBeforeOrAfterTheCommand) {
  // The same words in four orders; -r walks the directory "notes".
  const std::vector<std::vector<std::string>> forms = {
      {"replace", "-E", "o+", "0", "-i", "--no-journal", "-r", "notes"},
      {"-E", "-i", "--no-journal", "-r", "replace", "o+", "0", "notes"},
      {"--no-journal", "replace", "-E", "-r", "o+", "-i", "0", "notes"},
      {"-r", "-E", "replace", "o+", "0", "--no-journal", "notes", "-i"},
  };
  // The outcome of the first form; each later form must equal it.
  std::optional<std::pair<std::string, std::map<std::string, std::string>>> first;
  for (const auto& args : forms) {
    SCOPED_TRACE(args.front());
    const fs::path dir = p("w");
    fs::remove_all(dir);
    write_file(dir / "notes/a.txt", "fOo\n");
    write_file(dir / "notes/sub/b.txt", "boOk\n");
    Outcome r = run(args, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    // Standard output and standard error are joined, so the forms must match on everything they
    // print.
    const auto got = std::make_pair(r.out + r.err, snapshot(dir));
    // Ignoring case, "oO" is one match of "o+", so "boOk" becomes "b0k"; this also shows -r
    // reached the subdirectory.
    EXPECT_EQ(got.second.at("notes/sub/b.txt"), "b0k\n");
    if (first)
      EXPECT_EQ(got, *first);
    else
      first = got;
  }
}

// A command's name is a command only as the first word that is no option; a file named like
// one is given after "--" or with its directory.
TEST_F(Verbs, FileNamedLikeACommand) {
  write_file(p("replace"), "abc\n");
  // As the first word that is no option, "replace" is the command, and with no OLD NEW the run is
  // refused and the file is left alone.
  Outcome r = run({"--no-journal", "replace"}, root);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("'replace' needs OLD NEW"), std::string::npos) << r.err;
  EXPECT_EQ(read_file(p("replace")), "abc\n");
  // After "--" the word is a path: operation 10 turns "abc" into "ABC".
  r = run({"--op", "10", "--no-journal", "--", "replace"}, root);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(p("replace")), "ABC\n");
  // "./replace" is not a command name, so it is taken as the path.
  r = run({"lower", "--no-journal", "./replace"}, root);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(p("replace")), "abc\n");
  // After the command, its name is an ordinary argument.
  r = run({"replace", "b", "replace", "--no-journal", "replace"}, root);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(p("replace")), "areplacec\n");
}

}  // namespace
