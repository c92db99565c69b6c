/*
 * Drives the editor widget and the document tab set through real key, mouse and input-method
 * events. It checks the resulting bytes, caret and selection positions, painted pixels, tab
 * geometry, captions and files on disk. Shown builds a visible editor of a fixed size around given
 * text, so row and pixel arithmetic is repeatable. Boxes swaps the message-box hook for one that
 * records each text and returns a fixed answer. Document tests give DocumentTabs a save-dialog
 * callback in place of the real dialog, and write files on disk directly to act as other programs
 * changing them.
 */
#include <pwd.h>

#include <QClipboard>
#include <QInputMethodEvent>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/encoding/code_page.h"
#include "core/support/file_powers.h"
#include "core/textsvc/messages.h"
#include "gui/editor/document_tabs.h"
#include "gui/editor/editor_view.h"
#include "gui/editor/tab_strip.h"
#include "gui/shell/msg_box.h"
#include "gui/support/gbk_bytes.h"
#include "support/temp_dir.h"

using lq::EditPos;
using lq::gui::DocumentTabs;
using lq::gui::EditorView;
using lq::gui::FilePage;
using lq::test::gbk;

namespace {

// An editor shown at a known size with the given rows.
struct Shown {
  EditorView ed;
  // The fixed default size keeps the row and pixel arithmetic in the tests repeatable. The focus
  // call lets QTest key clicks reach the editor as typed input.
  explicit Shown(const std::string& text, QSize size = QSize(400, 200)) {
    ed.set_scroll_bars(true, true);
    ed.resize(size);
    ed.show();
    ed.model().document().set_all_text(text);
    ed.setFocus();
  }
  lq::EditorModel& m() { return ed.model(); }
};

// Records every message box instead of showing it; answers with `yes`.
struct Boxes {
  QStringList texts;
  // Only the box text, the hook's second argument, is kept. Constructing a later Boxes replaces
  // the earlier one's hook, so when two are alive only the newest records and answers.
  Boxes(bool yes = false) {
    lq::gui::set_msg_box_hook([this, yes](const QString&, const QString& t, bool) {
      texts << t;
      return yes;
    });
  }
  // Resets the hook to an empty function when the scope ends, so later boxes are no longer
  // recorded here.
  ~Boxes() { lq::gui::set_msg_box_hook({}); }
};

// Binary mode writes the bytes exactly, with no newline translation. The temporary stream is
// flushed and closed at the end of the statement, before the caller opens the file.
void write_file(const QString& path, const std::string& bytes) {
  std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

}  // namespace

class TestEditor : public QObject {
  Q_OBJECT

 private slots:
  // The core's words in the window are Chinese, as the main window sets them at start.
  void initTestCase() { lq::use_chinese_language(); }

  // Columns are 1-based byte positions. Caret column 5 on an empty row has four bytes before it,
  // so typing pads with four spaces, and "ab" leaves the caret at 5 + 2 = 7.
  void typingPadsToTheCaret() {
    Shown s("");
    s.m().cursor().set_caret_col(5);
    QTest::keyClicks(&s.ed, "ab");
    COMPARE_BYTES(s.m().document().get_row(0), std::string("    ab"));
    QCOMPARE(s.m().cursor().caret_col(), 7);
  }

  // The commit string arrives as Unicode and is stored as two-byte GBK. Caret 2 sits just after
  // "x", and the four new bytes move it to 6.
  void inputMethodCommitIsInsertedAsGbk() {
    Shown s("x");
    s.m().cursor().set_caret_col(2);
    QInputMethodEvent ev;
    ev.setCommitString(QString::fromUtf8("中文"));
    QApplication::sendEvent(&s.ed, &ev);
    COMPARE_BYTES(s.m().document().get_row(0), "x" + gbk("中文"));
    QCOMPARE(s.m().cursor().caret_col(), 6);
  }

