// The options dialog, the help windows, the window geometry and the operation layouts of
// the main window.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <functional>

#include "core/encoding/code_page.h"
#include "core/settings/ini_file.h"
#include "core/settings/layout_store.h"
#include "core/settings/shell_menu.h"
#include "core/settings/sys_settings.h"
#include "gui/editor/document_tabs.h"
#include "gui/editor/editor_view.h"
#include "gui/editor/tab_strip.h"
#include "gui/panels/operation_panel.h"
#include "gui/panels/template_window.h"
#include "gui/settings/help_dialog.h"
#include "gui/settings/layout_manager_dialog.h"
#include "gui/settings/options_dialog.h"
#include "gui/settings/settings_bridge.h"
#include "gui/settings/window_placement.h"
#include "gui/shell/main_window.h"
#include "gui/shell/msg_box.h"
#include "gui/shell/scope_box.h"

using namespace lq;
using namespace lq::gui;

namespace {

// Installs a message box hook for as long as it lives and records the text of every box shown. The
// hook captures this, so a Boxes must outlive every box it is meant to catch.
struct Boxes {
  QStringList texts;
  Boxes() {
    set_msg_box_hook([this](const QString&, const QString& t, bool) {
      texts << t;
      // Each box gets false as its answer, so a test holding a Boxes never agrees to anything a
      // box asks.
      return false;
    });
  }
  // Removes the hook so boxes after this scope no longer reach a destroyed object.
  ~Boxes() { set_msg_box_hook({}); }
};

// Class names of the shown panels in the order panels() returns them; tests compare this order,
// not just membership.
QStringList panel_names(MainWindow& w) {
  QStringList out;
  for (OperationPanel* p : w.panels()) out << QString::fromStdString(p->class_name());
  return out;
}

// Runs what a user does in the next modal dialog of this type, once it is up.
template <typename Dialog>
void when_shown(QWidget* owner, std::function<void(Dialog*)> act) {
  // The zero timer fires only once the event loop runs again, which is inside the modal loop of
  // the dialog opened by the next call. So when_shown must be called before that call, because the
  // dialog's own loop blocks it. findChild returns the first Dialog under owner, so the dialog
  // must be parented to the window. A failing QVERIFY here leaves only the lambda, not the test
  // function.
  QTimer::singleShot(0, owner, [owner, act] {
    auto* d = owner->findChild<Dialog*>();
    QVERIFY(d);
    QTRY_VERIFY(d->isVisible());
    act(d);
  });
}

// Vertical scroll bar of the scope box, whose value a saved layout is expected to bring back.
QScrollBar* scope_scroll(MainWindow& w) {
  return w.scope_box()->scroll_box()->verticalScrollBar();
}

}  // namespace

class TestSettings : public QObject {
  Q_OBJECT

  QTemporaryDir home_;
  // XDG_DATA_HOME points here, so the desktop menu entry is written into this folder rather than
  // the user's.
  QTemporaryDir data_;

