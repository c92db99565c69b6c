/*
 * Builds the editor's context menu and the Edit, Action, Bookmark and Tool menu entries, and runs
 * each on the active tab's EditorView through on_editor, which does nothing without an active
 * editor and repaints after the operation. It also owns the character-code display, fed on each
 * key-down of an editor, and the format label, fed on DocumentTabs::formatChanged. An event filter
 * on the whole application, installed by the constructor and removed by the destructor, takes key
 * presses in its own window only: F3 finds the next match, Ctrl+digit jumps to a numbered mark and
 * Ctrl+Shift+digit sets one. The find dialog and the text last searched are kept between uses.
 */
#include "gui/editor/edit_commands.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>

#include "core/editor/char_code.h"
#include "core/editor/edit_commands.h"
#include "core/editor/editor_model.h"
#include "core/encoding/unicode_helpers.h"
#include "core/textsvc/message_catalogue.h"
#include "gui/editor/char_code_display.h"
#include "gui/editor/document_tabs.h"
#include "gui/editor/editor_view.h"
#include "gui/editor/find_dialog.h"
#include "gui/editor/tab_strip.h"
#include "gui/editor/unicode_clipboard.h"
#include "gui/shell/msg_box.h"
#include "gui/shell/tags.h"
#include "gui/shell/text_bridge.h"
#include "gui/tools/java_escape_dialog.h"