  // The row's bytes are "a" at column 1, the two bytes of 中 at columns 2–3, and "b" at column 4.
  // Backspace from column 4 and Delete at column 2 must each remove the whole pair, leaving the
  // caret at 2 in both rows.
  void deletionKeepsDoubleByteCharactersWhole_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("caret_after");
    QTest::newRow("backspace after the character") << int(Qt::Key_Backspace) << 4 << 2;
    QTest::newRow("delete before the character") << int(Qt::Key_Delete) << 2 << 2;
  }
  void deletionKeepsDoubleByteCharactersWhole() {
    QFETCH(int, key);
    QFETCH(int, col);
    QFETCH(int, caret_after);
    Shown s("a" + gbk("中") + "b");
    s.m().cursor().set_caret_col(col);
    QTest::keyClick(&s.ed, static_cast<Qt::Key>(key));
    COMPARE_BYTES(s.m().document().get_row(0), std::string("ab"));
    QCOMPARE(s.m().cursor().caret_col(), caret_after);
  }

  // Caret row 2 is "three". Backspace at its start appends it to "two", and the caret lands after
  // the three bytes of "two", at absolute column 4 of index 1.
  void backspaceAtLineStartJoinsLines() {
    Shown s("one\r\ntwo\r\nthree");
    s.m().cursor().set_caret_row(2);
    QTest::keyClick(&s.ed, Qt::Key_Backspace);
    QCOMPARE(s.m().document().row_count(), 2);
    COMPARE_BYTES(s.m().document().get_row(1), std::string("twothree"));
    QCOMPARE(s.m().cursor().current_index(), 1);
    QCOMPARE(s.m().cursor().caret_abs_col(), 4);
  }

  // Each Shift+Down extends the selection by a whole row from column 1, so two presses select rows
  // 0 and 1 with their line ends. EditPos reads here as column, then row.
  void shiftDownSelectsWholeRows() {
    Shown s("aaa\r\nbbb\r\nccc\r\nddd");
    QTest::keyClick(&s.ed, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&s.ed, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(s.m().cursor().sel_anchor(), (EditPos{1, 0}));
    QCOMPARE(s.m().cursor().sel_end(), (EditPos{1, 2}));
    COMPARE_BYTES(s.m().selected_text(), std::string("aaa\r\nbbb\r\n"));
    // A plain arrow collapses it.
    QTest::keyClick(&s.ed, Qt::Key_Right);
    QVERIFY(!s.m().cursor().has_selection());
  }

  void downScrollsOnceTheCaretReachesTheBottom() {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "row\r\n";
    Shown s(text);
    const int lh = s.ed.line_height();
    // Counts the Down presses that bring the caret to the bottom visible row; for example, client
    // height 180 and line height 16 give 160 / 16 + 1 = 11.
    const int last_row = (s.ed.client_rect().height() - 20) / lh + 1;
    for (int i = 0; i < last_row; ++i) QTest::keyClick(&s.ed, Qt::Key_Down);
    QCOMPARE(s.m().cursor().caret_row(), last_row);
    QCOMPARE(s.m().cursor().top_line(), 0);
    // From here each Down scrolls by one row while the caret's screen row stays put, so two
    // presses give top_line 2.
    QTest::keyClick(&s.ed, Qt::Key_Down);
    QTest::keyClick(&s.ed, Qt::Key_Down);
    QCOMPARE(s.m().cursor().caret_row(), last_row);
    QCOMPARE(s.m().cursor().top_line(), 2);
  }

  // The selection runs from column 3 of row 0 to column 2 of row 2. Tab inserts a space at each
  // row's selected start, which is mid-row for row 0, and Shift+Tab removes those spaces.
  // get_all_text then ends with a CR LF that the input text lacked.
  void tabIndentsASelection() {
    Shown s("abcd\r\nefgh\r\nijkl");
    s.m().cursor().set_sel_anchor(EditPos{3, 0});
    s.m().cursor().set_sel_end(EditPos{2, 2});
    QTest::keyClick(&s.ed, Qt::Key_Tab);
    COMPARE_BYTES(s.m().document().get_row(0), std::string("ab cd"));
    COMPARE_BYTES(s.m().document().get_row(1), std::string(" efgh"));
    COMPARE_BYTES(s.m().document().get_row(2), std::string(" ijkl"));
    QTest::keyClick(&s.ed, Qt::Key_Backtab, Qt::ShiftModifier);
    COMPARE_BYTES(s.m().document().get_all_text(), std::string("abcd\r\nefgh\r\nijkl\r\n"));
  }

  void doubleClickSelectsAWordAndTheReleaseKeepsIt() {
    Shown s("hello world");
    // Aims inside "world": the x offset is the pixel width of "hello wo".
    const QPoint at = s.ed.client_rect().topLeft() + QPoint(s.ed.px_width("hello wo"), 3);
    // The platform's order: press, release, double click, release.
    QTest::mousePress(&s.ed, Qt::LeftButton, {}, at);
    QTest::mouseRelease(&s.ed, Qt::LeftButton, {}, at);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, s.ed.mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&s.ed, &dbl);
    // This last release must not shrink the word selection back to a caret.
    QTest::mouseRelease(&s.ed, Qt::LeftButton, {}, at);
    COMPARE_BYTES(s.m().selected_text(), std::string("world"));
  }

