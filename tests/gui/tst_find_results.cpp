// The find results as a user meets them: grouped by file and counted over a tree of GBK
// and UTF-8 files, columns in characters, Enter and F4 into the editor, the filter, copying
// the stored lines, the context menu, and a new run starting from nothing.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "core/encoding/code_page.h"
#include "gui/editor/document_tabs.h"
#include "gui/editor/editor_view.h"
#include "gui/panels/operation_panel.h"
#include "gui/results/find_results_model.h"
#include "gui/results/find_results_pane.h"
#include "gui/results/find_results_view.h"
#include "gui/shell/main_window.h"
#include "gui/shell/msg_box.h"
#include "gui/support/window_test_helpers.h"

using lq::gui::FindResultsModel;
using lq::gui::FindResultsPane;
using lq::gui::FindResultsView;
using lq::gui::MainWindow;
using lq::test::write_file;

namespace {

QByteArray gbk(const char* utf8) {
  return QByteArray::fromStdString(lq::code_page().from_utf8(utf8));
}

}  // namespace

class TestFindResults : public QObject {
  Q_OBJECT

  QTemporaryDir home_;
  QString tree_;  // the folder of the mixed tree

  QString file(const QString& name, const QByteArray& bytes) {
    const QString p = home_.filePath(name);
    QDir().mkpath(QFileInfo(p).path());
    write_file(p, bytes);
    return p;
  }

  // A window over the mixed tree (added as a folder) with find enabled for `query`.
  static void set_find(MainWindow& w, const QString& query) {
    auto* find = w.ensure_panel("TControlForm_find");
    find->findChild<QLineEdit*>("Edit_find1")->setText(query);
    if (!find->chkEnable()->isChecked()) find->chkEnable()->click();
  }
  void start_on_tree(MainWindow& w, const QString& query = "中文", int height = 760) {
    w.resize(1000, height);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.add_directory(tree_, true);
    set_find(w, query);
    QVERIFY(lq::test::start_and_wait(w));
  }

  static FindResultsView* view(MainWindow& w) {
    return w.findChild<FindResultsView*>("ListBox_find1");
  }
  static FindResultsModel* model(MainWindow& w) { return view(w)->results(); }
  static QStringList rows(MainWindow& w) {
    QStringList out;
    for (int r = 0; r < model(w)->rowCount(); ++r) out << model(w)->index(r, 0).data().toString();
    return out;
  }
  static QString summary(MainWindow& w) {
    return w.findChild<QLabel*>("Label_find_summary")->text();
  }
  static void select_row(MainWindow& w, int row) {
    view(w)->setFocus();
    view(w)->setCurrentIndex(model(w)->index(row, 0));
  }
  static QString current_file(MainWindow& w) {
    return QString::fromStdString(w.document_tabs()->current_file());
  }
  static QByteArray selected_text(MainWindow& w) {
    return QByteArray::fromStdString(w.document_tabs()->active_editor()->model().selected_text());
  }

 private slots:
  void initTestCase() {
    QVERIFY(home_.isValid());
    qputenv("LEXOQUILL_HOME", home_.path().toUtf8());
    lq::test::start_without_panels(home_.path());
    lq::gui::set_msg_box_hook([](const QString&, const QString&, bool) { return false; });
    // GBK and UTF-8 files side by side, one of them in a subfolder, one without the word.
    tree_ = home_.filePath("树");
    file("树/a.txt", gbk("第一行\r\n中文，中文\r\n"));
    file("树/子/b.txt", QByteArray("说明：中文与中文\n第二行中文\n"));
    file("树/子/c.txt", gbk("没有\r\n"));
    file("树/z.txt", QByteArray("x中文\n"));
  }

