// The main window's editing commands as a user reaches them: menus, keys, the quick-find
// box, bookmarks, the clipboard forms, the character-code display and the tools.
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "core/encoding/code_page.h"
#include "gui/editor/document_tabs.h"
#include "gui/editor/edit_commands.h"
#include "gui/editor/editor_view.h"
#include "gui/editor/find_dialog.h"
#include "gui/editor/tab_strip.h"
#include "gui/shell/main_window.h"
#include "gui/shell/msg_box.h"
#include "gui/support/gbk_bytes.h"
#include "gui/tools/java_escape_dialog.h"
#include "gui/widgets/color_widgets.h"

using lq::EditPos;
using lq::gui::EditorView;
using lq::gui::MainWindow;
using lq::test::gbk;

namespace {

// The exact bytes the program put on the clipboard.
std::string clipboard_bytes() {
  // Reads the program's own clipboard format instead of the plain text, so the byte checks see
  // exactly what was stored; with no clipboard data at all it gives an empty string.
  const QMimeData* d = QGuiApplication::clipboard()->mimeData();
  if (!d) return {};
  const QByteArray b = d->data(lq::gui::SystemEditorClipboard::kMimeType);
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// Sends every message box to a list for as long as it lives, so a test can check which texts were
// shown instead of having a box block it.
struct Boxes {
  QStringList texts;
  Boxes() {
    // The hook captures this, so the destructor has to remove it before the object goes; otherwise
    // a box shown later would write through a dangling pointer.
    lq::gui::set_msg_box_hook([this](const QString&, const QString& t, bool) {
      texts << t;
      return false;
    });
  }
  ~Boxes() { lq::gui::set_msg_box_hook({}); }
};

// A failed open makes QVERIFY return from this helper only: the failure is recorded, nothing is
// written, and the calling test keeps running. The QFile closes at the end of scope, so the bytes
// are on disk before the caller reads them.
void write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A shown main window with one new document holding text.
struct Win {
  MainWindow w;
  // Resizing and showing give the editor real geometry, the new document makes active_editor a
  // fresh page, and activating plus focusing lets QTest key clicks reach the editor.
  explicit Win(const std::string& text = {}) {
    w.resize(900, 700);
    w.show();
    w.document_tabs()->new_document();
    ed()->model().document().set_all_text(text);
    QApplication::setActiveWindow(&w);
    ed()->setFocus();
  }
  // Looked up again on each call, so after tabs open or close it follows whichever page is active
  // at that moment.
  EditorView* ed() { return w.document_tabs()->active_editor(); }
  lq::EditorModel& m() { return ed()->model(); }
  lq::gui::EditCommands& c() { return *w.edit_commands(); }
  // A missing action fails the test with its object name; because QVERIFY2 returns only from this
  // helper, the caller goes on.
  void trigger(const char* name) {
    QAction* a = w.findChild<QAction*>(name);
    QVERIFY2(a, name);
    a->trigger();
  }
  // EditPos is written {column, row}, with 1-based columns as the tests use them: on "abcdef",
  // {2,0} to {4,0} covers "bc", the bytes from column 2 up to but not including column 4.
  void select(EditPos a, EditPos e) {
    m().cursor().set_sel_anchor(a);
    m().cursor().set_sel_end(e);
  }
};

// Separators become "-" and other entries keep their full text, tab-separated key included, so one
// comparison checks both the order and the keys shown.
QStringList captions(const QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions()) out << (a->isSeparator() ? QString("-") : a->text());
  return out;
}

}  // namespace

// Every slot builds its own window; the only state the slots share is the temporary home
// directory.
class TestEditCommands : public QObject {
  Q_OBJECT

  QTemporaryDir home_;

  // Test files are written into the same directory the program uses as its home, and the full path
  // is returned for add_files and open_in_tab.
  QString file(const QString& name, const QByteArray& bytes) {
    const QString p = home_.filePath(name);
    write(p, bytes);
    return p;
  }

 private slots:
  void initTestCase() {
    QVERIFY(home_.isValid());
    // Set before any window exists, so files such as language.txt and bookmark1.txt, which later
    // tests read back, end up in home_.
    qputenv("LEXOQUILL_HOME", home_.path().toUtf8());
  }