  // Every settings file of these tests lives in the temporary LEXOQUILL_HOME.
  QString file(const QString& name) const { return home_.filePath(name); }
  // The result of open is not checked; a missing file gives an empty array, which is what a
  // comparison then sees.
  QByteArray read(const QString& name) const {
    QFile f(file(name));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
  // Truncates first, so any earlier content is replaced. A failing QVERIFY returns only from this
  // helper.
  void write(const QString& name, const QByteArray& bytes) const {
    QFile f(file(name));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  // A start after one that closed with no panel shown (a first start shows the common ones).
  void start_without_panels() const { write("sys1.ini", "[com_list]\r\nlist=\r\n"); }
  // The menu entry kShellMenuFileName inside the applications folder of the temporary data home.
  QString shell_entry() const {
    return data_.filePath("applications/") + QString::fromUtf8(kShellMenuFileName);
  }

 private slots:
  // Both variables must be set before any MainWindow exists, because windows read settings and
  // write the menu entry as they are built.
  void initTestCase() {
    qputenv("LEXOQUILL_HOME", home_.path().toUtf8());
    qputenv("XDG_DATA_HOME", data_.path().toUtf8());
  }

  void init() {
    // Every case starts as a first run.
    QDir home(home_.path());
    // Deletes plain and hidden files but no folders, so every case begins as a first start.
    for (const QString& f : home.entryList(QDir::Files | QDir::Hidden)) home.remove(f);
  }

  // panel_list_text ends each name with ';', so the joined names get one trailing ';' to match;
  // for {"A","B"} both sides read "A;B;".
  void firstStartUsesTheDefaults() {
    MainWindow w;
    QCOMPARE(w.sys_settings(), SysSettings{});
    QCOMPARE(panel_names(w).join(';') + ';',
             QString::fromStdString(panel_list_text(first_start_layout().class_names)));
    QVERIFY(QFile::exists(shell_entry()));
    // 11 is the default point size for editor fonts.
    QCOMPARE(w.document_tabs()->new_page()->page_editor->font().pointSize(), 11);
  }

  // Cancelling the dialog must drop the option changes, yet the extension list and a chosen font
  // still take effect.
  void optionsCancelKeepsSettingsButSavesTheExtensionList() {
    MainWindow w;
    // Replaces the font dialog with one that returns Monospace 15 at once, so choose_editor_font
    // never blocks on a real dialog.
    OptionsDialog::set_font_dialog([](const QFont&, QWidget*) { return QFont("Monospace", 15); });
    when_shown<OptionsDialog>(&w, [](OptionsDialog* d) {
      QCOMPARE(d->windowTitle(), QString("高级设置"));
      // The explanation shows every line whole: nothing to scroll to, in either direction.
      auto* note = d->findChild<QPlainTextEdit*>("Memo1");
      QVERIFY(note->toPlainText().endsWith("A 与 a 视为相同。"));
      QCOMPARE(note->verticalScrollBar()->maximum(), 0);
      QCOMPARE(note->horizontalScrollBar()->maximum(), 0);
      d->case_box()->setChecked(true);
      d->extensions_edit()->setPlainText(".txt\n.md\n");
      d->choose_editor_font();
      d->reject();
    });
    w.open_options();
    // Restores the default font dialog so later cases are not affected.
    OptionsDialog::set_font_dialog({});
    // The two lines typed with "\n" are stored with CRLF endings.
    QCOMPARE(read("ext1.txt"), QByteArray(".txt\r\n.md\r\n"));
    QVERIFY(!IniFile(file("sys1.ini").toStdString())
                 .value_exists(sys_keys::kOps, sys_keys::kCaseSensitive));
    QVERIFY(!w.sys_settings().case_sensitive);
    // The confirmed font applies at once to new tabs, though nothing was stored.
    QCOMPARE(w.sys_settings().edit_font.size, 15);
    QCOMPARE(w.document_tabs()->new_page()->page_editor->font().pointSize(), 15);
    QVERIFY(!IniFile(file("sys1.ini").toStdString()).value_exists("edit", "font_size"));
  }

  void optionsOkWritesInOrderAndAppliesAtOnce() {
    MainWindow w;
    // A tab opened before the dialog, used to check that accepted options reach editors that
    // already exist.
    EditorView* open_editor = w.document_tabs()->new_page()->page_editor;
    QVERIFY(QFile::exists(shell_entry()));
    when_shown<OptionsDialog>(&w, [](OptionsDialog* d) {
      // The creation step wrote the built-in list, and the dialog shows it.
      QVERIFY(d->extensions_edit()->toPlainText().startsWith(".txt\n.htm\n.html\n"));
      QVERIFY(d->rm_box()->isChecked());
      d->case_box()->setChecked(true);
      d->rm_box()->setChecked(false);
      d->alternation_box()->setChecked(true);
      // 0x00336699 is stored as the decimal 3368601. The low byte 0x99 becomes red, so the editor
      // colour is QColor(0x99, 0x66, 0x33).
      d->set_color(0x00336699);
      // Listed in the order of the choices: the item's index is what is stored.
      QStringList items;
      for (int k = 0; k < d->encoding_box()->count(); ++k) items << d->encoding_box()->itemText(k);
      QCOMPARE(items,
               QStringList({"自动", "GB18030", "GBK", "Big5", "UTF-8", "UTF-16LE", "UTF-16BE"}));
      // One item per entry of kEncodingChoices, so a combo index maps directly to a choice.
      QCOMPARE(items.size(), static_cast<int>(std::size(kEncodingChoices)));
      d->encoding_box()->setCurrentText("UTF-8");
      d->eol_box()->setCurrentText("LF");
      d->accept();
    });
    w.open_options();
    // The file is compared byte for byte after conversion to the code page, so section order, key
    // order and CRLF endings all matter. Unchecking rm_box stores 右键菜单=0.
    const std::string expected = code_page().from_utf8(
        "[操作]\r\n区分大小写=1\r\n右键菜单=0\r\n"
        "[edit]\r\nalternation_paint=1\r\nalternation_paint_color=3368601\r\n"
        "font_name=宋体\r\nfont_size=11\r\nfont_charset=0\r\n"
        "[form]\r\nfont_name=宋体\r\nfont_size=9\r\nfont_charset=0\r\n"
        "[file]\r\nencoding=utf-8\r\neol=lf\r\nbinary=0\r\n");
    QCOMPARE(read("sys1.ini"), QByteArray::fromStdString(expected));
    QVERIFY(w.sys_settings().case_sensitive);
    QCOMPARE(w.sys_settings().encoding, EncodingChoice::Utf8);
    QCOMPARE(w.sys_settings().eol, EolPolicy::Lf);
    QVERIFY(!QFile::exists(shell_entry()));  // removed at once, without a restart
    QCOMPARE(open_editor->alternation_paint_color(), QColor(0x99, 0x66, 0x33));
    QVERIFY(read("ext1.txt").startsWith(".txt\r\n.htm\r\n"));
  }

  // The number of files a run takes side by side: "自动" (0) until chosen, kept once chosen.
  void optionsSetHowManyFilesARunTakesAtOnce() {
    // The spin box value 0 shows a text beginning with "自动".
    MainWindow w;
    when_shown<OptionsDialog>(&w, [](OptionsDialog* d) {
      QCOMPARE(d->jobs_box()->value(), 0);
      QVERIFY(d->jobs_box()->text().startsWith("自动"));
      d->jobs_box()->setValue(3);
      d->accept();
    });
    w.open_options();
    QCOMPARE(w.sys_settings().jobs, 3);
    // The default of 0 passed here would also read as "自动", so only a stored 3 passes.
    QCOMPARE(IniFile(file("sys1.ini").toStdString()).read_integer("file", "jobs", 0), 3);
    when_shown<OptionsDialog>(&w, [](OptionsDialog* d) {
      QCOMPARE(d->jobs_box()->value(), 3);
      d->reject();
    });
    w.open_options();
  }

  // With no help file an error box appears; with one, its text is shown; with a control focused,
  // that control's own help text is shown instead.
  void helpShowsTheFocusedControlsTextOrTheHelpFile() {
    Boxes boxes;
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // No help file: an error box in Chinese naming the file, and no help window.
    w.show_help();
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts[0].startsWith("无法打开帮助文件“") &&
                 boxes.texts[0].contains(QCoreApplication::applicationDirPath() + "/帮助文件.txt"),
             qPrintable(boxes.texts[0]));

    // After this copy into the settings home, the next call finds a help file and opens the
    // dialog.
    QFile::copy(QFINDTESTDATA("../../data/帮助文件.txt"), file("帮助文件.txt"));
    QString shown;
    when_shown<HelpDialog>(&w, [&shown](HelpDialog* h) {
      QCOMPARE(h->windowTitle(), QString("帮助"));
      shown = h->text_view()->toPlainText();
      QTest::keyClick(h, Qt::Key_Escape);
    });
    w.show_help();
    QVERIFY(shown.startsWith("Lexoquill 用户帮助\n"));
    QVERIFY(shown.contains("[28] 脚本"));

    // Focus on the find panel's query field makes help show that field's text rather than the
    // file.
    OperationPanel* find = w.ensure_panel("TControlForm_find");
    auto* query = find->findChild<QWidget*>("Edit_find1");
    QVERIFY(query);
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    query->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), query);
    when_shown<HelpDialog>(&w, [&shown](HelpDialog* h) {
      shown = h->text_view()->toPlainText();
      h->reject();
    });
    w.show_help();
    QCOMPARE(shown, QString("查找内容。\n可以用 and 在多个关键字当中查找。"));
    // Still one box: neither later call reported an error.
    QCOMPARE(boxes.texts.size(), 1);
  }

  // The help texts ship with the program: F1 and 编辑器特性 find them beside it while the
  // settings live elsewhere (LEXOQUILL_HOME here).
  void helpIsFoundBesideTheProgramWhereverTheSettingsLive() {
    // Removes copies in the settings home, so only the copies beside the program can be found.
    Boxes boxes;
    QFile::remove(file("帮助文件.txt"));
    QFile::remove(file("编辑器特性.txt"));
    // If both folders were the same, this case could not tell them apart.
    QVERIFY(home_.path() != QCoreApplication::applicationDirPath());
    QStringList shipped;
    // Removes the copied files on every exit, including an early return from a failed QVERIFY.
    const auto cleanup = qScopeGuard([&shipped] {
      for (const QString& f : shipped) QFile::remove(f);
    });
    for (const char* name : {"帮助文件.txt", "编辑器特性.txt"}) {
      const QString beside = QCoreApplication::applicationDirPath() + "/" + name;
      // An existing file beside the program stops the case before anything is copied, so the
      // cleanup never deletes a file it did not create.
      QVERIFY2(!QFile::exists(beside), qPrintable(beside));
      QVERIFY(QFile::copy(QFINDTESTDATA(QString("../../data/") + name), beside));
      shipped << beside;
    }
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QStringList shown;
    for (const char* action : {"N_help_user1", "N_editor_notes1"}) {
      when_shown<HelpDialog>(&w, [&shown](HelpDialog* h) {
        shown << h->text_view()->toPlainText();
        h->reject();
      });
      w.findChild<QAction*>(action)->trigger();
    }
    QVERIFY(boxes.texts.isEmpty());
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown[0].startsWith("Lexoquill 用户帮助\n"));
    QVERIFY(shown[1].startsWith("编辑器特性\n"));
  }

  void layoutSavedThenChosenShowsTheSamePanels() {
    Boxes boxes;
    // No panels from a previous run, so only the two panels added below are shown.
    start_without_panels();
    MainWindow w;
    w.resize(1000, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.ensure_panel("TControlForm_th");
    w.ensure_panel("TControlForm_LAdd");
    // The scroll range must exceed 20, or setValue would clamp and the restore check would prove
    // nothing.
    QVERIFY(scope_scroll(w)->maximum() > 20);
    scope_scroll(w)->setValue(20);

    when_shown<LayoutManagerDialog>(&w, [](LayoutManagerDialog* d) {
      // The surrounding spaces are trimmed; the layout is saved as work.dsk.
      d->input_edit()->setText("  work  ");
      d->accept();
    });
    w.ask_save_layout();
    QVERIFY(boxes.texts.isEmpty());
    const IniFile saved(file("work.dsk").toStdString());
    QCOMPARE(saved.read_string("com_list", "list"), "TControlForm_th;TControlForm_LAdd;");
    // The saved layout also holds window geometry.
    QVERIFY(saved.section_exists("TForm1 Position"));

    // Different panels and a zero scroll, so choosing the layout has something visible to restore.
    w.free_panels();
    w.ensure_panel("TControlForm_ucase");
    scope_scroll(w)->setValue(0);
    auto* box = w.findChild<QComboBox*>("ComboBox_view1");
    // Opening the popup is what reloads the list from disk.
    box->showPopup();  // the list is read on opening
    box->hidePopup();
    QCOMPARE(box->findText("work"), 0);  // the user's own come first
    box->setCurrentIndex(0);
    w.layout_chosen();
    QCOMPARE(panel_names(w), QStringList({"TControlForm_th", "TControlForm_LAdd"}));
    QCOMPARE(scope_scroll(w)->value(), 20);

    // The step button goes round the list: the user's layouts, then the ready ones.
    write("b.dsk", "[com_list]\r\nlist=TControlForm_ucase;\r\n");
    w.fill_layout_list();
    // Expected panels for an entry name. Ready layouts come from find_ready_layout; chopped(1)
    // drops the trailing ';'. "?" matches nothing, so an unknown entry fails the comparison.
    auto panels_of = [](const QString& name) {
      if (name == "b") return QString("TControlForm_ucase");
      if (name == "work") return QString("TControlForm_th;TControlForm_LAdd");
      const ReadyLayout* ready = find_ready_layout(name.toStdString());
      return ready ? QString::fromStdString(panel_list_text(ready->class_names)).chopped(1)
                   : QString("?");
    };
    // Starting on the last item makes the first click wrap to the top.
    box->setCurrentIndex(box->count() - 1);
    QStringList seen;
    // Trace: the clicks go to index 0 and then 1, the two user layouts, and then to index 3,
    // skipping the separator line at 2 to reach the first ready layout.
    for (int i = 0; i < 3; ++i) {
      w.findChild<QToolButton*>("SpeedButton10")->click();
      seen << box->currentText();
      QCOMPARE(panel_names(w).join(';'), panels_of(box->currentText()));
    }
    QCOMPARE(box->currentIndex(), 3);  // past the line before the ready layouts
    // The last entry is the ready layout; sorting the rest removes any dependence on how the user
    // layouts are ordered.
    seen.removeLast();
    seen.sort();
    QCOMPARE(seen, QStringList({"b", "work"}));
  }

  // A name of only spaces, a path leaving the home folder and a path into folders that do not
  // exist are each refused with exactly one box.
  void layoutNamesThatCannotBeSaved() {
    Boxes boxes;
    MainWindow w;
    const struct {
      const char* typed;
      const char* message;
    } cases[] = {{"   ", "保存失败，文件名不能为空。"},
                 {"../outside", "保存失败，请输入有效的文件名。"},
                 {"no/such/dir", "保存失败，请输入有效的文件名。"}};
    for (const auto& c : cases) {
      boxes.texts.clear();
      when_shown<LayoutManagerDialog>(&w, [&c](LayoutManagerDialog* d) {
        d->input_edit()->setText(QString::fromUtf8(c.typed));
        d->accept();
      });
      w.ask_save_layout();
      QCOMPARE(boxes.texts, QStringList(QString::fromUtf8(c.message)));
    }
    // The refused "../outside" name left no file outside the settings home.
    QVERIFY(!QFile::exists(QDir(home_.path()).absoluteFilePath("../outside.dsk")));
  }

  // Built without a main window; it lists the .dsk files in the settings home, here exactly the
  // two just written.
  void layoutManagerDeletesOnlyTheSelectedEntry() {
    write("one.dsk", "");
    write("two.dsk", "");
    MessageCatalogue cat;
    LayoutManagerDialog d(cat);
    QCOMPARE(d.layout_list()->count(), 2);
    // With no selection, deleting does nothing.
    d.delete_layout_clicked();  // nothing selected
    QCOMPARE(d.layout_list()->count(), 2);
    QListWidgetItem* two = d.layout_list()->findItems("two", Qt::MatchExactly).value(0);
    d.layout_list()->setCurrentItem(two);
    // Double-clicking an entry copies its name into the input field.
    emit d.layout_list()->itemDoubleClicked(two);
    QCOMPARE(d.input_edit()->text(), QString("two"));
    d.delete_layout_clicked();
    QCOMPARE(d.layout_list()->count(), 1);
    QVERIFY(!QFile::exists(file("two.dsk")));
    QVERIFY(QFile::exists(file("one.dsk")));
  }

  void lastRunsPanelsComeBackAndUnknownNamesAreReported() {
    start_without_panels();
    {
      MainWindow w;
      w.show();
      w.ensure_panel("TControlForm_ucase");
      w.ensure_panel("TControlForm_th");
      // Closing the window stores the shown panels as the list for the next start.
      w.close();
    }
    QCOMPARE(IniFile(file("sys1.ini").toStdString()).read_string("com_list", "list"),
             "TControlForm_ucase;TControlForm_th;");
    {
      MainWindow w;
      QCOMPARE(panel_names(w), QStringList({"TControlForm_ucase", "TControlForm_th"}));
    }

    Boxes boxes;
    // TNoSuch is unknown, and tcontrolform_ladd matches TControlForm_LAdd without regard to case.
    write("sys1.ini", "[com_list]\r\nlist=TControlForm_th;TNoSuch;tcontrolform_ladd;\r\n");
    {
      MainWindow w;
      QCOMPARE(panel_names(w), QStringList({"TControlForm_th", "TControlForm_LAdd"}));
      QCOMPARE(boxes.texts.size(), 1);
      QVERIFY(boxes.texts[0].contains("TNoSuch"));
    }
    // A damaged list does not bury the user in boxes.
    boxes.texts.clear();
    QByteArray many = "[com_list]\r\nlist=";
    // 200 unknown names ahead of one real panel.
    for (int i = 0; i < 200; ++i) many += "TBad" + QByteArray::number(i) + ";";
    write("sys1.ini", many + "TControlForm_del;\r\n");
    MainWindow w;
    QCOMPARE(panel_names(w), QStringList({"TControlForm_del"}));
    // 200 unknown names yield exactly 5 boxes, not 200.
    QCOMPARE(boxes.texts.size(), 5);
  }

  void geometryIsSavedAndMaximizedKeepsTheOldBounds() {
    const QString pos_file = QString::fromStdString(position_file_path());
    // The position file is named after the test executable.
    QVERIFY(pos_file.endsWith("/tst_settings.ini"));
    {
      MainWindow w;
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      w.move(30, 40);
      w.resize(900, 650);
      QTRY_COMPARE(w.size(), QSize(900, 650));
      // Saves explicitly while the window is normal, so the 900×650 bounds are on disk before
      // maximizing.
      w.window_positions()->save_positions("");
      w.setWindowState(Qt::WindowMaximized);
      QTRY_VERIFY(w.isMaximized());
    }  // saved again as the window goes
    const IniFile ini(pos_file.toStdString());
    // After maximizing, WindowState reads 2 while Width and Height keep the normal bounds saved
    // earlier.
    QCOMPARE(ini.read_integer("TForm1 Position", "WindowState", -1), 2);
    QCOMPARE(ini.read_integer("TForm1 Position", "Width", -1), 900);
    QCOMPARE(ini.read_integer("TForm1 Position", "Height", -1), 650);
    // The find results are hidden: no section for them; the visible areas have theirs.
    QVERIFY(!ini.section_exists("TForm1.Panel_find1 Position"));
    for (const char* area : {"Panel1", "Panel23", "PanelCL"})
      QVERIFY2(ini.section_exists(std::string("TForm1.") + area + " Position"), area);

    // A new window reads the stored state and starts maximized.
    MainWindow again;
    QVERIFY(again.isMaximized());
  }

  void areasTakeOnlyTheirOwnDimension() {
    // Each area's section carries both dimensions, but Panel1 should take only its width and
    // PanelCL only its height.
    write("tst_settings.ini",
          "[TForm1 Position]\r\nWindowState=0\r\nLeft=10\r\nTop=10\r\nWidth=1000\r\n"
          "Height=720\r\n"
          "[TForm1.Panel1 Position]\r\nLeft=0\r\nTop=0\r\nWidth=222\r\nHeight=5\r\n"
          "[TForm1.PanelCL Position]\r\nLeft=0\r\nTop=0\r\nWidth=5\r\nHeight=180\r\n");
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.size(), QSize(1000, 720));
    auto* content_area = w.findChild<QWidget*>("Panel1");
    auto* panel_cl = w.findChild<QWidget*>("PanelCL");
    // The height of 5 stored for Panel1 is ignored, leaving it taller than 100.
    QTRY_COMPARE(content_area->width(), 222);
    QVERIFY(content_area->height() > 100);
    QCOMPARE(panel_cl->height(), 180);
    QVERIFY(panel_cl->width() > 500);
  }

  // Start, change the options, save a layout, quit, start again: everything comes back.
  void aSessionComesBackAtTheNextStart() {
    // A full session across two windows: options, panels, a saved layout and the window size all
    // persist.
    start_without_panels();
    {
      MainWindow w;
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      w.resize(950, 680);
      when_shown<OptionsDialog>(&w, [](OptionsDialog* d) {
        d->case_box()->setChecked(true);
        d->alternation_box()->setChecked(false);
        d->extensions_edit()->setPlainText(".txt\n.log");
        d->accept();
      });
      w.open_options();
      w.ensure_panel("TControlForm_find");
      w.ensure_panel("TControlForm_big5");
      when_shown<LayoutManagerDialog>(&w, [](LayoutManagerDialog* d) {
        d->input_edit()->setText("mine");
        d->accept();
      });
      w.ask_save_layout();
      // The exit action closes the window, which stores the session.
      w.findChild<QAction*>("N46")->trigger();  // 退出
    }
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.sys_settings().case_sensitive);
    QVERIFY(!w.sys_settings().alternation_paint);
    QCOMPARE(read("ext1.txt"), QByteArray(".txt\r\n.log\r\n"));
    QCOMPARE(panel_names(w), QStringList({"TControlForm_find", "TControlForm_big5"}));
    QCOMPARE(w.size(), QSize(950, 680));
    auto* box = w.findChild<QComboBox*>("ComboBox_view1");
    // The saved layout appears first in the layout list.
    QCOMPARE(box->findText("mine"), 0);
  }

  void templateWindowKeepsItsPlace() {
    // show_window is static; closing the window destroys it, which the QPointer below detects.
    TemplateWindow* t = TemplateWindow::show_window();
    QVERIFY(QTest::qWaitForWindowExposed(t));
    t->resize(640, 480);
    QTRY_COMPARE(t->size(), QSize(640, 480));
    QPointer<TemplateWindow> gone = t;
    t->close();
    QTRY_VERIFY(gone.isNull());
    // Destroying the window saved its width under "Tform_mod_out Position".
    QCOMPARE(IniFile(position_file_path()).read_integer("Tform_mod_out Position", "Width", 0), 640);
    t = TemplateWindow::show_window();
    QCOMPARE(t->size(), QSize(640, 480));
    t->close();
  }

  void garbageFilesStartWithDefaults() {
    Boxes boxes;
    // A fixed seed gives the same garbage on every run, so a failure can be repeated.
    QRandomGenerator rng(11);
    for (int round = 0; round < 6; ++round) {
      for (const char* name : {"sys1.ini", "tst_settings.ini", "g.dsk"}) {
        // Odd rounds put the random bytes into the panel list and even rounds into a window width,
        // so both readers are exercised.
        QByteArray bytes = round % 2 ? "[com_list]\r\nlist=" : "[TForm1 Position]\r\nWidth=";
        for (int i = 0; i < 3000; ++i) bytes += char(rng.bounded(256));
        write(name, bytes);
      }
      MainWindow w;
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      // However the garbage reads, the window width stays between 1 and 32767.
      QVERIFY(w.width() > 0 && w.width() <= 32767);
      auto* box = w.findChild<QComboBox*>("ComboBox_view1");
      box->setCurrentIndex(box->findText("g"));
      w.layout_chosen();
      w.close();
    }
    // Upper bound of 90 boxes over the six rounds.
    QVERIFY(boxes.texts.size() <= 6 * 5 * 3);
  }

  // LQ_GRAB_DIR=dir saves pictures of the options pages and the help window there.
  void pictures() {
    const QString dir = qEnvironmentVariable("LQ_GRAB_DIR");
    // The pictures are taken only on request, so a normal run skips this case.
    if (dir.isEmpty()) QSKIP("LQ_GRAB_DIR not set");
    MainWindow w;
    QFile::copy(QFINDTESTDATA("../../data/帮助文件.txt"), file("帮助文件.txt"));
    when_shown<OptionsDialog>(&w, [dir](OptionsDialog* d) {
      auto* pages = d->findChild<QTabWidget*>("PageControl1");
      for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        // Gives the page 50 ms to paint before it is grabbed.
        QTest::qWait(50);
        d->grab().save(dir + QString("/options-%1.png").arg(i + 1));
      }
      d->reject();
    });
    w.open_options();
    when_shown<HelpDialog>(&w, [dir](HelpDialog* h) {
      QTest::qWait(50);
      h->grab().save(dir + "/help.png");
      h->reject();
    });
    w.show_help();
    when_shown<LayoutManagerDialog>(&w, [dir](LayoutManagerDialog* d) {
      QTest::qWait(50);
      d->grab().save(dir + "/layouts.png");
      d->reject();
    });
    w.ask_save_layout();
  }
};

// Creates the application and runs the private slots in declaration order, calling init before
// each case.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
