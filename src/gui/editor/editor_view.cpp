/*
 * Draws the editor's model in a framed client area and turns keys, input-method text, mouse, wheel
 * and scroll-bar actions into calls on that model, repainting with update_text after each. The
 * model's cursor holds the scroll state (top_line, h_offset) and the caret. The scroll bars only
 * show percentages of that state, and their actions are translated back into cursor moves. The
 * view registers itself as the model's client, receiving content_changed and history_trouble, and
 * lends it a SystemEditorClipboard that stores copied bytes with their code page beside plain
 * text. Columns are 1-based byte positions within a row; pixel positions come from the widget's
 * font applied to each row's decoded text.
 */
#include "gui/editor/editor_view.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "core/editor/dbcs.h"
#include "gui/shell/msg_box.h"
#include "gui/widgets/accessible_factory.h"

namespace lq::gui {

namespace {

// Two 1-pixel rectangles, so the client area and the scroll bars start 2 pixels in from each edge.
constexpr int kFrame = 2;        // outer frame in border_color, inner one in color
constexpr int kMaxDrawn = 400;   // bytes of a row drawn at most
constexpr int kEdgeMargin = 10;  // caret this close to the right edge scrolls

// Clamps a size to the largest int, so a huge row length cannot turn negative.
int to_int(size_t n) {
  return static_cast<int>(std::min<size_t>(n, 0x7fffffff));
}

// The bytes as shown: decoded straight to UTF-16, every TAB as one blank.
QString display_text(std::string_view bytes, const CodePage& page) {
  const std::u16string wide = page.to_utf16(bytes);
  QString s = QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
  s.replace(QLatin1Char('\t'), QLatin1Char(' '));
  return s;
}

// What a key means to the editor. Delete, Backspace, Enter and the caret keys mean the same
// with any modifier; with Ctrl every other key is a command or nothing.
EditKey edit_key(const QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Delete:
      return EditKey::Delete;
    case Qt::Key_Backspace:
      return EditKey::Backspace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return EditKey::Enter;
    case Qt::Key_Up:
      return EditKey::Up;
    case Qt::Key_Down:
      return EditKey::Down;
    case Qt::Key_Left:
      return EditKey::Left;
    case Qt::Key_Right:
      return EditKey::Right;
    case Qt::Key_PageUp:
      return EditKey::PageUp;
    case Qt::Key_PageDown:
      return EditKey::PageDown;
    case Qt::Key_Home:
      return EditKey::Home;
    case Qt::Key_End:
      return EditKey::End;
    default:
      break;
  }
  // Only reached for keys not mapped above, so Ctrl+Up is still Up.
  if (e->modifiers() & Qt::ControlModifier) {
    switch (e->key()) {
      case Qt::Key_V:
        return EditKey::Paste;
      case Qt::Key_C:
        return EditKey::Copy;
      case Qt::Key_X:
        return EditKey::Cut;
      case Qt::Key_A:
        return EditKey::SelectAll;
      case Qt::Key_Z:
        // Ctrl+Shift+Z is redo and Ctrl+Z is undo.
        return e->modifiers() & Qt::ShiftModifier ? EditKey::Redo : EditKey::Undo;
      case Qt::Key_W:
        return EditKey::SelectWord;
      case Qt::Key_L:
        return EditKey::CopyLine;
      default:
        return EditKey::CtrlOther;
    }
  }
  // Tab and Backtab count only without Ctrl; with Ctrl they already became CtrlOther.
  if (e->key() == Qt::Key_Tab) return EditKey::Tab;
  if (e->key() == Qt::Key_Backtab) return EditKey::Backtab;
  return EditKey::Other;
}

}  // namespace

// ---- Clipboard ----

