// What the editor's window tests share: a shown main window that opens files in tabs, and
// a recorder of the message boxes a step shows.
#pragma once

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QtTest>

#include "gui/editor/document_tabs.h"
#include "gui/editor/editor_view.h"
#include "gui/shell/main_window.h"
#include "gui/shell/msg_box.h"

namespace lq::test {

// Records every message box instead of showing it, answering `yes` to questions.
struct MessageBoxes {
  QStringList texts;
  explicit MessageBoxes(bool yes = false) {
    gui::set_msg_box_hook([this, yes](const QString&, const QString& t, bool) {
      texts << t;
      return yes;
    });
  }
  ~MessageBoxes() { gui::set_msg_box_hook({}); }
  MessageBoxes(const MessageBoxes&) = delete;
  MessageBoxes& operator=(const MessageBoxes&) = delete;
};

// A shown main window; open() puts a file into a tab of its own and focuses its editor.
struct EditorWindow {
  gui::MainWindow w;
  EditorWindow() {
    w.resize(900, 700);
    w.show();
    QApplication::setActiveWindow(&w);
  }
  gui::DocumentTabs* tabs() { return w.document_tabs(); }
  gui::EditorView* open(const QString& path) {
    if (!tabs()->open_in_tab(path.toStdString())) return nullptr;
    gui::EditorView* ed = tabs()->active_editor();
    ed->setFocus();
    return ed;
  }
  // The status bar's code page and line ends ("UTF-8 BOM · LF").
  QString format() { return w.findChild<QLabel*>("Label_format1")->text(); }
  void trigger(const char* name) {
    QAction* a = w.findChild<QAction*>(name);
    QVERIFY2(a, name);
    a->trigger();
  }
};

}  // namespace lq::test