  void mouseDragSelectsAndClickPastTheEndStopsAfterTheLastByte() {
    Shown s("abcdef\r\nxy");
    const QPoint o = s.ed.client_rect().topLeft();
    const int lh = s.ed.line_height();
    // Pressing one pixel right of "a" anchors at column 2. Releasing far to the right on row 1
    // clamps to column 3, just past the two bytes of "xy".
    QTest::mousePress(&s.ed, Qt::LeftButton, {}, o + QPoint(s.ed.px_width("a") + 1, 2));
    QTest::mouseRelease(&s.ed, Qt::LeftButton, {}, o + QPoint(300, lh + 2));
    QCOMPARE(s.m().cursor().sel_end(), (EditPos{3, 1}));
    COMPARE_BYTES(s.m().selected_text(), std::string("bcdef\r\nxy"));
  }

  // Copy and paste go through the system clipboard between two separate editors. The pasted row
  // must hold exactly the copied bytes, odd ones included.
  void clipboardKeepsBytesThatAreNotGbk() {
    const std::string odd = std::string("a\x80\xff", 3) + gbk("字");
    Shown s(odd);
    QTest::keyClick(&s.ed, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&s.ed, Qt::Key_C, Qt::ControlModifier);
    Shown t("");
    QTest::keyClick(&t.ed, Qt::Key_V, Qt::ControlModifier);
    COMPARE_BYTES(t.m().document().get_row(0), odd);
    // Text another program put there arrives converted to GBK.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("汉字"));
    Shown u("");
    QTest::keyClick(&u.ed, Qt::Key_V, Qt::ControlModifier);
    COMPARE_BYTES(u.m().document().get_row(0), gbk("汉字"));
  }

  void oddRowsCarryTheBand() {
    Shown s("\r\n\r\n\r\n\r\n");
    s.ed.set_alternation_paint(true);
    s.ed.set_alternation_paint_color(QColor(10, 200, 30));
    s.m().cursor().set_top_line(1);
    const QImage img = s.ed.grab().toImage();
    // The sample point is 50 px in and 2 px down, inside the first screen row. The next sample is
    // one line height below it.
    const QPoint o = s.ed.client_rect().topLeft() + QPoint(50, 2);
    const int lh = s.ed.line_height();
    // With the view scrolled by one row, screen row 0 shows row 1 (banded), row 1 shows row 2.
    QCOMPARE(img.pixelColor(o), QColor(10, 200, 30));
    QVERIFY(img.pixelColor(o + QPoint(0, lh)) != QColor(10, 200, 30));
  }

  void selectionHighlightsCharacterCellsOnly() {
    Shown s("abc\r\nwwwwww\r\nlast");
    s.ed.set_alternation_paint(false);
    // Row 0 is selected from column 2, row 1 wholly, and row 2 only up to column 2, which covers
    // just "l".
    s.m().cursor().set_sel_anchor(EditPos{2, 0});
    s.m().cursor().set_sel_end(EditPos{2, 2});
    const QImage img = s.ed.grab().toImage();
    const QColor hl = s.ed.palette().color(QPalette::Highlight);
    const QPoint o = s.ed.client_rect().topLeft();
    const int lh = s.ed.line_height();
    // Pixels on the bottom line of each cell, below the glyphs. A row inside the selection is
    // highlighted under its text, not beyond its end.
    QCOMPARE(img.pixelColor(o + QPoint(1, 2 * lh - 1)), hl);
    QVERIFY(img.pixelColor(o + QPoint(s.ed.px_width("wwwwww") + 5, 2 * lh - 1)) != hl);
    // The first row from its start column, the last row up to its end column.
    QVERIFY(img.pixelColor(o + QPoint(1, lh - 1)) != hl);
    QCOMPARE(img.pixelColor(o + QPoint(s.ed.px_width("a") + 1, lh - 1)), hl);
    QCOMPARE(img.pixelColor(o + QPoint(1, 3 * lh - 1)), hl);
    QVERIFY(img.pixelColor(o + QPoint(s.ed.px_width("l") + 2, 3 * lh - 1)) != hl);
  }