namespace lq::gui {

namespace {

QAction* add_item(QMenu* menu, const char* name, const char* caption, int tag = 0) {
  QAction* a = menu->addAction(QString::fromUtf8(caption));
  a->setObjectName(name);
  // A tag of 0 means none, so no tag is set.
  if (tag) set_tag(a, tag);
  return a;
}

// The digit of a key of the main keyboard, or -1. With Shift held the key reports the
// shifted symbol, so the key's position decides: X key codes 10 … 19 are the digit row
// 1 … 9, 0.
int digit_of(const QKeyEvent* e) {
  // Keypad digits never count, even with Ctrl held.
  if (e->modifiers() & Qt::KeypadModifier) return -1;
  if (e->key() >= Qt::Key_0 && e->key() <= Qt::Key_9) return e->key() - Qt::Key_0;
  const quint32 sc = e->nativeScanCode();
  // Ctrl+Shift+1 on a US layout reports '!', so the key check fails and scan code 10 gives 1; scan
  // code 19 gives 0.
  if (sc >= 10 && sc <= 19) return sc == 19 ? 0 : static_cast<int>(sc) - 9;
  return -1;
}

// The system's short date, a blank and its long time without the time-zone name; the time
// is left out at exactly midnight.
QString date_text(const QDateTime& now) {
  const QLocale loc = QLocale::system();
  QString text = loc.toString(now.date(), QLocale::ShortFormat);
  if (now.time() != QTime(0, 0)) {
    QString fmt = loc.timeFormat(QLocale::LongFormat);
    // Removes each run of 't' (the time-zone part) with the blanks before it: "HH:mm:ss t" becomes
    // "HH:mm:ss".
    fmt.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    text += QLatin1Char(' ') + loc.toString(now.time(), fmt.trimmed());
  }
  return text;
}

}  // namespace

EditCommands::EditCommands(QWidget* window, DocumentTabs* tabs, MessageCatalogue& catalogue)
    : window_(window), tabs_(tabs), catalogue_(catalogue) {
  bookmark_data_ = make_c_mark();
  popup_ = build_popup();
  tabs_->set_editor_menu(popup_);
  // Parented to the window, not to this object, so the window places and owns the widget.
  code_display_ = new CharCodeDisplay(window);
  connect(tabs_, &DocumentTabs::editorKeyDown, this, &EditCommands::show_char_code);
  format_display_ = new QLabel(window);
  format_display_->setObjectName("Label_format1");
  format_display_->setAccessibleName(QString::fromUtf8("编码和行尾"));
  connect(tabs_, &DocumentTabs::formatChanged, this, &EditCommands::show_format);
  // On the application, not one widget, so the keys reach this filter wherever the focus is in the
  // window.
  qApp->installEventFilter(this);
}

EditCommands::~EditCommands() {
  qApp->removeEventFilter(this);
}

EditorView* EditCommands::editor() const {
  return tabs_->active_editor();
}

void EditCommands::on_editor(const std::function<void(EditorView&)>& f) {
  if (EditorView* ed = editor()) {
    f(*ed);
    ed->update_text();
  }
}

QMenu* EditCommands::build_popup() {
  auto* menu = new QMenu(window_);
  menu->setObjectName("PopupMenu_edit1");
  // Turns a parameterless EditorModel member into a menu entry that calls it on the active
  // editor's model.
  auto model_item = [&](QMenu* m, const char* name, const char* caption,
                        void (EditorModel::*op)()) {
    connect(add_item(m, name, caption), &QAction::triggered, this,
            [this, op] { on_editor([op](EditorView& ed) { (ed.model().*op)(); }); });
  };
  model_item(menu, "N_p_copy1", "复制", &EditorModel::copy_selection);
  model_item(menu, "N_p_paste1", "粘贴", &EditorModel::paste_over);
  connect(add_item(menu, "N_p_delete1", "删除"), &QAction::triggered, this, [this] {
    on_editor([](EditorView& ed) {
      // The popup's 删除 records an undo step before deleting.
      ed.model().record_undo();
      ed.model().delete_selection();
    });
  });
  menu->addSeparator();
  model_item(menu, "N_p_undo1", "撤消", &EditorModel::undo_step);
  model_item(menu, "N_p_redo1", "重做", &EditorModel::redo_step);
  menu->addSeparator();
  // The key text is caption only; no shortcut is set on the popup entry.
  connect(add_item(menu, "N_p_all1", "全选    Ctrl+A"), &QAction::triggered, this,
          [this] { on_editor([](EditorView& ed) { ed.model().cursor().select_all(); }); });
  menu->addSeparator();

  QMenu* web = menu->addMenu(QString::fromUtf8("粘贴 - 网页兼容"));
  web->setObjectName("N_p_web1");
  connect(add_item(web, "N_copy_web1", "复制为网页"), &QAction::triggered, this,
          &EditCommands::copy_as_web);
  connect(add_item(web, "N_copy_code1", "复制为代码"), &QAction::triggered, this,
          &EditCommands::copy_as_code);
  QMenu* func = menu->addMenu(QString::fromUtf8("粘贴 - 功能性"));
  func->setObjectName("N_p_func1");
  connect(add_item(func, "N_date1", "当前日期"), &QAction::triggered, this,
          &EditCommands::insert_date);
  QMenu* uni = menu->addMenu(QString::fromUtf8("粘贴 - win8/unicode 兼容"));
  uni->setObjectName("N_p_unicode1");
  connect(add_item(uni, "N_copy_unicode", "复制为 unicode 格式"), &QAction::triggered, this,
          &EditCommands::copy_unicode);
  connect(add_item(uni, "N_paste_unicode", "从 unicode 格式粘贴"), &QAction::triggered, this,
          &EditCommands::paste_unicode);
  return menu;
}

void EditCommands::fill_edit_menu(QMenu* menu) {
  // The keys after a tab are shown only: the editor handles Ctrl+Z and Ctrl+Shift+Z itself,
  // Ctrl+F belongs to "快速查找" and F3 to the window's key handling.
  connect(add_item(menu, "N_undo1", "撤销\tCtrl+Z"), &QAction::triggered, this,
          [this] { on_editor([](EditorView& ed) { ed.model().undo_step(); }); });
  connect(add_item(menu, "N_redo1", "重做\tCtrl+Shift+Z"), &QAction::triggered, this,
          [this] { on_editor([](EditorView& ed) { ed.model().redo_step(); }); });
  menu->addSeparator();
  QAction* save = add_item(menu, "N_save1", "保存", 12000002);
  save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  connect(save, &QAction::triggered, this, [this] { tabs_->save_page(tabs_->active_page()); });
  // The key names in these captions are text only: the editor handles the keys itself.
  connect(add_item(menu, "N_copy1", "复制 [Ctrl+C]", 12000003), &QAction::triggered, this,
          [this] { on_editor([](EditorView& ed) { ed.model().copy_selection(); }); });
  // The Edit menu's 粘贴 calls paste_clipboard, while the popup's 粘贴 calls paste_over.
  connect(add_item(menu, "N_paste1", "粘贴 [Ctrl+V]", 12000004), &QAction::triggered, this,
          [this] { on_editor([](EditorView& ed) { ed.model().paste_clipboard(); }); });
  connect(add_item(menu, "N_cut1", "剪切 [Ctrl+X]", 12000005), &QAction::triggered, this, [this] {
    on_editor([](EditorView& ed) {
      ed.model().copy_selection();
      ed.model().delete_selection();
    });
  });
  connect(add_item(menu, "N_delete1", "删除", 12000006), &QAction::triggered, this,
          [this] { on_editor([](EditorView& ed) { ed.model().delete_selection(); }); });
  menu->addSeparator();
  connect(add_item(menu, "N_edit_find1", "查找...\tCtrl+F"), &QAction::triggered, this,
          &EditCommands::show_quick_find);
  connect(add_item(menu, "N_find_next1", "查找下一个\tF3"), &QAction::triggered, this,
          &EditCommands::find_next);
  menu->addSeparator();
  connect(add_item(menu, "N_wrap1", "自动折行[切换]", 12000007), &QAction::triggered, this, [this] {
    // Toggles by reading the document's current wrap state, so each press flips it.
    on_editor([](EditorView& ed) { ed.model().set_wrap(!ed.model().document().wrap_on()); });
  });
}

void EditCommands::fill_action_menu(QMenu* menu) {
  QAction* find = add_item(menu, "N_find_quick1", "快速查找");
  find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  connect(find, &QAction::triggered, this, &EditCommands::show_quick_find);
}

void EditCommands::fill_bookmark_menu(QMenu* menu) {
  connect(add_item(menu, "N_addmark1", "加入书签", 17000002), &QAction::triggered, this,
          &EditCommands::add_bookmark);
  add_item(menu, "N_addmark2", "加入书签[含行号]", 17000003);
  menu->addSeparator();
  marks_menu_ = menu->addMenu(QString::fromUtf8("书签..."));
  marks_menu_->setObjectName("N_marks1");
  menu->addSeparator();
  add_item(menu, "N_markman1", "管理", 17000005);
  // The marks submenu is rebuilt each time the bookmark menu opens, so it lists what the bookmark
  // data holds then.
  connect(menu, &QMenu::aboutToShow, this, &EditCommands::rebuild_bookmarks);
}

void EditCommands::fill_tool_menu(QMenu* menu) {
  connect(add_item(menu, "N_java1", "java字符字节化"), &QAction::triggered, this,
          &EditCommands::show_java_form);
}

// ---- Copies and insertions ----

void EditCommands::copy_as_web() {
  on_editor([](EditorView& ed) {
    const CodePage& page = ed.model().document().page();
    // Any exception from building the text or setting the clipboard is dropped, and the command
    // then shows nothing.
    try {
      SystemEditorClipboard().set_text(as_web_text(ed.model().selected_text(), page), page);
    } catch (...) {
    }
  });
}

void EditCommands::copy_as_code() {
  on_editor([](EditorView& ed) {
    const CodePage& page = ed.model().document().page();
    try {
      SystemEditorClipboard().set_text(code_text(ed.model().selected_text(), page), page);
    } catch (...) {
    }
  });
}

void EditCommands::insert_date() {
  on_editor([](EditorView& ed) {
    const QString date = date_text(QDateTime::currentDateTime());
    // toStdString gives UTF-8, which is converted into the document's code page before insertion.
    ed.model().insert_text(ed.model().document().page().from_utf8(date.toStdString()));
  });
}

void EditCommands::copy_unicode() {
  on_editor([](EditorView& ed) {
    const std::string text = ed.model().selected_text();
    const CodePage& page = ed.model().document().page();
    try {
      // The selection goes to the clipboard twice: in the document's code page, and as UTF-16
      // through set_unicode_text.
      SystemEditorClipboard().set_text(text, page);
      set_unicode_text(page.to_utf16(text));
    } catch (...) {
    }
  });
}

void EditCommands::paste_unicode() {
  on_editor([](EditorView& ed) {
    const std::string text = ed.model().document().page().from_utf16(get_unicode_text());
    // The clipboard's UTF-16 text is converted into the document's code page; an empty result
    // inserts nothing.
    if (!text.empty()) ed.model().insert_text(text);
  });
}

// ---- Find ----

void EditCommands::show_quick_find() {
  if (!find_form_) {
    // Created once and kept; each findRequested stores the text and searches at once.
    find_form_ = std::make_unique<FindDialog>(catalogue_, window_);
    connect(find_form_.get(), &FindDialog::findRequested, this, [this](const std::string& t) {
      find_text_ = t;
      find_next();
    });
  }
  find_form_->show();
  find_form_->raise();
  find_form_->activateWindow();
}

void EditCommands::find_next() {
  EditorView* ed = editor();
  // Nothing is searched before a find text has been given.
  if (!ed || find_text_.empty()) return;
  // The find box holds the program's code page; the document may be in any other.
  if (find_next_in(ed->model(), find_text_, code_page())) {
    ed->refresh_scrollbars();
    ed->update_text();
    return;
  }
  msg_box(from_gbk(catalogue_text::get_text(catalogue_, msg::kNotFound)), false, window_,
          kInfoCaption);
  // The window is activated again after the box, so keys return to it rather than to the find
  // dialog.
  window_->activateWindow();
}

// ---- Bookmarks ----

void EditCommands::set_number_mark(int digit) {
  if (FilePage* page = tabs_->active_page())
    number_marks_.set_mark(digit, page->file_path, page->page_editor->model().cursor().top_line());
}

void EditCommands::go_number_mark(int digit) {
  const auto mark = number_marks_.mark_at(digit);
  // An unset digit, or a file that cannot be opened, ends here with no line moved.
  if (!mark || !tabs_->open_in_tab(mark->path)) return;
  // A file that has gone since leaves whatever tab is active alone.
  FilePage* page = tabs_->active_page();
  if (!page || page != tabs_->find_page(mark->path)) return;
  page->page_editor->model().cursor().set_top_line(mark->top_line);
  page->page_editor->refresh_scrollbars();
  page->page_editor->update_text();
}

void EditCommands::add_bookmark() {
  try {
    // current_file() is the path last set by opening, saving or clicking in a tab, which need not
    // be the tab now shown.
    lq::add_bookmark(bookmark_data_, tabs_->current_file());
  } catch (const std::exception& e) {
    msg_box(QString::fromUtf8(e.what()), false, window_, kInfoCaption);
  }
}

void EditCommands::rebuild_bookmarks() {
  marks_menu_->clear();
  LineList paths;
  try {
    paths = bookmark_list(bookmark_data_);
  } catch (...) {
    // The menu was cleared first, so it is left empty.
    return;  // an unreadable list shows no entries
  }
  for (const std::string& path : paths) {
    QAction* a = marks_menu_->addAction(path_to_q(path));
    // The lambda copies the path, so each entry keeps its own path after the list is gone.
    connect(a, &QAction::triggered, this, [this, path] { open_bookmark(path); });
  }
}

void EditCommands::open_bookmark(const std::string& path) {
  // The file-list callback is optional and is called before the tab opens.
  if (add_to_file_list_) add_to_file_list_(path);
  tabs_->open_in_tab(path);
}

// ---- Character code, tools ----

void EditCommands::show_char_code() {
  EditorView* ed = editor();
  if (!ed) return;
  const EditorModel& m = ed->model();
  const std::string line = m.current_line();
  // A whole character at the caret column is shown with its code; when none is found there, the
  // single byte at that column is shown instead.
  if (CharCode code; unicode_char_code(line, m.cursor().caret_abs_col(), m.document().page(), code))
    code_display_->show_char(code);
  else
    code_display_->show_byte(code_byte(line, m.cursor().caret_abs_col()));
}

void EditCommands::show_format() {
  const EditorView* ed = editor();
  // With no active editor the label is emptied.
  format_display_->setText(ed ? QString::fromStdString(ed->model().document().format_text())
                              : QString());
}

void EditCommands::show_java_form() {
  // Created once, parented to the window, and shown modally by exec.
  if (!java_form_) java_form_ = new JavaEscapeDialog(window_);
  java_form_->exec();
}

bool EditCommands::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  // Key presses for objects that are not widgets, or that belong to another window, pass on
  // untouched.
  if (!w || w->window() != window_) return false;
  auto* e = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers mods = e->modifiers();
  // F3, alone or with Shift, is consumed here; with Ctrl or Alt it passes on.
  if (e->key() == Qt::Key_F3 && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
    find_next();
    return true;
  }
  // Only Ctrl without Alt, and only with a tab open, goes on to the digit check.
  if (!(mods & Qt::ControlModifier) || (mods & Qt::AltModifier) || !tabs_->active_page())
    return false;
  const int digit = digit_of(e);
  if (digit < 0) return false;
  if (mods & Qt::ShiftModifier)
    set_number_mark(digit);
  else
    go_number_mark(digit);
  // Consumed, so the focused widget does not also get the Ctrl+digit.
  return true;
}

}  // namespace lq::gui
