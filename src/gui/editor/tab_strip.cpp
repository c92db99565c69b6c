/*
 * Keeps the document pages and draws their row of tabs. TabStrip lists its page children in pages_
 * and holds the current sheet. A TabStripSheet takes itself out of that list when destroyed.
 * TabStripHead paints one fixed-width tab per page from first_tab_ on, maps points to pages and
 * close buttons, and turns a left-button release into a close request or an activation. On
 * destruction the strip clears each page's back pointer, so a page dying later does not reach into
 * it.
 */
#include "gui/editor/tab_strip.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/editor/editor_view.h"
#include "gui/widgets/accessible_factory.h"

namespace lq::gui {

// ---- Pages ----

TabStripSheet::TabStripSheet(TabStrip* control) : QWidget(control), control_(control) {
  // Pages start hidden; set_current_sheet shows and raises the chosen one.
  setFocusPolicy(Qt::StrongFocus);
  hide();
}

TabStripSheet::~TabStripSheet() {
  // closing_ is set first, so a repaint or an accessible query during removal skips this page.
  closing_ = true;
  if (control_) {
    // control_ is cleared by the strip's destructor, so it is checked before the page leaves
    // pages_ and the current slot.
    control_->remove_page(this);
    if (control_->active_ == this) control_->active_ = nullptr;
    if (control_->head_widget) control_->head_widget->update();
  }
}

void TabStripSheet::set_caption(const QString& c) {
  caption_ = c;
  setAccessibleName(c);  // a screen reader names the page as its tab does
  if (control_ && control_->head_widget) control_->head_widget->update();
}

FilePage::FilePage(TabStrip* control) : TabStripSheet(control) {
  // The editor fills the page with no margin, so it takes the page's size whenever resizeEvent
  // resizes the page.
  auto* fill = new QVBoxLayout(this);
  fill->setContentsMargins(0, 0, 0, 0);
  page_editor = new EditorView(this);
  fill->addWidget(page_editor);
  page_editor->setObjectName("page_editor1");
  page_editor->setAccessibleName("文本编辑器");
  page_editor->set_scroll_bars(true, true);
  page_editor->set_border_color(QColor(128, 128, 128));
}

// ---- Control ----

TabStrip::TabStrip(QWidget* parent) : QWidget(parent) {
  setObjectName("PageControl1");
}

TabStrip::~TabStrip() {
  // The pages die with the control's children, after this object's members are gone.
  for (QObject* o : children())
    if (auto* page = qobject_cast<TabStripSheet*>(o)) page->control_ = nullptr;
  head_widget = nullptr;
}

void TabStrip::resizeEvent(QResizeEvent*) {
  // Every page, shown or hidden, takes the whole strip, so the page raised last covers the others.
  for (TabStripSheet* p : pages_) p->setGeometry(rect());
}

// Appends child pages not yet listed, in children() order, and never removes any. A page leaves
// pages_ only through remove_page or close_page.
const std::vector<TabStripSheet*>& TabStrip::refresh_pages() {
  for (QObject* o : children()) {
    auto* page = qobject_cast<TabStripSheet*>(o);
    if (page && std::find(pages_.begin(), pages_.end(), page) == pages_.end())
      pages_.push_back(page);
  }
  return pages_;
}

void TabStrip::set_current_sheet(TabStripSheet* page) {
  // active_ is set and activePageChanged fires even for null or a closing page. Only a live page
  // is reparented, sized, raised and shown.
  active_ = page;
  if (page && !page->is_closing()) {
    // A page taken out by remove_page has no parent; giving it this one lets refresh_pages below
    // list it again.
    if (page->parentWidget() != this) page->setParent(this);
    page->setGeometry(rect());
    page->raise();
    page->show();
    refresh_pages();
    if (head_widget) head_widget->update();
  }
  emit activePageChanged();
}

// The page is detached without being deleted. Clearing its parent keeps refresh_pages from listing
// it again.
void TabStrip::remove_page(TabStripSheet* page) {
  refresh_pages();
  auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it == pages_.end()) return;
  pages_.erase(it);
  page->setParent(nullptr);
}