void SystemEditorClipboard::set_text(std::string_view bytes, const CodePage& page) {
  // Three forms of one copy: UTF-8 text for other programs, the exact bytes, and the code page's
  // name to read them back with. The clipboard takes ownership of data.
  auto* data = new QMimeData;
  data->setText(QString::fromStdString(page.to_utf8(bytes)));
  data->setData(kMimeType, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  data->setData(kPageMimeType, QByteArray(page.name()));
  QGuiApplication::clipboard()->setMimeData(data);
}

ClipboardText SystemEditorClipboard::text() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data) return {};
  // The exact bytes count only while the text beside them is still ours: another program
  // that replaced the text may have left our private data behind. Bytes without a code
  // page's name are in the program's own.
  if (data->hasFormat(kMimeType)) {
    const QByteArray raw = data->data(kMimeType);
    const QByteArray name = data->data(kPageMimeType);
    // code_page() is the program's own; if several choices carry the stored name, the last one
    // found wins.
    const CodePage* page = &code_page();
    for (EncodingChoice choice : kEncodingChoices)
      if (const CodePage* p = chosen_code_page(choice); p && name == p->name()) page = p;
    ClipboardText clip{std::string(raw.constData(), static_cast<size_t>(raw.size())), page};
    // Bytes whose UTF-8 form no longer equals the clipboard's text were left behind by another
    // program, so the text below is used instead.
    if (!data->hasText() || data->text() == QString::fromStdString(page->to_utf8(clip.bytes)))
      return clip;
  }
  if (!data->hasText()) return {};
  // Plain text from elsewhere arrives as UTF-8 bytes tagged with the UTF-8 code page.
  return ClipboardText{data->text().toStdString(), &utf8_code_page()};
}

// ---- Widget ----

EditorView::EditorView(QWidget* parent) : QWidget(parent) {
  setObjectName("tqozedit1");
  install_accessible_factory();
  resize(200, 150);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::IBeamCursor);
  // Lets the input method deliver composed text to inputMethodEvent and ask inputMethodQuery where
  // the caret is.
  setAttribute(Qt::WA_InputMethodEnabled);
  // paintEvent covers the frame and the client area itself, so Qt need not clear the background
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  color_ = palette().color(QPalette::Base);
  alternation_paint_color_ = palette().color(QPalette::Button);
  // The model calls back into the view and uses its clipboard; the destructor clears both so no
  // call reaches a destroyed view.
  model_.set_client(this);
  model_.set_clipboard(&clipboard_);

  vbar_ = new QScrollBar(Qt::Vertical, this);
  hbar_ = new QScrollBar(Qt::Horizontal, this);
  // Bars run 0 to 100 as percentages of the text. They never take focus from the editor and stay
  // hidden until set_scroll_bars asks for them.
  for (QScrollBar* b : {vbar_, hbar_}) {
    b->setRange(0, 100);
    b->setPageStep(10);
    b->setFocusPolicy(Qt::NoFocus);
    b->hide();
  }
  // actionTriggered reports what the user did, so the handlers move the cursor and then set the
  // bar from it.
  connect(vbar_, &QScrollBar::actionTriggered, this, &EditorView::v_scroll_action);
  connect(hbar_, &QScrollBar::actionTriggered, this, &EditorView::h_scroll_action);

  // Every 50 ms while a drag selection runs, scroll_tick scrolls toward the pointer.
  scroll_timer_ = new QTimer(this);
  scroll_timer_->setInterval(50);
  connect(scroll_timer_, &QTimer::timeout, this, &EditorView::scroll_tick);

  own_menu_ = new QMenu(this);
  // Each menu item runs its model call and then repaints.
  auto add = [this](const char* caption, auto action) {
    connect(own_menu_->addAction(QString::fromUtf8(caption)), &QAction::triggered, this,
            [this, action] {
              action(model_);
              update_text();
            });
  };
  add("撤消", [](EditorModel& m) { m.undo_step(); });
  own_menu_->addSeparator();
  add("复制", [](EditorModel& m) { m.copy_selection(); });
  add("粘贴", [](EditorModel& m) { m.paste_over(); });
  own_menu_->addSeparator();
  add("全选", [](EditorModel& m) { m.cursor().select_all(); });
  menu_ = own_menu_;
  measure_line_height();
}

