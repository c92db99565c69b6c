// How a file name (or any text holding one) is shown: file names are the file system's bytes,
// UTF-8 as a rule, while the program's messages are in its code page. Every message, the
// terminal and the window decode such text the same way.
#pragma once

#include <string>
#include <string_view>

namespace lq {

// The text as UTF-8: its bytes when they are UTF-8, else read in the program's code page.
std::string shown_name(std::string_view name);

}  // namespace lq
