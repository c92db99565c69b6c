// No edit is lost unasked: closing a modified tab, quitting and closing the window ask
// 保存 / 不保存 / 取消; 取消 keeps everything, 保存 puts the text on disk, 不保存 alone
// lets the edit go.
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "gui/editor/document_tabs.h"
#include "gui/editor/editor_view.h"
#include "gui/editor/run_tabs.h"
#include "gui/editor/tab_strip.h"
#include "gui/shell/main_window.h"
#include "gui/shell/msg_box.h"
#include "gui/support/window_test_helpers.h"

using lq::gui::DocumentTabs;
using lq::gui::FilePage;
using lq::gui::MainWindow;
using lq::gui::UnsavedAnswer;
using lq::test::read_file;
using lq::test::write_file;

Q_DECLARE_METATYPE(UnsavedAnswer)

namespace {

enum class Closing { Tab, Quit, Window };

}  // namespace
Q_DECLARE_METATYPE(Closing)

class TestUnsavedEdits : public QObject {
  Q_OBJECT

  QTemporaryDir home_;
  QStringList questions_;  // texts of the unsaved-edits questions
  UnsavedAnswer answer_ = UnsavedAnswer::Cancel;

  QString file(const QString& name, const QByteArray& bytes) {
    const QString p = home_.filePath(name);
    write_file(p, bytes);
    return p;
  }

  static FilePage* open(MainWindow& w, const QString& path) {
    DocumentTabs* tabs = w.document_tabs();
    if (!tabs->open_in_tab(path.toStdString())) return nullptr;
    return tabs->find_page(path.toStdString());
  }

  static std::string text_of(FilePage* page) {
    return page->page_editor->model().document().get_all_text();
  }

  void hook_question() {
    lq::gui::set_unsaved_question_hook([this](const QString& t) {
      questions_ << t;
      return answer_;
    });
  }

  static void close_by(MainWindow& w, Closing how) {
    switch (how) {
      case Closing::Tab:
        QTest::keyClick(w.document_tabs()->active_editor(), Qt::Key_F4, Qt::ControlModifier);
        break;
      case Closing::Quit:
        w.findChild<QAction*>("N46")->trigger();  // 文件 → 退出
        break;
      case Closing::Window:
        w.close();
        break;
    }
  }

 private slots:
  void initTestCase() {
    QVERIFY(home_.isValid());
    qputenv("LEXOQUILL_HOME", home_.path().toUtf8());
    lq::gui::set_msg_box_hook([](const QString&, const QString&, bool) { return true; });
  }
  void init() {
    questions_.clear();
    hook_question();
  }
  void cleanupTestCase() {
    lq::gui::set_msg_box_hook({});
    lq::gui::set_unsaved_question_hook({});
  }

  void closingAModifiedDocumentAsks_data() {
    QTest::addColumn<Closing>("how");
    QTest::addColumn<UnsavedAnswer>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QByteArray>("on_disk");
    const struct {
      const char* name;
      Closing how;
    } ways[] = {{"tab", Closing::Tab}, {"quit", Closing::Quit}, {"window", Closing::Window}};
    for (const auto& way : ways) {
      QTest::addRow("%s cancel", way.name)
          << way.how << UnsavedAnswer::Cancel << false << QByteArray("one\n");
      QTest::addRow("%s save", way.name)
          << way.how << UnsavedAnswer::SaveFirst << true << QByteArray("Xone\n");
      QTest::addRow("%s don't save", way.name)
          << way.how << UnsavedAnswer::DontSave << true << QByteArray("one\n");
    }
  }
  void closingAModifiedDocumentAsks() {
    QFETCH(Closing, how);
    QFETCH(UnsavedAnswer, answer);
    QFETCH(bool, closed);
    QFETCH(QByteArray, on_disk);
    MainWindow w;
    w.show();
    QApplication::setActiveWindow(&w);
    const QString a = file("a.txt", "one\n");
    FilePage* page = open(w, a);
    QVERIFY(page);
    QTest::keyClicks(page->page_editor, "X");
    answer_ = answer;
    close_by(w, how);
    QCOMPARE(questions_.size(), 1);
    QVERIFY2(questions_[0].contains(a), qPrintable(questions_[0]));
    QCOMPARE(read_file(a), on_disk);
    if (how == Closing::Tab)
      QCOMPARE(w.document_tabs()->find_page(a.toStdString()) == nullptr, closed);
    else
      QCOMPARE(!w.isVisible(), closed);
    if (!closed) {
      QCOMPARE(text_of(page), std::string("Xone\r\n"));
      QVERIFY(page->modified);
    }
  }

