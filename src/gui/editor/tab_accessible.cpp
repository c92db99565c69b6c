/*
 * Exposes the document tab head to assistive technology as a page tab list. TabHeadAccessible
 * offers one child per tab that has a title rectangle and is not closing, and makes a
 * TabAccessible for each the first time it is asked, caching it by the toolkit's id. A
 * TabAccessible reads its caption, hint, rectangle and selection through guarded pointers, so it
 * reports itself invalid rather than reading a dead head or page. Its single press action goes
 * through the head's activate_page, just as a click does.
 */
#include "gui/editor/tab_accessible.h"

#include "gui/editor/tab_strip.h"

namespace lq::gui {

TabHeadAccessible::TabHeadAccessible(TabStripHead* head)
    : QAccessibleWidget(head, QAccessible::PageTabList) {}

TabHeadAccessible::~TabHeadAccessible() {
  // Every interface registered in child() is deleted here, because no object's destruction would
  // remove it.
  for (QAccessible::Id id : std::as_const(tab_ids_)) QAccessible::deleteAccessibleInterface(id);
}

TabStripHead* TabHeadAccessible::head() const {
  return static_cast<TabStripHead*>(widget());
}

QList<TabStripSheet*> TabHeadAccessible::tabs() const {
  QList<TabStripSheet*> out;
  const TabStripHead* h = head();
  if (!h->tab_strip) return out;
  for (TabStripSheet* page : h->tab_strip->all_pages())
    if (!page->is_closing() && h->title_rect(page).isValid()) out << page;
  return out;
}

int TabHeadAccessible::childCount() const {
  return static_cast<int>(tabs().size());
}

QAccessibleInterface* TabHeadAccessible::child(int index) const {
  const QList<TabStripSheet*> pages = tabs();
  if (index < 0 || index >= pages.size()) return nullptr;
  TabStripSheet* page = pages[index];
  auto it = tab_ids_.find(page);
  if (it != tab_ids_.end()) {
    // A cached id whose interface the toolkit no longer has is dropped, and a new interface is
    // made below.
    if (QAccessibleInterface* iface = QAccessible::accessibleInterface(it.value())) return iface;
    tab_ids_.erase(it);
  }
  // Forget the interfaces of pages that are gone.
  for (auto old = tab_ids_.begin(); old != tab_ids_.end();) {
    if (!pages.contains(old.key())) {
      QAccessible::deleteAccessibleInterface(old.value());
      old = tab_ids_.erase(old);
    } else {
      ++old;
    }
  }
  // Registering the interface lets the next call for this page find it again by id, and the
  // destructor deletes it with the others.
  auto* iface = new TabAccessible(head(), page);
  tab_ids_.insert(page, QAccessible::registerAccessibleInterface(iface));
  return iface;
}

int TabHeadAccessible::indexOfChild(const QAccessibleInterface* child) const {
  // The static cast below rests on this role check.
  if (!child || child->role() != QAccessible::PageTab) return -1;
  const auto* tab = static_cast<const TabAccessible*>(child);
  return static_cast<int>(tabs().indexOf(tab->page()));
}

QAccessibleInterface* TabHeadAccessible::childAt(int x, int y) const {
  // The toolkit passes screen coordinates, but page_at works in the head's own coordinates.
  const QPoint local = head()->mapFromGlobal(QPoint(x, y));
  auto [page, on_close] = head()->page_at(local);
  (void)on_close;
  // page_at can return a page that is not among tabs(), such as a closing one; indexOf then gives
  // -1 and no child is returned.
  const int i = static_cast<int>(tabs().indexOf(page));
  return i >= 0 ? child(i) : nullptr;
}

TabAccessible::TabAccessible(TabStripHead* head, TabStripSheet* page) : head_(head), page_(page) {}

bool TabAccessible::isValid() const {
  return head_ && page_ && !page_->is_closing();
}

QAccessibleInterface* TabAccessible::parent() const {
  return head_ ? QAccessible::queryAccessibleInterface(head_.data()) : nullptr;
}

QString TabAccessible::text(QAccessible::Text t) const {
  if (!isValid()) return {};
  switch (t) {
    case QAccessible::Name:
      return page_->caption();
    case QAccessible::Description:
      // The hint tells the full path; a new document's hint is its caption again.
      return page_->hint() != page_->caption() ? page_->hint() : QString();
    default:
      return {};
  }
}

QRect TabAccessible::rect() const {
  if (!isValid()) return {};
  const QRect r = head_->title_rect(page_);
  // title_rect is in head coordinates, so only the corner is mapped to the screen and the size is
  // kept.
  return QRect(head_->mapToGlobal(r.topLeft()), r.size());
}

QAccessible::State TabAccessible::state() const {
  QAccessible::State s;
  // The toolkit may still hold the interface of a page or head that is gone, so such an interface
  // reports only invalid.
  if (!isValid()) {
    s.invalid = true;
    return s;
  }
  s.selectable = true;
  s.selected = head_->tab_strip && head_->tab_strip->current_sheet() == page_;
  // Every tab of a hidden head is invisible, whatever its page shows.
  s.invisible = !head_->isVisible();
  return s;
}

void* TabAccessible::interface_cast(QAccessible::InterfaceType t) {
  // Only the action interface is offered, and its only action is press.
  if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
  return nullptr;
}

QStringList TabAccessible::actionNames() const {
  return {pressAction()};
}

void TabAccessible::doAction(const QString& actionName) {
  // The press goes through the head, so the same page-change signals fire as for a click on the
  // tab.
  if (actionName == pressAction() && isValid()) head_->activate_page(page_);
}

}  // namespace lq::gui