EditorView::~EditorView() {
  model_.set_client(nullptr);
  model_.set_clipboard(nullptr);
}

void EditorView::set_border_color(const QColor& c) {
  border_color_ = c;
  update();
}

void EditorView::set_color(const QColor& c) {
  color_ = c;
  update();
}

void EditorView::set_alternation_paint(bool on) {
  alternation_paint_ = on;
  update_text();
}

void EditorView::set_alternation_paint_color(const QColor& c) {
  alternation_paint_color_ = c;
  update_text();
}

void EditorView::set_scroll_bars(bool horizontal, bool vertical) {
  want_h_ = horizontal;
  want_v_ = vertical;
  layout_bars();
  update();
}

// The vertical bar is always wanted; the horizontal one only when vertical_only is false.
void EditorView::scroll_bars_changed(bool vertical_only) {
  set_scroll_bars(!vertical_only, true);
}

void EditorView::layout_bars() {
  const int vw = want_v_ ? vbar_->sizeHint().width() : 0;
  const int hh = want_h_ ? hbar_->sizeHint().height() : 0;
  vbar_->setVisible(want_v_);
  hbar_->setVisible(want_h_);
  // The vertical bar fills the right edge above the horizontal one, which fills the bottom edge
  // left of it; an unwanted bar gets zero width or height. Example: width 300 and a 16-pixel bar
  // put it at x = 300 − 2 − 16 = 282.
  vbar_->setGeometry(width() - kFrame - vw, kFrame, vw, height() - 2 * kFrame - hh);
  hbar_->setGeometry(kFrame, height() - kFrame - hh, width() - 2 * kFrame - vw, hh);
}

// Subtracts the same bar sizes as layout_bars, so text never lies under a bar; never negative.
QRect EditorView::client_rect() const {
  const int vw = want_v_ ? vbar_->sizeHint().width() : 0;
  const int hh = want_h_ ? hbar_->sizeHint().height() : 0;
  return QRect(kFrame, kFrame, std::max(0, width() - 2 * kFrame - vw),
               std::max(0, height() - 2 * kFrame - hh));
}

// Only grows: after a switch to a smaller font, rows keep the taller height.
void EditorView::measure_line_height() {
  line_height_ = std::max(line_height_, QFontMetrics(font()).height());
}

// Only whole rows count: 200 pixels at 16 per row give 12.
int EditorView::visible_rows() const {
  return client_rect().height() / std::max(1, line_height_);
}

// The client width in 'A' widths, at least 2: 400 pixels with an 8-pixel 'A' wrap at 50 bytes.
int EditorView::wrap_width_bytes() const {
  const int a = std::max(1, QFontMetrics(font()).horizontalAdvance(QLatin1Char('A')));
  return std::max(2, client_rect().width() / a);
}

int EditorView::px_width(std::string_view bytes) const {
  return QFontMetrics(font()).horizontalAdvance(display_text(bytes, doc().page()));
}

// Column under pixel x, counted from the first shown byte (h_offset), on the row at the cursor's
// current_index; an empty shown part gives 1.
int EditorView::col_from_x(int x) const {
  std::string_view line = doc().row_view(cursor().current_index());
  const size_t off = static_cast<size_t>(std::max(0, cursor().h_offset()));
  std::string_view r = off < line.size() ? line.substr(off) : std::string_view();
  if (r.empty()) return 1;
  const QFontMetrics fm(font());
  const CodePage& cp = doc().page();
  int w = 0;
  for (size_t i = 0; i < r.size();) {
    const size_t n = cp.char_len_at(r, i);
    w += fm.horizontalAdvance(display_text(r.substr(i, n), cp));
    // Within a multi-byte character the answer is its last column; the caller's
    // fix_caret_dbcs moves that back to the character's start.
    if (w > x) return to_int(i + n);
    i += n;
  }
  // Past the last character, x exactly on its right edge gives the last column; further right
  // gives one column beyond the row.
  return w == x ? to_int(r.size()) : to_int(r.size()) + 1;
}

