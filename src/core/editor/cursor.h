// The caret, the scroll position and the selection of an editor on its document, and how the
// caret keys move them.
//
// Columns are 1-based byte positions in a row, lines 0-based row indexes. The caret sits at
// caret_row rows below top_line and caret_col columns right of h_offset; caret and selection
// may point beyond the end of a row or below the last row.
#pragma once

#include <functional>
#include <string_view>

#include "core/editor/edit_keys.h"
#include "core/editor/editor_client.h"
#include "core/editor/undo_history.h"

namespace lq {

class TextDocument;

// What moving the caret needs to know of the view that shows the text.
struct CaretView {
  int rows = 1;  // whole rows the view shows
  // Down scrolls instead of moving the caret while the caret row is below this one.
  int scroll_row = 0;
  // The screen caret stands within the scroll margin of the right edge.
  bool at_right_edge = false;
  // The scroll offset that shows the end of line at the right edge; h_offset as it is when
  // the line's end needs no scrolling.
  std::function<int(std::string_view line, int h_offset)> end_offset;
};

class Cursor {
 public:
  explicit Cursor(const TextDocument& doc) : doc_(doc) {}
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  // Told when the caret moves (caret_moved) and when the selection shown changes (repaint).
  void set_client(EditorClient* client) { client_ = client; }

  int top_line() const { return top_line_; }
  int caret_row() const { return caret_row_; }
  int caret_col() const { return caret_col_ < 1 ? 1 : caret_col_; }
  int h_offset() const { return h_offset_; }
  // The current line: the caret's row index.
  int current_index() const { return top_line_ + caret_row_; }
  // The caret's absolute column.
  int caret_abs_col() const { return caret_col() + h_offset_; }
  EditPos caret_pos() const { return EditPos{caret_abs_col(), current_index()}; }

  // Setters (the widget moves its screen caret on caret_moved).
  void set_caret_col(int col);  // below 1 becomes 1
  void set_caret_row(int row);
  void set_top_line(int n);  // never below 0
  void set_h_offset(int n);  // never below 0; always 0 while wrap is on
  // Puts the caret on line, at absolute column col, scrolling up or left when it lies
  // before the view.
  void move_caret_to(int col, int line);
  // Moves the caret off the middle of a character, one column forward or back.
  void fix_caret_dbcs(bool forward);
  // Scrolls the view n columns right and moves the screen caret n columns left, so that it
  // stays on its column of the text.
  void scroll_columns(int n);
  // While the mouse drags a selection onto the last of the rows shown or the first two,
  // the text scrolls a row that way. Answers whether it did.
  bool drag_scroll_rows(int rows);
  // A caret key: moves the caret and scrolls; with shift the selection follows the caret,
  // without it the selection collapses there.
  void move(EditKey key, bool shift, bool ctrl, const CaretView& view);

  // ---- Selection ----
  EditPos sel_anchor() const { return sel_anchor_; }
  EditPos sel_end() const { return sel_end_; }
  void set_sel_anchor(EditPos p) { sel_anchor_ = p; }
  void set_sel_end(EditPos p) { sel_end_ = p; }
  bool has_selection() const { return !(sel_anchor_ == sel_end_); }
  // The selection from its first to its last position, its end kept inside the text; set
  // by normalize_selection.
  EditPos norm_start() const { return norm_start_; }
  EditPos norm_end() const { return norm_end_; }
  void normalize_selection();
  // The selection becomes the caret position.
  void collapse_selection();
  // The selection's end goes to the caret.
  void extend_selection();
  void select_all();

 private:
  // Before and after a caret key: extend the selection with shift, else collapse it.
  void follow(bool shift);
  void step_left();
  void step_right(bool at_right_edge);
  void line_end(const CaretView& view);
  void repaint() {
    if (client_) client_->repaint();
  }

  const TextDocument& doc_;
  EditorClient* client_ = nullptr;
  int top_line_ = 0;
  int caret_row_ = 0;
  int caret_col_ = 1;
  int h_offset_ = 0;
  EditPos sel_anchor_, sel_end_, norm_start_, norm_end_;
};

}  // namespace lq
