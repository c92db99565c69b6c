// One entry's change as a preview shows it: the unified diff of its lines, decoded for
// show, and a note when only its line ends change. The terminal (--diff) and the window's
// preview label the two versions in their own words.
#pragma once

#include <string>
#include <string_view>

#include "core/textsvc/wording.h"

namespace lq {

struct PreviewDiff {
  std::string text;       // "--- old\n+++ new\n@@ ... @@\n..." (UTF-8), then the note, if any
  int changed_lines = 0;  // as TextDiff counts them
};

// The terminal labels the versions "ENTRY" and "ENTRY (processed)", the window "原文件" and
// "处理后".
PreviewDiff preview_diff(std::string_view entry, std::string_view before, std::string_view after,
                         Wording wording);

}  // namespace lq
