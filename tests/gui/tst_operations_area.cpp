// The operations area as a new user meets it: the ready layouts of a first start, the
// "添加操作" picker, and the divider between the area and the file list.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "core/settings/ini_file.h"
#include "core/settings/layout_store.h"
#include "core/settings/window_geometry.h"
#include "gui/panels/operation_panel.h"
#include "gui/shell/main_window.h"
#include "gui/shell/operation_picker.h"

using namespace lq;
using namespace lq::gui;

namespace {

QStringList panel_names(const MainWindow& w) {
  QStringList out;
  for (OperationPanel* p : w.panels()) out << QString::fromStdString(p->class_name());
  return out;
}

QStringList names_of(const ReadyLayout& l) {
  QStringList out;
  for (const std::string& c : l.class_names) out << QString::fromStdString(c);
  return out;
}

QStringList enabled_panels(const MainWindow& w) {
  QStringList out;
  for (OperationPanel* p : w.panels())
    if (p->is_enabled()) out << QString::fromStdString(p->class_name());
  return out;
}

QComboBox* layout_box(MainWindow& w) {
  return w.findChild<QComboBox*>("ComboBox_view1");
}

// The entries of the layout list, a separator as "-", ready ones marked with "*".
QStringList layout_list(MainWindow& w) {
  QComboBox* box = layout_box(w);
  QStringList out;
  for (int i = 0; i < box->count(); ++i) {
    const QString t = box->itemText(i);
    out << (t.isEmpty() ? QString("-") : box->itemData(i).toBool() ? "*" + t : t);
  }
  return out;
}

void choose_layout(MainWindow& w, const QString& name) {
  QComboBox* box = layout_box(w);
  box->showPopup();  // the list is read on opening
  box->hidePopup();
  const int i = box->findText(name);
  QVERIFY2(i >= 0, qPrintable(name));
  box->setCurrentIndex(i);
  emit box->activated(i);
}

OperationPicker* open_picker(MainWindow& w) {
  w.findChild<QToolButton*>("btnAddOperation")->click();
  OperationPicker* p = w.operation_picker();
  if (p && !QTest::qWaitFor([p] { return p->isVisible(); })) return nullptr;
  return p;
}

// Typing as a user does: letters and digits key by key, Chinese as an input method
// commits it.
void type(QWidget* to, const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(to, c.toLatin1());
    } else {
      QInputMethodEvent e;
      e.setCommitString(c);
      QApplication::sendEvent(to, &e);
    }
  }
}

void send_mouse(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
  QMouseEvent e(type, at, to->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(to, &e);
}

}  // namespace

class TestOperationsArea : public QObject {
  Q_OBJECT

  QTemporaryDir home_;

