/*
 * Keeps the document pages and draws their row of tabs. TTabControlEx lists its page children in
 * pages_ and holds the active page. A TTabControlExSheet takes itself out of that list when
 * destroyed. TTabControlExHead paints one fixed-width tab per page from first_tab1_ on, maps a
 * point to a page and its close button, and turns a left-button release into a close request or an
 * activation. On destruction the control clears each page's back pointer, so a page dying later
 * does not reach into it.
 */
#include "gui/editor/tab_control.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/editor/qoz_edit.h"
#include "gui/widgets/accessible_factory.h"

namespace lq::gui {

// ---- Pages ----

TTabControlExSheet::TTabControlExSheet(TTabControlEx* control)
    : QWidget(control), control_(control) {
  // Pages start hidden; SetActivePage shows and raises the chosen one.
  setFocusPolicy(Qt::StrongFocus);
  hide();
}

TTabControlExSheet::~TTabControlExSheet() {
  // The page is marked closing first, so a repaint during removal skips it.
  closing_ = true;
  if (control_) {
    // control_ is cleared by the control's destructor, so it is checked before the page leaves
    // pages_ and the active slot.
    control_->remove_page(this);
    if (control_->active_ == this) control_->active_ = nullptr;
    if (control_->Head) control_->Head->update();
  }
}

void TTabControlExSheet::set_caption(const QString& c) {
  caption_ = c;
  setAccessibleName(c);  // a screen reader names the page as its tab does
  if (control_ && control_->Head) control_->Head->update();
}

FilePage::FilePage(TTabControlEx* control) : TTabControlExSheet(control) {
  // The editor fills the page with no margin, so resizing the page also resizes the editor.
  auto* fill = new QVBoxLayout(this);
  fill->setContentsMargins(0, 0, 0, 0);
  page_editor = new EditorView(this);
  fill->addWidget(page_editor);
  page_editor->setObjectName("page_editor1");
  page_editor->setAccessibleName("文本编辑器");
  page_editor->set_scroll_bars(true, true);
  page_editor->setBorderColor(QColor(128, 128, 128));
}

// ---- Control ----

TTabControlEx::TTabControlEx(QWidget* parent) : QWidget(parent) {
  setObjectName("PageControl1");
}

TTabControlEx::~TTabControlEx() {
  // The pages die with the control's children, after this object's members are gone.
  for (QObject* o : children())
    if (auto* page = qobject_cast<TTabControlExSheet*>(o)) page->control_ = nullptr;
  Head = nullptr;
}

void TTabControlEx::resizeEvent(QResizeEvent*) {
  // Every page, shown or hidden, takes the control's whole area, so the page raised last covers
  // the rest.
  for (TTabControlExSheet* p : pages_) p->setGeometry(rect());
}

// Appends child pages that are not yet listed, in children() order. It never removes any, so a
// page leaves pages_ only through remove_page or close_page.
const std::vector<TTabControlExSheet*>& TTabControlEx::refresh_pages() {
  for (QObject* o : children()) {
    auto* page = qobject_cast<TTabControlExSheet*>(o);
    if (page && std::find(pages_.begin(), pages_.end(), page) == pages_.end())
      pages_.push_back(page);
  }
  return pages_;
}

void TTabControlEx::SetActivePage(TTabControlExSheet* page) {
  // active_ is set and the signal fires even for null or a closing page. Only a live page is
  // reparented, sized, raised and shown.
  active_ = page;
  if (page && !page->is_closing()) {
    // A page taken out by remove_page has no parent; putting it back lets refresh_pages below list
    // it again.
    if (page->parentWidget() != this) page->setParent(this);
    page->setGeometry(rect());
    page->raise();
    page->show();
    refresh_pages();
    if (Head) Head->update();
  }
  emit activePageChanged();
}

// The page is detached without being deleted. Clearing its parent stops refresh_pages from adding
// it back.
void TTabControlEx::remove_page(TTabControlExSheet* page) {
  refresh_pages();
  auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it == pages_.end()) return;
  pages_.erase(it);
  page->setParent(nullptr);
}

void TTabControlEx::close_page(TTabControlExSheet* page) {
  if (!page) return;
  // The page is marked closing before anything else, so title_rect and paintEvent skip it at once.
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
    // The signal fires only when the active page is closed. Closing another page leaves the active
    // one as it was.
    if (was_active) emit activePageChanged();
  }
  if (Head) Head->update();
}

// ---- Head ----