  void menusHoldTheCommandsInOrder() {
    Win win;
    QCOMPARE(captions(win.w.findChild<QMenu*>("N_edit1")),
             QStringList({"撤销\tCtrl+Z", "重做\tCtrl+Shift+Z", "-", "保存", "复制 [Ctrl+C]",
                          "粘贴 [Ctrl+V]", "剪切 [Ctrl+X]", "删除", "-", "查找...\tCtrl+F",
                          "查找下一个\tF3", "-", "自动折行[切换]"}));
    // Only a contiguous run of the file menu is checked, by joining the captions with '|' and
    // searching for it.
    const QStringList file = captions(win.w.findChild<QMenu*>("N_file1"));
    QVERIFY2(file.join('|').contains("新文档|保存|全部保存|关闭当前文件\tCtrl+F4"),
             qPrintable(file.join('|')));
    QMenu* popup = win.w.findChild<QMenu*>("PopupMenu_edit1");
    QCOMPARE(captions(popup),
             QStringList({"复制", "粘贴", "删除", "-", "撤消", "重做", "-", "全选    Ctrl+A", "-",
                          "粘贴 - 网页兼容", "粘贴 - 功能性", "粘贴 - win8/unicode 兼容"}));
    // The editor's context menu is the very popup the window owns, not a copy of it.
    QCOMPARE(win.ed()->context_menu(), popup);
    QCOMPARE(captions(win.w.findChild<QMenu*>("N_mark1")),
             QStringList({"加入书签", "加入书签[含行号]", "-", "书签...", "-", "管理"}));
    // Here Ctrl+F is an actual shortcut on the quick-find action, while the edit menu's find may
    // show the key only in its text.
    QCOMPARE(win.w.findChild<QAction*>("N_find_quick1")->shortcut(),
             QKeySequence(Qt::CTRL | Qt::Key_F));
  }

