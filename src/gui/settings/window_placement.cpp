/*
 * Saves and restores a window's position, size and state, and the sizes of the areas its splitters
 * resize, in an IniFile. The ini_ member normally points at the position file; load_from and
 * save_to point it at the file passed in for the duration of the call and then back. window_built
 * restores the window at once but defers the area sizes to the first Show event through
 * areas_pending_. Every Close event saves through window_destroying, which does nothing until the
 * window has been shown. splitter_targets turns splitter handles, caption-bar panels and widgets
 * carrying "splitter_align" into named areas.
 */
#include "gui/settings/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QSplitter>
#include <QWidget>
#include <algorithm>
#include <exception>

#include "core/settings/layout_store.h"
#include "core/textsvc/str_helpers.h"
#include "gui/widgets/caption_splitter.h"

namespace lq::gui {

namespace {

// A window whose stored place shows no part of it on any screen keeps the place it has:
// screens change between runs.
bool reachable(const QRect& r) {
  // A rectangle counts as reachable when at least 40 by 20 pixels of it fall inside one screen's
  // available area; with no screens reported at all, any rectangle passes.
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.isEmpty()) return true;
  for (QScreen* s : screens) {
    const QRect common = s->availableGeometry().intersected(r);
    // Example: a 1920-wide screen and a stored rect starting at x 1900 share only 20 pixels of
    // width, so that screen does not count.
    if (common.width() >= 40 && common.height() >= 20) return true;
  }
  return false;
}

bool horizontal(Align a) {
  return a == Align::kLeft || a == Align::kRight;
}

// The stretching side of a splitter handle takes what is left; the other one is the area
// the handle sizes.
WindowPlacement::Area handle_target(QSplitterHandle* h) {
  // QSplitter numbers its handles like its widgets, and handle i lies between widget i-1 and
  // widget i; handle 0 is always hidden, so i < 1 yields no area.
  QSplitter* s = h->splitter();
  const int i = s->indexOf(h);
  if (i < 1 || i >= s->count()) return {};
  QWidget* before = s->widget(i - 1);
  QWidget* after = s->widget(i);
  const bool horiz = s->orientation() == Qt::Horizontal;
  auto stretch = [horiz](QWidget* w) {
    return horiz ? w->sizePolicy().horizontalStretch() : w->sizePolicy().verticalStretch();
  };
  // Only one side may stretch: the side with stretch 0 is the sized area, aligned toward the
  // handle. When both sides stretch or neither does, an empty Area results and splitter_targets
  // skips it.
  if (stretch(before) == 0 && stretch(after) > 0)
    return {before, horiz ? Align::kLeft : Align::kTop, {}};
  if (stretch(after) == 0 && stretch(before) > 0)
    return {after, horiz ? Align::kRight : Align::kBottom, {}};
  return {};
}

// The neighbour of w in its parent's layout on the given side.
WindowPlacement::Area marked_target(QWidget* w, const QString& side) {
  QWidget* parent = w->parentWidget();
  QLayout* layout = parent ? parent->layout() : nullptr;
  if (!layout) return {};
  // Any other text, including a different case, gives kNone and therefore no area.
  const Align align = side == "top"      ? Align::kTop
                      : side == "bottom" ? Align::kBottom
                      : side == "left"   ? Align::kLeft
                      : side == "right"  ? Align::kRight
                                         : Align::kNone;
  if (align == Align::kNone) return {};
  // Top and left search toward the start of the layout, bottom and right toward its end.
  const int step = align == Align::kTop || align == Align::kLeft ? -1 : 1;
  // Spacers (items with no widget) and hidden widgets are passed over, so the first visible widget
  // in that direction is the one chosen.
  for (int i = layout->indexOf(w) + step; i >= 0 && i < layout->count(); i += step) {
    QWidget* n = layout->itemAt(i)->widget();
    if (n && !n->isHidden()) return {n, align, {}};
  }
  return {};
}

int current_size(QWidget* w, Align a) {
  return horizontal(a) ? w->width() : w->height();
}

void apply_size(QWidget* w, Align a, int size) {
  if (auto* s = qobject_cast<QSplitter*>(w->parentWidget())) {
    QList<int> sizes = s->sizes();
    const int i = s->indexOf(w);
    // The neighbour that absorbs the change is the next widget for a left or top area and the
    // previous widget for a right or bottom one.
    const int j = a == Align::kLeft || a == Align::kTop ? i + 1 : i - 1;
    if (i < 0 || j < 0 || j >= sizes.size()) return;
    // The neighbour takes what the area gives up or gains, so the splitter's total stays.
    size = std::min(size, sizes[i] + sizes[j]);
    sizes[j] = std::max(0, sizes[j] + sizes[i] - size);
    sizes[i] = size;
    s->setSizes(sizes);
    return;
  }
  // Areas sized by hand carry a fixed size; the rest are resized as they are.
  if (horizontal(a)) {
    // Equal minimum and maximum widths mean the width was fixed, so it is fixed again at the new
    // value, never below 1 pixel.
    if (w->minimumWidth() == w->maximumWidth())
      w->setFixedWidth(std::max(1, size));
    else
      w->resize(size, w->height());
  } else {
    if (w->minimumHeight() == w->maximumHeight())
      w->setFixedHeight(std::max(1, size));
    else
      w->resize(w->width(), size);
  }
}

}  // namespace