  // One file row per file that found something, in the order of the file list, its path
  // relative to the folder added, its code page and count; under it the occurrences with
  // their line and their column in characters.
  void countsAndGroupingOverMixedTree() {
    MainWindow w;
    start_on_tree(w);
    QCOMPARE(summary(w), QString("共 6 处，3 个文件"));
    QCOMPARE(w.findChild<QLabel*>("Label_find_query")->text(), QString("查找内容：中文"));
    QStringList files;
    for (const std::string& f : w.file_list())
      if (!f.ends_with("c.txt")) files << QString::fromStdString(f);
    QStringList want;
    for (const QString& f : files) {
      const QString rel = QDir(tree_).relativeFilePath(f);
      if (rel == "a.txt")
        want << "a.txt  GB18030  2 处"
             << "2:1  中文，中文"
             << "2:4  中文，中文";
      if (rel == "子/b.txt")
        want << "子/b.txt  UTF-8  3 处"
             << "1:4  说明：中文与中文"
             << "1:7  说明：中文与中文"
             << "2:4  第二行中文";
      if (rel == "z.txt")
        want << "z.txt  UTF-8  1 处"
             << "1:2  x中文";
    }
    QCOMPARE(rows(w), want);
    // The file row's tooltip is its whole path.
    const int b_row = static_cast<int>(want.indexOf("子/b.txt  UTF-8  3 处"));
    QCOMPARE(model(w)->index(b_row, 0).data(Qt::ToolTipRole).toString(), tree_ + "/子/b.txt");
    QCOMPARE(model(w)->index(b_row, 0).data(FindResultsModel::RowKindRole).toInt(),
             int(FindResultsModel::FileRow));

    // Closing and opening every file.
    w.findChild<QAbstractButton*>("btnFindCollapse")->click();
    QCOMPARE(model(w)->rowCount(), 3);
    w.findChild<QAbstractButton*>("btnFindExpand")->click();
    QCOMPARE(model(w)->rowCount(), 9);
    // Left closes a file from its row; Right opens it again.
    select_row(w, b_row);
    QTest::keyClick(view(w), Qt::Key_Left);
    QCOMPARE(model(w)->rowCount(), 6);
    QTest::keyClick(view(w), Qt::Key_Right);
    QCOMPARE(model(w)->rowCount(), 9);
  }

  // Enter on an occurrence opens its file's tab with the match selected, the line in the
  // middle of the editor and its start in sight; a match beyond the editor's width scrolls
  // it into sight instead.
  void enterOpensTheMatch() {
    QByteArray text;
    for (int i = 0; i < 300; ++i) text += "filler line\n";
    text += QByteArray(30, ' ') + "中文 near the start\n";
    text += QByteArray(600, '.') + "中文 far right\n";
    for (int i = 0; i < 300; ++i) text += "filler line\n";
    const QString p = file("long.txt", text);
    MainWindow w;
    w.resize(1000, 760);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.add_files({p});
    set_find(w, "中文");
    QVERIFY(lq::test::start_and_wait(w));
    QCOMPARE(rows(w).mid(1), QStringList({"301:31  " + QString(30, ' ') + "中文 near the start",
                                          "302:601  …" + QString(40, '.') + "中文 far right"}));

    select_row(w, 1);
    QTest::keyClick(view(w), Qt::Key_Return);
    QCOMPARE(current_file(w), p);
    lq::gui::EditorView* ed = w.document_tabs()->active_editor();
    const lq::EditorModel& m = ed->model();
    QCOMPARE(selected_text(w), QByteArray("中文"));
    QCOMPARE(m.cursor().sel_anchor(), (lq::EditPos{31, 300}));
    QCOMPARE(m.cursor().h_offset(), 0);
    const int shown = ed->client_rect().height() / ed->line_height();
    QVERIFY2(shown >= 3, qPrintable(QString::number(shown)));
    QVERIFY(qAbs(300 - m.cursor().top_line() - shown / 2) <= 1);
    QVERIFY(ed->hasFocus());

    select_row(w, 2);
    QTest::keyClick(view(w), Qt::Key_Enter);
    QCOMPARE(selected_text(w), QByteArray("中文"));
    QCOMPARE(m.cursor().current_index(), 301);
    // Scrolled so that the match is in sight, a little way in from the left edge.
    QVERIFY(m.cursor().h_offset() > 0 && m.cursor().h_offset() < 600);
    const int x = ed->px_width(
        m.document().row_view(301).substr(static_cast<size_t>(m.cursor().h_offset()),
                                          static_cast<size_t>(600 - m.cursor().h_offset())));
    QVERIFY2(x > 0 && x < ed->client_rect().width() / 2, qPrintable(QString::number(x)));

    // A double click opens the same way.
    const QRect r = view(w)->visualRect(model(w)->index(1, 0));
    QTest::mouseDClick(view(w)->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(m.cursor().current_index(), 300);
    QCOMPARE(m.cursor().h_offset(), 0);
  }

  // F4 and Shift+F4 walk the occurrences across files from wherever the focus is, round
  // the ends, each opened with its match selected.
  void f4WalksAcrossFiles() {
    MainWindow w;
    start_on_tree(w);
    QStringList seen;
    auto where = [&w] {
      const lq::EditorModel& m = w.document_tabs()->active_editor()->model();
      return QFileInfo(current_file(w)).fileName() + QString(":%1:%2")
                                                         .arg(m.cursor().sel_anchor().line + 1)
                                                         .arg(m.cursor().sel_anchor().col);
    };
    for (int i = 0; i < 7; ++i) {
      QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
      QTest::keyClick(focus, Qt::Key_F4);
      QCOMPARE(selected_text(w).isEmpty(), false);
      seen << where();
    }
    // Six occurrences, then the first again; the editor has the focus all along.
    QCOMPARE(seen.size(), 7);
    QCOMPARE(seen[6], seen[0]);
    QCOMPARE(QSet<QString>(seen.begin(), seen.begin() + 6).size(), 6);
    QVERIFY(seen.contains("a.txt:2:7"));   // the second 中文 of "中文，中文": byte 7
    QVERIFY(seen.contains("b.txt:1:19"));  // 说明：中文与中文: byte 19, character 7
    QVERIFY(qobject_cast<lq::gui::EditorView*>(QApplication::focusWidget()));
    QStringList back;
    for (int i = 0; i < 6; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ShiftModifier);
      back << where();
    }
    QStringList want(seen.rbegin() + 1, seen.rend());
    QCOMPARE(back, want);
    // The view follows: its current row is the occurrence shown.
    const std::optional<uint32_t> hit = model(w)->hit_at(view(w)->currentIndex().row());
    QVERIFY(hit.has_value());
    QCOMPARE(*hit, 0u);
  }

