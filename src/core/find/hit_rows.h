// The rows of a results tree over FindHits: for every file with occurrences left after
// the filter, a file row and, while the file is open, one row per occurrence. Rows are
// worked out from a few numbers per file, never stored one by one, so a million
// occurrences open, close, filter and scroll as quickly as ten.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/find/find_hits.h"

namespace lq {

// The path to show for a file: relative to the longest of `folders` (added directories)
// that holds it, else the path itself.
std::string shown_path(std::string_view path, const std::vector<std::string>& folders);

class HitRows {
 public:
  // A row: the file (its place among the shown files) and the occurrence within it, or
  // kFileRow for the file's own row.
  static constexpr int64_t kFileRow = -1;
  struct Row {
    uint32_t shown = 0;
    int64_t index = kFileRow;
    bool operator==(const Row&) const = default;
  };

  // `hits` must outlive this and only grow or be cleared (then call reset()).
  explicit HitRows(const FindHits& hits) : hits_(hits) {}

  // Folders the shown paths are relative to (before the files come).
  void set_folders(std::vector<std::string> folders) { folders_ = std::move(folders); }

  // Everything worked out again from the hits: after they were cleared or replaced. The
  // filter, the removed occurrences and which files are closed are forgotten.
  void reset();
  // Takes in the occurrences added since: they only ever add rows at the end.
  void update();

  // Keeps only the occurrences whose file's shown path or whose searched text holds
  // `word` (UTF-8). Letter case counts only when the word holds a capital. An empty word
  // keeps everything.
  void set_filter(std::string_view word);
  const std::string& filter() const { return filter_; }
  // Takes occurrences out of the rows for good (a file row takes all of its shown ones).
  void remove(const std::vector<Row>& rows);

  uint64_t row_count() const { return rows_; }
  Row at(uint64_t row) const;
  uint64_t row_of(Row r) const;

  // The shown files and their occurrences as the filter leaves them.
  uint32_t shown_files() const { return static_cast<uint32_t>(shown_.size()); }
  uint64_t shown_hits() const { return shown_hits_; }
  uint32_t file(uint32_t shown) const { return shown_[shown].file; }
  uint32_t count(uint32_t shown) const { return shown_[shown].count; }
  // The occurrence (index into FindHits::hits()) of a row that is not a file row.
  uint32_t hit(Row r) const;
  const std::string& path_shown(uint32_t file) const { return shown_paths_[file]; }

  bool is_open(uint32_t shown) const { return open_[shown_[shown].file] != 0; }
  // Opens or closes a file: its occurrence rows are then the `count(shown)` rows after its
  // file row.
  void set_open(uint32_t shown, bool open);
  void set_all_open(bool open);

  // The occurrence after (or before) `from`, round the ends; a file row leads to its
  // first occurrence (or to the last one before it). Nothing when no occurrence is shown.
  std::optional<Row> step(std::optional<Row> from, bool forward) const;

 private:
  struct Shown {
    uint32_t file;
    uint32_t count;  // occurrences kept
    uint64_t kept;   // where they are listed in kept_ (filtered_ only)
    uint64_t row;    // its file row
  };

  bool keeps(uint32_t hit) const { return hit >= removed_.size() || !removed_[hit]; }
  // Lists the kept occurrences of files [from, end) and shows the files that have some.
  void take_files(uint32_t from);
  void layout_from(size_t shown);
  bool path_matches(uint32_t file) const;
  void match_texts(uint32_t file, std::vector<uint32_t>& out);

  const FindHits& hits_;
  std::vector<std::string> folders_;
  std::vector<std::string> shown_paths_;  // per file of hits_
  std::vector<uint8_t> open_;             // per file of hits_
  bool open_new_ = true;                  // whether files still to come start open
  std::vector<Shown> shown_;
  std::vector<uint32_t> kept_;  // occurrences kept, by file, when filtered_
  std::vector<uint8_t> removed_;
  bool filtered_ = false;
  std::string filter_;
  uint64_t rows_ = 0;
  uint64_t shown_hits_ = 0;
  uint32_t files_taken_ = 0;  // files of hits_ taken in
  uint32_t last_count_ = 0;   // occurrences of the last file taken in, when taken

  // The filter word in each file's code page, and the letters folded for the search.
  struct Word {
    const CodePage* page;
    bool ok;
    std::string bytes;
  };
  std::vector<Word> words_;
  bool fold_ = false;
  std::string folded_;                 // hits_.texts(), the files searched so far folded
  std::vector<uint8_t> folded_files_;  // per file: folded_ holds its texts folded
};

}  // namespace lq
