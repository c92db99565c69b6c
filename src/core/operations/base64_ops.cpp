// operation [14] Base64 decoding and operation [15] Base64 encoding of each piece.
#include "core/operations/line_operations.h"
#include "core/operations/panel_class_names.h"
#include "core/operations/panel_operation.h"
#include "core/textsvc/str_helpers.h"

namespace lq {

// Each piece is replaced by what from_base64 returns for it.
std::unique_ptr<Operation> make_base64_decode() {
  return make_line_operation(panel_class::kBase64Decode,
                             [](const Operation&, std::string& s) { s = from_base64(s); });
}

// Each piece is replaced by its to_base64 form.
std::unique_ptr<Operation> make_base64_encode() {
  return make_line_operation(panel_class::kBase64Encode,
                             [](const Operation&, std::string& s) { s = to_base64(s); });
}

}  // namespace lq
