// What the editor needs from the widget that shows it, and from the clipboard. Both are small
// interfaces, so the editor works without either (the tests, a window not yet shown).
#pragma once

#include <string>
#include <string_view>

#include "core/encoding/code_page.h"

namespace lq {

class EditorModel;

// Text on the clipboard: bytes and the code page they are in.
struct ClipboardText {
  std::string bytes;
  const CodePage* page = nullptr;  // null: the program's code page
};

// The clipboard as the editor uses it: plain text as exact bytes of a code page. Either call
// may throw when the clipboard cannot be reached; the editor swallows such failures.
class EditorClipboard {
 public:
  virtual ~EditorClipboard() = default;
  virtual void set_text(std::string_view bytes, const CodePage& page) = 0;
  // Empty bytes when the clipboard holds no text.
  virtual ClipboardText text() = 0;
};

// What kept undo from doing its work, for the user to be told.
enum class HistoryTrouble {
  NotRecorded,   // memory ran out for the snapshot even after older steps were dropped:
                 // the change that follows cannot be undone
  StepFailed,    // memory ran out during an undo or redo: the text is as it was before it
  LimitReached,  // undo found no older step because the oldest ones were dropped at the limit
};

// What the editor tells the widget that shows it. Every call has a do-nothing default.
class EditorClient {
 public:
  virtual ~EditorClient() = default;
  // Raised by notify_change: the user has (or may have) changed the text.
  virtual void content_changed(EditorModel& sender) { (void)sender; }
  virtual void repaint() {}
  // The row count or top_line changed in a way the scroll bars should show.
  virtual void update_scrollbars() {}
  // caret_col or caret_row was set: move the screen caret and the input-method window.
  virtual void caret_moved() {}
  virtual void take_focus() {}
  // Wrap was switched: only a vertical scroll bar while it is on, both while it is off.
  virtual void scroll_bars_changed(bool vertical_only) { (void)vertical_only; }
  // select_word selected a word; the widget ignores the rest of the double click's gesture.
  virtual void word_selected() {}
  // A paste in wrap mode re-wraps once the current input event is handled. Answer true
  // when the re-wrap has been queued; false has the editor re-wrap at once.
  virtual bool rewrap_later() { return false; }
  // The code page, the byte-order mark or the line ends of the document changed.
  virtual void format_changed() {}
  // Undo could not do what was asked; the text is consistent either way.
  virtual void history_trouble(HistoryTrouble what) { (void)what; }
};

}  // namespace lq
