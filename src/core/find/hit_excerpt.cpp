#include "core/find/hit_excerpt.h"

#include <algorithm>
#include <vector>

#include "core/encoding/code_page.h"

namespace lq {
namespace {

// Every page held is ASCII-compatible: a byte below 0x80 at a character start is one.
size_t char_len(std::string_view s, size_t i, const CodePage& page) {
  return static_cast<unsigned char>(s[i]) < 0x80 ? 1 : page.char_len_at(s, i);
}

}  // namespace

Excerpt excerpt(std::string_view text, size_t at, size_t len, const CodePage& page, size_t before,
                size_t total) {
  at = std::min(at, text.size());
  len = std::min(len, text.size() - at);
  Excerpt e;
  // The starts of the last `before` characters ahead of the occurrence, in a ring.
  std::vector<size_t> ring(before + 1, 0);
  size_t chars = 0, i = 0;
  while (i < at) {
    ring[chars % ring.size()] = i;
    ++chars;
    i += char_len(text, i, page);
  }
  const size_t ahead = std::min(chars, before);
  e.from = ahead == 0 ? at : ring[(chars - ahead) % ring.size()];
  e.cut_front = chars > before;
  // The occurrence itself, then what room is left.
  size_t shown = ahead;
  i = at;
  while (i < at + len && i < text.size()) {
    i += char_len(text, i, page);
    ++shown;
  }
  while (i < text.size() && shown < total) {
    i += char_len(text, i, page);
    ++shown;
  }
  e.to = i;
  e.cut_back = i < text.size();
  return e;
}

}  // namespace lq
