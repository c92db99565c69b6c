// Files of every code page in the main window's editor: Big5 and UTF-16 opened, typed into
// and saved in their own bytes, the status bar naming the page and the character under
// the caret, quick find and F3 finding Chinese whatever the page, "以其他编码重新打开" and
// "转换编码" to UTF-16.
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "gui/editor/document_tabs.h"
#include "gui/editor/edit_commands.h"
#include "gui/editor/editor_view.h"
#include "gui/editor/find_dialog.h"
#include "gui/editor/tab_strip.h"
#include "gui/shell/main_window.h"
#include "gui/shell/msg_box.h"
#include "gui/support/editor_window.h"
#include "gui/support/gbk_bytes.h"
#include "gui/support/window_test_helpers.h"

using lq::EditPos;
using lq::gui::DocumentTabs;
using lq::gui::EditorView;
using lq::gui::MainWindow;
using lq::test::read_file;
using lq::test::write_file;

namespace {

using Boxes = lq::test::MessageBoxes;

// The bytes of a literal, NULs inside it included.
template <size_t N>
QByteArray raw(const char (&bytes)[N]) {
  // N - 1 drops only the literal's terminating NUL. Passing the size keeps the NULs inside the
  // literal, which a pointer-only constructor would stop at.
  return QByteArray(bytes, N - 1);
}

struct Win : lq::test::EditorWindow {
  // Reads the status bar's character-code field.
  QString code() { return w.findChild<QLineEdit*>("Edit_code2")->text(); }
  void save() { tabs()->save_page(tabs()->active_page()); }
};

}  // namespace

class TestEditorPages : public QObject {
  Q_OBJECT

  QTemporaryDir home_;

  // Every test writes into the same temporary home, so a repeated name overwrites the earlier
  // file.
  QString file(const QString& name, const QByteArray& content) {
    const QString p = home_.filePath(name);
    write_file(p, content);
    return p;
  }

 private slots:
  void initTestCase() {
    QVERIFY(home_.isValid());
    // This is set before any window is built, so the program's home is the temporary directory in
    // every test.
    qputenv("LEXOQUILL_HOME", home_.path().toUtf8());
  }

