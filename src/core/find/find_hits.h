// The results of a find as data: the files in the order of the file list, each with its
// code page, the text looked for and its occurrences (line, byte column, the searched text).
// A window shows them as a tree and lists, copies or saves them as the stored result lines;
// both come from here, so what is shown and what is stored never disagree.
//
// A million occurrences must stay cheap: an occurrence is a few numbers, and the searched
// texts are kept once each, one after another in one block, the occurrences of one line
// sharing their line's text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lq {

class CodePage;

// One file's share of the results.
struct HitFile {
  std::string path;                // the entry as in the file list
  const CodePage* page = nullptr;  // the page its text is held in; never null once added
  std::string key;                 // the text looked for, in that page's bytes
  int32_t list_index = 0;          // the entry's place in the file list
  uint32_t first = 0;              // its first occurrence in FindHits::hits()
  uint32_t count = 0;              // its number of occurrences
};

// One occurrence.
struct Hit {
  uint64_t text = 0;      // where the searched text starts in FindHits::texts()
  uint32_t text_len = 0;  // its length in bytes
  uint32_t file = 0;      // its file in FindHits::files()
  int32_t line = 0;       // 0-based, as in the result line
  int32_t column = 0;     // 1-based byte position in the searched text
};

class FindHits {
 public:
  // One occurrence; a new file begins when the entry differs from the last one's.
  void add(int32_t list_index, std::string_view path, const CodePage& page, std::string_view key,
           int32_t line, int32_t column, std::string_view text);
  // Everything of `more` after what is here; `more` is left empty.
  void append(FindHits&& more);
  void clear();

  bool empty() const { return hits_.empty(); }
  size_t size() const { return hits_.size(); }
  const std::vector<HitFile>& files() const { return files_; }
  const std::vector<Hit>& hits() const { return hits_; }
  const HitFile& file_of(const Hit& h) const { return files_[h.file]; }
  // Every searched text, each followed by an LF (no searched text holds one), in the
  // order of the occurrences: searching this block searches all of them at once.
  std::string_view texts() const { return texts_; }
  std::string_view text(const Hit& h) const {
    return std::string_view(texts_).substr(h.text, h.text_len);
  }

  // The 1-based position of the occurrence in characters of its file's code page.
  int32_t char_column(const Hit& h) const;

  // The result line of occurrence i, byte for byte what the find operation records for it
  // (format_find_result, the program's code page), appended to out without a line end.
  void append_result_line(std::string& out, size_t i) const;

 private:
  std::vector<HitFile> files_;
  std::vector<Hit> hits_;
  std::string texts_;
};

// The 1-based character position of the 1-based byte position `column` in `text`; a
// position inside a character counts as that character's, one past the end as one more.
int32_t char_column(std::string_view text, int32_t column, const CodePage& page);

}  // namespace lq