// Byte length of the longest row from top_line to top_line + visible_rows, the partly shown row
// below included; 0 without rows.
int EditorView::longest_visible() const {
  const int last = std::min(doc().row_count() - 1, cursor().top_line() + visible_rows());
  size_t longest = 0;
  for (int i = cursor().top_line(); i <= last; ++i)
    longest = std::max(longest, doc().row_view(i).size());
  return to_int(longest);
}

// Caret position relative to the client area; caret_col counts from the first shown byte. Past the
// row's end each extra column adds one 'A' width: row "abc" with caret_col 6 gives width("abc")
// plus two 'A' widths.
QPoint EditorView::caret_point() const {
  std::string_view line = doc().row_view(cursor().current_index());
  const size_t off = static_cast<size_t>(std::max(0, cursor().h_offset()));
  std::string_view r = off < line.size() ? line.substr(off) : std::string_view();
  const size_t want = static_cast<size_t>(cursor().caret_col() - 1);
  const size_t have = std::min(want, r.size());
  int x = px_width(r.substr(0, have));
  if (want > have)
    x += to_int(want - have) * QFontMetrics(font()).horizontalAdvance(QLatin1Char('A'));
  return QPoint(x, cursor().caret_row() * line_height_);
}

void EditorView::caret_moved() {
  update_text();
  // Lets the input method move its candidate window to the caret.
  QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
  // A screen reader reads the line the caret moved to; the offset costs a walk over the
  // text, so it is worked out only while one listens.
  if (accessibility_listening()) {
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(this)) {
      if (QAccessibleTextInterface* text = iface->textInterface()) {
        QAccessibleTextCursorEvent moved(this, text->cursorPosition());
        send_accessible_event(moved);
      }
    }
  }
}

// Walks suffixes of the row from its end, one byte longer each step. For the first suffix,
// starting at byte n − a − 1, that reaches the client width it returns n − a + 1; a row that fits
// whole keeps h_offset. Example: 100 bytes of 8 pixels in 400 pixels give 52.
int EditorView::line_end_offset(std::string_view line, int h_offset) const {
  const int n = to_int(line.size());
  const int cw = client_rect().width();
  for (int a = 1; a <= n; ++a) {
    const int from = std::max(0, n - a - 1);  // column n − a, 0-based
    if (px_width(line.substr(static_cast<size_t>(from))) >= cw) return n - a + 1;
  }
  return h_offset;
}

void EditorView::refresh_scrollbars() {
  const int rows = doc().row_count();
  // Without rows both bars keep their positions, which also avoids dividing by zero.
  if (rows == 0) return;
  vbar_->setValue(std::max(0, static_cast<int>(100.0 * cursor().top_line() / rows)));
  const int lv = longest_visible();
  // lv is 0 when no visible row has bytes; the bar is then left alone instead of dividing by zero.
  if (lv != 0)
    hbar_->setValue(std::max(0, static_cast<int>(100.0 * (cursor().h_offset() - 1) / lv)));
}