  void filterNarrowsTheRows() {
    MainWindow w;
    start_on_tree(w);
    auto* filter = w.findChild<QLineEdit*>("Edit_find_filter");
    filter->insert("第二行");
    QTRY_COMPARE(rows(w), QStringList({"子/b.txt  UTF-8  1 处", "2:4  第二行中文"}));
    QCOMPARE(summary(w), QString("共 6 处，3 个文件，显示 1 处"));
    filter->setText("Z.TXT");  // a capital makes the case count: no path holds it
    QTRY_COMPARE(model(w)->rowCount(), 0);
    filter->setText("z.txt");  // by the shown path
    QTRY_COMPARE(rows(w), QStringList({"z.txt  UTF-8  1 处", "1:2  x中文"}));
    filter->clear();
    QTRY_COMPARE(model(w)->rowCount(), 9);
    QCOMPARE(summary(w), QString("共 6 处，3 个文件"));
  }

  // Ctrl+C copies the selected rows as the stored result lines, byte for byte what the
  // command line writes with --results; a file row stands for its occurrences.
  void copyGivesTheStoredLines() {
    MainWindow w;
    start_on_tree(w);
    const QString stored = home_.filePath("stored.txt");
    QStringList args = {"find", "中文", "-q", "--results", stored};
    for (const std::string& f : w.file_list()) args << QString::fromStdString(f);
    QProcess batch;
    batch.setWorkingDirectory(home_.path());
    batch.start(LQ_BATCH_EXE, args);
    QVERIFY(batch.waitForFinished(20000));
    QCOMPARE(batch.exitCode(), 0);
    const QList<QByteArray> lines = lq::test::read_file(stored).split('\n');
    QCOMPARE(lines.size(), 7);  // six and the empty rest after the last line end

    view(w)->setFocus();
    view(w)->selectAll();
    QTest::keyClick(view(w), Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    QVERIFY(data->hasFormat("application/x-lexoquill-gbk"));
    QByteArray want;
    for (int i = 0; i < 6; ++i) want += lines[i] + "\r\n";
    QCOMPARE(data->data("application/x-lexoquill-gbk"), want);
    // As text, the file names as the system names them, the rest decoded.
    const QString text = QApplication::clipboard()->text();
    QCOMPARE(text.count("\r\n"), 6);
    QVERIFY2(
        text.contains("文件名=" + tree_ + "/子/b.txt;行=1;列=10;查找内容=中文;内容=第二行中文\r\n"),
        qPrintable(text));

    // One occurrence row and another file's row: those lines, in list order.
    const QStringList shown = rows(w);
    const int z_file = static_cast<int>(shown.indexOf("z.txt  UTF-8  1 处"));
    const int a_second = static_cast<int>(shown.indexOf("2:4  中文，中文"));
    view(w)->clearSelection();
    view(w)->selectionModel()->select(model(w)->index(z_file, 0), QItemSelectionModel::Select);
    view(w)->selectionModel()->select(model(w)->index(a_second, 0), QItemSelectionModel::Select);
    w.findChild<QAction*>("MenuItem7")->trigger();
    QByteArray two;
    for (const QByteArray& l : lines)
      if (l.contains("z.txt") || (l.contains("a.txt") && l.contains(gbk(";列=7;"))))
        two += l + "\r\n";
    QCOMPARE(QApplication::clipboard()->mimeData()->data("application/x-lexoquill-gbk"), two);

    // Nothing chosen: every row.
    view(w)->selectionModel()->clear();
    w.findChild<QAction*>("MenuItem7")->trigger();
    QCOMPARE(QApplication::clipboard()->mimeData()->data("application/x-lexoquill-gbk"), want);
  }

  void contextMenu() {
    MainWindow w;
    start_on_tree(w);
    auto* menu = w.findChild<QMenu*>("PopupMenu_find1");
    QStringList texts;
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) texts << a->text();
    QCOMPARE(texts, QStringList({"复制", "复制路径", "打开所在文件夹", "在这些文件中替换…", "清空",
                                 "删除"}));
    const int b_row = static_cast<int>(rows(w).indexOf("2:4  第二行中文"));
    select_row(w, b_row);
    view(w)->selectionModel()->select(model(w)->index(b_row, 0), QItemSelectionModel::Select);

    w.findChild<QAction*>("N_find_copy_path")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), tree_ + "/子/b.txt");
    QString opened;
    w.find_pane()->set_folder_opener([&opened](const QString& f) { opened = f; });
    w.findChild<QAction*>("N_find_open_folder")->trigger();
    QCOMPARE(opened, tree_ + "/子");

    // Deleting a row takes it out of the view, not out of the files.
    w.findChild<QAction*>("N31")->trigger();
    QCOMPARE(model(w)->rowCount(), 8);
    QCOMPARE(summary(w), QString("共 6 处，3 个文件，显示 5 处"));

    // The files found become the file list, for the replace panel that comes up.
    const std::vector<std::string> before = w.file_list();
    w.findChild<QAction*>("N_find_replace_in")->trigger();
    std::vector<std::string> want;
    for (const std::string& f : before)
      if (!f.ends_with("c.txt")) want.push_back(f);
    QCOMPARE(w.file_list(), want);
    auto* th = w.ensure_panel("TControlForm_th");
    QVERIFY(th->chkEnable()->isChecked());
    QCOMPARE(th->findChild<QLineEdit*>("Edit_th1")->text(), QString("中文"));
    QVERIFY(!w.ensure_panel("TControlForm_find")->chkEnable()->isChecked());

    w.findChild<QAction*>("MenuItem6")->trigger();
    QCOMPARE(model(w)->rowCount(), 0);
  }

  // The next run starts from an empty view that says it is finding, and shows only its
  // own results; the pane keeps the height the user gave it.
  void newRunStartsFromNothing() {
    MainWindow w;
    start_on_tree(w, "中文", 1100);
    auto* panel = w.findChild<QWidget*>("Panel_find1");
    QVERIFY(panel->height() >= 12 * view(w)->verticalHeader()->defaultSectionSize());
    panel->setFixedHeight(300);
    for (int i = 0; i < 30; ++i)
      file(QString("树/多/f%1.txt").arg(i), QByteArray("行\n").repeated(2000) + "第二行\n");
    w.add_directory(tree_ + "/多", false);
    set_find(w, "第二行");
    QStringList at_start;
    int rows_at_start = -1;
    connect(&w, &MainWindow::progressShown, this, [&](int) {
      if (rows_at_start >= 0) return;
      rows_at_start = model(w)->rowCount();
      at_start << summary(w);
    });
    QVERIFY(lq::test::start_and_wait(w));
    QCOMPARE(rows_at_start, 0);
    QVERIFY2(at_start.value(0).startsWith("正在查找…"), qPrintable(at_start.value(0)));
    QCOMPARE(summary(w), QString("共 31 处，31 个文件"));
    QCOMPARE(panel->height(), 300);
  }

  // With LQ_SCREENSHOT_DIR and LQ_FIND_CORPUS (a folder of text files) set, saves a picture
  // of the results of a find over that folder, a match opened from them.
  void screenshot() {
    const QString dir = qEnvironmentVariable("LQ_SCREENSHOT_DIR");
    const QString corpus = qEnvironmentVariable("LQ_FIND_CORPUS");
    if (dir.isEmpty() || corpus.isEmpty()) QSKIP("LQ_SCREENSHOT_DIR or LQ_FIND_CORPUS not set");
    QFont::insertSubstitutions("宋体", {"WenQuanYi Micro Hei", "Noto Sans CJK SC"});
    MainWindow w;
    w.resize(1200, 1000);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.add_directory(corpus, true);
    set_find(w, qEnvironmentVariable("LQ_FIND_QUERY", "手册"));
    QVERIFY(lq::test::start_and_wait(w));
    w.findChild<QWidget*>("Panel_find1")->setFixedHeight(320);
    // Narrowed by a word, the first file closed, a match of the next one opened from its row.
    auto* filter = w.findChild<QLineEdit*>("Edit_find_filter");
    filter->setText(qEnvironmentVariable("LQ_FIND_FILTER", "passwd"));
    emit filter->returnPressed();
    view(w)->toggle(0);
    select_row(w, 3);
    QTest::keyClick(view(w), Qt::Key_Return);
    QTest::qWait(300);
    QVERIFY(w.grab().save(dir + "/screenshot-find-results.png"));
  }
};

QTEST_MAIN(TestFindResults)
#include "tst_find_results.moc"