void TabStrip::close_page(TabStripSheet* page) {
  if (!page) return;
  // The page is marked closing before it leaves the list, so title_rect, paintEvent and the
  // accessible tabs drop it at once.
  page->set_closing();
  refresh_pages();
  auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it != pages_.end()) {
    pages_.erase(it);
    const bool was_active = active_ == page;
    if (was_active) active_ = nullptr;
    // No other page becomes active: the one below shows, but commands wait for a click.
    page->hide();
    // The page is unparented before delete, so the remove_page in its destructor finds nothing
    // left to erase.
    page->setParent(nullptr);
    delete page;
    // The signal fires only when the current sheet was closed.
    if (was_active) emit activePageChanged();
  }
  if (head_widget) head_widget->update();
}

// ---- TabStripHead ----

QString fitted_caption(const QString& caption, const QFontMetrics& metrics, int width) {
  // Trailing '*' and '!' are peeled off and kept whole. For example, "notes.txt*" with width 80
  // and 8 pixels for the mark leaves 72 pixels for "notes.txt", which is shortened in its middle
  // when wider.
  qsizetype name_end = caption.size();
  while (name_end > 0 &&
         (caption[name_end - 1] == QLatin1Char('*') || caption[name_end - 1] == QLatin1Char('!')))
    --name_end;
  const QString marks = caption.mid(name_end);
  // room is clamped at zero, but the marks are still appended whole, so the result can be wider
  // than width.
  const int room = std::max(0, width - metrics.horizontalAdvance(marks));
  return metrics.elidedText(caption.left(name_end), Qt::ElideMiddle, room) + marks;
}

TabStripHead::TabStripHead(QWidget* parent) : QWidget(parent) {
  setObjectName("TabHeader");
  setAccessibleName("打开的文档");
  install_accessible_factory();
  setMouseTracking(true);
}

void TabStripHead::set_close_button_rect_string(const QStringList& lines) {
  // Each key takes the first line that starts with it, case ignored. A missing key or an
  // unparsable number gives 0; for example, "TOP=4" gives 4.
  auto value = [&](const QString& key) {
    for (const QString& l : lines) {
      const QString s = l.toLower();
      if (s.startsWith(key)) return s.mid(key.size()).trimmed().toInt();  // 0 when not numeric
    }
    return 0;
  };
  close_l_ = value("left=");
  close_t_ = value("top=");
  close_r_ = value("right=");
  close_b_ = value("bottom=");
  update();
}

QRect TabStripHead::title_rect(const TabStripSheet* page) const {
  if (!tab_strip) return QRect();
  // Tabs sit side by side from title_start_left, page_title_width apart, and only pages from
  // first_tab_ on that are not closing are counted. With width 50 and start 10, the second counted
  // page spans x 60 to 109.
  int x = title_start_left;
  const auto& pages = tab_strip->all_pages();
  for (size_t i = static_cast<size_t>(first_tab_); i < pages.size(); ++i) {
    if (pages[i]->is_closing()) continue;
    if (pages[i] == page)
      return QRect(QPoint(x, 0), QPoint(x + page_title_width - 1, height() - 2));
    x += page_title_width;
  }
  return QRect();
}

QString TabStripHead::shown_caption(const TabStripSheet* page) const {
  // From the caption's left to the tab's clipped right edge.
  const int room = page_title_width - caption_left - 3;
  return fitted_caption(page->caption(), QFontMetrics(font()), room);
}

QRect TabStripHead::close_rect(const TabStripSheet* page) const {
  // The offsets are measured from the tab's top-left corner. Left 30 and right 44 on a tab at x
  // 100 give x 130 to 143.
  const QRect t = title_rect(page);
  // Corners as given: right and bottom lie outside, so equal values give an empty rectangle.
  return QRect(QPoint(t.left() + close_l_, t.top() + close_t_),
               QPoint(t.left() + close_r_ - 1, t.top() + close_b_ - 1));
}

