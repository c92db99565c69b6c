/*
 * Maps flat row numbers of a results tree to file rows and occurrence rows over FindHits, keeping
 * one Shown record per shown file (its file, kept count, offset into kept_ and the row of its file
 * row) plus the total rows_. update() takes in only files added since the last call, re-taking the
 * last file when its count grew; set_filter() and remove() rebuild every record through
 * take_files(0); opening or closing a file re-lays out the rows from that file on. The filter
 * matches a file's shown path or, per code page, its searched texts, which are folded once per
 * file into folded_ and kept across filter words. set_folders() must come before files are taken,
 * as each shown path is worked out only once.
 */
#include "core/find/hit_rows.h"

#include <algorithm>

#include "core/encoding/code_page.h"
#include "core/operations/text_match.h"
#include "core/textsvc/byte_find.h"
#include "core/textsvc/char_search.h"

namespace lq {
namespace {

bool has_capital(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

std::string lowered_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

}  // namespace

// best counts the bytes to cut, the separator included. Example: folder "/a/b" and path
// "/a/b/c.txt" give cut 5 and path[4] == '/', so "c.txt" is returned. "/a/bc/x" is not held, since
// path[4] is 'c'. Requiring path.size() > cut keeps the result non-empty, and cut > best lets the
// longest holding folder win.
std::string shown_path(std::string_view path, const std::vector<std::string>& folders) {
  size_t best = 0;
  for (const std::string& f : folders) {
    if (f.empty()) continue;
    const size_t cut = f.back() == '/' ? f.size() : f.size() + 1;
    if (cut > best && path.size() > cut && path.substr(0, f.size()) == f &&
        (f.back() == '/' || path[f.size()] == '/'))
      best = cut;
  }
  return std::string(path.substr(best));
}

void HitRows::reset() {
  shown_paths_.clear();
  open_.clear();
  open_new_ = true;
  shown_.clear();
  kept_.clear();
  removed_.clear();
  filtered_ = false;
  filter_.clear();
  rows_ = shown_hits_ = 0;
  files_taken_ = last_count_ = 0;
  words_.clear();
  fold_ = false;
  folded_.clear();
  folded_files_.clear();
  update();
}

void HitRows::update() {
  const std::vector<HitFile>& files = hits_.files();
  uint32_t from = files_taken_;
  // The last file taken in now has a different count than when it was taken. The bound on from
  // guards against files having shrunk without reset().
  if (from > 0 && from <= files.size() && files[from - 1].count != last_count_) {
    // The last file got more: it is taken in again. Its rows are the last ones, and its
    // texts are folded again with what came.
    --from;
    // Marking the file unfolded makes match_texts fold its texts again, the new ones included.
    if (from < folded_files_.size()) folded_files_[from] = 0;
    // A file left with no occurrences has no Shown record, so one is rolled back only when it is
    // the last record. rows_ returns to its file row, and kept_ is cut back to where its
    // occurrences started.
    if (!shown_.empty() && shown_.back().file == from) {
      const Shown& s = shown_.back();
      rows_ = s.row;
      shown_hits_ -= s.count;
      if (filtered_) kept_.resize(s.kept);
      shown_.pop_back();
    }
  }
  if (from < files.size()) take_files(from);
}

void HitRows::take_files(uint32_t from) {
  const std::vector<HitFile>& files = hits_.files();
  for (uint32_t f = from; f < files.size(); ++f) {
    // shown_paths_ and open_ only grow, so a file that is taken in again keeps its path and its
    // open state.
    if (f >= shown_paths_.size()) {
      shown_paths_.push_back(shown_path(files[f].path, folders_));
      open_.push_back(open_new_ ? 1 : 0);
    }
    const HitFile& file = files[f];
    uint32_t count = file.count;
    const uint64_t kept = kept_.size();
    if (filtered_) {
      // A path match keeps every occurrence of the file that was not removed. Otherwise each kept
      // occurrence must be found in the searched texts.
      if (path_matches(f)) {
        for (uint32_t k = file.first; k < file.first + file.count; ++k)
          if (keeps(k)) kept_.push_back(k);
      } else {
        match_texts(f, kept_);
      }
      count = static_cast<uint32_t>(kept_.size() - kept);
    }
    // Files with nothing left get no record and no rows.
    if (count == 0) continue;
    shown_.push_back({f, count, kept, rows_});
    // A file takes its file row, plus one row per occurrence while open.
    rows_ += 1 + (open_[f] ? count : 0);
    shown_hits_ += count;
  }
  files_taken_ = static_cast<uint32_t>(files.size());
  last_count_ = files.empty() ? 0 : files.back().count;
}

void HitRows::layout_from(size_t k) {
  // The first row follows from the record before. Example: a file row at 10, open with 3
  // occurrences, puts the next file row at 14.
  uint64_t row = k == 0 ? 0
                        : shown_[k - 1].row + 1 +
                              (is_open(static_cast<uint32_t>(k - 1)) ? shown_[k - 1].count : 0);
  for (; k < shown_.size(); ++k) {
    shown_[k].row = row;
    row += 1 + (open_[shown_[k].file] ? shown_[k].count : 0);
  }
  rows_ = row;
}

void HitRows::set_filter(std::string_view word) {
  filter_ = std::string(word);
  // Removals alone also turn on filtered_, because only kept_ can leave removed occurrences out.
  filtered_ = !filter_.empty() || !removed_.empty();
  // Folding applies only when the word has no ASCII capital. words_ is cleared because the encoded
  // word changes, but folded_ stays valid.
  fold_ = !filter_.empty() && !has_capital(filter_);
  words_.clear();
  shown_.clear();
  kept_.clear();
  rows_ = shown_hits_ = 0;
  take_files(0);
}

void HitRows::remove(const std::vector<Row>& rows) {
  if (rows.empty()) return;
  // Hits past removed_.size() count as kept by keeps(), so occurrences added later are not taken
  // out.
  removed_.resize(hits_.size(), 0);
  for (const Row& r : rows) {
    if (r.shown >= shown_.size()) continue;
    if (r.index == kFileRow) {
      // A file row removes exactly the occurrences it shows now, through hit() under the current
      // filter.
      for (uint32_t i = 0; i < shown_[r.shown].count; ++i) removed_[hit({r.shown, i})] = 1;
    } else if (static_cast<uint64_t>(r.index) < shown_[r.shown].count) {
      removed_[hit(r)] = 1;
    }
  }
  // Re-running the current filter rebuilds every record without the removed occurrences.
  set_filter(std::string(filter_));
}

HitRows::Row HitRows::at(uint64_t row) const {
  // The first record whose file row lies after row is found, and the one before it holds the row.
  // Example: file rows at 0 (open, 3 occurrences) and 4 give row 2 → {0, 1} and row 4 → {1,
  // kFileRow}. A row before any record gives the default Row.
  auto it = std::upper_bound(shown_.begin(), shown_.end(), row,
                             [](uint64_t r, const Shown& s) { return r < s.row; });
  if (it == shown_.begin()) return {};
  --it;
  return {static_cast<uint32_t>(it - shown_.begin()), static_cast<int64_t>(row - it->row) - 1};
}

uint64_t HitRows::row_of(Row r) const {
  // With index kFileRow (−1), the result is the file row itself.
  return shown_[r.shown].row + 1 + static_cast<uint64_t>(r.index);
}

uint32_t HitRows::hit(Row r) const {
  const Shown& s = shown_[r.shown];
  const auto i = static_cast<uint64_t>(r.index);
  // When filtered, occurrences are listed in kept_ from the record's offset; otherwise they are
  // the consecutive hits from file.first.
  return filtered_ ? kept_[s.kept + i] : hits_.files()[s.file].first + static_cast<uint32_t>(i);
}

void HitRows::set_open(uint32_t shown, bool open) {
  open_[shown_[shown].file] = open ? 1 : 0;
  // Only rows from this file on move, so the layout starts there.
  layout_from(shown);
}

void HitRows::set_all_open(bool open) {
  // open_new_ makes files that come later follow the same choice.
  open_new_ = open;
  std::fill(open_.begin(), open_.end(), open ? 1 : 0);
  layout_from(0);
}

std::optional<HitRows::Row> HitRows::step(std::optional<Row> from, bool forward) const {
  if (shown_.empty()) return std::nullopt;
  const auto n = static_cast<uint32_t>(shown_.size());
  // Without a usable start, the walk begins at the first occurrence or ends at the last one. Every
  // record has count ≥ 1, so count − 1 is a valid index.
  if (!from || from->shown >= n)
    return forward ? Row{0, 0} : Row{n - 1, static_cast<int64_t>(shown_[n - 1].count) - 1};
  const Row r = *from;
  if (forward) {
    if (r.index + 1 < static_cast<int64_t>(shown_[r.shown].count)) return Row{r.shown, r.index + 1};
    return Row{(r.shown + 1) % n, 0};
  }
  // A file row (index −1) stepping back goes to the last occurrence of the previous file, wrapping
  // round the ends by the modulo.
  if (r.index > 0) return Row{r.shown, r.index - 1};
  const uint32_t prev = (r.shown + n - 1) % n;
  return Row{prev, static_cast<int64_t>(shown_[prev].count) - 1};
}

bool HitRows::path_matches(uint32_t file) const {
  if (filter_.empty()) return true;
  const std::string& path = shown_paths_[file];
  if (!fold_) return path.find(filter_) != std::string::npos;
  // filter_ has no capitals when fold_ is set, so lowering the path makes the match ignore ASCII
  // case.
  return lowered_ascii(path).find(filter_) != std::string::npos;
}

void HitRows::match_texts(uint32_t f, std::vector<uint32_t>& out) {
  const HitFile& file = hits_.files()[f];
  const CodePage& page = *file.page;
  auto w =
      std::find_if(words_.begin(), words_.end(), [&](const Word& x) { return x.page == &page; });
  // The encoded word is cached per code page. It is unusable when it holds a line break, cannot be
  // written exactly in the page, or encodes to nothing.
  if (w == words_.end()) {
    Word word{&page, false, {}};
    std::string missing;
    // A line break is in no searched text.
    word.ok = filter_.find('\n') == std::string::npos &&
              page.from_utf8_exact(filter_, word.bytes, missing) && !word.bytes.empty();
    if (fold_) word.bytes = fold_letters(word.bytes, page);
    words_.push_back(std::move(word));
    w = words_.end() - 1;
  }
  if (!w->ok || file.count == 0) return;
  const std::string_view needle = w->bytes;
  const Hit* hs = hits_.hits().data() + file.first;
  const uint32_t n = file.count;
  // The file's texts are taken as the byte range [begin, end) of hits_.texts(), ordered as its
  // hits are.
  const uint64_t begin = hs[0].text;
  const uint64_t end = hs[n - 1].text + hs[n - 1].text_len;
  std::string_view all = hits_.texts();
  if (fold_) {
    // Single-byte letters lowered once per file, in its own code page; kept for the next
    // word typed.
    if (folded_.size() < all.size()) folded_.append(all.substr(folded_.size()));
    if (folded_files_.size() <= f) folded_files_.resize(f + 1, 0);
    if (!folded_files_[f]) {
      fold_letters_in_place(folded_.data() + begin, end - begin, all.substr(begin, end - begin),
                            page);
      folded_files_[f] = 1;
    }
    all = folded_;
  }
  // Cutting the haystack at end keeps a match from running past this file's texts.
  const std::string_view hay = all.substr(0, end);
  // Where the bytes are, the line is then read character by character: a search by bytes
  // alone would find a letter that is the second half of a Chinese character.
  const ByteFinder finder(needle, hay.substr(begin));
  uint32_t j = 0;
  for (uint64_t at = begin; j < n;) {
    const size_t found = finder.find(hay, at);
    if (found == std::string_view::npos) break;
    // The line holding it: the first whose text ends at or after the end of the bytes.
    j = static_cast<uint32_t>(std::partition_point(hs + j, hs + n,
                                                   [&](const Hit& h) {
                                                     return h.text + h.text_len <
                                                            found + needle.size();
                                                   }) -
                              hs);
    if (j == n) break;
    const uint64_t text = hs[j].text;
    // The line is checked again character by character. Every kept hit sharing that text (several
    // occurrences on one line) is listed.
    if (contains_aligned(hay.substr(text, hs[j].text_len), needle, true, page)) {
      for (uint32_t k = j; k < n && hs[k].text == text; ++k)
        if (keeps(file.first + k)) out.push_back(file.first + k);
    }
    while (j < n && hs[j].text == text) ++j;
    // The search goes on past this line's text and the one byte after it, so no line is matched
    // twice.
    at = text + hs[j - 1].text_len + 1;
  }
}

}  // namespace lq
