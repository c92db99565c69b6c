// The text the editor works on: its rows (wrapped while wrap is on), the code page and the
// layout of its file, reading and writing that file, and the undo history of whole-text
// snapshots.
//
// The bytes are in the document's code page, which also decides where characters start and
// end: GBK for a new document, the one detected for a loaded file. Lines are 0-based row
// indexes. While wrap is on each row begins with its marker "0:" or "1:" (see wrap.h); the
// row accessors leave the markers out.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/editor/editor_client.h"
#include "core/editor/row_store.h"
#include "core/editor/undo_history.h"
#include "core/editor/wrap.h"
#include "core/encoding/code_page.h"
#include "core/encoding/text_detect.h"
#include "core/textsvc/file_attributes.h"
#include "core/textsvc/text_layout.h"

namespace lq {

// What converting a document to another code page found in the way. Empty lists: done.
struct PageConversion {
  // Characters the target code page lacks (UTF-8, once each, in order of appearance).
  std::vector<std::string> missing;
  // Bytes that are no character of the document's own code page (once each, in order).
  std::vector<std::string> undecodable;
  bool ok() const { return missing.empty() && undecodable.empty(); }
};

// Why load_file kept the text it had.
enum class LoadFailure {
  None,
  CannotRead,  // the file could not be opened or read, or memory ran out
  OddUtf16,    // UTF-16 (by its byte-order mark or by choice) of an odd number of bytes:
               // it cannot be read as UTF-16 and is not guessed at as anything else
};

class TextDocument {
 public:
  TextDocument() = default;
  TextDocument(const TextDocument&) = delete;
  TextDocument& operator=(const TextDocument&) = delete;

  // Told of format changes, history trouble and wrap switches.
  void set_client(EditorClient* client) { client_ = client; }

  // ---- Format ----
  // The code page of the text; a loaded file's own, else the program's.
  const CodePage& page() const { return *page_; }
  void set_page(const CodePage& page);
  // How the lines sat in the file (byte-order mark, each line's end); what saving writes
  // back.
  const TextLayout& layout() const { return layout_; }
  // The status bar's name for the format: the code page, " BOM" when the file starts with a
  // byte-order mark, and the line end new lines get: "UTF-8 · LF", "Big5 · CR LF",
  // "UTF-16LE BOM · LF".
  std::string format_text() const;
  // Every line decoded with the document's code page and encoded into target, into
  // converted; changes nothing. The answer names the bytes that are no character and the
  // characters target lacks.
  PageConversion convert_lines(const CodePage& target, RowStore& converted);
  // Takes the lines convert_lines made: target becomes the code page, a byte-order mark
  // stays only with UTF-8, and UTF-16 always gets one (without it the file would not be
  // known as UTF-16 when read again).
  void take_converted(const CodePage& target, RowStore converted);

  // ---- Rows ----
  // The rows as shown; while wrap is on each begins with its marker.
  const RowStore& rows() const { return rows_; }
  int row_count() const { return static_cast<int>(rows_.size()); }
  // A row's text without its wrap marker; empty for a row that does not exist.
  std::string_view row_view(int i) const;
  std::string get_row(int i) const { return std::string(row_view(i)); }
  // Replaces a row's text, keeping its wrap marker.
  void put_row(int i, std::string_view text);
  // Every change of the rows goes through here, so wrap knows which lines changed.
  void edit_rows(size_t first, size_t n, std::span<const std::string_view> rows);
  // Cuts rows at the line breaks inside them; in wrap mode each new row starts a logical line.
  void resplit_rows();

