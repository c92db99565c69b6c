/*
 * Exposes an EditorView to Qt accessibility as an editable multi-line text. Offsets in that text
 * count UTF-16 units over the document's rows joined by line feeds. Each query rebuilds that
 * joined text through document(). offset_of and pos_of then translate between those offsets and
 * EditPos, whose col is a 1-based byte column within its row. Selection calls read or write the
 * model's cursor and repaint with update_text; geometry calls use the view's top_line, h_offset,
 * line height and client rectangle.
 */
#include "gui/editor/editor_accessible.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "gui/editor/editor_view.h"

namespace lq::gui {
namespace {

// Converts row bytes through the document's code page to a QString, so lengths come out in UTF-16
// units, the units Qt accessibility counts in.
QString decode(std::string_view bytes, const CodePage& page) {
  const std::u16string wide = page.to_utf16(bytes);
  return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

// Reading order: the earlier line first, then within one line the smaller column.
bool before(EditPos a, EditPos b) {
  return a.line < b.line || (a.line == b.line && a.col < b.col);
}

}  // namespace

EditorAccessible::EditorAccessible(EditorView* editor)
    : QAccessibleWidget(editor, QAccessible::EditableText) {}

EditorView* EditorAccessible::editor() const {
  return static_cast<EditorView*>(widget());
}

// Hands out this object itself as the text interface, so text, caret and selection can be queried;
// every other interface comes from the widget base.
void* EditorAccessible::interface_cast(QAccessible::InterfaceType t) {
  if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(t);
}

QAccessible::State EditorAccessible::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  s.editable = true;
  s.multiLine = true;
  s.selectableText = true;
  return s;
}

// Example: rows "ab" and "c" give text "ab\nc" and starts {0, 3}; each start is the offset just
// after the preceding line feed.
EditorAccessible::Document EditorAccessible::document() const {
  const EditorModel& m = editor()->model();
  Document doc;
  doc.starts.reserve(static_cast<size_t>(m.document().row_count()));
  for (int i = 0; i < m.document().row_count(); ++i) {
    if (i > 0) doc.text += QLatin1Char('\n');
    doc.starts.push_back(static_cast<int>(doc.text.size()));
    doc.text += decode(m.document().row_view(i), m.document().page());
  }
  // An empty document still gets one line starting at 0, so pos_of's search always finds a line.
  if (doc.starts.empty()) doc.starts.push_back(0);
  return doc;
}

// Adds the UTF-16 length of the row's bytes before the column to the row's start; a line outside
// the document is clamped to the first or last row.
int EditorAccessible::offset_of(const Document& doc, EditPos p) const {
  const EditorModel& m = editor()->model();
  if (m.document().row_count() == 0) return 0;
  const int line = std::clamp(p.line, 0, m.document().row_count() - 1);
  const std::string_view row = m.document().row_view(line);
  // The caret may stand beyond the end of its row.
  const size_t bytes = std::min(row.size(), static_cast<size_t>(std::max(0, p.col - 1)));
  // A column at or below 1 gives the row's start. Example: col 3 on row "c" in "ab\nc" is clamped
  // to its one byte and gives 3 + 1 = 4.
  return doc.starts[static_cast<size_t>(line)] +
         static_cast<int>(decode(row.substr(0, bytes), m.document().page()).size());
}

// Inverse of offset_of: the row is found from the starts, then walked one character at a time
// until the offset's remaining UTF-16 units are used up.
EditPos EditorAccessible::pos_of(const Document& doc, int offset) const {
  const EditorModel& m = editor()->model();
  if (m.document().row_count() == 0) return {};
  offset = std::clamp(offset, 0, static_cast<int>(doc.text.size()));
  const auto it = std::upper_bound(doc.starts.begin(), doc.starts.end(), offset);
  const int line = static_cast<int>(it - doc.starts.begin()) - 1;
  const std::string_view row = m.document().row_view(line);
  int left = offset - doc.starts[static_cast<size_t>(line)];
  size_t i = 0;
  while (i < row.size() && left > 0) {
    // At least one byte per step, so a zero length cannot stall the loop; an offset between a
    // character's two UTF-16 units lands after that character.
    const size_t n = std::max<size_t>(1, m.document().page().char_len_at(row, i));
    left -= static_cast<int>(decode(row.substr(i, n), m.document().page()).size());
    i += n;
  }
  return {static_cast<int>(i) + 1, line};
}

std::pair<EditPos, EditPos> EditorAccessible::ordered_selection() const {
  const EditorModel& m = editor()->model();
  EditPos a = m.cursor().sel_anchor(), b = m.cursor().sel_end();
  // The anchor lies after the end when the selection was made backwards.
  if (before(b, a)) std::swap(a, b);
  return {a, b};
}

int EditorAccessible::selectionCount() const {
  return editor()->model().cursor().has_selection() ? 1 : 0;
}

// Both outputs are zeroed first, so any index but 0, or no selection, yields an empty range at 0.
void EditorAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  if (selectionIndex != 0 || !selectionCount()) return;
  const Document doc = document();
  const auto [a, b] = ordered_selection();
  *startOffset = offset_of(doc, a);
  *endOffset = offset_of(doc, b);
}

