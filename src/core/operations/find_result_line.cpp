/*
 * Builds the find operation's result lines and reads them back. names() holds the five field names
 * converted from UTF-8 into the program's code page, and utf8_names() keeps them in UTF-8.
 * append_with writes a whole line from either set. FindResultLines::append gives the same text
 * plus an LF, reusing the parts that repeat from line to line. parse_find_result ends the file
 * name at the first following line and column pair, and falls back to parse_by_items when no such
 * pair is found.
 */
#include "core/operations/find_result_line.h"

#include <charconv>
#include <cstring>

#include "core/encoding/code_page.h"
#include "core/textsvc/str_helpers.h"

namespace lq {
namespace {

struct FieldNames {
  std::string file, line, column, query, content;
};

// The names are converted on the first call only; every later call returns the same object.
const FieldNames& names() {
  static const FieldNames n{code_page().from_utf8("文件名"), code_page().from_utf8("行"),
                            code_page().from_utf8("列"), code_page().from_utf8("查找内容"),
                            code_page().from_utf8("内容")};
  return n;
}

// substr clamps to the length of s, so a shorter s compares unequal instead of throwing.
bool starts_with(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// Reads "NAME=int" followed by ";" or the end, at `at`; on success `at` moves past it.
bool read_number_field(std::string_view s, size_t& at, std::string_view name, int& value) {
  std::string_view rest = s.substr(at);
  // An "=" must follow the name at once, so a longer field name that merely begins with this one
  // does not match.
  if (!starts_with(rest, name) || rest.size() <= name.size() || rest[name.size()] != '=')
    return false;
  rest.remove_prefix(name.size() + 1);
  size_t end = rest.find(';');
  // Everything up to the next ";" (or the end), trimmed, must parse as an integer, or the field is
  // rejected and `at` stays put.
  if (!parse_int(trim(rest.substr(0, end)), value)) return false;
  // For "NAME=12;..." with a 4-byte name at 0: rest is "12;...", end is 2, so at becomes 4+1+3 =
  // 8, just past the ";". Without a ";", at reaches the end of s.
  at += name.size() + 1 + (end == std::string_view::npos ? rest.size() : end + 1);
  return true;
}

// The plain reading: items split at every ";", the first of each name wins.
FindLocation parse_by_items(std::string_view s) {
  FindLocation loc;
  LineList items;
  split_str(s, items, ";");
  bool have_file = false, have_line = false, have_column = false;
  for (const auto& item : items) {
    size_t eq = item.find('=');
    // An item with no "=" is taken whole as a name with an empty value.
    std::string name = eq == std::string::npos ? item : item.substr(0, eq);
    std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
    if (!have_file && name == names().file) {
      loc.path = value;
      have_file = true;
    } else if (!have_line && name == names().line) {
      // A value that is not an integer reads as 0.
      loc.line = str_to_int_def(value, 0);
      have_line = true;
    } else if (!have_column && name == names().column) {
      loc.column = str_to_int_def(value, 0);
      have_column = true;
    }
  }
  return loc;
}

// An int32_t needs at most 11 characters with its sign, so the 16-byte buffer always holds it.
std::string_view decimal(char (&buf)[16], int32_t value) {
  return {buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, value).ptr - buf)};
}

void append_with(const FieldNames& n, std::string& out, std::string_view file_name,
                 int32_t line_index, int32_t column, std::string_view key, std::string_view piece);

}  // namespace

std::string format_find_result(std::string_view file_name, int32_t line_index, int32_t column,
                               std::string_view key, std::string_view piece) {
  std::string out;
  append_find_result(out, file_name, line_index, column, key, piece);
  return out;
}

void append_find_result(std::string& out, std::string_view file_name, int32_t line_index,
                        int32_t column, std::string_view key, std::string_view piece) {
  append_with(names(), out, file_name, line_index, column, key, piece);
}

namespace {

const FieldNames& utf8_names() {
  static const FieldNames n{"文件名", "行", "列", "查找内容", "内容"};
  return n;
}

}  // namespace

void append_find_result_utf8(std::string& out, std::string_view file_name, int32_t line_index,
                             int32_t column, std::string_view key, std::string_view piece) {
  append_with(utf8_names(), out, file_name, line_index, column, key, piece);
}

