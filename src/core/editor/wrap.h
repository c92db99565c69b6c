// Automatic line wrap as a data transformation: a logical line becomes rows of at most W
// bytes, the first marked "0:" and every continuation "1:", never cutting a character.
// LineWrap keeps a document's wrapped rows and its logical lines in step.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/editor/row_store.h"

namespace lq {

class CodePage;

inline constexpr std::string_view kFirstRowMarker = "0:";
inline constexpr std::string_view kNextRowMarker = "1:";

// A row's text without its wrap marker; a row without one as it is.
inline std::string_view without_marker(std::string_view row) {
  const std::string_view m = row.substr(0, 2);
  return m == kFirstRowMarker || m == kNextRowMarker ? row.substr(2) : row;
}

// Calls emit(marker, piece) for each row of line wrapped at width w (in bytes), characters
// as the code page cuts them. Narrower than 5 bytes there is no wrapping at all. A line whose bytes
// exactly fill its last row is followed by an empty continuation row, and an empty line gives one
// empty first row.
template <class Emit>
void for_each_wrapped_row(std::string_view line, int w, const CodePage& page, Emit&& emit);

// The rows of line, markers included.
std::vector<std::string> split_row(std::string_view line, int w, const CodePage& page);

// Where the first piece of text at most w bytes long ends (a byte count), backed off so that
// it does not cut a character.
size_t wrap_piece_len(std::string_view text, int w, const CodePage& page);

// Wrap as a state of a document: while it is on, the rows are the logical lines wrapped at
// width() bytes, and this holds the lines. It notes which rows changed since they were last
// wrapped, so wrapping again touches only the lines that changed. While it is off the rows
// are the lines and it holds nothing.
class LineWrap {
 public:
  bool on() const { return on_; }
  // The wrap width W in bytes.
  int width() const { return width_; }
  void set_width(int w) { width_ = w; }

  // Wrap goes on; set_lines gives it the lines.
  void turn_on() { on_ = true; }
  // Wrap goes off; answers the lines, up to date with rows.
  RowStore turn_off(const RowStore& rows);
  // The logical lines, brought up to date with rows first; empty while wrap is off.
  const RowStore& lines(const RowStore& rows);
  // Replaces the logical lines and wraps them into rows.
  void set_lines(RowStore lines, RowStore& rows, const CodePage& page);
  // After n rows at first became m rows: noted for the next wrap.
  void rows_edited(size_t first, size_t n, size_t m);
  // After the rows were replaced wholesale: the next wrap starts from the logical lines.
  void rows_replaced();
  // Wraps the logical lines into rows again; while every row outside the changed ones is
  // what wrapping at the same width gave, only the changed lines are wrapped.
  void wrap(RowStore& rows, const CodePage& page);
  // Reads the logical lines back from the rows: each first row and its continuations.
  void lines_from_rows(const RowStore& rows);

 private:
  void rewrap_changed(RowStore& rows, const CodePage& page);

  bool on_ = false;
  int width_ = 0;
  RowStore lines_;
  bool lines_stale_ = false;
  // While valid_, every row outside [dirty_lo_, dirty_hi_) (and outside the logical lines
  // those rows belong to) is exactly what wrapping its logical line at wrapped_width_ gives,
  // so re-wrapping the changed lines gives what wrapping everything would.
  bool valid_ = false;
  int wrapped_width_ = 0;
  bool dirty_ = false;
  size_t dirty_lo_ = 0, dirty_hi_ = 0;
};

template <class Emit>
void for_each_wrapped_row(std::string_view line, int w, const CodePage& page, Emit&& emit) {
  if (w < 5) {
    emit(kFirstRowMarker, line);
    return;
  }
  std::string_view marker = kFirstRowMarker;
  size_t s = 0;
  while (line.size() - s >= static_cast<size_t>(w)) {
    size_t n = wrap_piece_len(line.substr(s), w, page);
    emit(marker, line.substr(s, n));
    marker = kNextRowMarker;
    s += n;
  }
  emit(marker, line.substr(s));
}

}  // namespace lq
