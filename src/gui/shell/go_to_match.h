// The jump from a find result to its match: the file in its tab, the match selected, its
// line in the middle of the editor and, when the match fits beside it, the line's start
// in sight.
#pragma once

#include <string>

namespace lq::gui {

class DocumentTabs;

// The match of len bytes at line (from 0) and column (from 1) of path, in its tab, opened
// if need be; nothing when the file cannot be opened.
void go_to_match(DocumentTabs& tabs, const std::string& path, int line, int column, int len);

}  // namespace lq::gui
