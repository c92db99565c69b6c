// A menu item with the objectName (and catalogue tag) by which tests, recipes of the
// interface and the message catalogue find it.
#pragma once

#include <QAction>
#include <QMenu>

#include "gui/shell/tags.h"

namespace lq::gui {

inline QAction* named_item(QMenu* menu, const char* name, const QString& text, int tag = 0) {
  QAction* a = menu->addAction(text);
  a->setObjectName(name);
  if (tag) set_tag(a, tag);
  return a;
}

}  // namespace lq::gui
