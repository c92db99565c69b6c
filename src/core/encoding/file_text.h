// A file's bytes and the text the program holds for them. Most code pages hold the bytes
// themselves; UTF-16 is held as UTF-8, so that line ends, ASCII and every matcher work as in
// any other file. The way there and back is exact: a byte-order mark becomes U+FEFF, an
// unpaired surrogate its own three-byte form (which the UTF-8 page keeps as bytes that are
// no character), so a text nothing changed encodes to the very bytes it was read from.
#pragma once

#include <string>
#include <string_view>

namespace lq {

class CodePage;

// The held text of `bytes` in `page`, into `text`. False when the bytes cannot be the page's
// (UTF-16 of an odd number of bytes).
bool decode_file_text(const CodePage& page, std::string_view bytes, std::string& text);

// The file's bytes for held text, appended to `bytes`. In UTF-16 a byte of the text that
// is no UTF-8 becomes U+FFFD.
void encode_file_text(const CodePage& page, std::string_view text, std::string& bytes);

// Whether the page holds a file's text in another form than its bytes.
bool transcodes_file(const CodePage& page);

}  // namespace lq