  // Several documents, one of them untitled, are named in one question; 保存 asks the
  // untitled one for a name, and declining that keeps the window and every edit.
  void severalDocumentsShareOneQuestion() {
    MainWindow w;
    w.show();
    DocumentTabs* tabs = w.document_tabs();
    const QString a = file("m1.txt", "one\n"), b = file("m2.txt", "two\n");
    const QString c = file("m3.txt", "three\n");     // open, unedited: not named
    QTest::keyClicks(tabs->active_editor(), "new");  // the untitled document
    QTest::keyClicks(open(w, a)->page_editor, "A");
    QTest::keyClicks(open(w, b)->page_editor, "B");
    QVERIFY(open(w, c));
    QString chosen;  // "" declines the save dialog
    tabs->set_save_dialog([&](QWidget*) { return chosen.toStdString(); });
    answer_ = UnsavedAnswer::SaveFirst;
    w.close();
    QCOMPARE(questions_.size(), 1);
    for (const QString& named : {a, b, QString("新文档")})
      QVERIFY2(questions_[0].contains(named), qPrintable(questions_[0]));
    QVERIFY(!questions_[0].contains(c));
    QVERIFY(w.isVisible());
    QCOMPARE(tabs->pages().size(), size_t(4));
    QVERIFY(tabs->pages()[0]->modified);

    chosen = home_.filePath("named.txt");
    w.close();
    QVERIFY(!w.isVisible());
    QCOMPARE(read_file(a), QByteArray("Aone\n"));
    QCOMPARE(read_file(b), QByteArray("Btwo\n"));
    QCOMPARE(read_file(chosen), QByteArray("new\r\n"));
    QCOMPARE(read_file(c), QByteArray("three\n"));
  }

  // A document whose save fails stays open with its edit.
  void aFailedSaveCountsAsCancel() {
    MainWindow w;
    w.show();
    QApplication::setActiveWindow(&w);
    const QString dir = home_.filePath("gone");
    QVERIFY(QDir().mkpath(dir));
    const QString a = dir + "/f.txt";
    write_file(a, "one\n");
    FilePage* page = open(w, a);
    QTest::keyClicks(page->page_editor, "X");
    QVERIFY(QFile::remove(a) && QDir().rmdir(dir));
    // The file is gone, so saving asks for a name: one in a folder that is not there.
    w.document_tabs()->set_save_dialog([&](QWidget*) { return a.toStdString(); });
    answer_ = UnsavedAnswer::SaveFirst;
    close_by(w, Closing::Tab);
    QCOMPARE(w.document_tabs()->find_page(a.toStdString()), page);
    QCOMPARE(text_of(page), std::string("Xone\r\n"));
  }

  void nothingIsAskedWithoutEdits() {
    MainWindow w;
    w.show();
    QVERIFY(open(w, file("n.txt", "one\n")));
    w.close();
    QVERIFY(questions_.isEmpty());
    QVERIFY(!w.isVisible());
  }

  // A later start handing over a file already open with edits shows that tab; nothing is
  // replaced, so nothing is asked.
  void aHandOverKeepsTheEdit() {
    MainWindow w;
    const QString a = file("h.txt", "one\n");
    FilePage* page = open(w, a);
    QTest::keyClicks(page->page_editor, "X");
    w.receive_file(a.toStdString());
    QVERIFY(questions_.isEmpty());
    QCOMPARE(w.document_tabs()->find_page(a.toStdString()), page);
    QCOMPARE(text_of(page), std::string("Xone\r\n"));
  }

  // The question is a real box with 保存 / 不保存 / 取消 that a user can answer.
  void theBoxOffersSaveDontSaveCancel() {
    lq::gui::set_unsaved_question_hook({});
    MainWindow w;
    w.show();
    const QString a = file("b.txt", "one\n");
    QTest::keyClicks(open(w, a)->page_editor, "X");
    QStringList captions;
    QTimer::singleShot(0, this, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || box->objectName() != "msg_box_unsaved1") return;
      for (const char* name : {"Button_save_first1", "Button_dont_save1", "Button_cancel1"})
        captions << box->findChild<QPushButton*>(name)->text();
      box->findChild<QPushButton*>("Button_cancel1")->click();
    });
    w.close();
    QCOMPARE(captions, QStringList({"保存", "不保存", "取消"}));
    QVERIFY(w.isVisible());
    QCOMPARE(read_file(a), QByteArray("one\n"));
  }
};

QTEST_MAIN(TestUnsavedEdits)
#include "tst_unsaved_edits.moc"