void FindResultLines::append(std::string& out, bool utf8, std::string_view file_name,
                             int32_t line_index, int32_t column, std::string_view key,
                             std::string_view piece) {
  const FieldNames& n = utf8 ? utf8_names() : names();
  // Cached parts are reused only if they were built from the same name set. Switching between
  // UTF-8 and code-page names rebuilds all three.
  const bool same_names = made_ && utf8 == utf8_;
  if (!same_names || file_name != file_) {
    file_.assign(file_name);
    head_ = n.file + "=" + file_ + ";" + n.line + "=";
  }
  if (!same_names || key != key_) {
    key_.assign(key);
    tail_ = ";" + n.query + "=" + key_ + ";" + n.content + "=";
  }
  // middle_ depends only on the names, not on the file or the query.
  if (!same_names) middle_ = ";" + n.column + "=";
  made_ = true;
  utf8_ = utf8;
  char line_buf[16], column_buf[16];
  const std::string_view line_text = decimal(line_buf, line_index);
  const std::string_view column_text = decimal(column_buf, column);
  const size_t from = out.size();
  // The whole line and its LF are sized at once. The parts are copied in order, and the LF goes
  // into the last byte after the loop.
  out.resize(from + head_.size() + line_text.size() + middle_.size() + column_text.size() +
             tail_.size() + piece.size() + 1);
  char* at = out.data() + from;
  for (std::string_view part : {std::string_view(head_), line_text, std::string_view(middle_),
                                column_text, std::string_view(tail_), piece}) {
    // An empty view may have a null data pointer, which memcpy must not be given.
    if (!part.empty()) std::memcpy(at, part.data(), part.size());
    at += part.size();
  }
  *at = '\n';
}

namespace {

// Adds no line end. FindResultLines::append writes its own LF.
void append_with(const FieldNames& n, std::string& out, std::string_view file_name,
                 int32_t line_index, int32_t column, std::string_view key, std::string_view piece) {
  // A run records one of these per occurrence: the line is sized once, then filled.
  char line_buf[16], column_buf[16];
  const std::string_view line_text = decimal(line_buf, line_index);
  const std::string_view column_text = decimal(column_buf, column);
  const size_t size = n.file.size() + file_name.size() + n.line.size() + line_text.size() +
                      n.column.size() + column_text.size() + n.query.size() + key.size() +
                      n.content.size() + piece.size() + 9;  // four ";", five "="
  const size_t from = out.size();
  out.resize(from + size);
  char* at = out.data() + from;
  auto put = [&at](std::string_view part) {
    if (!part.empty()) std::memcpy(at, part.data(), part.size());
    at += part.size();
  };
  auto field = [&](std::string_view name, std::string_view value) {
    put(name);
    *at++ = '=';
    put(value);
  };
  field(n.file, file_name);
  *at++ = ';';
  field(n.line, line_text);
  *at++ = ';';
  field(n.column, column_text);
  *at++ = ';';
  field(n.query, key);
  *at++ = ';';
  field(n.content, piece);
}

}  // namespace

FindLocation parse_find_result(std::string_view s) {
  const FieldNames& n = names();
  // Only a line that starts with the code-page file name and "=" gets the careful reading. Any
  // other line goes straight to parse_by_items.
  const std::string head = n.file + "=";
  if (starts_with(s, head)) {
    // Take the first ";行=N;列=N" after the name as the end of the name, so a ";" inside
    // the name does not cut it.
    for (size_t semi = s.find(';', head.size()); semi != std::string_view::npos;
         semi = s.find(';', semi + 1)) {
      // Each candidate ";" starts from a fresh location, so numbers read at a failed candidate do
      // not carry over.
      FindLocation loc;
      size_t at = semi + 1;
      if (read_number_field(s, at, n.line, loc.line) &&
          read_number_field(s, at, n.column, loc.column)) {
        // For a name "a;b.txt", the first ";" is followed by "b.txt", not the line field, and
        // fails. The next ";" is followed by both numbers, so the path is "a;b.txt".
        loc.path = std::string(s.substr(head.size(), semi - head.size()));
        return loc;
      }
    }
  }
  // Also reached when the head matches but no ";" is followed by both numbers, as in a line cut
  // short.
  return parse_by_items(s);
}

}  // namespace lq
