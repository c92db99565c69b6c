/*
 * Builds the document entries of the main window's menus and the tool bar's save button, and
 * connects each to a DocumentTabs slot. Both encoding submenus are made from the one table
 * kPageItems, so they list the same code pages in the same order. Their enabled state is set from
 * the active tab each time the File menu opens, and the convert submenu also re-checks its entry
 * each time it opens. Every entry gets an object name, so it can be found by name.
 */
#include "gui/editor/document_commands.h"

#include <QActionGroup>
#include <QBoxLayout>
#include <QMenu>
#include <QStyle>
#include <string>
#include <utility>
#include <vector>

#include "core/editor/editor_model.h"
#include "core/encoding/code_page.h"
#include "core/encoding/text_detect.h"
#include "gui/editor/document_tabs.h"
#include "gui/editor/editor_view.h"
#include "gui/editor/tab_strip.h"
#include "gui/shell/blank_window.h"
#include "gui/widgets/image_buttons.h"

namespace lq::gui {

namespace {

// The action is only parented to the menu, not added to it; each caller adds or inserts it where
// it belongs.
QAction* make_item(QMenu* menu, const char* name, const char* caption) {
  auto* a = new QAction(QString::fromUtf8(caption), menu);
  a->setObjectName(name);
  return a;
}

// A menu entry per code page: caption (with its mnemonic) and the choice that names it.
struct PageItem {
  const char* caption;
  EncodingChoice choice;
};
// The order here is the order of the entries in both "转换编码" and "以其他编码重新打开".
constexpr PageItem kPageItems[] = {
    {"GB1&8030", EncodingChoice::Gb18030},  {"&GBK", EncodingChoice::Gbk},
    {"&Big5", EncodingChoice::Big5},        {"&UTF-8", EncodingChoice::Utf8},
    {"UTF-16&LE", EncodingChoice::Utf16Le}, {"UTF-16B&E", EncodingChoice::Utf16Be}};

// "N_<what>_<choice's name without '-'>1": "N_convert_utf81", "N_reopen_utf16le1".
std::string item_name(const char* what, EncodingChoice choice) {
  // Every '-' is dropped and nothing else changes: a choice named "utf-16le" under "reopen" gives
  // "N_reopen_utf16le1".
  std::string name = std::string("N_") + what + "_";
  for (const char* c = encoding_choice_name(choice); *c; ++c)
    if (*c != '-') name += *c;
  return name + "1";
}

// "转换编码": the code pages a document can be converted to, the active document's checked.
QMenu* make_convert_menu(QMenu* file, DocumentTabs* tabs) {
  auto* menu = new QMenu(QString::fromUtf8("转换编码(&E)"), file);
  menu->setObjectName("N_convert1");
  auto* group = new QActionGroup(menu);
  // Each action is paired with its CodePage pointer so that the aboutToShow handler can find the
  // one to check.
  std::vector<std::pair<QAction*, const CodePage*>> targets;
  for (const PageItem& item : kPageItems) {
    const CodePage* page = chosen_code_page(item.choice);
    QAction* a = make_item(menu, item_name("convert", item.choice).c_str(), item.caption);
    targets.emplace_back(a, page);
    a->setCheckable(true);
    group->addAction(a);
    menu->addAction(a);
    // The page pointer is looked up once, when the menu is built, and the lambda keeps it for
    // every later trigger.
    QObject::connect(a, &QAction::triggered, tabs, [tabs, page] { tabs->convert_active(*page); });
  }
  // The check compares addresses: an entry is checked only when the active document's page is the
  // very CodePage object that chosen_code_page returned; with no active editor, no entry is
  // checked.
  QObject::connect(menu, &QMenu::aboutToShow, menu, [tabs, targets] {
    const EditorView* ed = tabs->active_editor();
    for (auto [a, page] : targets) a->setChecked(ed && &ed->model().document().page() == page);
  });
  // This handler runs when the File menu opens, not the submenu, because a disabled submenu cannot
  // be opened to update itself; the menu is the context object, so the connection ends with it.
  QObject::connect(file, &QMenu::aboutToShow, menu,
                   [menu, tabs] { menu->setEnabled(tabs->active_editor() != nullptr); });
  return menu;
}

// "以其他编码重新打开": the active document's file read again in the code page chosen, or
// detected anew ("自动").
QMenu* make_reopen_menu(QMenu* file, DocumentTabs* tabs) {
  auto* menu = new QMenu(QString::fromUtf8("以其他编码重新打开(&R)"), file);
  menu->setObjectName("N_reopen1");
  // Captures menu and tabs by reference, which is fine only because it is called while this
  // function runs; the trigger lambda copies tabs and choice.
  auto add = [&](const char* caption, EncodingChoice choice) {
    QAction* a = make_item(menu, item_name("reopen", choice).c_str(), caption);
    menu->addAction(a);
    QObject::connect(a, &QAction::triggered, tabs, [tabs, choice] { tabs->reopen_active(choice); });
  };
  // "自动" comes first, then a separator, then the same pages as the convert menu.
  add("自动(&A)", EncodingChoice::Auto);
  menu->addSeparator();
  for (const PageItem& item : kPageItems) add(item.caption, item.choice);
  QObject::connect(file, &QMenu::aboutToShow, menu, [menu, tabs] {
    const FilePage* page = tabs->active_page();
    // Enabled only when the active page has a file path; reopen_active still checks that the path
    // is a regular file.
    menu->setEnabled(page && !page->file_path.empty());
  });
  return menu;
}

}  // namespace

// QWidget::insertActions appends when before_quit is null; the separator goes last, between these
// entries and the quit entry.
void add_document_file_items(QMenu* file, QAction* before_quit, DocumentTabs* tabs) {
  QAction* fresh = make_item(file, "N_new1", "新文档");
  fresh->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  QObject::connect(fresh, &QAction::triggered, tabs, &DocumentTabs::new_document);
  // Ctrl+F4 itself belongs to the tab strip's "关闭当前页"; the caption only names it here,
  // as two shortcuts for one key would cancel each other out.
  QAction* close = make_item(file, "N_close1", "关闭当前文件\tCtrl+F4");
  QObject::connect(close, &QAction::triggered, tabs, &DocumentTabs::close_active);
  QAction* window = make_item(file, "N_newwin1", "新建空白窗口");
  // The connection has no context object, so it lives as long as the action does.
  QObject::connect(window, &QAction::triggered, [] { start_blank_window(); });
  // The submenus enter the File menu through their menu actions, as cascading entries.
  QAction* convert = make_convert_menu(file, tabs)->menuAction();
  QAction* reopen = make_reopen_menu(file, tabs)->menuAction();
  QAction* sep = new QAction(file);
  sep->setSeparator(true);
  file->insertActions(before_quit, {fresh, close, window, convert, reopen, sep});
}

void add_document_view_items(QMenu* view, DocumentTabs* tabs) {
  view->addSeparator();
  // No shortcut is set here: the spaced key text is caption only, since DocumentTabs already binds
  // Ctrl+Tab and Ctrl+Shift+Tab as window shortcuts.
  QAction* next = view->addAction(QString::fromUtf8("下一页        Ctrl+Tab"));
  next->setObjectName("N_nextpage1");
  QObject::connect(next, &QAction::triggered, tabs, &DocumentTabs::next_page);
  QAction* prev = view->addAction(QString::fromUtf8("上一页        Ctrl+Shift+Tab"));
  prev->setObjectName("N_prevpage1");
  QObject::connect(prev, &QAction::triggered, tabs, &DocumentTabs::prev_page);
}

QWidget* add_save_button(QWidget* tool_bar, QWidget* before, DocumentTabs* tabs) {
  auto* save =
      new ImageButton(tool_bar->style()->standardIcon(QStyle::SP_DialogSaveButton),
                      QString::fromUtf8("保存"), QString::fromUtf8("保存当前文件"), tool_bar);
  save->setObjectName("SpeedButton_save1");
  auto* menu = new QMenu(save);
  QAction* all = menu->addAction(QString::fromUtf8("全部保存"));
  all->setObjectName("N_saveall1");
  QObject::connect(all, &QAction::triggered, tabs, &DocumentTabs::save_all);
  save->setMenu(menu);
  // With MenuButtonPopup the arrow part opens the "全部保存" menu and the main part emits clicked.
  save->setPopupMode(QToolButton::MenuButtonPopup);
  QObject::connect(save, &QToolButton::clicked, tabs,
                   [tabs] { tabs->save_page(tabs->active_page()); });
  // The button is placed only in a QBoxLayout row; with any other layout it is just a child of the
  // tool bar.
  if (auto* row = qobject_cast<QBoxLayout*>(tool_bar->layout())) {
    // indexOf gives -1 when before is not in the row, and a null before gives -1 too; either way
    // the button is appended. Otherwise it takes before's slot and a 10-pixel gap goes between it
    // and before.
    const int at = before ? row->indexOf(before) : -1;
    if (at >= 0) {
      row->insertWidget(at, save);
      row->insertSpacing(at + 1, 10);
    } else {
      row->addWidget(save);
    }
  }
  return save;
}

}  // namespace lq::gui
