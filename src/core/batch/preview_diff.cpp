/*
 * Builds one entry's preview by diffing the two texts, printing them as a unified diff under
 * labels picked by the wording, and adding a note when only line ends differ.
 */
#include "core/batch/preview_diff.h"

#include "core/batch/text_diff.h"
#include "core/textsvc/messages.h"

namespace lq {

PreviewDiff preview_diff(std::string_view entry, std::string_view before, std::string_view after,
                         Wording wording) {
  const bool window = wording == Wording::Window;
  const TextDiff diff = diff_text(before, after);
  PreviewDiff out;
  out.changed_lines = diff.changed_lines;
  const std::string name(entry);
  out.text = unified_diff(diff, window ? "原文件" : name,
                          window ? "处理后" : format_message(tr("%s (processed)"), name.c_str()),
                          diff_line_decoder(before, after));
  // The note comes after the diff and ends in a newline: fixed text for the window, translated
  // text for the terminal.
  if (diff.line_ends_only)
    out.text += window ? std::string("# 只有换行符改变\n")
                       : format_message("# %s\n", tr("only the line ends change"));
  return out;
}

}  // namespace lq
