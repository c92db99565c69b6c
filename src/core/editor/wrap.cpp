#include "core/editor/wrap.h"

#include <algorithm>

#include "core/editor/dbcs.h"

namespace lq {
namespace {

bool continues(std::string_view row) {
  return row.substr(0, 2) == kNextRowMarker;
}

// Calls f(line) for each logical line of rows [first, last): a row that is no continuation
// row and the continuation rows after it, joined without their markers.
template <class F>
void for_each_line(const RowStore& rows, size_t first, size_t last, F&& f) {
  std::string line;
  bool open = false;
  rows.for_each(
      [&](std::string_view r) {
        const bool next = continues(r);
        if (next && open) {
          line.append(r.substr(2));
          return;
        }
        if (open) f(std::string_view(line));
        line.assign(without_marker(r));
        open = true;
      },
      first, last);
  if (open) f(std::string_view(line));
}

}  // namespace

size_t wrap_piece_len(std::string_view text, int w, const CodePage& page) {
  // A piece never ends inside a character; the character then starts the next row. Since a
  // row is at least 5 bytes wide and a character is shorter, every row makes progress.
  size_t n = static_cast<size_t>(w);
  if (n >= text.size()) return text.size();
  int end = char_boundary(w + 1, text, false, page) - 1;
  return end > 0 ? static_cast<size_t>(end) : n;
}

std::vector<std::string> split_row(std::string_view line, int w, const CodePage& page) {
  std::vector<std::string> rows;
  for_each_wrapped_row(line, w, page, [&](std::string_view marker, std::string_view piece) {
    std::string r(marker);
    r.append(piece);
    rows.push_back(std::move(r));
  });
  return rows;
}

// ---- LineWrap ----

RowStore LineWrap::turn_off(const RowStore& rows) {
  lines(rows);
  RowStore out = std::move(lines_);
  lines_ = RowStore();
  lines_stale_ = false;
  on_ = false;
  rows_replaced();
  return out;
}

const RowStore& LineWrap::lines(const RowStore& rows) {
  if (on_ && lines_stale_) lines_from_rows(rows);
  return lines_;
}

void LineWrap::set_lines(RowStore lines, RowStore& rows, const CodePage& page) {
  lines_ = std::move(lines);
  lines_stale_ = false;
  valid_ = false;
  wrap(rows, page);
}

void LineWrap::rows_edited(size_t first, size_t n, size_t m) {
  if (!on_) return;
  lines_stale_ = true;
  // The row before the change belongs to the range: its logical line may have lost rows.
  size_t lo = first > 0 ? first - 1 : 0;
  size_t hi = first + m;
  if (dirty_) {
    size_t old_hi = dirty_hi_ <= first       ? dirty_hi_
                    : dirty_hi_ >= first + n ? dirty_hi_ - n + m
                                             : hi;
    lo = std::min(lo, dirty_lo_);
    hi = std::max(hi, old_hi);
  }
  dirty_ = true;
  dirty_lo_ = lo;
  dirty_hi_ = hi;
}

void LineWrap::rows_replaced() {
  if (on_) lines_stale_ = true;
  valid_ = false;
  dirty_ = false;
}

void LineWrap::wrap(RowStore& rows, const CodePage& page) {
  if (!on_) return;  // the logical lines are empty and ignored while wrap is off
  if (valid_ && wrapped_width_ == width_) {
    rewrap_changed(rows, page);
    return;
  }
  lines(rows);
  RowStore::Builder b;
  const int w = width_;
  lines_.for_each([&](std::string_view line) {
    for_each_wrapped_row(line, w, page, [&](std::string_view marker, std::string_view piece) {
      b.add(marker, piece);
    });
  });
  rows = b.finish();
  lines_stale_ = false;
  valid_ = true;
  wrapped_width_ = w;
  dirty_ = false;
}

void LineWrap::rewrap_changed(RowStore& rows, const CodePage& page) {
  if (!dirty_) return;
  dirty_ = false;
  size_t lo = std::min(dirty_lo_, rows.size()), hi = std::min(dirty_hi_, rows.size());
  // Widen to whole logical lines: a logical line starts at every row that is not a
  // continuation row.
  while (lo > 0 && lo < rows.size() && continues(rows[lo])) --lo;
  while (hi < rows.size() && continues(rows[hi])) ++hi;
  if (lo >= hi) return;
  std::vector<std::string> wrapped;
  for_each_line(rows, lo, hi, [&](std::string_view line) {
    for (std::string& r : split_row(line, width_, page)) wrapped.push_back(std::move(r));
  });
  std::vector<std::string_view> views(wrapped.begin(), wrapped.end());
  rows.replace(lo, hi - lo, views);
  lines_stale_ = true;
}

void LineWrap::lines_from_rows(const RowStore& rows) {
  RowStore::Builder b;
  for_each_line(rows, 0, rows.size(), [&](std::string_view line) { b.add(line); });
  lines_ = b.finish();
  lines_stale_ = false;
}

}  // namespace lq