  // ---- Wrap ----
  bool wrap_on() const { return wrap_.on(); }
  // Wraps the lines into rows or joins them back; switching to the state in force does
  // nothing. EditorModel::set_wrap also puts the view back to its left edge.
  void set_wrap(bool on);
  // The document's lines while wrap is on (brought up to date with the rows first); empty
  // while it is off.
  const RowStore& logical_lines() { return wrap_.lines(rows_); }
  // The wrap width W in bytes, from the widget's width and font.
  int wrap_width() const { return wrap_.width(); }
  void set_wrap_width(int w) { wrap_.set_width(w); }
  // The widget was resized to wrap width w: with wrap on the rows are wrapped again.
  void rewrap(int w);
  void rows_from_logical() { wrap_.wrap(rows_, *page_); }
  void logical_from_rows() { wrap_.lines_from_rows(rows_); }

  // ---- Whole text, files ----
  // Wrap off: every row followed by CR LF. Wrap on: the logical lines joined with CR LF
  // between them.
  std::string get_all_text();
  // Replaces the text; the history stays (and the cursor, which this does not know).
  void set_all_text(std::string_view text);
  // Replaces the text with a file's lines (split at LF, CR dropped), in the code page
  // detected for the file (or the one chosen), without its byte-order mark; the mark and
  // each line's end are kept in layout(). A UTF-16 file is held as UTF-8. Answers false on
  // any failure, with the reason in `why`, and then keeps the text it had.
  bool load_file(const std::string& path, EncodingChoice choice = EncodingChoice::Auto,
                 LoadFailure* why = nullptr);
  // Writes the lines in the document's code page (UTF-16 encoded from the held UTF-8) with
  // the file's byte-order mark and line ends (join_lines, keeping each line's own end while
  // the line count is the file's), replacing the file only once all of it is written
  // (write_file_atomically), which keeps the file's permission bits (a read-only file stays
  // read-only), owner, ACL and extended attributes where it can and answers what it could
  // not keep. The file's line ends are then the ones written. Throws RunError.
  LostAttributes save_file(const std::string& path);

  // ---- History ----
  // Appends a snapshot of the text with the selection given to the undo history, dropping
  // the oldest records beyond the limits. When memory runs out it drops older records and
  // tries once more; failing again it tells the client (HistoryTrouble::NotRecorded).
  void record_undo(EditPos anchor, EditPos end);
  // One step back or forward. anchor and end are the selection now, recorded for the way
  // back, and become the step's. Either the step is done or the text stays as it was and
  // the client is told.
  void undo_step(EditPos& anchor, EditPos& end);
  void redo_step(EditPos& anchor, EditPos& end);
  const UndoHistory& undo_list() const { return undo_history_; }
  const UndoHistory& redo_list() const { return redo_history_; }
  void clear_history();
  // The bounds of the history; lowering them drops the oldest records at once.
  const UndoLimits& undo_limits() const { return undo_limits_; }
  void set_undo_limits(const UndoLimits& limits);
  // Memory the history keeps beyond the text (the records' costs).
  size_t history_bytes() const { return undo_history_.bytes() + redo_history_.bytes(); }

 private:
  void assign_rows(RowStore rows);
  // Puts a file's or a conversion's lines in place of the text.
  void take_lines(RowStore lines);
  // Answers false when memory ran out; nothing has changed then.
  bool history_step(UndoHistory& from, UndoHistory& to, EditPos& anchor, EditPos& end);
  // The text and format as they are now, with the selection given, as a history record
  // (cost not set).
  UndoRecord state_now(EditPos anchor, EditPos end) const;
  // Drops the oldest records while a list holds more than the limits allow; the newest
  // undo record stays.
  void enforce_limits() noexcept;
  void history_trouble(HistoryTrouble what) noexcept;
  void format_changed() {
    if (client_) client_->format_changed();
  }

  EditorClient* client_ = nullptr;
  const CodePage* page_ = &code_page();
  TextLayout layout_;
  RowStore rows_;
  LineWrap wrap_;

  UndoHistory undo_history_, redo_history_;
  UndoLimits undo_limits_;
  // Undo records were dropped at the limits since the history was last emptied.
  bool undo_dropped_ = false;
};

}  // namespace lq