  void typedChineseIsSavedInTheFilesOwnPage_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("first_line");
    QTest::addColumn<QByteArray>("saved");
    // 章節 / 中文 in Big5: B3B9 B860 / A4A4 A4E5; in UTF-16LE: E07A C07B / 2D4E 8765.
    QTest::newRow("big5") << raw("\xB3\xB9\xB8\x60\xA4\xA4\r\nx\r\n") << "Big5 · CR LF"
                          << "章節中" << raw("\xB3\xB9\xB8\x60\xA4\xA4\xA4\xA4\xA4\xE5\r\nx\r\n");
    QTest::newRow("utf16le bom") << raw("\xFF\xFE\xE0\x7A\xC0\x7B\n\0x\0") << "UTF-16LE BOM · LF"
                                 << "章節"
                                 << raw("\xFF\xFE\xE0\x7A\xC0\x7B\x2D\x4E\x87\x65\n\0x\0");
  }
  void typedChineseIsSavedInTheFilesOwnPage() {
    QFETCH(QByteArray, content);
    QFETCH(QString, format);
    QFETCH(QString, first_line);
    QFETCH(QByteArray, saved);
    const QString path = file("typed.txt", content);
    Win win;
    EditorView* ed = win.open(path);
    QVERIFY(ed);
    QCOMPARE(win.format(), format);
    QCOMPARE(QString::fromStdString(
                 ed->model().document().page().to_utf8(ed->model().document().get_row(0))),
             first_line);
    // End puts the caret after the first row's text. The committed 中文 is appended there, and the
    // save must write it in the file's own code page and line ends.
    QTest::keyClick(ed, Qt::Key_End);
    QInputMethodEvent ev;
    ev.setCommitString(QString::fromUtf8("中文"));
    QApplication::sendEvent(ed, &ev);
    win.save();
    COMPARE_BYTES(read_file(path).toStdString(), saved.toStdString());
  }

  void quickFindAndF3FindChineseInEveryPage_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("second");  // column of the second match
    // In UTF-8 章節 takes six bytes, so after "章節 a " (nine bytes) the second match starts at column
    // 10. In GBK and Big5 it takes four bytes, which gives column 8.
    QTest::newRow("utf-8") << QByteArray("章節 a 章節\n") << 10;
    QTest::newRow("gbk") << raw("\xD5\xC2\xB9\x9D a \xD5\xC2\xB9\x9D\r\n") << 8;
    QTest::newRow("big5") << raw("\xB3\xB9\xB8\x60 a \xB3\xB9\xB8\x60\r\n") << 8;
    QTest::newRow("utf-16le") << raw("\xFF\xFE\xE0\x7A\xC0\x7B \0a\0 \0\xE0\x7A\xC0\x7B") << 10;
  }
  void quickFindAndF3FindChineseInEveryPage() {
    QFETCH(QByteArray, content);
    QFETCH(int, second);
    // Removing the find history keeps searches from earlier rows out of the dialog.
    QFile::remove(lq::gui::FindDialog::history_path().c_str());
    const QString path = file("find.txt", content);
    Win win;
    EditorView* ed = win.open(path);
    QVERIFY(ed);
    Boxes boxes;
    win.trigger("N_find_quick1");
    lq::gui::FindDialog* box = win.w.edit_commands()->quick_find();
    QVERIFY(box);
    box->find_box()->setEditText(QString::fromUtf8("章節"));
    box->findChild<QPushButton*>("Button_ok1")->click();
    QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join('|')));
    QCOMPARE(ed->model().cursor().sel_anchor(), (EditPos{1, 0}));
    QTest::keyClick(ed, Qt::Key_F3);
    QCOMPARE(ed->model().cursor().sel_anchor(), (EditPos{second, 0}));
    QVERIFY(boxes.texts.isEmpty());
    // A further F3 after the last match finds nothing and shows exactly one not-found box.
    QTest::keyClick(ed, Qt::Key_F3);
    QCOMPARE(boxes.texts, QStringList{"没找到。"});
    box->reject();
  }

  void codeDisplayNamesTheUnicodeCharacter() {
    const QString path = file("code.txt", raw("\xFF\xFEz\0\x2D\x4E"));
    Win win;
    EditorView* ed = win.open(path);
    QVERIFY(ed);
    ed->model().cursor().set_caret_col(5);
    // A Shift press, which changes no text, is sent after each direct caret move and before the
    // status field is read.
    QTest::keyClick(ed, Qt::Key_Shift);
    QCOMPARE(win.code(), QString::fromUtf8("中 U+4E2D,H=2D 4E"));
    QCOMPARE(win.w.findChild<QLineEdit*>("Edit_code1")->text(), QString::fromUtf8("中"));
    ed->model().cursor().set_caret_col(2);
    QTest::keyClick(ed, Qt::Key_Shift);
    QCOMPARE(win.code(), QString("z D=122,H=7A"));
  }

  void reopenReadsTheFileInTheChosenPageAndAsksAboutEdits() {
    // 中文 in Big5, read as GB18030 when chosen and as Big5 again when detected.
    const QString path = file("re.txt", raw("\xA4\xA4\xA4\xE5\n"));
    Win win;
    EditorView* ed = win.open(path);
    QVERIFY(ed);
    QCOMPARE(win.format(), QString::fromUtf8("Big5 · LF"));
    auto shown = [ed] {
      return QString::fromStdString(
          ed->model().document().page().to_utf8(ed->model().document().get_row(0)));
    };
    QCOMPARE(shown(), QString::fromUtf8("中文"));
    {
      Boxes boxes;
      // Reopening with no edits asks nothing. Later, automatic detection brings back the first
      // reading with a clean caption.
      win.trigger("N_reopen_gb180301");
      QVERIFY(boxes.texts.isEmpty());
    }
    QCOMPARE(win.format(), QString::fromUtf8("GB18030 · LF"));
    QVERIFY(shown() != QString::fromUtf8("中文"));
    win.trigger("N_reopen_auto1");
    QCOMPARE(win.format(), QString::fromUtf8("Big5 · LF"));
    QCOMPARE(shown(), QString::fromUtf8("中文"));
    QCOMPARE(win.tabs()->active_page()->caption(), QString("re.txt"));

    QTest::keyClicks(ed, "x");
    {
      Boxes no;
      win.trigger("N_reopen_utf16le1");
      QCOMPARE(no.texts.size(), 1);
      QVERIFY(no.texts[0].contains(QString::fromUtf8("未保存的改动")));
    }
    QCOMPARE(win.format(), QString::fromUtf8("Big5 · LF"));
    COMPARE_BYTES(ed->model().document().get_row(0), std::string("x\xA4\xA4\xA4\xE5"));
    {
      // Odd as UTF-16: refused, named, and the text stays.
      Boxes yes(true);
      // After Yes to the unsaved-changes question, a second box refuses the odd byte count. The
      // document, its format and the file on disk stay as they were.
      win.trigger("N_reopen_utf16le1");
      QCOMPARE(yes.texts.size(), 2);
      QVERIFY(yes.texts[1].contains(QString::fromUtf8("奇数")));
    }
    QCOMPARE(win.format(), QString::fromUtf8("Big5 · LF"));
    COMPARE_BYTES(ed->model().document().get_row(0), std::string("x\xA4\xA4\xA4\xE5"));
    QCOMPARE(read_file(path), raw("\xA4\xA4\xA4\xE5\n"));
  }

  void convertingToUtf16GivesItAMark() {
    const QString path = file("c.txt", "中\r\n");
    Win win;
    QVERIFY(win.open(path));
    Boxes boxes;
    win.trigger("N_convert_utf16le1");
    QVERIFY(boxes.texts.isEmpty());
    QCOMPARE(win.format(), QString::fromUtf8("UTF-16LE BOM · CR LF"));
    QMenu* convert = win.w.findChild<QMenu*>("N_convert1");
    // The menu's check marks are read after aboutToShow, as when the user opens the menu.
    emit convert->aboutToShow();
    QVERIFY(win.w.findChild<QAction*>("N_convert_utf16le1")->isChecked());
    win.save();
    QCOMPARE(read_file(path), raw("\xFF\xFE\x2D\x4E\r\0\n\0"));
    // Big5 lacks 😀: refused and named.
    QTest::keyClick(win.tabs()->active_editor(), Qt::Key_Home);
    QInputMethodEvent ev;
    ev.setCommitString(QString::fromUtf8("😀"));
    QApplication::sendEvent(win.tabs()->active_editor(), &ev);
    win.trigger("N_convert_big51");
    QCOMPARE(boxes.texts,
             QStringList{QString::fromUtf8("不能转换为 Big5: 以下字符在 Big5 中没有: 😀")});
  }
};

QTEST_MAIN(TestEditorPages)
#include "tst_editor_pages.moc"
