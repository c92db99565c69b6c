/*
 * Converts text to UTF-8 for display, keeping bytes that are already valid UTF-8.
 */
#include "core/textsvc/shown_name.h"

#include "core/encoding/byte_scan.h"
#include "core/encoding/code_page.h"

namespace lq {

std::string shown_name(std::string_view name) {
  return is_utf8_text(name) ? std::string(name) : code_page().to_utf8(name);
}

}  // namespace lq
