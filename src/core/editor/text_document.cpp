#include "core/editor/text_document.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <utility>

#include "core/encoding/file_text.h"
#include "core/textsvc/file_services.h"

namespace lq {
namespace {

// The line ends of text as written by join_lines: its lines hold no CR or LF of their own.
std::vector<LineEnd> ends_of(std::string_view text) {
  std::vector<LineEnd> ends;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    if (!lf) {
      ends.push_back(LineEnd::None);
      break;
    }
    ends.push_back(lf > p && lf[-1] == '\r' ? LineEnd::CrLf : LineEnd::Lf);
    p = lf + 1;
  }
  return ends;
}

// Adds each of pieces to out unless seen already.
void add_once(std::vector<std::string_view> pieces, std::unordered_set<std::string>& seen,
              std::vector<std::string>& out) {
  for (std::string_view c : pieces)
    if (seen.emplace(c).second) out.emplace_back(c);
}

}  // namespace

// ---- Format ----

void TextDocument::set_page(const CodePage& page) {
  page_ = &page;
  format_changed();
}

std::string TextDocument::format_text() const {
  std::string text = page_->name();
  if (layout_.bom) text += " BOM";
  // The end join_lines gives new lines: the first line's, CR LF when it has none.
  const bool lf = !layout_.ends.empty() && layout_.ends.front() == LineEnd::Lf;
  text += lf ? " \u00B7 LF" : " \u00B7 CR LF";
  return text;
}

PageConversion TextDocument::convert_lines(const CodePage& target, RowStore& converted) {
  PageConversion found;
  const RowStore& lines = wrap_.on() ? logical_lines() : rows_;
  // Every line is checked before anything is kept.
  RowStore::Builder b;
  std::unordered_set<std::string> seen_bad, seen_missing;
  std::string utf8, out, missing;
  lines.for_each([&](std::string_view line) {
    utf8 = page_->to_utf8(line);
    if (page_->from_utf8(utf8) != line) {
      for (std::string_view c : page_->split_chars(line))
        if (page_->from_utf8(page_->to_utf8(c)) != c && seen_bad.emplace(c).second)
          found.undecodable.emplace_back(c);
      return;
    }
    if (!target.from_utf8_exact(utf8, out, missing)) {
      add_once(utf8_code_page().split_chars(missing), seen_missing, found.missing);
      return;
    }
    if (found.ok()) b.add(out);
  });
  if (found.ok()) converted = b.finish();
  return found;
}

void TextDocument::take_converted(const CodePage& target, RowStore converted) {
  page_ = &target;
  take_lines(std::move(converted));
  // UTF-16 is known by its mark when read again; UTF-8 keeps one it had; the others have none.
  if (target.file_form() != FileForm::Bytes)
    layout_.bom = true;
  else if (!target.holds_utf8())
    layout_.bom = false;
  format_changed();
}

// ---- Rows ----

std::string_view TextDocument::row_view(int i) const {
  if (i < 0 || i >= row_count()) return {};
  std::string_view r = rows_[static_cast<size_t>(i)];
  return wrap_.on() ? without_marker(r) : r;
}

void TextDocument::put_row(int i, std::string_view text) {
  if (i < 0 || i >= row_count()) return;
  const std::string_view old = rows_[static_cast<size_t>(i)];
  const std::string_view marker =
      wrap_.on() ? old.substr(0, old.size() - without_marker(old).size()) : std::string_view();
  if (marker.empty()) {
    edit_rows(static_cast<size_t>(i), 1, {&text, 1});
    return;
  }
  std::string r(marker);
  r.append(text);
  const std::string_view row = r;
  edit_rows(static_cast<size_t>(i), 1, {&row, 1});
}

void TextDocument::edit_rows(size_t first, size_t n, std::span<const std::string_view> rows) {
  if (first > rows_.size()) first = rows_.size();
  n = std::min(n, rows_.size() - first);
  rows_.replace(first, n, rows);
  wrap_.rows_edited(first, n, rows.size());
}

void TextDocument::assign_rows(RowStore rows) {
  rows_ = std::move(rows);
  wrap_.rows_replaced();
}

