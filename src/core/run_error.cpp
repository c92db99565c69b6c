/*
 * Builds the errors that end a batch run. Each fills a template from tr() through
 * format_message(), with the file or text passed through shown_name() and, where given, the
 * system's reason as the second %s. The reason is copied into a std::string so that c_str() gives
 * a terminated string.
 */
#include "core/run_error.h"

#include "core/textsvc/messages.h"

namespace lq {

RunError invalid_integer_error(std::string_view text) {
  return RunError(
      format_message(tr("'%s' is not a valid integer value"), shown_name(text).c_str()));
}

RunError cannot_create_error(std::string_view file, std::string_view reason) {
  return RunError(format_message(tr("Cannot create file \"%s\". %s"), shown_name(file).c_str(),
                                 std::string(reason).c_str()));
}

RunError cannot_open_error(std::string_view file, std::string_view reason) {
  return RunError(format_message(tr("Cannot open file \"%s\". %s"), shown_name(file).c_str(),
                                 std::string(reason).c_str()));
}

RunError cannot_sync_dir_error(std::string_view dir, std::string_view reason) {
  return RunError(format_message(tr("Cannot sync directory \"%s\". %s"), shown_name(dir).c_str(),
                                 std::string(reason).c_str()));
}

}  // namespace lq
