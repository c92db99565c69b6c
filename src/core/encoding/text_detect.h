// Which code page a file's bytes are in. "自动" decides per file: a byte-order mark means
// UTF-8 or UTF-16; bytes that are not valid UTF-8 are GB18030 or Big5, whichever reading has
// the larger share of everyday characters; ASCII alone is the same in all of them and is
// taken as the program's code page; valid UTF-8 with multi-byte characters is weighed
// further, because short GBK text can be valid UTF-8 as well (为 is CE AA, which is also
// "Ϊ"): GB18030 when its GBK reading is ordinary text and its UTF-8 reading is not, with the
// charset detector's statistics as well once there is enough text for them. UTF-16 without
// a byte-order mark is read only when chosen. Only 64 KB from the first byte above ASCII
// are looked at.
#pragma once

#include <cstddef>
#include <string_view>

namespace lq {

class CodePage;

enum class EncodingChoice { Auto, Gb18030, Gbk, Big5, Utf8, Utf16Le, Utf16Be };

// Every choice, in the order menus list them.
inline constexpr EncodingChoice kEncodingChoices[] = {
    EncodingChoice::Auto, EncodingChoice::Gb18030, EncodingChoice::Gbk,    EncodingChoice::Big5,
    EncodingChoice::Utf8, EncodingChoice::Utf16Le, EncodingChoice::Utf16Be};

// "auto", "gb18030", "gbk", "big5", "utf-8", "utf-16le", "utf-16be" (the names of the
// command line and of recipes).
const char* encoding_choice_name(EncodingChoice choice);
// Reads those names, any letter case, "utf8", "utf16le", "utf16be" too; false for anything
// else.
bool parse_encoding_choice(std::string_view name, EncodingChoice& choice);

// The code page a forced choice means; nullptr for Auto.
const CodePage* chosen_code_page(EncodingChoice choice);

struct DetectedText {
  const CodePage* page = nullptr;  // never null
  // The byte-order mark's length in the file: 3 for UTF-8, 2 for UTF-16 (held as U+FEFF's
  // UTF-8, three bytes, at the start of the held text).
  size_t bom_len = 0;
  // Every byte looked at is a character of the page. False when "自动" found no page that
  // reads the text whole (bytes of another encoding, or damage): the text is then read in
  // the page that fits best, every byte that is no character kept as it is, and the file
  // is named in the run's summary.
  bool readable = true;
};

// The code page of `bytes` under `choice`. A forced choice is taken as it is; a byte-order
// mark of the chosen page is reported (bom_len).
DetectedText detect_code_page(std::string_view bytes, EncodingChoice choice);

// Whether detect_code_page answers for `head` as it does for any longer text that starts
// with it: only the start of a file is looked at, so a large file need not be read whole
// to know its code page.
bool detection_settled_by(std::string_view head);

}  // namespace lq