// Parented to the window, so the placement is deleted with it; the event filter catches the
// window's Show and Close events.
WindowPlacement::WindowPlacement(QWidget* window, const QString& class_name,
                                 const std::string& position_file)
    : QObject(window), window_(window), class_name_(class_name), position_(position_file) {
  window->installEventFilter(this);
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
  // Only the first Show counts; later ones after hiding do nothing here.
  if (watched == window_ && event->type() == QEvent::Show && !shown_) {
    shown_ = true;
    // Areas have their real sizes only once the window is laid out for showing.
    if (areas_pending_) {
      areas_pending_ = false;
      for (const Area& a : splitter_targets()) restore_size(a);
    }
    emit firstShown();
  }
  // A window that is closed for good (often destroyed right after) has its final
  // geometry now; saving again at destruction changes nothing.
  if (watched == window_ && event->type() == QEvent::Close) window_destroying();
  // The event is never consumed, so the window still handles Show and Close itself.
  return QObject::eventFilter(watched, event);
}

void WindowPlacement::restore_window(QWidget* w) {
  if (!w) return;
  const std::string cls = class_name_.toStdString();
  // Leaving the maximized state first makes the geometry handed to read_window_bounds the normal
  // geometry rather than the full-screen one.
  if (w->isMaximized()) w->setWindowState(w->windowState() & ~Qt::WindowMaximized);
  const Bounds current{w->x(), w->y(), w->width(), w->height()};
  const Bounds b = read_window_bounds(*ini_, cls, current);
  // An unreachable stored position leaves the window where it is, but the stored size is applied
  // regardless.
  if (reachable(QRect(b.left, b.top, b.width, b.height))) w->move(b.left, b.top);
  w->resize(b.width, b.height);
  // Both flags are cleared before the stored state is added, so a window minimized before the call
  // does not stay minimized when the file says normal.
  w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  switch (read_window_state(*ini_, cls)) {
    case WindowState::kMaximized:
      w->setWindowState(w->windowState() | Qt::WindowMaximized);
      break;
    case WindowState::kMinimized:
      w->setWindowState(w->windowState() | Qt::WindowMinimized);
      break;
    case WindowState::kNormal:
      break;
  }
}

void WindowPlacement::save_window(QWidget* w) {
  if (!w) return;
  // Minimized is tested first, so a window that is both minimized and maximized is stored as
  // minimized.
  const WindowState state = w->isMinimized()   ? WindowState::kMinimized
                            : w->isMaximized() ? WindowState::kMaximized
                                               : WindowState::kNormal;
  write_window(*ini_, class_name_.toStdString(), state, {w->x(), w->y(), w->width(), w->height()},
               false);
}

