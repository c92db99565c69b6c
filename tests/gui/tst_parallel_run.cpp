// The window's run on two lanes against the same run on one: a find and a replace over a
// tree of GBK and UTF-8 files with every kind of line end come out byte for byte the same,
// with the same counts and the same find results.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "core/encoding/code_page.h"
#include "gui/panels/operation_panel.h"
#include "gui/results/find_results_pane.h"
#include "gui/shell/main_window.h"
#include "gui/shell/msg_box.h"
#include "gui/support/window_test_helpers.h"

using lq::gui::MainWindow;
using lq::test::read_file;
using lq::test::write_file;

class TestParallelRun : public QObject {
  Q_OBJECT

  QTemporaryDir home_;
  QStringList boxes_;

  // What a run left: every file's bytes, the closing box, the find results as stored
  // lines (the tree's folder left out) and their count, and the lanes it took.
  struct Outcome {
    QList<QByteArray> files;
    QStringList boxes;
    QString results;
    uint64_t found = 0;
    int lanes = 0;
  };

  // A few dozen files under `root`: GBK and UTF-8, with LF, CR LF, mixed line ends and
  // none at the end, most holding the word looked for, one with a byte-order mark.
  static void make_tree(const QString& root) {
    QVERIFY(QDir().mkpath(root + "/子"));
    const char* const ends[] = {"\n", "\r\n", "\r\n\n", ""};
    for (int k = 0; k < 36; ++k) {
      const char* end = ends[k % 4];
      std::string text;
      for (int line = 0; line < 5 + k % 7; ++line) {
        text += (line + k) % 3 == 0 && k % 5 != 0 ? "我们的苹果很好吃，apple " : "今天天气不错 ";
        text += std::to_string(line);
        // The last line has no end in every fourth file; mixed ends in another.
        text += *end ? end : (line % 2 ? "\n" : "\r\n");
      }
      if (!*end) text += "最后一行没有行尾";
      const bool gbk = k % 2 == 0;
      std::string bytes = gbk ? lq::code_page().from_utf8(text) : text;
      if (k == 7) bytes = "\xEF\xBB\xBF" + bytes;
      const QString dir = k % 3 == 0 ? root + "/子" : root;
      write_file(QString("%1/f%2.txt").arg(dir).arg(k), QByteArray::fromStdString(bytes));
    }
  }

  // A run over a fresh tree named `name` with `jobs` lanes: a find of 苹果, or its
  // replacement by 香蕉.
  Outcome run(const QString& name, int jobs, bool replace) {
    Outcome o;
    const QString root = home_.filePath(name);
    make_tree(root);
    write_file(home_.filePath("sys1.ini"), QString("[file]\r\njobs=%1\r\n").arg(jobs).toUtf8());
    boxes_.clear();
    {
      MainWindow w;
      w.add_directory(root, true);
      auto* panel = w.ensure_panel(replace ? "TControlForm_th" : "TControlForm_find");
      panel->findChild<QLineEdit*>(replace ? "Edit_th1" : "Edit_find1")->setText("苹果");
      if (replace) panel->findChild<QLineEdit*>("Edit_th2")->setText("香蕉");
      if (!panel->chkEnable()->isChecked()) panel->chkEnable()->click();
      if (!lq::test::start_and_wait(w)) return o;
      o.lanes = w.run_context().lanes;
      o.found = w.find_pane()->found();
      QApplication::clipboard()->clear();
      w.find_pane()->copy_selected();
      o.results = QApplication::clipboard()->text().replace(root, "<tree>");
    }
    for (const QString& sub : {QString(), QString("/子")}) {
      const QDir dir(root + sub);
      for (const QString& f : dir.entryList(QDir::Files, QDir::Name))
        o.files << f.toUtf8() + ":" + read_file(dir.filePath(f));
    }
    o.boxes = boxes_;
    return o;
  }

  static void compare(const Outcome& one, const Outcome& two) {
    QCOMPARE(one.lanes, 1);
    QCOMPARE(two.lanes, 2);
    QCOMPARE(two.files.size(), 36);
    QCOMPARE(two.files, one.files);
    QCOMPARE(two.boxes, one.boxes);
    QCOMPARE(two.found, one.found);
    QCOMPARE(two.results, one.results);
  }

 private slots:
  void initTestCase() {
    QVERIFY(home_.isValid());
    qputenv("LEXOQUILL_HOME", home_.path().toUtf8());
    lq::gui::set_msg_box_hook([this](const QString&, const QString& text, bool) {
      boxes_ << text;
      return false;
    });
  }

  void findOnTwoLanesFindsWhatOneFinds() {
    const Outcome one = run("find-j1", 1, false), two = run("find-j2", 2, false);
    compare(one, two);
    QVERIFY(one.found > 0);
    QVERIFY(one.results.contains("<tree>/子/f3.txt"));
  }

  void replaceOnTwoLanesWritesWhatOneWrites() {
    const Outcome one = run("replace-j1", 1, true), two = run("replace-j2", 2, true);
    compare(one, two);
    // Files of both code pages changed, each in its own.
    const QByteArray gbk = QByteArray::fromStdString(lq::code_page().from_utf8("香蕉"));
    auto file = [&](const char* name) {
      for (const QByteArray& f : one.files)
        if (f.startsWith(QByteArray(name) + ":")) return f;
      return QByteArray();
    };
    QVERIFY(file("f2.txt").contains(gbk));
    QVERIFY(file("f1.txt").contains("香蕉"));
    QCOMPARE(one.boxes.size(), 1);
    QCOMPARE(one.boxes[0], QString("完成\n\n改动 28 个文件，未改动 8 个，跳过 0 个。"));
  }
};

QTEST_MAIN(TestParallelRun)
#include "tst_parallel_run.moc"
