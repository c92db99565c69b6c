/*
 * Keeps ten numbered marks as "path=top_line" strings and parses them back on request, and appends
 * and lists persistent bookmarks in a RecordTable that is loaded before each use.
 */
#include "core/editor/bookmarks.h"

#include "core/textsvc/record_table.h"
#include "core/textsvc/str_helpers.h"

namespace lq {

namespace {
constexpr const char* kFileField = "filename1";
}

void NumberMarks::set_mark(int digit, const std::string& path, int top_line) {
  // A digit outside 0 to 9 would index past the array, so it is ignored.
  if (digit < 0 || digit > 9) return;
  marks_[static_cast<size_t>(digit)] = path + "=" + std::to_string(top_line);
}

std::optional<NumberMark> NumberMarks::mark_at(int digit) const {
  if (digit < 0 || digit > 9) return std::nullopt;
  const std::string& value = marks_[static_cast<size_t>(digit)];
  if (is_blank(value)) return std::nullopt;
  // The row number never holds "=", a file name may: split at the last one.
  const size_t eq = value.rfind('=');
  NumberMark mark;
  mark.path = value.substr(0, eq);
  // "a=b.txt=12" gives path "a=b.txt" and row 12; with no "=" the whole value is the path and the
  // row 0, and a row that is no number reads as 0.
  mark.top_line = eq == std::string::npos ? 0 : str_to_int_def(value.substr(eq + 1), 0);
  return mark;
}

void add_bookmark(RecordTable& marks, const std::string& path) {
  if (is_blank(path)) return;
  // The stored records are loaded first so the new one is appended to them before all are saved.
  marks.load_records();
  marks.append_record();
  marks.set_field(kFileField, path);
  marks.save_records();
}

LineList bookmark_list(RecordTable& marks) {
  marks.load_records();
  LineList out;
  // Starts at the first record and reads the field of the current one before each step.
  marks.set_current(0);
  for (int i = 0; i < marks.record_count(); ++i) {
    out.push_back(marks.get_value(kFileField));
    marks.next_record();
  }
  return out;
}

}  // namespace lq