  // 撤销, 重做, 查找 and 查找下一个 of the 编辑 menu show their keys; menu and keys reach the
  // active editor alike.
  void editMenuShowsTheKeysThatWork() {
    Boxes boxes;
    Win win("abc abc");
    const struct {
      const char* name;
      QKeySequence key;
    } keys[] = {{"N_undo1", QKeySequence(Qt::CTRL | Qt::Key_Z)},
                {"N_redo1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
                {"N_save1", QKeySequence(Qt::CTRL | Qt::Key_S)},
                {"N_edit_find1", QKeySequence(Qt::CTRL | Qt::Key_F)},
                {"N_find_next1", QKeySequence(Qt::Key_F3)}};
    for (const auto& k : keys) {
      QAction* a = win.w.findChild<QAction*>(k.name);
      QVERIFY2(a, k.name);
      // A real shortcut, or the key of a command the editor or the window handles itself.
      const QKeySequence shown =
          a->shortcut().isEmpty() ? QKeySequence(a->text().section('\t', 1)) : a->shortcut();
      QCOMPARE(shown, k.key);
    }

    // trimmed() removes the line end the document adds when read back, as "edited" returns as
    // "edited\r\n" further down.
    auto text = [&win] {
      return QString::fromStdString(win.m().document().get_all_text()).trimmed();
    };
    // The caret sits at column 1, so the typed x goes in front: "xabc abc".
    QTest::keyClicks(win.ed(), "x");
    QCOMPARE(text(), QString("xabc abc"));
    win.trigger("N_undo1");
    QCOMPARE(text(), QString("abc abc"));
    win.trigger("N_redo1");
    QCOMPARE(text(), QString("xabc abc"));
    // After the menu path, the same undo and redo are driven by keys, to show both reach the
    // active editor.
    QTest::keyClick(win.ed(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(text(), QString("abc abc"));
    QTest::keyClick(win.ed(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(text(), QString("xabc abc"));

    win.trigger("N_edit_find1");
    QVERIFY(win.c().quick_find() && win.c().quick_find()->isVisible());
    win.c().quick_find()->hide();
    win.c().set_find_text("abc");
    // From column 1 of "xabc abc" the first match begins at column 2 (x is column 1), and the next
    // one at column 6, after "abc" and the space.
    win.m().cursor().set_caret_col(1);
    win.trigger("N_find_next1");
    QCOMPARE(win.m().cursor().sel_anchor(), (EditPos{2, 0}));
    win.trigger("N_find_next1");
    QCOMPARE(win.m().cursor().sel_anchor(), (EditPos{6, 0}));
    QVERIFY(boxes.texts.isEmpty());
  }

  void documentCommandsReachTheTabsFromAnywhereInTheWindow() {
    MainWindow w;
    w.show();
    QApplication::setActiveWindow(&w);
    auto* tabs = w.document_tabs();
    // The window opens with one empty document; closing it makes the page count below exactly two.
    tabs->close_active();  // the empty document the window starts with
    QVERIFY(tabs->tab_strip()->all_pages().empty());
    w.findChild<QAction*>("N_new1")->trigger();
    w.findChild<QAction*>("N_new1")->trigger();
    const auto pages = tabs->tab_strip()->all_pages();
    QCOMPARE(pages.size(), size_t(2));
    // The keys work with the focus in the file list too.
    auto* list = w.findChild<QListWidget*>("ListBox1");
    list->setFocus();
    // Ctrl+Tab lands on pages[0]. With two pages, previous from pages[0] can only reach pages[1]
    // by wrapping round.
    QTest::keyClick(list, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs->tab_strip()->current_sheet(), pages[0]);
    w.findChild<QAction*>("N_prevpage1")->trigger();
    QCOMPARE(tabs->tab_strip()->current_sheet(), pages[1]);
    int asked = 0;
    QTemporaryDir dir;
    // The save dialog is replaced by a counter: each unnamed page asks once, receiving s1.txt and
    // then s2.txt.
    tabs->set_save_dialog(
        [&](QWidget*) { return dir.filePath(QString("s%1.txt").arg(++asked)).toStdString(); });
    w.findChild<QAction*>("N_saveall1")->trigger();
    QCOMPARE(asked, 2);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F4, Qt::ControlModifier);
    QCOMPARE(tabs->tab_strip()->all_pages().size(), size_t(1));
    // Closing one of two pages leaves a page but no active page, which is why N_close1 below
    // closes nothing.
    QVERIFY(!tabs->active_page());
    w.findChild<QAction*>("N_close1")->trigger();  // nothing active: nothing closes
    QCOMPARE(tabs->tab_strip()->all_pages().size(), size_t(1));
  }

  // Nothing is asserted: the test passes if every command and find_next simply returns when no
  // page is active.
  void commandsDoNothingWithoutAnActivePage() {
    Win win("abc");
    win.w.document_tabs()->close_active();
    QVERIFY(!win.w.document_tabs()->active_page());
    const char* names[] = {"N_copy1", "N_paste1",    "N_cut1",         "N_delete1",
                           "N_wrap1", "N_p_delete1", "N_copy_web1",    "N_date1",
                           "N_save1", "N_addmark1",  "N_copy_unicode", "N_paste_unicode"};
    for (const char* n : names) win.trigger(n);
    win.c().set_find_text("abc");
    win.c().find_next();
  }

  void copyAsWebAndAsCodeGiveTheirBytes() {
    Win win("\t  a b");
    win.m().cursor().select_all();
    // The leading tab and two spaces come out as the three-byte prefix shown, followed by the text
    // and a CRLF.
    win.trigger("N_copy_web1");
    const std::string web =
        "\xA1\xA1\xA1"
        "a b\r\n";
    COMPARE_BYTES(clipboard_bytes(), web);
    win.m().document().set_all_text(web);
    win.m().cursor().select_all();
    // Copy as code turns that same prefix back into three plain spaces and keeps the CRLF.
    win.trigger("N_copy_code1");
    COMPARE_BYTES(clipboard_bytes(), std::string("   a b\r\n"));
  }

  // On "abcdef" the cut removes "bc" with no undo entry; then the popup delete of "a" gives "def"
  // and records exactly one entry, which the popup undo reverts to "adef".
  void editMenuCutAndDeleteRecordNoUndoThePopupDeleteDoes() {
    Win win("abcdef");
    win.select({2, 0}, {4, 0});
    win.trigger("N_cut1");
    COMPARE_BYTES(win.m().document().get_row(0), std::string("adef"));
    COMPARE_BYTES(clipboard_bytes(), std::string("bc"));
    QCOMPARE(win.m().document().undo_list().size(), size_t(0));
    win.select({1, 0}, {2, 0});
    win.trigger("N_p_delete1");
    COMPARE_BYTES(win.m().document().get_row(0), std::string("def"));
    QCOMPARE(win.m().document().undo_list().size(), size_t(1));
    win.trigger("N_p_undo1");
    COMPARE_BYTES(win.m().document().get_row(0), std::string("adef"));
  }

  void currentDateIsInsertedWithoutMovingTheCaretOrMarkingTheTab() {
    Win win("ab");
    // Column 2 is between a and b, so the date lands inside the row: first byte a, last byte b,
    // more than six bytes in all.
    win.m().cursor().set_caret_col(2);
    win.trigger("N_date1");
    const std::string row = win.m().document().get_row(0);
    QVERIFY(row.size() > 6);
    QCOMPARE(row.front(), 'a');
    QCOMPARE(row.back(), 'b');
    QCOMPARE(win.m().cursor().caret_col(), 2);
    // Without the trailing "*" that the length tool causes further down, the tab is not marked as
    // changed.
    QCOMPARE(win.w.document_tabs()->active_page()->caption(), QString::fromUtf8("新文档"));
  }

  void quickFindWalksTheMatchesAndKeepsItsHistory() {
    // Removing the history file makes the history start empty, so the saved contents compare
    // exactly.
    QFile::remove(lq::gui::FindDialog::history_path().c_str());
    Boxes boxes;
    Win win("xxabcxxABC\r\nabc");
    win.trigger("N_find_quick1");
    lq::gui::FindDialog* box = win.c().quick_find();
    QVERIFY(box && box->isVisible());
    QCOMPARE(box->windowTitle(), QString::fromUtf8("快速查找框"));
    box->find_box()->setEditText("abc");
    auto* ok = box->findChild<QPushButton*>("Button_ok1");
    ok->click();
    QCOMPARE(win.m().cursor().sel_anchor(), (EditPos{3, 0}));
    QCOMPARE(win.m().cursor().caret_abs_col(), 6);
    // F3 in the main window goes on from the caret.
    QTest::keyClick(win.ed(), Qt::Key_F3);
    QCOMPARE(win.m().cursor().sel_anchor(), (EditPos{8, 0}));
    QTest::keyClick(win.ed(), Qt::Key_F3);
    QCOMPARE(win.m().cursor().sel_anchor(), (EditPos{1, 1}));
    QCOMPARE(win.m().cursor().top_line(), 1);
    QVERIFY(boxes.texts.isEmpty());
    QTest::keyClick(win.ed(), Qt::Key_F3);
    QCOMPARE(boxes.texts, QStringList{"没找到。"});

    // Searching x and then abc again leaves abc first: the most recent entry goes on top and a
    // repeated entry is not added twice. Closing the box writes one line per entry, each ended by
    // CRLF.
    box->find_box()->setEditText("x");
    ok->click();
    box->find_box()->setEditText("abc");
    ok->click();
    QCOMPARE(box->history(), (lq::LineList{"abc", "x"}));
    box->reject();
    QFile f(lq::gui::FindDialog::history_path().c_str());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("abc\r\nx\r\n"));
    // Shown again, it reads the file.
    win.trigger("N_find_quick1");
    QCOMPARE(box->find_box()->count(), 2);
  }

  // The language file is written only when the window is destroyed at the end of the inner scope;
  // closing the box leaves no file.
  void quickFindTextsGoToTheLanguageFileWhenTheProgramEnds() {
    const QString language = home_.filePath("language.txt");
    QFile::remove(language);
    {
      Win win;
      win.trigger("N_find_quick1");
      win.c().quick_find()->reject();
      QVERIFY(!QFile::exists(language));
    }
    QFile f(language);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Every part of the box has tag 0, so the last one, "取消", is what the file keeps.
    QVERIFY(QString::fromUtf8(lq::code_page().to_utf8(f.readAll().toStdString()))
                .endsWith("0=取消\r\n"));
  }

  void wrapToggleSwitchesTheActiveEditor() {
    // 300 x's in one row wrap into several rows; switching wrapping off again gives back exactly
    // one row.
    Win win(std::string(300, 'x'));
    win.trigger("N_wrap1");
    QVERIFY(win.m().document().wrap_on());
    QVERIFY(win.m().document().row_count() > 1);
    win.trigger("N_wrap1");
    QVERIFY(!win.m().document().wrap_on());
    QCOMPARE(win.m().document().row_count(), 1);
  }

  void numberedBookmarksReturnToFileAndRow() {
    QString text;
    for (int i = 0; i < 50; ++i) text += QString("row %1\n").arg(i);
    const QString first = file("first.txt", text.toUtf8());
    const QString second = file("second.txt", "other\n");
    MainWindow w;
    w.show();
    QApplication::setActiveWindow(&w);
    auto* tabs = w.document_tabs();
    QVERIFY(tabs->open_in_tab(first.toStdString()));
    EditorView* first_editor = tabs->active_editor();
    first_editor->model().cursor().set_top_line(7);
    first_editor->setFocus();
    QTest::keyClick(first_editor, Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(tabs->open_in_tab(second.toStdString()));
    first_editor->model().cursor().set_top_line(0);
    tabs->active_editor()->setFocus();
    QTest::keyClick(tabs->active_editor(), Qt::Key_3, Qt::ControlModifier);
    QCOMPARE(tabs->active_editor(), first_editor);
    QCOMPARE(first_editor->model().cursor().top_line(), 7);
    // An unset digit does nothing.
    QTest::keyClick(first_editor, Qt::Key_4, Qt::ControlModifier);
    QCOMPARE(tabs->active_editor(), first_editor);
  }

  void persistentBookmarksListEveryAdditionAndOpenTheFile() {
    // Removing the bookmark file means the list holds just the two additions made here, duplicates
    // included.
    QFile::remove(home_.filePath("bookmark1.txt"));
    const QString path = file("marked.txt", "m\n");
    MainWindow w;
    auto* tabs = w.document_tabs();
    QVERIFY(tabs->open_in_tab(path.toStdString()));
    w.findChild<QAction*>("N_addmark1")->trigger();
    w.findChild<QAction*>("N_addmark1")->trigger();
    QMenu* mark = w.findChild<QMenu*>("N_mark1");
    // The submenu is filled when the mark menu is about to show, so the signal is emitted by hand
    // before reading it.
    emit mark->aboutToShow();
    QMenu* list = w.findChild<QMenu*>("N_marks1");
    QCOMPARE(captions(list), QStringList({path, path}));
    tabs->close_active();
    list->actions()[0]->trigger();
    list->actions()[1]->trigger();
    // Triggering both entries for the same path leaves the file in the list once and opens it in
    // the active page.
    QCOMPARE(w.file_list(), std::vector<std::string>{path.toStdString()});
    QVERIFY(tabs->active_page());
    QCOMPARE(tabs->active_page()->file_path, path.toStdString());
  }

  void codeDisplayShowsTheByteBeforeTheCaret_data() {
    // Column 2 shows A as 65 decimal and 41 hex, column 3 shows the tab as 9, and column 1, which
    // has no byte before it, shows the first byte.
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("shown");
    QTest::newRow("after A") << 2 << "A D= 65,H=41";
    QTest::newRow("after TAB") << 3 << "\t D=  9,H= 9";
    QTest::newRow("at column 1 the first byte") << 1 << "A D= 65,H=41";
  }
  void codeDisplayShowsTheByteBeforeTheCaret() {
    QFETCH(int, col);
    QFETCH(QString, shown);
    Win win("A\tB");
    auto* code2 = win.w.findChild<QLineEdit*>("Edit_code2");
    win.m().cursor().set_caret_col(col);
    // A bare Shift press refreshes the display without moving the caret.
    QTest::keyClick(win.ed(), Qt::Key_Shift);
    QCOMPARE(code2->text(), shown);
  }

  void codeDisplayOfADoubleByteCharacterShowsItsSecondByte() {
    Win win(gbk("中"));
    auto* code1 = win.w.findChild<QLineEdit*>("Edit_code1");
    auto* code2 = win.w.findChild<QLineEdit*>("Edit_code2");
    // Column 3 comes right after the two-byte character, so its second byte appears: 208 in
    // decimal is D0 in hex.
    win.m().cursor().set_caret_col(3);
    QTest::keyClick(win.ed(), Qt::Key_Shift);
    QVERIFY(code2->text().endsWith(" D=208,H=D0"));
    // Past the line's end char_edit empties and code_edit keeps its text.
    win.m().cursor().set_caret_col(9);
    QTest::keyClick(win.ed(), Qt::Key_Shift);
    QVERIFY(code1->text().isEmpty());
    QVERIFY(code2->text().endsWith(" D=208,H=D0"));
    // Typing into char_edit shows what was typed.
    code1->setText("a");
    // Typing a into the character box fills the code box: 97 decimal, 61 hex.
    QCOMPARE(code2->text(), QString("a D= 97,H=61"));
  }

  void unicodeCopyAndPaste() {
    Win win(gbk("中文x"));
    // Columns 1 to 5 span the four bytes of the two double-byte characters. The clipboard then
    // holds Unicode text for other programs and the document's own bytes in the program's format.
    win.select({1, 0}, {5, 0});
    win.trigger("N_copy_unicode");
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8("中文"));
    COMPARE_BYTES(clipboard_bytes(), gbk("中文"));

    win.m().document().set_all_text("ab");
    // The row "ab" is two bytes long, so pasting at column 4 first adds one space.
    win.m().cursor().set_caret_col(4);
    QGuiApplication::clipboard()->setText(QString::fromUtf8("\u0E01汉"));
    win.trigger("N_paste_unicode");
    // Padded to the caret; the caret stays. The new document is GB18030, which holds the
    // character GBK lacks in four bytes.
    COMPARE_BYTES(win.m().document().get_row(0), "ab \x81\x32\xCE\x39" + gbk("汉"));
    QCOMPARE(win.m().cursor().caret_col(), 4);

    QGuiApplication::clipboard()->clear();
    win.trigger("N_paste_unicode");
    // Pasting from an empty clipboard still leaves exactly one entry on the undo list.
    QCOMPARE(win.m().document().undo_list().size(), size_t(1));
  }

  void javaEscapes_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::newRow("letter") << "A"
                            << "\\u0041";
    QTest::newRow("double-byte character") << QString::fromUtf8("中") << "\\u00D6\\u00D0";
    QTest::newRow("empty") << ""
                           << "";
  }
  void javaEscapes() {
    QFETCH(QString, input);
    QFETCH(QString, output);
    lq::gui::JavaEscapeDialog form;
    QCOMPARE(form.windowTitle(), QString::fromUtf8("java字符字节化"));
    // "old" is set first so the empty row proves the output is replaced, not left as it was.
    form.output_edit()->setText("old");
    form.input_edit()->setText(input);
    form.findChild<QPushButton*>("Button1")->click();
    QCOMPARE(form.output_edit()->text(), output);
    QVERIFY(form.output_edit()->isReadOnly());
  }

  void lengthToolCutsLinesAndCannotBeUndone() {
    Win win(gbk("abcdefg\r\n\r\n中文字符"));
    // An undo step is recorded first so that the empty lists afterwards show the tool cleared the
    // history.
    win.m().record_undo();
    auto* len = win.w.findChild<lq::gui::ColorUpDown*>("Edit_max2");
    len->setPosition(3);
    win.w.findChild<QAbstractButton*>("SpeedButton5")->click();
    // At length 3, "abcdefg" breaks into abc, def, g; the empty line disappears, and 中文字 fits on
    // one line, so the length counts characters rather than bytes.
    COMPARE_BYTES(win.m().document().get_all_text(), gbk("abc\r\ndef\r\ng\r\n中文字\r\n符\r\n"));
    QVERIFY(win.m().document().undo_list().empty());
    QVERIFY(win.m().document().redo_list().empty());
    // The text no longer matches what was loaded or saved.
    QCOMPARE(win.w.document_tabs()->active_page()->caption(), QString::fromUtf8("新文档*"));
  }

  // Starting a run records an undo step on the active editor holding its text as it was, with CRLF
  // line ends, even though the run itself works on the listed file.
  void startRecordsAnUndoStepOnTheActiveEditor() {
    Boxes boxes;
    Win win("before");
    win.w.add_files({file("run.txt", "x\n")});
    win.w.document_tabs()->new_document();
    win.m().document().set_all_text("edited");
    const size_t before = win.m().document().undo_list().size();
    QSignalSpy done(&win.w, &MainWindow::runFinished);
    win.trigger("N_start1");
    QVERIFY(done.wait(20000));
    QCOMPARE(win.m().document().undo_list().size(), before + 1);
    COMPARE_BYTES(win.m().document().undo_list()[before].text(), std::string("edited\r\n"));
  }

  void clickingAFileListEntryOpensIt() {
    const QString path = file("listed.txt", "listed\n");
    MainWindow w;
    w.show();
    w.add_files({path});
    // With no active page, a click on the list entry has to open the file in a tab itself.
    w.document_tabs()->close_active();
    QVERIFY(!w.document_tabs()->active_page());
    auto* list = w.findChild<QListWidget*>("ListBox1");
    // The click goes to the viewport at the centre of the item's rectangle, where a user's mouse
    // press would arrive.
    const QRect r = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QVERIFY(w.document_tabs()->active_page());
    QCOMPARE(w.document_tabs()->active_page()->file_path, path.toStdString());
  }
};

QTEST_MAIN(TestEditCommands)
#include "tst_edit_commands.moc"