  // ---- Document tabs ----

  void tabRectanglesAndHits() {
    DocumentTabs tabs;
    tabs.resize(600, 300);
    tabs.show();
    for (int i = 0; i < 4; ++i) tabs.new_document();
    auto* head = tabs.tab_head();
    const auto& pages = tabs.tab_strip()->all_pages();
    QCOMPARE(pages.size(), size_t(4));
    QCOMPARE(head->height(), 23);
    const QRect r = head->title_rect(pages[2]);
    // Titles sit at a 99-pixel pitch: the third starts at x = 2 × 99 = 198, and the fourth at 297.
    QCOMPARE(r.topLeft(), QPoint(198, 0));
    QCOMPARE(r.bottomRight(), QPoint(296, 21));
    QCOMPARE(head->page_at({198, 0}).first, pages[2]);
    QCOMPARE(head->page_at({295, 20}).first, pages[2]);
    // page_at misses the title rectangle's last column (x 296) and its last row (y 21). This
    // leaves a one-pixel gap between neighbouring titles and below them.
    QCOMPARE(head->page_at({296, 5}).first, nullptr);
    QCOMPARE(head->page_at({250, 21}).first, nullptr);
    QCOMPARE(head->page_at({297, 5}).first, pages[3]);
    // A click inside the third title makes it the current sheet.
    QTest::mouseClick(head, Qt::LeftButton, {}, QPoint(200, 10));
    QCOMPARE(tabs.tab_strip()->current_sheet(), pages[2]);
  }