// Line steps move one row and page steps ten; the cursor's setter receives the new top line.
void EditorView::v_scroll_action(int action) {
  const int rows = doc().row_count();
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      cursor().set_top_line(cursor().top_line() + 1);
      break;
    case QAbstractSlider::SliderSingleStepSub:
      cursor().set_top_line(cursor().top_line() - 1);
      break;
    case QAbstractSlider::SliderPageStepAdd:
      cursor().set_top_line(cursor().top_line() + 10);
      break;
    case QAbstractSlider::SliderPageStepSub:
      cursor().set_top_line(cursor().top_line() - 10);
      break;
    case QAbstractSlider::SliderToMinimum:
      cursor().set_top_line(0);
      break;
    case QAbstractSlider::SliderToMaximum:
      cursor().set_top_line(rows);
      break;
    case QAbstractSlider::SliderMove: {
      const int p = vbar_->sliderPosition();
      // Maps the percentage back to a row: 25 of 1000 rows gives 251, and 0 means the very top.
      cursor().set_top_line(p == 0 ? 0 : static_cast<int>(1.0 * rows * p / 100) + 1);
      update_text();
      return;  // the bar shows p
    }
    default:
      return;
  }
  // The action is applied to the bar after this signal; show our own position instead.
  QTimer::singleShot(0, this, [this] { refresh_scrollbars(); });
  update_text();
}

// Only single steps, both ends and dragging change the offset; page clicks leave it. The bar is
// not reset afterwards, so it keeps the position Qt gives it.
void EditorView::h_scroll_action(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      cursor().set_h_offset(cursor().h_offset() + 1);
      break;
    case QAbstractSlider::SliderSingleStepSub:
      cursor().set_h_offset(cursor().h_offset() - 1);
      break;
    case QAbstractSlider::SliderToMinimum:
      cursor().set_h_offset(0);
      break;
    case QAbstractSlider::SliderToMaximum:
      cursor().set_h_offset(longest_visible());
      break;
    case QAbstractSlider::SliderMove: {
      const int p = hbar_->sliderPosition();
      // A share of the longest visible row: 50 over a 120-byte row gives offset 60.
      cursor().set_h_offset(p == 0 ? 0 : longest_visible() * p / 100);
      break;
    }
    default:
      break;
  }
  update_text();
}

// ---- Painting ----

void EditorView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(border_color_);
  // Outer frame in border_color_, inner one in color_, each one pixel wide.
  p.drawRect(0, 0, width() - 1, height() - 1);
  p.setPen(color_);
  p.drawRect(1, 1, width() - 3, height() - 3);
  const QRect cr = client_rect();
  if (want_h_ && want_v_)  // the corner between the two scroll bars
    p.fillRect(QRect(QPoint(cr.right() + 1, cr.bottom() + 1),
                     QPoint(width() - kFrame - 1, height() - kFrame - 1)),
               palette().color(QPalette::Window));
  // Nothing more to draw once the scroll bars take all the space.
  if (cr.isEmpty()) return;

  // Qt paints every widget into its window's back buffer and shows the result at once, so
  // drawing straight onto the client area is already free of flicker.
  p.setClipRect(cr);
  // From here on, row coordinates start at 0,0 in the client area.
  p.translate(cr.topLeft());
  p.fillRect(QRect(QPoint(0, 0), cr.size()), color_);
  p.setFont(font());
  // Keeps line_height_ current with the font before rows are placed.
  measure_line_height();
  const int top = cursor().top_line();
  // The division also counts the partly shown row at the bottom.
  const int last = std::min(doc().row_count() - 1, top + cr.height() / line_height_);
  // The selection is normalized before norm_start and norm_end are read.
  cursor().normalize_selection();
  const EditPos s = cursor().norm_start(), e = cursor().norm_end();
  // A selection with an end beyond the last row is not drawn.
  const bool selected =
      cursor().has_selection() && s.line < doc().row_count() && e.line < doc().row_count();
  // Rows first, then the selection over them, then the caret as a 1-pixel bar, but only while the
  // editor has focus.
  paint_rows(p, top, last, selected);
  if (selected) paint_selection(p, top, last);
  if (hasFocus()) {
    const QPoint c = caret_point();
    p.fillRect(c.x(), c.y(), 1, line_height_, palette().color(QPalette::Text));
  }
}