void TextDocument::take_lines(RowStore lines) {
  if (wrap_.on())
    wrap_.set_lines(std::move(lines), rows_, *page_);
  else
    assign_rows(std::move(lines));
}

void TextDocument::resplit_rows() {
  if (!rows_.has_breaks()) return;
  // A row split off in wrap mode starts a logical line of its own; giving it the first-row
  // marker keeps text of its own that happens to begin with "1:" from being read as one.
  RowStore::BreakSplit cut = rows_.split_breaks(wrap_.on() ? kFirstRowMarker : std::string_view());
  if (cut.first != RowStore::npos) {
    size_t n = cut.last - cut.first + 1;
    wrap_.rows_edited(cut.first, n, n + cut.added);
  }
}

// ---- Wrap ----

void TextDocument::set_wrap(bool on) {
  // Switching to the state already in force would drop a trailing empty line (on) or the
  // whole text (off); it changes nothing instead.
  if (on == wrap_.on()) return;
  if (on) {
    // The same as splitting get_all_text, without building the text.
    RowStore lines = rows_;
    lines.split_breaks();
    wrap_.turn_on();
    if (client_) client_->scroll_bars_changed(true);
    wrap_.set_lines(std::move(lines), rows_, *page_);
  } else {
    rows_ = wrap_.turn_off(rows_);
    if (client_) client_->scroll_bars_changed(false);
  }
}

void TextDocument::rewrap(int w) {
  wrap_.set_width(w);
  rows_from_logical();
}

// ---- Whole text, files ----

std::string TextDocument::get_all_text() {
  if (!wrap_.on()) return rows_.joined();
  std::string s = logical_lines().joined();
  if (!s.empty()) s.resize(s.size() - 2);
  return s;
}

void TextDocument::set_all_text(std::string_view text) {
  take_lines(RowStore::from_text(text));
}

bool TextDocument::load_file(const std::string& path, EncodingChoice choice, LoadFailure* why) {
  if (why) *why = LoadFailure::None;
  try {
    DetectedText found;
    std::vector<LineEnd> ends;
    // A UTF-16 file's text as held; its rows are cut from that, not from the file's bytes.
    std::string held;
    bool odd_utf16 = false;
    RowStore read = RowStore::read_file(path, &ends, [&](std::string_view bytes) {
      found = detect_code_page(bytes, choice);
      if (!found.page || !transcodes_file(*found.page)) return found.bom_len;
      odd_utf16 = !decode_file_text(*found.page, bytes, held);
      return size_t{0};
    });
    if (odd_utf16) {
      if (why) *why = LoadFailure::OddUtf16;
      return false;
    }
    const CodePage& page = found.page ? *found.page : code_page();
    if (transcodes_file(page)) {
      // The mark is U+FEFF's three bytes in the held text, kept like UTF-8's.
      const size_t mark = found.bom_len > 0 ? kUtf8Bom.size() : 0;
      read = RowStore::read_text(std::string_view(held).substr(mark), &ends);
      std::string().swap(held);
    }
    const CodePage* old_page = std::exchange(page_, &page);
    try {
      take_lines(std::move(read));
    } catch (...) {
      page_ = old_page;
      throw;
    }
    layout_.bom = found.bom_len > 0;
    layout_.ends = std::move(ends);
  } catch (...) {
    if (why) *why = LoadFailure::CannotRead;
    return false;
  }
  format_changed();
  return true;
}

LostAttributes TextDocument::save_file(const std::string& path) {
  const RowStore& lines = wrap_.on() ? logical_lines() : rows_;
  const std::string text = join_lines(lines.to_lines(), layout_, EolPolicy::Keep);
  LostAttributes lost;
  if (transcodes_file(*page_)) {
    std::string bytes;
    encode_file_text(*page_, text, bytes);
    lost = write_file_atomically(path, bytes);
  } else {
    lost = write_file_atomically(path, text);
  }
  std::vector<LineEnd> written =
      ends_of(std::string_view(text).substr(layout_.bom ? kUtf8Bom.size() : 0));
  if (written != layout_.ends) {
    layout_.ends = std::move(written);
    format_changed();
  }
  return lost;
}

// ---- History ----

