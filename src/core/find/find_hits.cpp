/*
 * Collects find results as a list of files, a list of occurrences and one block of searched texts.
 * Each occurrence points to its file by index and to its text by offset and length. add starts a
 * new file whenever the list entry changes, so the occurrences of one file must arrive together.
 * append merges a later batch by shifting those indexes and offsets. Result lines and character
 * columns are computed from the stored data when asked for.
 */
#include "core/find/find_hits.h"

#include <algorithm>

#include "core/encoding/code_page.h"
#include "core/operations/find_result_line.h"

namespace lq {

// Walks whole characters up to the byte before the column. For "a为b" in GBK (61 CE AA 62), column
// 3 ends inside 为 and gives 2, and column 4 gives 3. Column 6 lies past the four bytes and gives 3
// + 1 + 1 = 5.
int32_t char_column(std::string_view text, int32_t column, const CodePage& page) {
  const size_t target = column > 1 ? static_cast<size_t>(column - 1) : 0;
  const size_t end = std::min(target, text.size());
  size_t i = 0;
  int32_t chars = 0;
  while (i < end) {
    // Every page held is ASCII-compatible: a byte below 0x80 at a character start is one.
    i += static_cast<unsigned char>(text[i]) < 0x80 ? 1 : page.char_len_at(text, i);
    ++chars;
  }
  if (i > end) return chars;  // inside the last character walked
  return chars + 1 + static_cast<int32_t>(target - end);
}

void FindHits::add(int32_t list_index, std::string_view path, const CodePage& page,
                   std::string_view key, int32_t line, int32_t column, std::string_view text) {
  if (files_.empty() || files_.back().list_index != list_index || files_.back().path != path) {
    HitFile f;
    f.path = std::string(path);
    f.page = &page;
    f.key = std::string(key);
    f.list_index = list_index;
    f.first = static_cast<uint32_t>(hits_.size());
    files_.push_back(std::move(f));
  }
  HitFile& f = files_.back();
  const auto file = static_cast<uint32_t>(files_.size() - 1);
  Hit h;
  h.file = file;
  h.line = line;
  h.column = column;
  h.text_len = static_cast<uint32_t>(text.size());
  // The occurrences of one line share its text.
  if (!hits_.empty() && hits_.back().file == file && hits_.back().line == line &&
      this->text(hits_.back()) == text) {
    h.text = hits_.back().text;
  } else {
    h.text = texts_.size();
    texts_.append(text);
    texts_.push_back('\n');
  }
  hits_.push_back(h);
  ++f.count;
}

void FindHits::append(FindHits&& more) {
  if (more.hits_.empty()) return;
  if (hits_.empty()) {
    *this = std::move(more);
    // Clearing leaves `more` empty whatever state the move left it in.
    more.clear();
    return;
  }
  const uint64_t text_shift = texts_.size();
  const auto hit_shift = static_cast<uint32_t>(hits_.size());
  // The same entry on both sides (a file handed over in two parts) stays one file.
  const bool joins = files_.back().list_index == more.files_.front().list_index &&
                     files_.back().path == more.files_.front().path;
  // With three files here and a join, more's first file maps to index 2, the file already last,
  // and its second file to 3. The joined file keeps its own first, because more's hits follow
  // straight after it.
  const auto file_shift = static_cast<uint32_t>(files_.size() - (joins ? 1 : 0));
  for (size_t k = 0; k < more.files_.size(); ++k) {
    HitFile& f = more.files_[k];
    if (k == 0 && joins) {
      files_.back().count += f.count;
      continue;
    }
    f.first += hit_shift;
    files_.push_back(std::move(f));
  }
  hits_.reserve(hits_.size() + more.hits_.size());
  for (Hit h : more.hits_) {
    h.text += text_shift;
    h.file += file_shift;
    hits_.push_back(h);
  }
  texts_.append(more.texts_);
  more.clear();
}

void FindHits::clear() {
  files_.clear();
  hits_.clear();
  texts_.clear();
}

int32_t FindHits::char_column(const Hit& h) const {
  return lq::char_column(text(h), h.column, *file_of(h).page);
}

void FindHits::append_result_line(std::string& out, size_t i) const {
  const Hit& h = hits_[i];
  const HitFile& f = file_of(h);
  const CodePage& own = code_page();
  if (f.page == &own) {
    append_find_result(out, f.path, h.line, h.column, f.key, text(h));
    return;
  }
  // The stored lines are text of the program's code page, as the find operation writes them.
  std::string key, shown;
  append_converted(f.key, *f.page, own, key);
  append_converted(text(h), *f.page, own, shown);
  append_find_result(out, f.path, h.line, h.column, key, shown);
}

}  // namespace lq
