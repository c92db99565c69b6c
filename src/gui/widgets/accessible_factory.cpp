/*
 * Supplies accessibility interfaces for the program's own widget classes, and a hook that sees
 * each accessibility event sent through send_accessible_event. install_accessible_factory
 * registers make_interface with Qt only once, however often it is called. send_accessible_event
 * passes an event to the hook, when one is set, before Qt. accessibility_listening counts a set
 * hook as a listener even when Qt reports no active assistive technology.
 */
#include "gui/widgets/accessible_factory.h"

#include <QAccessible>

#include "gui/editor/editor_accessible.h"
#include "gui/editor/editor_view.h"
#include "gui/editor/tab_accessible.h"
#include "gui/editor/tab_strip.h"
#include "gui/widgets/caption_radio.h"
#include "gui/widgets/color_widgets.h"
#include "gui/widgets/updown_accessible.h"

namespace lq::gui {
namespace {

// Kept as a function-local static, so the hook exists on first use whatever the order of static
// initialisation.
std::function<void(QAccessibleEvent&)>& event_hook() {
  static std::function<void(QAccessibleEvent&)> hook;
  return hook;
}

QAccessibleInterface* make_interface(const QString& class_name, QObject* object) {
  // The toolkit asks once per class up the hierarchy; only the exact classes are ours.
  if (class_name == QLatin1String(EditorView::staticMetaObject.className()))
    return new EditorAccessible(static_cast<EditorView*>(object));
  if (class_name == QLatin1String(TabStripHead::staticMetaObject.className()))
    return new TabHeadAccessible(static_cast<TabStripHead*>(object));
  if (class_name == QLatin1String(ColorUpDown::staticMetaObject.className()))
    return new UpDownAccessible(static_cast<ColorUpDown*>(object));
  // A panel's numbered caption only looks like a radio button: it is read as its title.
  if (class_name == QLatin1String(CaptionRadio::staticMetaObject.className()))
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StaticText);
  // Any other class name gives nullptr, leaving Qt to build its own interface.
  return nullptr;
}

}  // namespace

bool accessibility_listening() {
  return QAccessible::isActive() || event_hook();
}

void send_accessible_event(QAccessibleEvent& event) {
  if (event_hook()) event_hook()(event);
  QAccessible::updateAccessibility(&event);
}

void set_accessible_event_hook(std::function<void(QAccessibleEvent&)> hook) {
  event_hook() = std::move(hook);
}

void install_accessible_factory() {
  // The static initialiser runs the installation once, on the first call only.
  static const bool installed = [] {
    QAccessible::installFactory(make_interface);
    return true;
  }();
  (void)installed;
}

}  // namespace lq::gui
