/*
 * Keeps the caret as a screen position (caret_row below top_line, caret_col right of h_offset) and
 * turns caret keys into changes of those values and of the selection. Setting caret_col or
 * caret_row tells the client caret_moved, and collapsing, extending or selecting all asks it to
 * repaint. move runs follow before and after each key, so a shifted key extends the selection to
 * where the caret lands and an unshifted one collapses it there. Horizontal steps and line_end use
 * char_boundary on the document's code page to keep h_offset and the caret off the middle of a
 * character.
 */
#include "core/editor/cursor.h"

#include <climits>
#include <utility>

#include "core/editor/dbcs.h"
#include "core/editor/text_document.h"

namespace lq {
namespace {

// Sizes above INT_MAX become INT_MAX, so a huge row gives a large column rather than a negative
// one.
int to_int(size_t n) {
  return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

}  // namespace

// ---- Caret and scrolling ----

void Cursor::set_caret_col(int col) {
  // The column is clamped to at least 1, but set_caret_row below takes any value.
  caret_col_ = col < 1 ? 1 : col;
  if (client_) client_->caret_moved();
}

void Cursor::set_caret_row(int row) {
  caret_row_ = row;
  if (client_) client_->caret_moved();
}

void Cursor::set_top_line(int n) {
  top_line_ = n < 0 ? 0 : n;
}

void Cursor::set_h_offset(int n) {
  // While wrap is on, any n leaves the offset at 0.
  h_offset_ = (n < 0 || doc_.wrap_on()) ? 0 : n;
}

// Scrolls only toward the start: a line below the view leaves top_line and gives a caret_row past
// the shown rows. E.g. col 5 with h_offset 10 sets h_offset 4 and caret_col 1.
void Cursor::move_caret_to(int col, int line) {
  if (line < top_line_) set_top_line(line);
  set_caret_row(line - top_line_);
  if (col - h_offset_ < 1) set_h_offset(col - 1);
  set_caret_col(col - h_offset_);
}

void Cursor::scroll_columns(int n) {
  set_h_offset(h_offset_ + n);
  // E.g. h_offset 0, caret_col 50, n 10 gives h_offset 10 and caret_col 40, still absolute column
  // 50.
  set_caret_col(caret_col() - n);
}

bool Cursor::drag_scroll_rows(int rows) {
  bool scrolled = false;
  // Both tests run, and scrolling up stops at top_line 0 through set_top_line.
  if (caret_row_ >= rows) {
    set_top_line(top_line_ + 1);
    set_caret_row(rows);
    scrolled = true;
  }
  if (caret_row_ <= 1) {
    set_top_line(top_line_ - 1);
    scrolled = true;
  }
  return scrolled;
}

void Cursor::fix_caret_dbcs(bool forward) {
  const int col = caret_abs_col();
  const std::string_view row = doc_.row_view(current_index());
  // Acts only when the column falls inside a character: forward goes to the following boundary,
  // otherwise to the character's start.
  if (splits_char(col, row, doc_.page()))
    set_caret_col(char_boundary(col, row, forward, doc_.page()) - h_offset_);
}

// ---- Caret keys ----

void Cursor::follow(bool shift) {
  if (shift)
    extend_selection();
  else
    collapse_selection();
}

void Cursor::move(EditKey key, bool shift, bool ctrl, const CaretView& view) {
  follow(shift);
  switch (key) {
    case EditKey::Down:
      // Scrolling keeps caret_row, so the caret's line still advances by one.
      if (ctrl || caret_row_ > view.scroll_row)
        set_top_line(top_line_ + 1);
      else
        set_caret_row(caret_row_ + 1);
      break;
    case EditKey::Up:
      if (caret_row_ == 0 || ctrl) {
        if (top_line_ > 0) set_top_line(top_line_ - 1);
      } else {
        set_caret_row(caret_row_ - 1);
      }
      break;
    case EditKey::Left:
      step_left();
      break;
    case EditKey::Right:
      step_right(view.at_right_edge);
      break;
    case EditKey::PageDown:
      // PageDown and PageUp move top_line by rows-1, keeping one row in view, and keep caret_row;
      // PageUp stops at 0.
      set_top_line(top_line_ + view.rows - 1);
      break;
    case EditKey::PageUp:
      set_top_line(top_line_ - view.rows + 1);
      break;
    case EditKey::Home:
      set_h_offset(0);
      set_caret_col(1);
      if (ctrl) {
        set_top_line(0);
        set_caret_row(0);
      }
      break;
    case EditKey::End:
      line_end(view);
      if (ctrl) {
        // Fewer rows than the view give top_line 0 through the clamp.
        set_top_line(doc_.row_count() - view.rows);
        set_h_offset(0);
      }
      break;
    default:
      break;
  }
  follow(shift);
}

void Cursor::step_left() {
  if (caret_col() == 1 && h_offset_ > 0) {
    // At the left edge the view scrolls back ten columns, to a character's start.
    const int old = h_offset_;
    set_h_offset(old - 10);
    const std::string_view line = doc_.row_view(current_index());
    set_h_offset(char_boundary(h_offset_ + 1, line, false, doc_.page()) - 1);
    // The caret keeps its absolute column: e.g. h_offset 25, caret_col 1 (column 26) with the
    // offset scrolled back to 15 gives caret_col 11.
    set_caret_col(1 + old - h_offset_);
  } else if (caret_col() > 1) {
    set_caret_col(caret_col() - 1);
  }
  fix_caret_dbcs(false);
}

void Cursor::step_right(bool at_right_edge) {
  if (!at_right_edge) {
    set_caret_col(caret_col() + 1);
  } else {
    const int old = h_offset_;
    const std::string_view line = doc_.row_view(current_index());
    set_h_offset(old + 10);
    set_h_offset(char_boundary(h_offset_ + 1, line, false, doc_.page()) + 1);
    // The view never starts inside a character of more than two bytes.
    set_h_offset(char_boundary(h_offset_ + 1, line, true, doc_.page()) - 1);
    // caret_col shrinks by as much as the offset grew, so the caret keeps its absolute column
    // while the view moves right.
    set_caret_col(caret_col() + old - h_offset_);
  }
  fix_caret_dbcs(true);
}

void Cursor::line_end(const CaretView& view) {
  const std::string_view line = doc_.row_view(current_index());
  const int n = to_int(line.size());
  if (view.end_offset) set_h_offset(view.end_offset(line, h_offset_));
  // One past the row's last byte: e.g. a 30-byte row with h_offset 25 gives caret_col 6, column
  // 31.
  set_caret_col(n - h_offset_ + 1);
  const int old = h_offset_;
  set_h_offset(char_boundary(old + 1, line, false, doc_.page()) - 1);
  // After h_offset is pulled back to a character start, caret_col is raised to match, keeping the
  // absolute column.
  set_caret_col(caret_col() + old - h_offset_);
}

// ---- Selection ----

void Cursor::normalize_selection() {
  if (doc_.rows().empty()) {
    norm_start_ = norm_end_ = EditPos{1, 0};
    return;
  }
  EditPos s = sel_anchor_, e = sel_end_;
  if (e.line < s.line) {
    std::swap(s, e);
  } else if (e.line == s.line && e.col < s.col) {
    std::swap(s.col, e.col);
  }
  const int last = doc_.row_count() - 1;
  // An end below the last row is pulled to just past that row's end; the start is not clamped.
  if (e.line > last) e = EditPos{to_int(doc_.row_view(last).size()) + 1, last};
  norm_start_ = s;
  norm_end_ = e;
}

void Cursor::collapse_selection() {
  // All four positions become the caret, so norm_start and norm_end hold without
  // normalize_selection.
  sel_anchor_ = sel_end_ = norm_start_ = norm_end_ = caret_pos();
  repaint();
}

void Cursor::extend_selection() {
  sel_end_ = caret_pos();
  repaint();
}

void Cursor::select_all() {
  if (doc_.rows().empty()) return;
  const int last = doc_.row_count() - 1;
  sel_anchor_ = EditPos{1, 0};
  sel_end_ = EditPos{to_int(doc_.row_view(last).size()) + 1, last};
  repaint();
}

}  // namespace lq
