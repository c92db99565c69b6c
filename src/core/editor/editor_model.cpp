/*
 * Turns keys, typed bytes and clipboard commands into row edits on doc_ and caret moves on
 * cursor_, and passes the client to both. Editing paths call record_undo before they change rows,
 * so the snapshot holds the selection as it was before, and most of them call notify_change so the
 * client hears of a possible change. Columns are 1-based byte positions: len_before turns one into
 * the count of bytes before it, and inserting at a caret past a row's end pads with blanks in
 * insert_text and insert_typed but not in paste. While wrap is on, edits work on the rows and
 * rows_from_logical then wraps the logical lines again.
 */
#include "core/editor/editor_model.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "core/editor/dbcs.h"

namespace lq {
namespace {

// Bytes of s from 1-based column col on, count of them at most; empty past the end.
std::string_view copy_cols(std::string_view s, int col, size_t count = std::string_view::npos) {
  // Columns below 1 read from the row's start; a column past the end gives an empty view instead
  // of reaching substr.
  if (col < 1) col = 1;
  size_t i = static_cast<size_t>(col - 1);
  if (i >= s.size()) return {};
  return s.substr(i, count);
}

// E.g. column 5 has 4 bytes before it; column 1 or less has none.
size_t len_before(int col) {
  return col > 1 ? static_cast<size_t>(col - 1) : 0;
}

// Word delimiters of select_word; every other byte, high bytes included, belongs to words.
bool is_word_delimiter(unsigned char b) {
  // Letters, digits, '_', '#', '$', '%', '&', '*', '@', '^', the apostrophe, other control bytes
  // and all bytes from 0x80 on are not delimiters.
  switch (b) {
    case 0:
    case 9:
    case 32:
    case '!':
    case '"':
    case '(':
    case ')':
    case '+':
    case ',':
    case '-':
    case '.':
    case '/':
    case ':':
    case ';':
    case '<':
    case '=':
    case '>':
    case '?':
    case '[':
    case '\\':
    case ']':
    case '`':
    case '{':
    case '|':
    case '}':
    case '~':
      return true;
    default:
      return false;
  }
}

int to_int(size_t n) {
  return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

}  // namespace

// The same pointer reaches document and cursor so their notices go to the widget too; null
// detaches all three.
void EditorModel::set_client(EditorClient* client) {
  client_ = client;
  doc_.set_client(client);
  cursor_.set_client(client);
}

// ---- The whole document ----

bool EditorModel::load_file(const std::string& path, EncodingChoice choice, LoadFailure* why) {
  // A failed load leaves the view as it was; a loaded file scrolls to the top left, keeping
  // caret_row and caret_col.
  if (!doc_.load_file(path, choice, why)) return false;
  cursor_.set_top_line(0);
  cursor_.set_h_offset(0);
  update_scrollbars();
  repaint();
  return true;
}

PageConversion EditorModel::convert_page(const CodePage& target) {
  // Converting to the page in use does nothing and answers a default PageConversion.
  if (&target == &doc_.page()) return {};
  RowStore converted;
  PageConversion found = doc_.convert_lines(target, converted);
  // The rows are converted into a separate store first, so a failed conversion records no undo
  // step and leaves the text as it was.
  if (!found.ok()) return found;

  record_undo();
  if (doc_.wrap_on()) {
    doc_.take_converted(target, std::move(converted));
    // The rows are cut anew: the caret goes to the start of its row.
    const int line = std::min(cursor_.current_index(), std::max(0, doc_.row_count() - 1));
    cursor_.set_sel_anchor(EditPos{1, line});
    cursor_.set_sel_end(EditPos{1, line});
    cursor_.move_caret_to(1, line);
  } else {
    // Where a position lands in its converted row: the bytes before it converted, and what
    // lies beyond the row's end as it was.
    const CodePage& from = doc_.page();
    // A column inside a character counts from that character's start; e.g. column 7 on a 4-byte
    // row, 2 past its end, lands 2 past the converted row's end.
    auto moved = [&](EditPos p) {
      if (p.line < 0 || p.line >= doc_.row_count()) return p;
      const std::string_view old_row = doc_.row_view(p.line);
      const std::string_view new_row = converted[static_cast<size_t>(p.line)];
      const size_t at = len_before(p.col);
      if (at >= old_row.size())
        return EditPos{to_int(new_row.size() + (at - old_row.size())) + 1, p.line};
      const int start = char_boundary(p.col, old_row, false, from);
      const std::string head = from.to_utf8(old_row.substr(0, len_before(start)));
      return EditPos{to_int(target.from_utf8(head).size()) + 1, p.line};
    };
    const EditPos anchor = moved(cursor_.sel_anchor());
    const EditPos end = moved(cursor_.sel_end());
    const EditPos caret = moved(cursor_.caret_pos());
    // The view's left edge is mapped like a position, so the caret's screen column is worked out
    // against the converted offset.
    const EditPos view = moved(EditPos{cursor_.h_offset() + 1, cursor_.current_index()});
    // Every position is mapped before this, while doc_ still holds the old rows and page.
    doc_.take_converted(target, std::move(converted));
    cursor_.set_sel_anchor(anchor);
    cursor_.set_sel_end(end);
    cursor_.set_h_offset(view.col - 1);
    cursor_.set_caret_col(caret.col - cursor_.h_offset());
  }
  update_scrollbars();
  repaint();
  notify_change();
  return found;
}

void EditorModel::set_wrap(bool on) {
  if (on == doc_.wrap_on()) return;
  doc_.set_wrap(on);
  cursor_.set_h_offset(0);
  repaint();
}

std::string EditorModel::in_own_page(const ClipboardText& clip) const {
  // A clipboard without a page is read in the program's code page; bytes already in the document's
  // page are taken as they are, others go through UTF-8.
  const CodePage& from = clip.page ? *clip.page : code_page();
  if (&from == &doc_.page()) return clip.bytes;
  return doc_.page().from_utf8(from.to_utf8(clip.bytes));
}

// ---- The current line ----

std::string EditorModel::current_line() const {
  return doc_.get_row(cursor_.current_index());
}

void EditorModel::set_current_line(std::string_view text) {
  const int k = cursor_.current_index();
  // A negative index writes nothing, yet the scroll bars are still updated.
  if (k >= 0) {
    if (k >= doc_.row_count()) {
      // Exactly the missing rows, the last of them holding the text.
      std::vector<std::string_view> add(static_cast<size_t>(k - doc_.row_count()) + 1);
      add.back() = text;
      doc_.edit_rows(doc_.rows().size(), 0, add);
    } else {
      doc_.put_row(k, text);
    }
  }
  update_scrollbars();
}

// ---- Selection and clipboard ----

std::string EditorModel::selected_text() {
  cursor_.normalize_selection();
  const EditPos s = cursor_.norm_start(), e = cursor_.norm_end();
  // No rows, or a start below the last row, gives empty text.
  if (doc_.rows().empty() || s.line >= doc_.row_count()) return {};
  if (s.line == e.line) {
    int n = e.col - s.col;
    return n > 0 ? std::string(copy_cols(doc_.row_view(s.line), s.col, static_cast<size_t>(n)))
                 : std::string();
  }
  if (e.line < s.line) return {};
  // Rows are joined with CR LF and the end column is capped at the last row's length: from (3,0)
  // to (2,2) gives row 0 from its third byte, all of row 1 and row 2's first byte.
  std::string out(copy_cols(doc_.row_view(s.line), s.col));
  for (int i = s.line + 1; i < e.line; ++i) {
    out.append("\r\n");
    out.append(doc_.row_view(i));
  }
  out.append("\r\n");
  const std::string_view last = doc_.row_view(e.line);
  out.append(last.substr(0, std::min(len_before(e.col), last.size())));
  return out;
}

void EditorModel::delete_selection() {
  // The change is reported first, even when nothing is selected.
  notify_change();
  cursor_.normalize_selection();
  const EditPos s = cursor_.norm_start(), e = cursor_.norm_end();
  // The caret goes to the selection's start with h_offset and top_line kept.
  cursor_.set_caret_col(s.col - cursor_.h_offset());
  cursor_.set_caret_row(s.line - cursor_.top_line());
  // Skips an empty selection, a start row that does not exist and a reversed range.
  if (!(s == e) && e.line >= s.line && s.line >= 0 && s.line < doc_.row_count()) {
    std::string_view head = doc_.row_view(s.line);
    std::string text(head.substr(0, std::min(len_before(s.col), head.size())));
    // Kept: the start row before s.col and the end row from e.col on; a start past the row's end
    // keeps the whole row, unpadded.
    text.append(copy_cols(doc_.row_view(e.line), e.col));
    // The start row keeps its own wrap marker: taking the end row's would join the logical
    // line to the one before it.
    if (e.line > s.line)
      doc_.edit_rows(static_cast<size_t>(s.line) + 1, static_cast<size_t>(e.line - s.line), {});
    doc_.put_row(s.line, text);
  }
  // The selection collapses onto the caret, now at the deleted range's start.
  cursor_.collapse_selection();
}

void EditorModel::select_word() {
  const std::string line = current_line();
  // An empty line changes neither selection nor caret.
  if (line.empty()) return;
  cursor_.collapse_selection();
  const int len = to_int(line.size());
  // A caret past the line's end starts from its last byte.
  const int p = std::min(cursor_.caret_abs_col(), len);
  auto byte = [&](int col) {
    return static_cast<unsigned char>(line[static_cast<size_t>(col - 1)]);
  };
  int i = p;
  while (i >= 1 && !is_word_delimiter(byte(i))) --i;
  int j = p;
  while (j <= len && !is_word_delimiter(byte(j))) ++j;
  // After the collapse both ends are on the caret's line.
  cursor_.set_sel_anchor(EditPos{i + 1, cursor_.sel_anchor().line});
  cursor_.set_sel_end(EditPos{j, cursor_.sel_end().line});
  // The caret ends after the word.
  cursor_.set_caret_col(j - cursor_.h_offset());
  if (client_) client_->word_selected();
  repaint();
}

void EditorModel::copy_selection() {
  // Clipboard failures are swallowed; without a clipboard nothing is copied.
  try {
    std::string text = selected_text();
    if (clipboard_) clipboard_->set_text(text, doc_.page());
  } catch (...) {
  }
}

void EditorModel::paste_clipboard() {
  // The undo step and the change notice come before the clipboard is read, so an empty or
  // unreadable clipboard still records one and reports a change.
  record_undo();
  notify_change();
  std::string clip;
  try {
    if (clipboard_) clip = in_own_page(clipboard_->text());
  } catch (...) {
    return;
  }
  if (clip.empty()) return;
  std::string line = current_line();
  // Past the line's end the clip is appended without padding; any CR LF it holds stays inside the
  // one row until resplit_rows.
  line.insert(std::min(len_before(cursor_.caret_abs_col()), line.size()), clip);
  set_current_line(line);
  doc_.resplit_rows();
  // The client may queue the re-wrap; without a client, or when it answers false, rows are wrapped
  // at once.
  if (doc_.wrap_on() && !(client_ && client_->rewrap_later())) doc_.rows_from_logical();
  repaint();
}

void EditorModel::paste_over() {
  // A selection is removed first; record_undo then runs here and again in paste_clipboard.
  if (cursor_.has_selection()) {
    record_undo();
    delete_selection();
  }
  paste_clipboard();
}

void EditorModel::copy_line() {
  // Columns 1 to one past the current line's end; anchor and end keep the lines they had.
  cursor_.set_sel_anchor(EditPos{1, cursor_.sel_anchor().line});
  cursor_.set_sel_end(EditPos{to_int(current_line().size()) + 1, cursor_.sel_end().line});
  copy_selection();
  repaint();
}

void EditorModel::cut_selection() {
  // Copies before deleting, so the clipboard gets the removed text.
  record_undo();
  copy_selection();
  delete_selection();
}

void EditorModel::insert_text(std::string_view text) {
  // Past the line's end the line is padded with blanks: caret column 8 on a 5-byte line appends 2,
  // so the text starts at column 8. The caret does not move.
  record_undo();
  std::string line = current_line();
  size_t at = len_before(cursor_.caret_abs_col());
  if (line.size() < at) line.append(at - line.size(), ' ');
  line.insert(at, text);
  set_current_line(line);
  repaint();
  if (client_) client_->take_focus();
}

// ---- History ----

void EditorModel::record_undo() {
  doc_.record_undo(cursor_.sel_anchor(), cursor_.sel_end());
}

void EditorModel::undo_step() {
  // Undo reports the change before the step; redo_step below does not call notify_change.
  notify_change();
  EditPos anchor = cursor_.sel_anchor(), end = cursor_.sel_end();
  // doc_ rewrites anchor and end with the positions of the step.
  doc_.undo_step(anchor, end);
  cursor_.set_sel_anchor(anchor);
  cursor_.set_sel_end(end);
}

void EditorModel::redo_step() {
  EditPos anchor = cursor_.sel_anchor(), end = cursor_.sel_end();
  doc_.redo_step(anchor, end);
  cursor_.set_sel_anchor(anchor);
  cursor_.set_sel_end(end);
}

void EditorModel::notify_change() {
  if (client_) client_->content_changed(*this);
}

// ---- Keys ----

bool EditorModel::key_down(EditKey key, bool shift, bool ctrl, const CaretView& view) {
  // Only an unconsumed key (Other, or Tab without a selection) raises notify_change here; handled
  // keys report for themselves.
  bool consumed = true;
  if (moves_caret(key)) {
    cursor_.move(key, shift, ctrl, view);
  } else if (key == EditKey::Delete) {
    delete_key();
  } else if (key == EditKey::Backspace) {
    backspace_key();
  } else if (key == EditKey::Enter) {
    enter_key();
  } else if (key == EditKey::Tab || key == EditKey::Backtab) {
    // Backtab, or Tab with shift, unindents.
    consumed = tab_key(key == EditKey::Backtab || shift);
  } else if (key == EditKey::Other) {
    consumed = false;
  } else {
    command(key);
  }
  if (!consumed && may_change_text(key)) notify_change();
  return consumed;
}

void EditorModel::command(EditKey key) {
  switch (key) {
    case EditKey::Paste:
      paste_over();
      break;
    case EditKey::Copy:
      copy_selection();
      break;
    case EditKey::Cut:
      cut_selection();
      break;
    case EditKey::SelectAll:
      cursor_.select_all();
      break;
    case EditKey::Undo:
      undo_step();
      break;
    case EditKey::Redo:
      redo_step();
      break;
    case EditKey::SelectWord:
      select_word();
      break;
    case EditKey::CopyLine:
      copy_line();
      break;
    default:
      break;
  }
}

void EditorModel::delete_key() {
  record_undo();
  if (cursor_.has_selection()) {
    delete_selection();
  } else {
    const int k = cursor_.current_index();
    std::string line = current_line();
    // The 1-based column is also the index of the byte after the caret's one, so p greater than
    // the size means the caret is at or past the line's end.
    const size_t p = static_cast<size_t>(cursor_.caret_abs_col());
    bool changed = false;
    if (p > line.size()) {
      // At the end the next row is joined on without padding; on the last row, or below it,
      // nothing changes.
      if (k >= 0 && k + 1 < doc_.row_count()) {
        line.append(doc_.row_view(k + 1));
        doc_.edit_rows(static_cast<size_t>(k) + 1, 1, {});
        changed = true;
      }
    } else {
      // The column char_boundary gives forward from p+1 bounds the erase, so a character of
      // several bytes goes whole.
      int end = char_boundary(static_cast<int>(p) + 1, line, true, doc_.page());
      line.erase(p - 1, static_cast<size_t>(end) - p);
      changed = true;
    }
    // With nothing to remove nothing is written, so a caret below the text adds no rows.
    if (changed) set_current_line(line);
  }
  repaint();
  notify_change();
}

void EditorModel::backspace_key() {
  record_undo();
  if (cursor_.has_selection())
    delete_selection();
  else
    backspace_at_caret();
  repaint();
  notify_change();
}

void EditorModel::backspace_at_caret() {
  const int k = cursor_.current_index();
  const int p = cursor_.caret_abs_col();
  if (p == 1) {
    if (k >= 1) {
      std::string prev = doc_.get_row(k - 1);
      const int col = to_int(prev.size()) + 1;
      if (k < doc_.row_count()) {
        prev.append(doc_.row_view(k));
        doc_.edit_rows(static_cast<size_t>(k), 1, {});
        doc_.put_row(k - 1, prev);
      }
      cursor_.move_caret_to(col, k - 1);
    }
    return;
  }
  std::string line = current_line();
  // More than one column past the end there is no byte before the caret.
  if (static_cast<size_t>(p - 1) > line.size()) {
    // Nothing stands before the caret: it only moves left.
    cursor_.move_caret_to(p - 1, k);
  } else {
    // The character before the caret is erased whole from its start, and the caret goes to that
    // start.
    const int from = char_boundary(p - 1, line, false, doc_.page());
    line.erase(static_cast<size_t>(from - 1), static_cast<size_t>(p - from));
    set_current_line(line);
    cursor_.move_caret_to(from, k);
  }
}

void EditorModel::enter_key() {
  record_undo();
  std::string line = current_line();
  line.insert(std::min(len_before(cursor_.caret_abs_col()), line.size()), "\r\n");
  set_current_line(line);
  doc_.resplit_rows();
  // The caret goes to column 1 of the next screen row, with horizontal scrolling reset.
  cursor_.set_caret_row(cursor_.caret_row() + 1);
  cursor_.set_caret_col(1);
  cursor_.set_h_offset(0);
  repaint();
  notify_change();
}

bool EditorModel::tab_key(bool shift) {
  // Without a selection the key is not consumed and key_down reports the change.
  if (!cursor_.has_selection()) return false;
  indent_selection(!shift);
  notify_change();
  return true;
}

void EditorModel::indent_selection(bool indent) {
  if (!cursor_.has_selection()) return;
  cursor_.normalize_selection();
  record_undo();
  const EditPos s = cursor_.norm_start(), e = cursor_.norm_end();
  // A failure midway is swallowed, leaving the rows already rewritten as they are.
  try {
    for (int r = std::max(s.line, 0); r <= e.line && r < doc_.row_count(); ++r) {
      std::string t = doc_.get_row(r);
      if (indent) {
        // The start row gets a blank at the selection's start column; every later row, and a
        // one-row selection, also at column 1, so one row gains two. The end row counts even when
        // e.col is 1.
        if (r == s.line) t.insert(std::min(len_before(s.col), t.size()), 1, ' ');
        if (r != s.line || r == e.line) t.insert(0, 1, ' ');
      } else {
        if (r == s.line) {
          size_t at = len_before(s.col);
          // Removing mirrors indenting, each blank only where one stands.
          if (s.col >= 1 && at < t.size() && t[at] == ' ') t.erase(at, 1);
        }
        if ((r != s.line || r == e.line) && !t.empty() && t[0] == ' ') t.erase(0, 1);
      }
      doc_.put_row(r, t);
    }
  } catch (...) {
  }
  repaint();
}

bool EditorModel::type_char(unsigned char ch, bool at_right_edge) {
  if (!doc_.wrap_on()) {
    const char c = static_cast<char>(ch);
    return type_chars(std::string_view(&c, 1), at_right_edge);
  }
  // While wrap is on a character is inserted whole, so the re-wrap never cuts it.
  pending_bytes_.push_back(static_cast<char>(ch));
  // Bytes gather in pending_bytes_ until they make a whole character of the page; until then
  // nothing is typed and false is returned.
  if (char_incomplete(pending_bytes_, doc_.page())) return false;
  const std::string ch_bytes = pending_bytes_;
  return type_chars(ch_bytes, at_right_edge);
}

bool EditorModel::type_chars(std::string_view ch, bool at_right_edge) {
  if (ch.empty()) return false;
  const auto last = static_cast<unsigned char>(ch.back());
  // A lone byte 8 or 13, or a TAB while text is selected, is not inserted: only repaint, focus and
  // the wrap fix-ups run and false is returned.
  const bool insert =
      !(ch.size() == 1 && (last == 8 || last == 13 || (last == 9 && cursor_.has_selection())));
  const int n = to_int(ch.size());
  int k = cursor_.current_index();
  std::string before;
  if (insert) {
    record_undo();
    try {
      // Typing replaces a non-empty selection; a failure there is swallowed and the typing goes
      // on.
      if (!selected_text().empty()) delete_selection();
    } catch (...) {
    }
    cursor_.collapse_selection();
    k = cursor_.current_index();
    // The row as it was, to see after the re-wrap whether text moved off it.
    if (doc_.wrap_on()) before = doc_.get_row(k);
    insert_typed(ch, at_right_edge);
  }
  repaint();
  if (client_) client_->take_focus();
  if (doc_.wrap_on()) {
    // Wrapping the logical lines of all rows again; only the changed ones need it.
    doc_.rows_from_logical();
    if (insert && at_right_edge) {
      const std::string now = doc_.get_row(k);
      const int after_typed = n + 1;
      if (now != before) {
        // A row that changed and did not shrink puts the caret at column 1, otherwise just after
        // the typed bytes: a 2-byte character gives column 3.
        cursor_.set_caret_col(now.size() >= before.size() ? 1 : after_typed);
      } else {
        cursor_.set_caret_col(after_typed);
      }
    }
    // On an empty line the caret goes to its end, which is column 1 (no scrolling in wrap).
    if (current_line().empty()) cursor_.set_caret_col(1);
  }
  // Cleared on every call, inserted or not.
  pending_bytes_.clear();
  return insert;
}

void EditorModel::insert_typed(std::string_view ch, bool at_right_edge) {
  std::string line = current_line();
  const size_t at = len_before(cursor_.caret_abs_col());
  // Padding with blanks up to the caret, as in insert_text.
  if (line.size() < at) line.append(at - line.size(), ' ');
  line.insert(at, ch);
  set_current_line(line);
  const int n = to_int(ch.size());
  if (doc_.wrap_on()) {
    // The re-wrap that follows puts the caret on the row the text went to.
    if (!at_right_edge)
      cursor_.set_caret_col(cursor_.caret_col() + n);
    else
      cursor_.set_caret_row(cursor_.caret_row() + 1);
  } else {
    cursor_.set_caret_col(cursor_.caret_col() + n);
    if (at_right_edge) {
      // Scrolls ten columns and moves the caret back as many, keeping it on its text column.
      cursor_.scroll_columns(10);
      repaint();
    }
  }
}

}  // namespace lq