void WindowPlacement::restore_size(const Area& area) {
  // kClient and kNone areas fill whatever is left, so they have no size of their own to restore.
  if (!area.control || area.align == Align::kNone || area.align == Align::kClient) return;
  const int cur = current_size(area.control, area.align);
  const int size =
      read_area_size(*ini_, class_name_.toStdString(), area.name.toStdString(), area.align, cur);
  // apply_size is called only when the stored value differs from the current one, so unchanged
  // splitters are not touched.
  if (size != cur) apply_size(area.control, area.align, size);
}

void WindowPlacement::save_size(const Area& area) {
  if (!area.control) return;
  const QRect g = area.control->geometry();
  write_area(*ini_, class_name_.toStdString(), area.name.toStdString(),
             {g.x(), g.y(), g.width(), g.height()});
}

std::vector<WindowPlacement::Area> WindowPlacement::splitter_targets() const {
  std::vector<Area> out;
  if (!window_) return out;
  for (QWidget* w : window_->findChildren<QWidget*>()) {
    Area a;
    if (auto* h = qobject_cast<QSplitterHandle*>(w))
      a = handle_target(h);
    else if (qobject_cast<CaptionSplitter*>(w))
      a = {w, Align::kBottom, {}};
    else if (const QString side = w->property("splitter_align").toString(); !side.isEmpty())
      a = marked_target(w, side);
    // The visibility test is against the window, not the screen, so it also works before the
    // window is first shown.
    if (!a.control || !a.control->isVisibleTo(window_) || !a.control->isEnabled()) continue;
    const QString own = a.control->property("position_name").toString();
    a.name = own.isEmpty() ? a.control->objectName() : own;
    // Areas with neither a position_name nor an objectName cannot be stored and are dropped.
    if (!a.name.isEmpty()) out.push_back(a);
  }
  return out;
}

void WindowPlacement::load_from(IniFile& ini) {
  ini_ = &ini;
  restore_window(window_);
  // Restoring the window first lets the area sizes be read against the window's restored size.
  for (const Area& a : splitter_targets()) restore_size(a);
  ini_ = &position_;
}

void WindowPlacement::save_to(IniFile& ini) {
  // Another window may have saved its own sections since this file was read.
  ini.reload();
  // Write-through is switched off so that the individual writes are gathered and written to disk
  // by the single update_file call.
  const bool was = ini.write_through();
  ini.set_write_through(false);
  ini_ = &ini;
  try {
    save_window(window_);
    for (const Area& a : splitter_targets()) save_size(a);
    ini_ = &position_;
    ini.set_write_through(was);
    ini.update_file();
  } catch (...) {
    ini_ = &position_;
    ini.set_write_through(was);
    throw;
  }
}

void WindowPlacement::load_positions(const std::string& file_name) {
  // A blank name rereads the position file first, picking up what other windows have saved; a
  // named layout is read into a temporary IniFile that exists only for this call.
  if (is_blank(file_name)) {
    position_.reload();
    load_from(position_);
    return;
  }
  IniFile ini(layout_file_path(file_name));
  load_from(ini);
}

void WindowPlacement::save_positions(const std::string& file_name) {
  if (is_blank(file_name)) {
    save_to(position_);
    return;
  }
  IniFile ini(layout_file_path(file_name));
  save_to(ini);
}

void WindowPlacement::window_built() {
  restore_window(window_);
  // Area sizes wait for the first Show, where eventFilter restores them once.
  areas_pending_ = true;
}

void WindowPlacement::window_destroying() {
  // window_ is a QPointer, so it is null once the window has been destroyed, and nothing is saved
  // then.
  if (!shown_ || !window_) return;
  try {
    save_to(position_);
  } catch (const std::exception&) {
    // A read-only directory: the next start uses the window's own defaults.
  }
}

}  // namespace lq::gui