// Odd rows by absolute index get the alternation colour. At most kMaxDrawn bytes are drawn per
// row, starting from the first shown column at the font's baseline.
void EditorView::paint_rows(QPainter& p, int top, int last, bool selected) {
  const int lh = line_height_;
  const int ascent = QFontMetrics(font()).ascent();
  const int h = cursor().h_offset();
  const CodePage& cp = doc().page();
  const EditPos s = cursor().norm_start(), e = cursor().norm_end();
  const int width = client_rect().width();
  p.setPen(palette().color(QPalette::Text));
  for (int i = top; i <= last; ++i) {
    const int y = (i - top) * lh;
    if (alternation_paint_ && (i % 2) == 1) p.fillRect(0, y, width, lh, alternation_paint_color_);
    // A row inside the selection is drawn whole by the selection pass.
    if (selected && i > s.line && i < e.line) continue;
    std::string_view row = doc().row_view(i);
    const int from = char_boundary(h + 1, row, true, cp);
    const int to = char_boundary(from + kMaxDrawn, row, true, cp);
    // A row shorter than the horizontal offset draws nothing.
    if (from <= to_int(row.size()))
      p.drawText(0, y + ascent,
                 display_text(row.substr(static_cast<size_t>(from - 1),
                                         static_cast<size_t>(std::max(0, to - from))),
                              cp));
  }
}

// Each selected row in view is highlighted from the selection start (first row) or column 1. It
// runs to the selection end (last row) or the row's end, beginning no further left than the first
// shown column.
void EditorView::paint_selection(QPainter& p, int top, int last) {
  // Only character cells are highlighted.
  const QColor hl = palette().color(QPalette::Highlight);
  const QFontMetrics fm(font());
  const int ascent = fm.ascent();
  const int h = cursor().h_offset();
  const CodePage& cp = doc().page();
  const EditPos s = cursor().norm_start(), e = cursor().norm_end();
  p.setPen(palette().color(QPalette::HighlightedText));
  for (int i = std::max(s.line, top); i <= std::min(e.line, last); ++i) {
    std::string_view row = doc().row_view(i);
    int a = 1, b = to_int(row.size()) + 1;
    if (i == s.line) a = s.col;
    if (i == e.line) b = e.col;
    const int from = char_boundary(a, row, true, cp);
    const int to = std::min(char_boundary(b, row, true, cp), to_int(row.size()) + 1);
    int vis = char_boundary(h + 1, row, true, cp);
    int x = 0;
    // When the selection starts right of the first shown column, x is the width of the shown bytes
    // before it. Example: h_offset 0, row "hello world", selection from column 7: x = width("hello
    // "), part "world".
    if (vis < from) {
      x = fm.horizontalAdvance(display_text(
          row.substr(static_cast<size_t>(vis - 1), static_cast<size_t>(from - vis)), cp));
      vis = from;
    }
    const int n = std::min(to - vis, kMaxDrawn);
    // Skips rows with nothing selected in view or ending before the shown part.
    if (n <= 0 || vis > to_int(row.size())) continue;
    const QString part =
        display_text(row.substr(static_cast<size_t>(vis - 1), static_cast<size_t>(n)), cp);
    const int y = (i - top) * line_height_;
    p.fillRect(x, y, fm.horizontalAdvance(part), line_height_, hl);
    p.drawText(x, y + ascent, part);
  }
}

void EditorView::resizeEvent(QResizeEvent*) {
  layout_bars();
  // Rewraps the document to the new width in 'A' widths.
  model_.document().rewrap(wrap_width_bytes());
}

// ---- Keys ----

bool EditorView::focusNextPrevChild(bool) {
  return false;  // Tab and Shift+Tab belong to the editor
}

// The repaint shows the caret, which paintEvent draws only with focus.
void EditorView::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  update_text();
}

// The repaint hides the caret.
void EditorView::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  update_text();
}

// True within kEdgeMargin pixels of the client area's right edge.
bool EditorView::caret_at_right_edge() const {
  return caret_point().x() >= client_rect().width() - kEdgeMargin;
}