QString fitted_caption(const QString& caption, const QFontMetrics& metrics, int width) {
  // Trailing '*' and '!' marks are split off and kept whole. For example, "report.txt*!" with
  // width 60 and 12 pixels of marks leaves 48 pixels for "report.txt", which is shortened in its
  // middle. A caption made only of marks has an empty name.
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

TTabControlExHead::TTabControlExHead(QWidget* parent) : QWidget(parent) {
  setObjectName("TabHeader");
  setAccessibleName("打开的文档");
  install_accessible_factory();
  setMouseTracking(true);
}

void TTabControlExHead::set_close_button_rect_string(const QStringList& lines) {
  // Each key takes the first line that starts with it, case ignored. A missing key or a
  // non-numeric value gives 0; for example, "Left= 30" gives 30.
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

QRect TTabControlExHead::title_rect(const TTabControlExSheet* page) const {
  if (!TabControl) return QRect();
  // Tabs sit side by side from TitleStartLeft, PageTitleWidth apart, and only pages from
  // first_tab1_ on that are not closing are counted. With width 50 and start 0, the third counted
  // page spans x 100 to 149.
  int x = TitleStartLeft;
  const auto& pages = TabControl->all_pages();
  for (size_t i = static_cast<size_t>(first_tab1_); i < pages.size(); ++i) {
    if (pages[i]->is_closing()) continue;
    if (pages[i] == page) return QRect(QPoint(x, 0), QPoint(x + PageTitleWidth - 1, height() - 2));
    x += PageTitleWidth;
  }
  return QRect();
}

QString TTabControlExHead::shown_caption(const TTabControlExSheet* page) const {
  // From the caption's left to the tab's clipped right edge.
  const int room = PageTitleWidth - CaptionLeft - 3;
  return fitted_caption(page->caption(), QFontMetrics(font()), room);
}

QRect TTabControlExHead::close_rect(const TTabControlExSheet* page) const {
  // The offsets are measured from the tab's top-left corner. Left 30 and right 44 on a tab
  // starting at x 100 give x 130 to 143.
  const QRect t = title_rect(page);
  // Corners as given: right and bottom lie outside, so equal values give an empty rectangle.
  return QRect(QPoint(t.left() + close_l_, t.top() + close_t_),
               QPoint(t.left() + close_r_ - 1, t.top() + close_b_ - 1));
}

std::pair<TTabControlExSheet*, bool> TTabControlExHead::page_at(const QPoint& pt) const {
  // The close button is tested before the title, so a point on both counts as a close click. Pages
  // are tried in list order and the first hit wins.
  if (!TabControl) return {nullptr, false};
  for (TTabControlExSheet* page : TabControl->all_pages()) {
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

void TTabControlExHead::mouseReleaseEvent(QMouseEvent* e) {
  // Only a left-button release acts; a press alone does nothing here.
  if (e->button() != Qt::LeftButton || !TabControl) return;
  auto [page, on_close] = page_at(e->position().toPoint());
  if (!page) return;
  if (on_close) {
    emit OnCloseButtonClick(page);
    return;
  }
  activate_page(page);
}

void TTabControlExHead::activate_page(TTabControlExSheet* page) {
  if (!TabControl || !page) return;
  // OnActivePageChange fires before the switch, so a slot on it still sees the previous
  // ActivePage. OnAfterActivePageChange sees the new one.
  emit OnActivePageChange(page);
  TabControl->SetActivePage(page);
  emit OnAfterActivePageChange(page);
}

bool TTabControlExHead::event(QEvent* e) {
  // The hint of the tab under the pointer is shown, or any tip is hidden off the tabs. Returning
  // true keeps the default tooltip handling out.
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

void TTabControlExHead::paintEvent(QPaintEvent*) {
  // The row is painted into a pixmap and copied in one step, so the widget never shows a
  // half-drawn row.
  QPixmap buf(size());
  buf.fill(palette().color(QPalette::Window));
  QPainter p(&buf);
  p.setFont(font());
  if (TabControl) {
    const auto& pages = TabControl->all_pages();
    for (size_t i = static_cast<size_t>(first_tab1_); i < pages.size(); ++i) {
      TTabControlExSheet* page = pages[i];
      if (page->is_closing()) continue;
      const QRect r = title_rect(page);
      const bool active = page == TabControl->ActivePage();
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
      // BkColor and ActiveBkColor colour the caption text, not the tab's fill.
      p.setPen(active ? ActiveBkColor : BkColor);
      p.save();
      // The text is clipped 2 pixels short of the tab's right edge, which shown_caption's room
      // allows for.
      p.setClipRect(r.adjusted(0, 0, -2, 0));
      const QFontMetrics fm(font());
      // The baseline is CaptionTop below the tab's top plus the font's ascent, so CaptionTop is
      // the gap above the text.
      p.drawText(r.left() + CaptionLeft, r.top() + CaptionTop + fm.ascent(), shown_caption(page));
      p.restore();
    }
  }
  p.end();
  QPainter(this).drawPixmap(0, 0, buf);
}

}  // namespace lq::gui
