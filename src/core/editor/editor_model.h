// The editor behind the editing widget EditorView: a TextDocument, a Cursor on it, and the
// operations that change the text where the cursor is (the editing keys, typing, the
// clipboard, undo). Each operation keeps the document and the cursor in step and tells the
// widget (EditorClient) what it has to show; the document and the cursor are reached through
// document() and cursor() for everything else.
//
// The editor works on bytes and converts them only where the user asks (a change of the
// document's code page) or where text arrives from outside (a paste from a document in
// another code page). The caret and the selection may point beyond the end of a row or below
// the last row; the operations then add blanks, append rows or clamp.
#pragma once

#include <string>
#include <string_view>

#include "core/editor/cursor.h"
#include "core/editor/edit_keys.h"
#include "core/editor/editor_client.h"
#include "core/editor/text_document.h"

namespace lq {

class EditorModel {
 public:
  EditorModel() = default;
  EditorModel(const EditorModel&) = delete;
  EditorModel& operator=(const EditorModel&) = delete;

  void set_client(EditorClient* client);
  void set_clipboard(EditorClipboard* clipboard) { clipboard_ = clipboard; }

  TextDocument& document() { return doc_; }
  const TextDocument& document() const { return doc_; }
  Cursor& cursor() { return cursor_; }
  const Cursor& cursor() const { return cursor_; }

  // ---- The whole document ----
  // The document's load_file; the view then shows the file's start.
  bool load_file(const std::string& path, EncodingChoice choice = EncodingChoice::Auto,
                 LoadFailure* why = nullptr);
  // Re-encodes the text into target, as one undo step (see TextDocument::convert_lines).
  // Changes nothing when a line holds bytes that are no character, or characters target
  // lacks; the answer names them. Otherwise the caret and the selection stay on their
  // characters and content_changed is raised. Converting to the code page in force does
  // nothing.
  PageConversion convert_page(const CodePage& target);
  void set_wrap(bool on);

  // ---- The current line ----
  std::string current_line() const;
  // Writes the current line, appending empty rows when the caret is below the last row.
  void set_current_line(std::string_view text);

  // ---- Selection and clipboard ----
  std::string selected_text();
  void delete_selection();
  void select_word();
  void copy_selection();
  void paste_clipboard();
  void paste_over();
  void copy_line();      // Ctrl+L: the current line, without a line break, to the clipboard
  void cut_selection();  // Ctrl+X
  // Inserts text at the caret (padding the line with blanks up to it) without moving the
  // caret, re-splitting or raising content_changed.
  void insert_text(std::string_view text);

  // ---- History ----
  // An undo snapshot of the text and the selection now.
  void record_undo();
  void undo_step();
  void redo_step();
  void notify_change();

  // ---- Keys ----
  // A key pressed in the widget, by its meaning. Answers whether the editor consumed it; a
  // key it leaves alone raises content_changed by may_change_text, and what it types
  // arrives through type_chars.
  bool key_down(EditKey key, bool shift, bool ctrl, const CaretView& view);
  // The editing keys record an undo snapshot first; Delete, Backspace, Enter and Tab end
  // with notify_change, as the key handling does.
  void delete_key();     // Delete
  void backspace_key();  // Backspace
  void enter_key();      // Enter
  // Tab / Shift+Tab: with a selection, indents or unindents it and answers true (the key is
  // consumed); without one answers false and the TAB arrives as a typed character.
  bool tab_key(bool shift);
  void indent_selection(bool indent);
  // A typed character (key press) as its byte. at_right_edge: the screen caret stood within
  // 10 pixels of the right edge before typing. Backspace (8), CR (13) and a TAB while a
  // selection exists are not inserted. While wrap is on the first bytes of a multi-byte
  // character wait in pending_bytes for the rest. Answers whether something was inserted.
  // content_changed for typing comes from the key-down rule, not from here.
  bool type_char(unsigned char ch, bool at_right_edge);
  // The same for all bytes of one character at once (in the document's code page).
  bool type_chars(std::string_view ch, bool at_right_edge);
  const std::string& pending_bytes() const { return pending_bytes_; }

 private:
  // Ctrl+key commands.
  void command(EditKey key);
  // Bytes of another code page in the document's.
  std::string in_own_page(const ClipboardText& clip) const;
  // Inserts ch at the caret, moving the caret past it; the caret scrolls at the right edge.
  void insert_typed(std::string_view ch, bool at_right_edge);
  // Backspace without a selection.
  void backspace_at_caret();
  void repaint() {
    if (client_) client_->repaint();
  }
  void update_scrollbars() {
    if (client_) client_->update_scrollbars();
  }

  EditorClient* client_ = nullptr;
  EditorClipboard* clipboard_ = nullptr;
  TextDocument doc_;
  Cursor cursor_{doc_};
  std::string pending_bytes_;
};

}  // namespace lq