  void modifiedMarkAndSaveThroughTheDialog() {
    QTemporaryDir dir;
    DocumentTabs tabs;
    tabs.resize(600, 300);
    tabs.show();
    tabs.new_document();
    FilePage* page = tabs.active_page();
    QCOMPARE(page->caption(), QString::fromUtf8("新文档"));
    QTest::keyClicks(page->page_editor, "hi");
    QCOMPARE(page->caption(), QString::fromUtf8("新文档*"));
    int asked = 0;
    // The callback stands in for the save dialog and returns the target path. It must run exactly
    // once for a new document that has no path yet.
    tabs.set_save_dialog([&](QWidget*) {
      ++asked;
      return dir.filePath("a.txt").toStdString();
    });
    tabs.save_page(page);
    QCOMPARE(asked, 1);
    QCOMPARE(page->caption(), QString("a.txt"));
    QFile f(dir.filePath("a.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The saved file gets a CR LF after the typed "hi".
    QCOMPARE(f.readAll(), QByteArray("hi\r\n"));
  }

  // A long name is shortened in its middle, keeping its start, its extension and the marks
  // ("*" unsaved, "!" changed on disk); the hint gives the whole path.
  void longCaptionsKeepTheirEndsAndMarks() {
    QTemporaryDir dir;
    DocumentTabs tabs;
    tabs.resize(600, 300);
    tabs.show();
    const QString path = dir.filePath("01_catman.8.txt");
    write_file(path, "text\n");
    QVERIFY(tabs.open_in_tab(path.toStdString()));
    FilePage* page = tabs.active_page();
    QTest::keyClicks(page->page_editor, "x");
    QCOMPARE(page->caption(), QString("01_catman.8.txt*"));
    const QString shown = tabs.tab_head()->shown_caption(page);
    QVERIFY2(shown.startsWith("01_") && shown.endsWith(".txt*") && shown.contains(u'…'),
             qPrintable(shown));
    QCOMPARE(page->hint(), path);

    const QFontMetrics fm(tabs.tab_head()->font());
    // The room is the width of ten digits. Each fitted result must keep its case's start and end
    // and fit within that width; an empty end matches any result.
    const int room = fm.horizontalAdvance("0123456789");
    const struct {
      QString caption, start, end;
    } cases[] = {
        {"a.txt*!", "a.txt*!", ""},  // fits: as it is
        {"很长很长很长很长的文件名.txt*!", "很", "txt*!"},
        {"abcdefghijklmnopqrstuvwxyz!", "a", "z!"},
        {"abcdefghijklmnopqrstuvwxyz***", "a", "z***"},
    };
    for (const auto& c : cases) {
      const QString fitted = lq::gui::fitted_caption(c.caption, fm, room);
      QVERIFY2(fitted.startsWith(c.start) && fitted.endsWith(c.end), qPrintable(fitted));
      QVERIFY2(fm.horizontalAdvance(fitted) <= room, qPrintable(fitted));
    }
  }

  void saveAllAsksForEveryNewDocumentAndSaveErrorsNameFileAndReason() {
    QTemporaryDir dir;
    DocumentTabs tabs;
    tabs.new_document();
    tabs.new_document();
    int asked = 0;
    tabs.set_save_dialog(
        [&](QWidget*) { return dir.filePath(QString("n%1.txt").arg(++asked)).toStdString(); });
    // Each new document asks once, so the files are named n1 and n2 in turn.
    tabs.save_all();
    QCOMPARE(asked, 2);
    QVERIFY(QFile::exists(dir.filePath("n2.txt")));

    Boxes boxes;
    // The directory does not exist, so the write fails with ENOENT. Exactly one box must name the
    // path and give the system's text for that error, and the document stays marked unsaved.
    tabs.set_save_dialog([&](QWidget*) { return dir.filePath("no/such/dir/x.txt").toStdString(); });
    tabs.new_document();
    QTest::keyClicks(tabs.active_editor(), "x");
    QVERIFY(!tabs.save_page(tabs.active_page()));
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts[0].contains(dir.filePath("no/such/dir/x.txt")) &&
                 boxes.texts[0].contains(QString::fromLocal8Bit(std::strerror(ENOENT))),
             qPrintable(boxes.texts[0]));
    QCOMPARE(tabs.active_page()->caption(), QString::fromUtf8("新文档*"));
  }

  void openingTheSameFileAgainActivatesItsTab() {
    QTemporaryDir dir;
    write_file(dir.filePath("Doc.txt"), "one\r\n");
    DocumentTabs tabs;
    QVERIFY(tabs.open_in_tab(dir.filePath("Doc.txt").toStdString()));
    tabs.new_document();
    // The same name in different letter case must activate the existing tab instead of adding one.
    QVERIFY(tabs.open_in_tab(dir.filePath("DOC.TXT").toStdString()));
    QCOMPARE(tabs.tab_strip()->all_pages().size(), size_t(2));
    QCOMPARE(tabs.active_page()->caption(), QString("Doc.txt"));
    // Neither a tab nor a file: nothing opens, and that is no failure.
    QVERIFY(tabs.open_in_tab(dir.filePath("missing.txt").toStdString()));
    QCOMPARE(tabs.tab_strip()->all_pages().size(), size_t(2));
  }

  void closingTheActiveTabLeavesNoActivePage() {
    DocumentTabs tabs;
    tabs.show();
    for (int i = 0; i < 3; ++i) tabs.new_document();
    // The window is made active first, so the Ctrl+F4 shortcut is delivered to it. After the
    // close, no remaining tab becomes active.
    QApplication::setActiveWindow(&tabs);
    QTest::keyClick(tabs.active_editor(), Qt::Key_F4, Qt::ControlModifier);
    QCOMPARE(tabs.tab_strip()->all_pages().size(), size_t(2));
    QCOMPARE(tabs.active_page(), nullptr);
  }

  void ctrlTabCyclesThroughTheTabs() {
    DocumentTabs tabs;
    tabs.show();
    for (int i = 0; i < 3; ++i) tabs.new_document();
    const auto pages = tabs.tab_strip()->all_pages();
    QApplication::setActiveWindow(&tabs);
    tabs.active_editor()->setFocus();
    // The third new document is current. Ctrl+Tab wraps to the first, and Ctrl+Shift+Tab wraps
    // back to the last.
    QTest::keyClick(tabs.active_editor(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs.tab_strip()->current_sheet(), pages[0]);
    QTest::keyClick(tabs.active_editor(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(tabs.tab_strip()->current_sheet(), pages[2]);
  }

  void reloadIsOfferedOncePerChange() {
    QTemporaryDir dir;
    const QString path = dir.filePath("r.txt");
    write_file(path, "old\r\n");
    DocumentTabs tabs;
    QVERIFY(tabs.open_in_tab(path.toStdString()));
    FilePage* page = tabs.active_page();
    // Another program writes the file within the same second: the change still counts.
    write_file(path, "changed\r\n");
    Boxes boxes(false);
    tabs.reload_check();
    // A second check on the same change must not ask again.
    tabs.reload_check();
    QCOMPARE(boxes.texts.size(), 1);
    QCOMPARE(boxes.texts[0], QString::fromUtf8("文件已经修改,是否重新装载?"));
    // Kept after No, and marked; Yes on the next change reloads and clears the marks.
    QCOMPARE(page->caption(), QString("r.txt!"));
    write_file(path, "again\r\n");
    // This newer Boxes replaces the earlier hook, so it alone answers the next check.
    Boxes yes(true);
    tabs.reload_check();
    COMPARE_BYTES(page->page_editor->model().document().get_all_text(), std::string("again\r\n"));
    QCOMPARE(page->caption(), QString("r.txt"));
  }

  // Saving over a file that changed on disk since it was opened asks first, even when the
  // change came within the same second.
  void savingOverAChangedFileAsksFirst() {
    QTemporaryDir dir;
    const QString path = dir.filePath("s.txt");
    write_file(path, "mine\r\n");
    DocumentTabs tabs;
    QVERIFY(tabs.open_in_tab(path.toStdString()));
    FilePage* page = tabs.active_page();
    QTest::keyClicks(page->page_editor, "X");
    // Removing the file before writing replaces it rather than rewriting it in place.
    std::filesystem::remove(path.toStdString());  // replaced, as a batch run does
    write_file(path, "their\r\n");
    {
      Boxes no(false);
      // With No the save returns false, the other program's bytes stay on disk, and the caption
      // keeps its unsaved mark.
      QVERIFY(!tabs.save_page(page));
      QCOMPARE(no.texts.size(), 1);
      QVERIFY2(no.texts[0].contains(path), qPrintable(no.texts[0]));
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("their\r\n"));
    f.close();
    QCOMPARE(page->caption(), QString("s.txt*"));
    Boxes yes(true);
    QVERIFY(tabs.save_page(page));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The typed "X" lands before "mine" because the caret starts at the row's beginning.
    QCOMPARE(f.readAll(), QByteArray("Xmine\r\n"));
    // Saved: the next save has nothing to ask.
    QVERIFY(tabs.save_page(page));
    QCOMPARE(yes.texts.size(), 1);
  }

  // A save keeps a read-only file read-only; one that cannot keep the file's owner (only
  // root may give a file away) says so, naming the file.
  void savingKeepsTheModeAndNamesALostOwner() {
    QTemporaryDir dir;
    const QString path = dir.filePath("ro.txt");
    write_file(path, "old\r\n");
    const std::string native = path.toStdString();
    ::chmod(native.c_str(), 0444);
    DocumentTabs tabs;
    QVERIFY(tabs.open_in_tab(native));
    FilePage* page = tabs.active_page();
    QTest::keyClicks(page->page_editor, "X");
    {
      Boxes none;
      QVERIFY(tabs.save_page(page));
      QCOMPARE(none.texts.size(), 0);
    }
    QCOMPARE(lq::test::mode_of(native), mode_t(0444));

    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody) QSKIP("the owner part needs root and a user nobody");
    // gid_t(-1) leaves the group unchanged. The owner becomes nobody, whom the save cannot restore
    // without the chown power.
    QCOMPARE(::chown(native.c_str(), nobody->pw_uid, gid_t(-1)), 0);
    QTest::keyClicks(page->page_editor, "Y");
    Boxes boxes;
    {
      // CAP_CHOWN is dropped only inside this scope. The save still succeeds, and exactly one box
      // names the file and the lost owner.
      lq::testing_support::WithoutFilePowers plain({CAP_CHOWN});
      if (!plain.active()) QSKIP("the power to give files away cannot be given up here");
      QVERIFY(tabs.save_page(page));
    }
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts[0].contains(path) && boxes.texts[0].contains("所有者"),
             qPrintable(boxes.texts[0]));
    QCOMPARE(page->caption(), QString("ro.txt"));
  }
};

// Creates the QApplication that widget tests need and runs each private slot in order.
QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
