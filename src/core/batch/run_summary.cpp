/*
 * Turns an ended run's result into a counts line and a list of notes, worded in Chinese for the
 * window and through tr and trn for the terminal. Both wordings give the notes in one order:
 * skipped entries, unreadable ones, the unconverted-character count, then files that lost
 * attributes. add_notes lists each kind, and the window adds a heading before the unreadable and
 * not-kept kinds. run_stopped_text words a stopped run.
 */
#include "core/batch/run_summary.h"

#include <algorithm>

#include "core/textsvc/file_attributes.h"
#include "core/textsvc/messages.h"
#include "core/textsvc/shown_name.h"

namespace lq {
namespace {

constexpr std::size_t kWindowListed = 20;

// Any reason other than Binary and OddUtf16 gets the code-page wording.
const char* skip_reason(SkipReason reason, Wording wording) {
  if (wording == Wording::Window)
    return reason == SkipReason::Binary     ? "二进制文件"
           : reason == SkipReason::OddUtf16 ? "UTF-16 文件的字节数为奇数，无法读取"
                                            : "此操作不适用于它的字符编码";
  // The terminal's binary text names the --binary option that processes such files.
  return reason == SkipReason::Binary
             ? tr("binary file (a NUL byte in its first 8 KB; --binary processes it)")
         : reason == SkipReason::OddUtf16
             ? tr("UTF-16 of an odd number of bytes, which cannot be read")
             : tr("the operation does not apply to its code page");
}

// One note per item; the window names at most kWindowListed of them and counts the rest.
template <class Item, class Note>
void add_notes(std::vector<std::string>& notes, const std::vector<Item>& items, Wording wording,
               Note note) {
  // With 25 skipped entries, the window names 20 and adds one note counting the other 5; the
  // terminal names all 25 and adds no count.
  const std::size_t listed =
      wording == Wording::Window ? std::min(items.size(), kWindowListed) : items.size();
  for (std::size_t k = 0; k < listed; ++k) notes.push_back(note(items[k]));
  if (items.size() > listed)
    notes.push_back(format_message("……另有 %zu 个", items.size() - listed));
}

// The window's heading of a kind of entries, after a blank line.
void add_heading(std::vector<std::string>& notes, std::string heading) {
  // The empty note is the blank line before the heading.
  notes.emplace_back();
  notes.push_back(std::move(heading));
}

void add_terminal_notes(const RunResult& r, std::vector<std::string>& notes) {
  constexpr Wording kTerminal = Wording::Terminal;
  add_notes(notes, r.skipped, kTerminal, [](const RunResult::Skipped& s) {
    return format_message(tr("skipped %s: %s"), shown_name(s.entry).c_str(),
                          skip_reason(s.reason, kTerminal));
  });
  add_notes(notes, r.unreadable, kTerminal, [](const RunResult::Unreadable& u) {
    return format_message(tr("%s: not readable as any known code page, read as %s (bytes that "
                             "are no character kept as they are)"),
                          shown_name(u.entry).c_str(), u.page.c_str());
  });
  // Only a positive count gives a note; trn picks the singular or plural text from n.
  if (r.unconverted_chars > 0) {
    const auto n = static_cast<unsigned long long>(r.unconverted_chars);
    notes.push_back(format_message(trn("%llu character kept unconverted: its file's code page "
                                       "lacks the converted form",
                                       "%llu characters kept unconverted: their file's code page "
                                       "lacks the converted form",
                                       n),
                                   n));
  }
  add_notes(notes, r.not_kept, kTerminal, [](const RunResult::NotKept& n) {
    return format_message(tr("%s: rewritten, but could not keep its %s"),
                          shown_name(n.path).c_str(), lost_attributes_words(n.lost).c_str());
  });
}

void add_window_notes(const RunResult& r, std::vector<std::string>& notes) {
  constexpr Wording kWindow = Wording::Window;
  add_notes(notes, r.skipped, kWindow, [](const RunResult::Skipped& s) {
    return shown_name(s.entry) + "  （" + skip_reason(s.reason, kWindow) + "）";
  });
  // A heading, carrying the kind's count, appears only when that kind has entries.
  if (!r.unreadable.empty())
    add_heading(
        notes, format_message("%zu 个文件不能用任何已知的字符编码完整读取：", r.unreadable.size()));
  add_notes(notes, r.unreadable, kWindow, [](const RunResult::Unreadable& u) {
    return shown_name(u.entry) + "  （按 " + u.page + " 读取，不是字符的字节保持原样）";
  });
  if (r.unconverted_chars > 0)
    notes.push_back(format_message("有 %lld 个字符的转换结果不能用文件的字符编码表示，已保留原字。",
                                   static_cast<long long>(r.unconverted_chars)));
  if (!r.not_kept.empty())
    add_heading(notes, format_message("%zu 个文件改写后未能保留原有的：", r.not_kept.size()));
  add_notes(notes, r.not_kept, kWindow, [](const RunResult::NotKept& n) {
    return shown_name(n.path) + "  （" + lost_attributes_words(n.lost) + "）";
  });
}

}  // namespace

RunSummary run_summary(const RunResult& result, Wording wording) {
  RunSummary summary;
  // Skipped entries count among files_done, so unchanged is what remains: done 10, changed 3 and
  // skipped 2 give 5. A negative files_done counts as 0, and when changed and skipped exceed done,
  // unchanged is 0 instead of wrapping round in the unsigned subtraction.
  const std::size_t changed = result.changed.size(), skipped = result.skipped.size();
  const std::size_t done = static_cast<std::size_t>(std::max(result.files_done, 0));
  const std::size_t unchanged = done >= changed + skipped ? done - changed - skipped : 0;
  if (wording == Wording::Window) {
    summary.counts = format_message("改动 %zu 个文件，未改动 %zu 个，跳过 %zu 个。", changed,
                                    unchanged, skipped);
    add_window_notes(result, summary.notes);
  } else {
    summary.counts =
        format_message(tr("%zu changed, %zu unchanged, %zu skipped"), changed, unchanged, skipped);
    add_terminal_notes(result, summary.notes);
  }
  return summary;
}

std::string run_stopped_text(int files_done, std::size_t file_count, Wording wording) {
  // The window omits the total; the terminal's trn picks its form from file_count, not from
  // files_done.
  if (wording == Wording::Window) return format_message("已停止：处理了 %d 个文件。", files_done);
  return format_message(trn("stopped after %d of %zu file", "stopped after %d of %zu files",
                            static_cast<unsigned long>(file_count)),
                        files_done, file_count);
}

}  // namespace lq
