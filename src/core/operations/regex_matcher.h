// A compiled regular expression over text of a code page (Perl syntax, "." matches every
// character including CR and LF, "^" and "$" only at the ends of the text), with
// replace-all that inserts the replacement literally or with its group references filled in.
//
// Pattern and text are seen as characters: both are turned into the code page's matching
// form (UTF-8, see CodePage::append_match_form) and matched in the engine's UTF mode, so
// ".", classes, "\W", quantifiers and caseless matching take whole characters, and a
// letter, "\" or "[" that is the second byte of a Chinese character is never seen on its
// own. Matches map back to the original bytes; text between matches is copied unchanged.
// "\w", "\d" and "\s" keep their ASCII meaning. A pattern that only takes digits, spaces
// and punctuation (see low_byte_pattern.h) finds the same matches on the text's own bytes,
// and is matched there (in GB18030 counting only matches that start between characters).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_error.h"

namespace lq {

class CodePage;

// A replacement that refers to the groups of each match, as written by the user: $0 and \0
// stand for the whole match, $1..$9, \1..\9 and ${12} for a group, $$ and \$ for a dollar
// and two backslashes for one; every other character stands for itself, a $ or \ before
// anything else too. A group that took no part in a match inserts nothing.
struct GroupReplacement {
  struct Piece {
    std::string text;  // bytes taken as they are, when group is -1
    int group = -1;
  };
  std::vector<Piece> pieces;
  int highest = -1;             // the highest group referred to; -1 for none
  std::string highest_written;  // that reference as written: \3, ${12}
};

// Parses replacement, bytes of `page`, by its characters: a backslash or a digit that is
// part of a double-byte character is never taken for a reference.
GroupReplacement parse_group_replacement(std::string_view replacement, const CodePage& page);

// The error of a replacement that refers to a group the pattern lacks (it has `groups`).
RunError missing_group_error(const GroupReplacement& replacement, int groups);

class RegexMatcher {
 public:
  // The pattern is text in `page`, as is every text given to replace_all. Throws RunError
  // with the engine's message when the pattern does not compile.
  RegexMatcher(std::string_view pattern, bool caseless, const CodePage& page);
  ~RegexMatcher();
  RegexMatcher(const RegexMatcher&) = delete;
  RegexMatcher& operator=(const RegexMatcher&) = delete;

  // Every match, found left to right, replaced by `replacement` taken literally. Empty
  // matches are allowed and the scan then moves on, as in Perl. Throws RunError when a
  // match exceeds the engine's limits (a pattern that backtracks without end).
  std::string replace_all(std::string_view text, std::string_view replacement) const;
  // The same in place: `text` is only rewritten when something matched, through `scratch`
  // (whose buffer is kept for the next call). Answers whether it was.
  bool replace_all_in_place(std::string& text, std::string& scratch,
                            std::string_view replacement) const;

  // The same in each line of `text` on its own (lines end at LF, a CR before the LF
  // belonging to the end), line ends kept: appends the result to `out`; false, `out`
  // untouched, when nothing matched.
  bool replace_in_lines(std::string_view text, std::string_view replacement,
                        std::string& out) const;

  // The same three with the group references of `replacement` filled in from each match.
  // The caller makes sure the pattern has every group referred to (group_count).
  std::string replace_all(std::string_view text, const GroupReplacement& replacement) const;
  bool replace_all_in_place(std::string& text, std::string& scratch,
                            const GroupReplacement& replacement) const;
  bool replace_in_lines(std::string_view text, const GroupReplacement& replacement,
                        std::string& out) const;

  const std::string& pattern() const { return pattern_; }
  // How many capturing groups the pattern has.
  int group_count() const;

 private:
  struct Impl;
  class Starts;
  // What a match becomes: `literal`, or, with groups, the references filled in.
  struct Replacement {
    std::string_view literal;
    const GroupReplacement* groups = nullptr;
  };
  std::string replace_all(std::string_view text, Replacement replacement) const;
  bool replace_all_in_place(std::string& text, std::string& scratch, Replacement replacement) const;
  bool replace_in_lines(std::string_view text, Replacement replacement, std::string& out) const;
  // Appends `lead`, then `text` with every match replaced, to `out` when something
  // matched; false, `out` untouched, otherwise. `form` is the matching form of `text` (the
  // same bytes when text is ASCII or the pattern is matched on bytes); `starts` saves
  // searches that cannot succeed.
  bool append_replaced(std::string_view text, std::string_view form, Replacement replacement,
                       std::string& out, std::string_view lead, Starts& starts) const;
  // `text` as it is matched: its matching form, held in the matcher until the next call,
  // or text itself when it is ASCII or the pattern is matched on bytes.
  std::string_view match_form(std::string_view text) const;
  std::string pattern_;
  const CodePage& page_;
  std::unique_ptr<Impl> impl_;
};

// The regular expression for a wildcard pattern: the ten characters $ ( ) + . [ \ ^ { |
// get a backslash, then "?" becomes "." and "*" becomes ".*". Nothing else changes.
std::string wildcard_to_regex(std::string_view wildcard);

}  // namespace lq