// What the model needs of the screen for caret keys; end_offset calls back into this view, so it
// must not outlive the view.
CaretView EditorView::caret_view() const {
  CaretView v;
  v.rows = visible_rows();
  v.scroll_row = (client_rect().height() - 20) / line_height_;
  v.at_right_edge = caret_at_right_edge();
  v.end_offset = [this](std::string_view line, int h_offset) {
    return line_end_offset(line, h_offset);
  };
  return v;
}

void EditorView::type_bytes(std::string_view bytes) {
  // The edge flag is read anew before each character, since each one moves the caret.
  for (std::string_view ch : doc().page().split_chars(bytes)) {
    model_.type_chars(ch, caret_at_right_edge());
  }
  update_text();
}

void EditorView::keyPressEvent(QKeyEvent* e) {
  // Listeners get every key before the model acts on it.
  emit key_pressed(e);
  const Qt::KeyboardModifiers mods = e->modifiers();
  const EditKey key = edit_key(e);
  // Keys the model does not handle become typed text; the key is always accepted, so it never
  // reaches the parent.
  if (!model_.key_down(key, mods & Qt::ShiftModifier, mods & Qt::ControlModifier, caret_view()))
    type_key_text(e);
  refresh_scrollbars();
  update_text();
  e->accept();
}

void EditorView::type_key_text(const QKeyEvent* e) {
  // The character the key produces, as its bytes in the document's code page.
  QString text = e->text();
  // A Shift+Tab the model left alone types a TAB.
  if (e->key() == Qt::Key_Backtab) text = QStringLiteral("\t");
  if (text.isEmpty() || (e->modifiers() & Qt::AltModifier)) return;
  const ushort c = text.at(0).unicode();
  // Text of Backspace (8), Enter (13) or Delete (127) is not typed; only the first character is
  // checked.
  if (c == 8 || c == 13 || c == 127) return;
  // The text reaches the document converted from UTF-8 into its code page.
  type_bytes(doc().page().from_utf8(text.toStdString()));
}

void EditorView::inputMethodEvent(QInputMethodEvent* e) {
  // Only committed text is typed; the preedit string is never drawn.
  if (!e->commitString().isEmpty()) {
    type_bytes(doc().page().from_utf8(e->commitString().toStdString()));
    model_.notify_change();
    refresh_scrollbars();
  }
  e->accept();
}

QVariant EditorView::inputMethodQuery(Qt::InputMethodQuery q) const {
  switch (q) {
    case Qt::ImCursorRectangle: {
      // In widget coordinates, one pixel wide and one row high.
      const QPoint c = caret_point() + client_rect().topLeft();
      return QRect(c, QSize(1, line_height_));
    }
    case Qt::ImEnabled:
      return true;
    case Qt::ImFont:
      return font();
    default:
      return QWidget::inputMethodQuery(q);
  }
}

// ---- Mouse ----

void EditorView::place_caret(const QPoint& pos) {
  // Sets the row from y (never negative), then the column from x, then fix_caret_dbcs(false). The
  // row comes first because col_from_x measures the row at current_index.
  const QPoint c = pos - client_rect().topLeft();
  cursor().set_caret_row(std::max(0, c.y()) / line_height_);
  cursor().set_caret_col(col_from_x(c.x()));
  cursor().fix_caret_dbcs(false);
}

void EditorView::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  // Records that the press reached this widget, so the release reports a click.
  pressed_ = true;
  if (dblclick_flag_) return;
  setFocus();
  place_caret(e->position().toPoint());
  const EditPos p{cursor().caret_abs_col(), cursor().current_index()};
  // Anchor and end on the same point make an empty selection that dragging extends.
  cursor().set_sel_anchor(p);
  cursor().set_sel_end(p);
  mouse_selecting_ = true;
  update_text();
}