  QString file(const QString& name) const { return home_.filePath(name); }
  void write(const QString& name, const QByteArray& bytes) const {
    QFile f(file(name));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  QByteArray read(const QString& name) const {
    QFile f(file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // A start after one that closed with no panel shown.
  void start_empty() const { write("sys1.ini", "[com_list]\r\nlist=\r\n"); }

 private slots:
  void initTestCase() { qputenv("LEXOQUILL_HOME", home_.path().toUtf8()); }

  void init() {
    QDir home(home_.path());
    for (const QString& f : home.entryList(QDir::Files | QDir::Hidden)) home.remove(f);
  }

  void firstStartShowsCommonOperationsAndReadyLayouts() {
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const ReadyLayout& first = first_start_layout();
    QCOMPARE(panel_names(w), names_of(first));
    // The first one is ready to run: typing and F9 is all it takes.
    QCOMPARE(enabled_panels(w), QStringList(names_of(first).first()));
    QVERIFY(!w.findChild<QLabel*>("Label_no_ops1")->isVisible());
    QCOMPARE(layout_box(w)->currentText(), QString::fromStdString(first.name));
    QStringList ready;
    for (const ReadyLayout& l : ready_layouts()) ready << "*" + QString::fromStdString(l.name);
    QCOMPARE(layout_list(w), ready);
    for (const char* name : {"*替换", "*查找", "*繁简转换", "*编码转换"})
      QVERIFY2(ready.contains(QString::fromUtf8(name)), name);

    // Choosing a ready layout shows its panels; the step button goes on to the next one.
    choose_layout(w, "编码转换");
    QCOMPARE(panel_names(w), QStringList("TControlForm_utf"));
    QCOMPARE(enabled_panels(w), QStringList("TControlForm_utf"));
    const int at = layout_box(w)->currentIndex();
    w.findChild<QToolButton*>("SpeedButton10")->click();
    QCOMPARE(layout_box(w)->currentIndex(), at + 1);
    QCOMPARE(panel_names(w),
             names_of(*find_ready_layout(layout_box(w)->currentText().toStdString())));
    w.close();
    // What was shown at closing comes back next time: this was the one first start.
    QCOMPARE(IniFile(file("sys1.ini").toStdString()).read_string("com_list", "list"),
             panel_list_text(
                 find_ready_layout(layout_box(w)->currentText().toStdString())->class_names));
  }

  void anEmptyAreaSaysHowToFillIt() {
    start_empty();
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.panels().empty());
    auto* hint = w.findChild<QLabel*>("Label_no_ops1");
    QVERIFY(hint->isVisible());
    QVERIFY(hint->text().contains("添加操作"));
    OperationPanel* th = w.ensure_panel("TControlForm_th");
    QVERIFY(!hint->isVisible());
    th->findChild<QToolButton*>("btnClose")->click();
    QTRY_VERIFY(hint->isVisible());
  }

  // The user's own layouts come first; one named like a ready layout takes its place and
  // its file is left as the user saved it.
  void usersLayoutOfTheSameNameWins() {
    start_empty();
    const QByteArray mine = "[com_list]\r\nlist=TControlForm_del;TControlForm_md5;\r\n";
    write("替换.dsk", mine);
    write("work.dsk", "[com_list]\r\nlist=TControlForm_ucase;\r\n");
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    choose_layout(w, "替换");
    QCOMPARE(panel_names(w), QStringList({"TControlForm_del", "TControlForm_md5"}));
    QStringList list = layout_list(w);
    QCOMPARE(list.count("替换") + list.count("*替换"), 1);
    QVERIFY(list.contains("替换"));
    QVERIFY(list.contains("work"));
    QCOMPARE(list.indexOf("-"), 2);  // the line between the user's and the ready ones
    for (int i = 3; i < list.size(); ++i) QVERIFY2(list[i].startsWith('*'), qPrintable(list[i]));
    // Stepping passes over the line.
    layout_box(w)->setCurrentIndex(1);
    w.findChild<QToolButton*>("SpeedButton10")->click();
    QCOMPARE(layout_box(w)->currentIndex(), 3);
    QVERIFY(!w.panels().empty());
    w.close();
    QCOMPARE(read("替换.dsk"), mine);

    // Without the user's file the ready one is back, even before the list is read again.
    QVERIFY(QFile::remove(file("替换.dsk")));
    layout_box(w)->setCurrentIndex(layout_box(w)->findText("替换"));
    w.layout_chosen();
    QCOMPARE(panel_names(w), QStringList("TControlForm_th"));
  }

  void pickerAddsAPanelByWhatIsTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("focused");  // the field typing goes on into
    QTest::addColumn<QString>("ticked");   // the choice the number stands for
    QTest::newRow("caption") << "替换"
                             << "TControlForm_th"
                             << "Edit_th1"
                             << "";
    QTest::newRow("number") << "6"
                            << "TControlForm_find"
                            << "Edit_find1"
                            << "";
    QTest::newRow("initials") << "sccfh"
                              << "TControlForm_del_r"
                              << "chkEnable"
                              << "";
    QTest::newRow("second number of a panel") << "[21]"
                                              << "TControlForm_ft2gb"
                                              << "chkEnable"
                                              << "RadioButton_gb2ft";
    QTest::newRow("first number of a panel") << "20"
                                             << "TControlForm_ft2gb"
                                             << "chkEnable"
                                             << "RadioButton_ft2gb";
  }

  void pickerAddsAPanelByWhatIsTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, panel);
    QFETCH(QString, focused);
    QFETCH(QString, ticked);
    start_empty();
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    OperationPanel* other = w.ensure_panel("TControlForm_LAdd");
    other->findChild<QCheckBox*>("chkEnable")->click();
    OperationPicker* picker = open_picker(w);
    QVERIFY(picker);
    QCOMPARE(picker->list()->count(), 28);
    QTRY_COMPARE(QApplication::focusWidget(), picker->filter());
    type(picker->filter(), typed);
    QVERIFY(picker->list()->count() >= 1);
    QTest::keyClick(picker->filter(), Qt::Key_Return);
    QTRY_VERIFY(!picker->isVisible());
    QCOMPARE(panel_names(w), QStringList({"TControlForm_LAdd", panel}));
    OperationPanel* added = w.panels().back();
    // The one-enabled rule: the new panel is the one that runs.
    QCOMPARE(enabled_panels(w), QStringList(panel));
    QTRY_VERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    QVERIFY(added->isAncestorOf(QApplication::focusWidget()));
    if (!ticked.isEmpty()) QVERIFY(added->findChild<QAbstractButton*>(ticked)->isChecked());
  }

  void pickerKeysAndNoMatch() {
    start_empty();
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    OperationPicker* picker = open_picker(w);
    QTRY_COMPARE(QApplication::focusWidget(), picker->filter());
    QTest::keyClicks(picker->filter(), "2");
    QCOMPARE(picker->list()->currentItem()->text(), QString("[2]  每一行后加上字符"));
    QTest::keyClick(picker->filter(), Qt::Key_Down);
    QTest::keyClick(picker->filter(), Qt::Key_Down);
    QVERIFY(picker->list()->currentItem()->text().startsWith("[21]"));
    QTest::keyClick(picker->filter(), Qt::Key_Up);
    QVERIFY(picker->list()->currentItem()->text().startsWith("[20]"));
    picker->filter()->setText("没有这种操作");
    QCOMPARE(picker->list()->count(), 0);
    QVERIFY(picker->findChild<QLabel*>("Label_pick_none1")->isVisible());
    QTest::keyClick(picker->filter(), Qt::Key_Return);  // nothing to pick
    QVERIFY(w.panels().empty());
    QTest::keyClick(picker->filter(), Qt::Key_Escape);
    QTRY_VERIFY(!picker->isVisible());
    QVERIFY(w.panels().empty());
    // A click on an entry picks it; the next opening starts from the whole list.
    picker = open_picker(w);
    QCOMPARE(picker->filter()->text(), QString());
    QListWidgetItem* md5 = picker->list()->item(24);
    QCOMPARE(md5->data(Qt::UserRole).toInt(), 25);
    emit picker->list()->itemClicked(md5);
    QCOMPARE(panel_names(w), QStringList("TControlForm_md5"));
  }

  // The divider is dragged; the height it leaves is the one the next start shows.
  void dividerDragsAndTheHeightComesBack() {
    start_empty();
    int dragged = 0;
    {
      MainWindow w;
      w.resize(1000, 760);
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      auto* panel_cl = w.findChild<QWidget*>("PanelCL");
      auto* split = w.findChild<QSplitter*>("Splitter_work1");
      QVERIFY(split);
      QCOMPARE(split->widget(0), panel_cl);
      const int before = panel_cl->height();
      QSplitterHandle* handle = split->handle(1);
      const QPoint grip(10, handle->height() / 2);  // beside the collapse button
      send_mouse(handle, QEvent::MouseButtonPress, grip, Qt::LeftButton);
      send_mouse(handle, QEvent::MouseMove, grip + QPoint(0, 60), Qt::LeftButton);
      send_mouse(handle, QEvent::MouseButtonRelease, grip + QPoint(0, 60), Qt::NoButton);
      QTRY_COMPARE(panel_cl->height(), before + 60);
      dragged = panel_cl->height();
      // A larger window gives its new height to the lower area.
      w.resize(1000, 860);
      QTRY_COMPARE(w.height(), 860);
      QCOMPARE(panel_cl->height(), dragged);
      w.close();
    }
    const IniFile pos(position_file_path());
    QCOMPARE(pos.read_integer("TForm1.PanelCL Position", "Height", -1), dragged);
    MainWindow again;
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QTRY_COMPARE(again.findChild<QWidget*>("PanelCL")->height(), dragged);
  }

  // LQ_GRAB_DIR=dir saves pictures of a first start and of the picker there (under a real
  // display, so the pop-up is in the picture).
  void pictures() {
    const QString dir = qEnvironmentVariable("LQ_GRAB_DIR");
    if (dir.isEmpty()) QSKIP("LQ_GRAB_DIR not set");
    MainWindow w;
    w.resize(1100, 760);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(300);
    auto shot = [&w](const QString& path) {
      const QRect r = w.frameGeometry();
      QScreen* s = w.screen();
      QPixmap p = s->grabWindow(0, r.x(), r.y(), r.width(), r.height());
      if (p.isNull()) p = w.grab();
      QVERIFY(p.save(path));
    };
    shot(dir + "/screenshot-first-start.png");
    w.free_panels();
    w.ensure_panel("TControlForm_find");
    OperationPicker* picker = open_picker(w);
    type(picker->filter(), "替换");
    QTest::qWait(300);
    shot(dir + "/screenshot-picker.png");
    QTest::keyClick(picker->filter(), Qt::Key_Escape);
  }
};

QTEST_MAIN(TestOperationsArea)
#include "tst_operations_area.moc"
