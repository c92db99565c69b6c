// Errors that end a batch run. Their message is the exact text the user is shown, in the
// language of the messages (core/textsvc/messages.h), as UTF-8.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// The errors name files as every message does.
#include "core/textsvc/shown_name.h"

namespace lq {

class RunError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "'%s' is not a valid integer value" with the offending text in place of %s.
RunError invalid_integer_error(std::string_view text);

// "Cannot create file \"%s\". %s": the file name and the system's reason.
RunError cannot_create_error(std::string_view file, std::string_view reason);

// "Cannot open file \"%s\". %s": a file that could not be opened or read.
RunError cannot_open_error(std::string_view file, std::string_view reason);

// "Cannot sync directory \"%s\". %s": the directory whose entries could not be made
// durable (a file renamed into it may not survive a crash).
RunError cannot_sync_dir_error(std::string_view dir, std::string_view reason);

}  // namespace lq