std::pair<TabStripSheet*, bool> TabStripHead::page_at(const QPoint& pt) const {
  if (!tab_strip) return {nullptr, false};
  // The close button is tested before the title, so a point on both counts as a close click. Pages
  // are tried in list order and the first hit wins.
  for (TabStripSheet* page : tab_strip->all_pages()) {
    const QRect c = close_rect(page);
    if (c.isValid() && c.contains(pt)) return {page, true};
    const QRect t = title_rect(page);
    // The rectangle's right and bottom edges lie outside it.
    if (t.isValid() && pt.x() >= t.left() && pt.x() < t.right() && pt.y() >= t.top() &&
        pt.y() < t.bottom())
      return {page, false};
  }
  return {nullptr, false};
}

void TabStripHead::mouseReleaseEvent(QMouseEvent* e) {
  // Only a left-button release acts; other buttons and presses do nothing here.
  if (e->button() != Qt::LeftButton || !tab_strip) return;
  auto [page, on_close] = page_at(e->position().toPoint());
  if (!page) return;
  if (on_close) {
    emit close_button_clicked(page);
    return;
  }
  activate_page(page);
}

void TabStripHead::activate_page(TabStripSheet* page) {
  if (!tab_strip || !page) return;
  // active_page_changing fires while current_sheet is still the old page, and active_page_shown
  // fires after the switch.
  emit active_page_changing(page);
  tab_strip->set_current_sheet(page);
  emit active_page_shown(page);
}

bool TabStripHead::event(QEvent* e) {
  // The hint of the tab under the pointer is shown, or any tip is hidden off the tabs. Returning
  // true keeps the default handling out.
  if (e->type() == QEvent::ToolTip) {
    auto* he = static_cast<QHelpEvent*>(e);
    auto [page, on_close] = page_at(he->pos());
    if (page)
      QToolTip::showText(he->globalPos(), page->hint(), this);
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(e);
}

void TabStripHead::paintEvent(QPaintEvent*) {
  // The row is painted into a pixmap and copied in one step, so the widget never shows a
  // half-drawn row.
  QPixmap buf(size());
  buf.fill(palette().color(QPalette::Window));
  QPainter p(&buf);
  p.setFont(font());
  if (tab_strip) {
    const auto& pages = tab_strip->all_pages();
    for (size_t i = static_cast<size_t>(first_tab_); i < pages.size(); ++i) {
      TabStripSheet* page = pages[i];
      if (page->is_closing()) continue;
      const QRect r = title_rect(page);
      const bool active = page == tab_strip->current_sheet();
      // Our own tab picture: a rounded tab, lighter when active, over the fill colour.
      QLinearGradient g(r.topLeft(), r.bottomLeft());
      g.setColorAt(0, active ? QColor(255, 255, 255) : QColor(226, 230, 236));
      g.setColorAt(1, active ? QColor(236, 240, 246) : QColor(200, 206, 216));
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QColor(150, 158, 170));
      p.setBrush(g);
      // The half-pixel offsets put the antialiased outline on pixel centres.
      p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -1.5, 0.5), 4, 4);
      p.setRenderHint(QPainter::Antialiasing, false);
      // background and active_background colour the caption text, not the tab's fill.
      p.setPen(active ? active_background : background);
      p.save();
      // The text is clipped 2 pixels short of the tab's right edge, which shown_caption's room
      // allows for.
      p.setClipRect(r.adjusted(0, 0, -2, 0));
      const QFontMetrics fm(font());
      // The baseline is caption_top below the tab's top plus the font's ascent, so caption_top is
      // the gap above the text.
      p.drawText(r.left() + caption_left, r.top() + caption_top + fm.ascent(), shown_caption(page));
      p.restore();
    }
  }
  p.end();
  QPainter(this).drawPixmap(0, 0, buf);
}

}  // namespace lq::gui