// Only index 0 exists; offsets are mapped back to byte positions with pos_of before they reach the
// cursor.
void EditorAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex != 0) return;
  const Document doc = document();
  EditorModel& m = editor()->model();
  m.cursor().set_sel_anchor(pos_of(doc, startOffset));
  m.cursor().set_sel_end(pos_of(doc, endOffset));
  editor()->update_text();
}

// Only one selection exists, so adding one replaces the current one.
void EditorAccessible::addSelection(int startOffset, int endOffset) {
  setSelection(0, startOffset, endOffset);
}

void EditorAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex != 0) return;
  editor()->model().cursor().collapse_selection();
  editor()->update_text();
}

// The caret's absolute column and line, turned into a text offset.
int EditorAccessible::cursorPosition() const {
  const EditorModel& m = editor()->model();
  return offset_of(document(), EditPos{m.cursor().caret_abs_col(), m.cursor().current_index()});
}

void EditorAccessible::setCursorPosition(int) {
  // The caret moves by the keyboard and the mouse only: moving it also scrolls and
  // rewraps, which the editor does itself.
}

// Both ends are clamped to the text, and the end to at least the start, so a reversed or
// out-of-range request yields an empty or shortened string.
QString EditorAccessible::text(int startOffset, int endOffset) const {
  const Document doc = document();
  startOffset = std::clamp(startOffset, 0, static_cast<int>(doc.text.size()));
  endOffset = std::clamp(endOffset, startOffset, static_cast<int>(doc.text.size()));
  return doc.text.mid(startOffset, endOffset - startOffset);
}

// Counts one line feed between each two rows, as the offsets do.
int EditorAccessible::characterCount() const {
  return static_cast<int>(document().text.size());
}

// Screen rectangle of the character at the offset. It is empty when its row is above the top line
// or below the client area, or when it lies left of the horizontal offset.
QRect EditorAccessible::characterRect(int offset) const {
  const EditorView* e = editor();
  const EditorModel& m = e->model();
  const Document doc = document();
  const EditPos p = pos_of(doc, offset);
  const int row = p.line - m.cursor().top_line();
  if (row < 0 || row * e->line_height() > e->client_rect().height()) return {};
  const std::string_view bytes =
      m.document().row_count() ? m.document().row_view(p.line) : std::string_view();
  // h_offset is taken as the byte index where drawing starts; x is the pixel width of the shown
  // bytes before the character.
  const size_t from = std::min(bytes.size(), static_cast<size_t>(m.cursor().h_offset()));
  const size_t to = std::min(bytes.size(), static_cast<size_t>(p.col - 1));
  if (to < from) return {};
  const int x = e->px_width(bytes.substr(from, to - from));
  // At a row's end there is no character, so the rectangle is 1 pixel wide.
  const size_t n =
      to < bytes.size() ? std::max<size_t>(1, m.document().page().char_len_at(bytes, to)) : 0;
  const int w = n ? e->px_width(bytes.substr(to, n)) : 1;
  const QPoint top_left = e->client_rect().topLeft() + QPoint(x, row * e->line_height());
  return QRect(e->mapToGlobal(top_left), QSize(w, e->line_height()));
}

// Gives -1 for a point left of or above the client area, or below the last row.
int EditorAccessible::offsetAtPoint(const QPoint& point) const {
  const EditorView* e = editor();
  const EditorModel& m = e->model();
  const QPoint c = e->mapFromGlobal(point) - e->client_rect().topLeft();
  if (c.x() < 0 || c.y() < 0) return -1;
  const int line = m.cursor().top_line() + c.y() / std::max(1, e->line_height());
  if (line >= m.document().row_count()) return -1;
  const std::string_view row = m.document().row_view(line);
  size_t i = std::min(row.size(), static_cast<size_t>(m.cursor().h_offset()));
  // Widths are summed from the first shown byte. The walk stops at the character whose right edge
  // passes the point, so a point inside a character gives its start. A point past the row gives
  // the row's end.
  for (int x = 0; i < row.size();) {
    const size_t n = std::max<size_t>(1, m.document().page().char_len_at(row, i));
    x += e->px_width(row.substr(i, n));
    if (x > c.x()) break;
    i += n;
  }
  return offset_of(document(), EditPos{static_cast<int>(i) + 1, line});
}

// Scrolling is left to the editor.
void EditorAccessible::scrollToSubstring(int, int) {}

// No text attributes are offered: an empty range at the offset and an empty string.
QString EditorAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = offset;
  return {};
}

}  // namespace lq::gui
