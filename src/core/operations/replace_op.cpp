/*
 * Applies the replace operation to text: line_step rewrites one piece in place, and
 * edit_text_lines rewrites a whole text line by line when edits_text_lines allows it. Both take
 * wildcard, regular-expression or plain mode from the snapshot document_step makes when a context
 * is set, and otherwise from the panel parameters. The multi-replace rows, when set, stand in for
 * the two edits, and set_text_page converts them to the file's code page. Compiled matchers are
 * cached by code page, caseless flag and pattern, and parsed group replacements by page and
 * replacement text. set_env drops the snapshot, so the panel is read again until document_step
 * runs.
 */
#include "core/operations/replace_op.h"

#include <algorithm>

#include "core/encoding/code_page.h"
#include "core/operations/catalogue.h"
#include "core/operations/panel_class_names.h"
#include "core/operations/text_match.h"

namespace lq {

// Only the first '=' splits, so "a=b=c" gives old "a" and new "b=c".
ReplaceRow parse_replace_row(std::string_view line) {
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return {std::string(line), {}};
  return {std::string(line.substr(0, eq)), std::string(line.substr(eq + 1))};
}

ReplaceOp::ReplaceOp()
    : Operation(PanelClassRegistry::instance().find(panel_class::kReplace)->params) {}

void ReplaceOp::line_step(std::string& text) {
  if (!enabled()) return;
  if (rows_) {
    // Rows run in order, each on the result of the one before, so a later row can match text an
    // earlier row inserted.
    for (const auto& row : page_rows_ ? *page_rows_ : *rows_)
      replace_in_place(text, row.old_text, row.new_text);
    return;
  }
  // With no context the snapshot is ignored even if present, and the edits are read from the
  // parameters for every line.
  if (document_ && env().context)
    replace_in_place(text, document_->search, document_->replacement);
  else
    replace_in_place(text, params().text("Edit_th1"), params().text("Edit_th2"));
}

void ReplaceOp::document_step(LineList&, const std::string&) {
  if (!env().context) return;
  document_ = DocumentParams{params().checked("CheckBox_th_r1"), params().checked("CheckBox_th_r2"),
                             params().checked("CheckBox_th_groups"), params().text("Edit_th1"),
                             params().text("Edit_th2")};
}

bool ReplaceOp::groups() const {
  return document_ && env().context ? document_->groups : params().checked("CheckBox_th_groups");
}

void ReplaceOp::check_before_run() {
  // Only regular-expression mode with group references is checked; when wildcards are checked they
  // take precedence in replace_in_place, so the group setting has no effect.
  if (!enabled() || !params().checked("CheckBox_th_groups") || params().checked("CheckBox_th_r1") ||
      !params().checked("CheckBox_th_r2"))
    return;
  // Checked as typed: how many groups a pattern has does not depend on the code page.
  auto check = [](std::string_view pattern, std::string_view replacement, const CodePage& page) {
    const RegexMatcher m(pattern, false, page);
    const GroupReplacement r = parse_group_replacement(replacement, page);
    // Building the matcher also throws RunError for a pattern that does not compile. For example,
    // replacement "$3" with pattern "(a)(b)" gives highest 3 against 2 groups and throws.
    if (r.highest > m.group_count()) throw missing_group_error(r, m.group_count());
  };
  if (rows_) {
    for (const ReplaceRow& row : *rows_) check(row.old_text, row.new_text, code_page());
  } else {
    // The edits are checked as Unicode text with the UTF-8 page, while the rows are checked in the
    // program's code page.
    check(params().unicode_text("Edit_th1"), params().unicode_text("Edit_th2"), utf8_code_page());
  }
}

const GroupReplacement& ReplaceOp::group_replacement(std::string_view replacement,
                                                     const RegexMatcher& m) {
  const CodePage* page = &text_page();
  // The replacement is parsed again only when the page or its text changes, but the group check
  // below runs on every call because m may be a different matcher.
  if (!parsed_ || parsed_->page != page || parsed_->replacement != replacement)
    parsed_ = Parsed{page, std::string(replacement), parse_group_replacement(replacement, *page)};
  if (parsed_->parsed.highest > m.group_count())
    throw missing_group_error(parsed_->parsed, m.group_count());
  return parsed_->parsed;
}

void ReplaceOp::set_env(const OperationEnv& env) {
  Operation::set_env(env);
  document_.reset();
}

void ReplaceOp::set_text_page(const CodePage* page) {
  Operation::set_text_page(page);
  // The converted rows are dropped on every page change and rebuilt only when the new page differs
  // from the program's, so otherwise line_step uses rows_ directly.
  page_rows_.reset();
  if (!rows_ || !page || page == &code_page()) return;
  // Rows are text of the program's code page; bytes that do not decode stay bytes.
  auto convert = [page](const std::string& s) {
    const std::string utf8 = code_page().to_utf8(s);
    std::string out, missing;
    // A U+FFFD after decoding marks bytes that did not decode; such a row, or one the file's page
    // cannot encode exactly, keeps its original bytes.
    if (utf8.find("\xEF\xBF\xBD") != std::string::npos ||
        !page->from_utf8_exact(utf8, out, missing))
      return s;
    return out;
  };
  page_rows_.emplace();
  for (const ReplaceRow& row : *rows_)
    page_rows_->push_back({convert(row.old_text), convert(row.new_text)});
}

bool ReplaceOp::edits_text_lines() const {
  if (!enabled() || rows_) return false;
  // A regular expression sees one line at a time anyway.
  if (params().checked("CheckBox_th_r1") || params().checked("CheckBox_th_r2")) return true;
  // Plain text is searched for in the whole text at once: a search that holds a line end
  // would reach into the next line, and one that folds needs the lines folded.
  const std::string& search = params().text("Edit_th1");
  // Returning false leaves the text to line_step, one piece at a time.
  if (search.find_first_of("\r\n") != std::string::npos) return false;
  // c | 0x20 folds ASCII case, so 'A' (0x41) is tested as 'a' (0x61); a caseless search holding
  // any ASCII letter falls back to line_step.
  return env().case_sensitive || std::none_of(search.begin(), search.end(), [](char c) {
           return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
         });
}

bool ReplaceOp::edit_text_lines(std::string_view text, std::string& out) {
  const bool of_document = document_ && env().context;
  const bool wildcards = of_document ? document_->wildcards : params().checked("CheckBox_th_r1");
  const bool regex = of_document ? document_->regex : params().checked("CheckBox_th_r2");
  const std::string& search = of_document ? document_->search : params().text("Edit_th1");
  const std::string& replacement = of_document ? document_->replacement : params().text("Edit_th2");
  const bool caseless = !env().case_sensitive;
  if (wildcards) {
    if (!wildcard_ || wildcard_->first != search)
      wildcard_.emplace(search, wildcard_to_regex(search));
    return matcher(wildcard_->second, caseless).replace_in_lines(text, replacement, out);
  }
  if (regex) {
    const RegexMatcher& m = matcher(search, caseless);
    if (groups()) return m.replace_in_lines(text, group_replacement(replacement, m), out);
    return m.replace_in_lines(text, replacement, out);
  }
  return replace_in_lines_aligned(text, search, replacement, text_page(), out);
}

std::string ReplaceOp::replace_one(std::string_view text, std::string_view search,
                                   std::string_view replacement) {
  // The input is copied first, so the caller's text stays as it is.
  std::string out(text);
  replace_in_place(out, search, replacement);
  return out;
}

void ReplaceOp::replace_in_place(std::string& text, std::string_view search,
                                 std::string_view replacement) {
  const bool case_sensitive = env().case_sensitive;
  const bool wildcards =
      document_ && env().context ? document_->wildcards : params().checked("CheckBox_th_r1");
  const bool regex =
      document_ && env().context ? document_->regex : params().checked("CheckBox_th_r2");
  if (wildcards) {
    if (!wildcard_ || wildcard_->first != search)
      wildcard_.emplace(std::string(search), wildcard_to_regex(search));
    // The translated pattern is kept in wildcard_ and rebuilt only when search changes; for
    // example, "a*.txt" becomes "a.*\.txt".
    matcher(wildcard_->second, !case_sensitive).replace_all_in_place(text, scratch_, replacement);
  } else if (regex) {
    const RegexMatcher& m = matcher(search, !case_sensitive);
    if (groups())
      m.replace_all_in_place(text, scratch_, group_replacement(replacement, m));
    else
      m.replace_all_in_place(text, scratch_, replacement);
  } else
    replace_all_aligned_in_place(text, scratch_, search, replacement, case_sensitive, text_page());
}

const RegexMatcher& ReplaceOp::matcher(std::string_view pattern, bool caseless) {
  const CodePage& page = text_page();
  // The same pattern line after line: no lookup (the map's entries never move).
  if (last_ && last_->page == &page && last_->caseless == caseless && last_->pattern == pattern)
    return *last_->matcher;
  auto key = std::make_tuple(&page, caseless, std::string(pattern));
  auto it = compiled_.find(key);
  if (it != compiled_.end()) {
    last_ = Last{&page, caseless, std::string(pattern), it->second.get()};
    return *it->second;
  }
  last_.reset();
  // At 1024 entries the whole cache is emptied before the new matcher is added; last_ was reset
  // just above, so it never points into cleared entries.
  if (compiled_.size() >= 1024) compiled_.clear();
  auto compiled = std::make_unique<RegexMatcher>(std::get<2>(key), caseless, page);
  // The key is moved into the map only after the matcher has been built from its pattern copy.
  const RegexMatcher& made = *compiled_.emplace(std::move(key), std::move(compiled)).first->second;
  last_ = Last{&page, caseless, std::string(pattern), &made};
  return made;
}

std::unique_ptr<Operation> make_replace_op() {
  return std::make_unique<ReplaceOp>();
}

}  // namespace lq
