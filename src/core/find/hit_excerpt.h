// What of a long line to show beside an occurrence: the part around it, cut on character
// boundaries, so the occurrence is always in sight.
#pragma once

#include <cstddef>
#include <string_view>

namespace lq {

class CodePage;

struct Excerpt {
  size_t from = 0;  // byte range of the text to show
  size_t to = 0;
  bool cut_front = false;  // text before `from` is left out
  bool cut_back = false;   // text after `to` is left out
};

// For an occurrence of `len` bytes at byte `at` of `text`: at most `before` characters
// ahead of it and `total` characters in all (the occurrence is shown whole however long).
Excerpt excerpt(std::string_view text, size_t at, size_t len, const CodePage& page, size_t before,
                size_t total);

}  // namespace lq