UndoRecord TextDocument::state_now(EditPos anchor, EditPos end) const {
  UndoRecord r;
  r.anchor = anchor;
  r.end = end;
  r.rows = rows_;
  r.page = page_;
  r.bom = layout_.bom;
  return r;
}

void TextDocument::record_undo(EditPos anchor, EditPos end) {
  for (int attempt = 0;; ++attempt) {
    try {
      UndoRecord r = state_now(anchor, end);
      // The text itself is the newest record's next state until the text changes; what it
      // will hold apart from the text is charged when the next record comes.
      r.cost = r.rows.bytes_apart_from(rows_);
      // The previous record is charged now that its next state, this one, is known.
      if (!undo_history_.empty())
        undo_history_.set_newest_cost(undo_history_.newest().rows.bytes_apart_from(rows_));
      undo_history_.append(std::move(r));
      enforce_limits();
      return;
    } catch (...) {
      // Memory is short: the older half of the history goes, then one more try.
      const size_t n = undo_history_.size() + redo_history_.size();
      if (attempt == 0 && n > 0) {
        for (size_t k = redo_history_.size(); k > 0; --k) redo_history_.drop_oldest();
        for (size_t k = undo_history_.size() / 2 + 1; k > 0 && !undo_history_.empty(); --k) {
          undo_history_.drop_oldest();
          undo_dropped_ = true;
        }
        continue;
      }
      history_trouble(HistoryTrouble::NotRecorded);
      return;
    }
  }
}

bool TextDocument::history_step(UndoHistory& from, UndoHistory& to, EditPos& anchor, EditPos& end) {
  if (from.empty()) return true;
  try {
    // Everything that may fail comes first, while the text and both lists are untouched.
    // The record held the rows joined into one text; reading it back splits that text, so
    // line breaks that were inside a row come back as row breaks.
    RowStore restored = from.newest().rows;
    if (restored.has_breaks())
      restored.split_breaks(wrap_.on() ? kFirstRowMarker : std::string_view());
    UndoRecord back = state_now(anchor, end);
    back.cost = back.rows.bytes_apart_from(restored);
    to.append(std::move(back));

    UndoRecord r = from.take_newest();
    anchor = r.anchor;
    end = r.end;
    assign_rows(std::move(restored));
    if (r.page && (r.page != page_ || r.bom != layout_.bom)) {
      page_ = r.page;
      layout_.bom = r.bom;
      format_changed();
    }
    enforce_limits();
    return true;
  } catch (...) {
    return false;
  }
}

void TextDocument::enforce_limits() noexcept {
  const size_t steps = std::max<size_t>(undo_limits_.steps, 1);
  while (undo_history_.size() > steps) {
    undo_history_.drop_oldest();
    undo_dropped_ = true;
  }
  while (redo_history_.size() > steps) redo_history_.drop_oldest();
  while (history_bytes() > undo_limits_.bytes) {
    if (undo_history_.size() > 1) {
      undo_history_.drop_oldest();
      undo_dropped_ = true;
    } else if (!redo_history_.empty()) {
      redo_history_.drop_oldest();
    } else {
      break;
    }
  }
}

void TextDocument::history_trouble(HistoryTrouble what) noexcept {
  // Telling may need memory too; when even that fails there is no one left to tell.
  try {
    if (client_) client_->history_trouble(what);
  } catch (...) {
  }
}

void TextDocument::set_undo_limits(const UndoLimits& limits) {
  undo_limits_ = limits;
  enforce_limits();
}

void TextDocument::undo_step(EditPos& anchor, EditPos& end) {
  if (undo_history_.empty()) {
    if (undo_dropped_) history_trouble(HistoryTrouble::LimitReached);
    return;
  }
  if (!history_step(undo_history_, redo_history_, anchor, end))
    history_trouble(HistoryTrouble::StepFailed);
}

void TextDocument::redo_step(EditPos& anchor, EditPos& end) {
  if (!history_step(redo_history_, undo_history_, anchor, end))
    history_trouble(HistoryTrouble::StepFailed);
}

void TextDocument::clear_history() {
  undo_history_.clear();
  redo_history_.clear();
  undo_dropped_ = false;
}

}  // namespace lq