void EditorView::mouseMoveEvent(QMouseEvent* e) {
  if (dblclick_flag_) return;
  // Moves with the left button held extend the selection and restart the scroll timer; any other
  // move stops it.
  if (mouse_selecting_ && (e->buttons() & Qt::LeftButton)) {
    place_caret(e->position().toPoint());
    cursor().set_sel_end(EditPos{cursor().caret_abs_col(), cursor().current_index()});
    update_text();
    scroll_timer_->start();
  } else {
    scroll_timer_->stop();
  }
}

void EditorView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  scroll_timer_->stop();
  // mouse_clicked is emitted only for a release whose press or double click reached this widget.
  const bool click = pressed_;
  pressed_ = false;
  if (dblclick_flag_) {
    dblclick_flag_ = false;
  } else {
    // The release point ends the selection and the drag.
    place_caret(e->position().toPoint());
    cursor().set_sel_end(EditPos{cursor().caret_abs_col(), cursor().current_index()});
    mouse_selecting_ = false;
    update_text();
  }
  if (click) emit mouse_clicked();
}

// Stops any drag selection and has the model select a word; mouse_double_clicked is emitted first.
void EditorView::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  pressed_ = true;
  emit mouse_double_clicked();
  mouse_selecting_ = false;
  model_.select_word();
  update_text();
}

void EditorView::scroll_tick() {
  // Only while dragging. Rows scroll when drag_scroll_rows says so, and the bar follows. Columns
  // scroll by 10 to the right near the right edge, or by 10 to the left once the caret reaches the
  // left edge.
  if (!mouse_selecting_) return;
  if (cursor().drag_scroll_rows(visible_rows())) refresh_scrollbars();
  if (caret_at_right_edge())
    cursor().scroll_columns(10);
  else if (caret_point().x() <= 0)
    cursor().set_h_offset(cursor().h_offset() - 10);
  update_text();
}

void EditorView::wheelEvent(QWheelEvent* e) {
  const int dy = e->angleDelta().y();
  // One row per wheel event whatever the delta's size; a negative delta scrolls down.
  if (dy < 0)
    cursor().set_top_line(cursor().top_line() + 1);
  else if (dy > 0)
    cursor().set_top_line(cursor().top_line() - 1);
  update_text();
  refresh_scrollbars();
  e->accept();
}

void EditorView::contextMenuEvent(QContextMenuEvent* e) {
  if (menu_) menu_->popup(e->globalPos());
}

// Forwards the model's notice as the widget's signal.
void EditorView::content_changed(EditorModel&) {
  emit content_changed();
}

// One message per kind of history trouble, shown over the top-level window.
void EditorView::history_trouble(HistoryTrouble what) {
  QString text;
  switch (what) {
    case HistoryTrouble::NotRecorded:
      text = QString::fromUtf8("内存不足, 未能记下撤消步骤: 接下来的这次修改将无法撤消.");
      break;
    case HistoryTrouble::StepFailed:
      text = QString::fromUtf8("内存不足, 未能完成这一步撤消或重做; 文本保持原样.");
      break;
    case HistoryTrouble::LimitReached:
      text = QString::fromUtf8(
          "没有更早的撤消步骤了: 更早的修改超出了撤消记录的上限, 已被舍弃.\n"
          "上限可在 sys1.ini 的 [edit] 中用 undo_steps 和 undo_max_mb 调整.");
      break;
  }
  msg_box(text, false, window(), kInfoCaption);
}

bool EditorView::load_file(const std::string& path, EncodingChoice choice, LoadFailure* why) {
  // A file of hundreds of megabytes takes a moment to read: show that the program works.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = model_.load_file(path, choice, why);
  QGuiApplication::restoreOverrideCursor();
  // why is filled by the model; afterwards the view only refreshes its line height, its bars and
  // the text.
  measure_line_height();
  refresh_scrollbars();
  update_text();
  return ok;
}

}  // namespace lq::gui
