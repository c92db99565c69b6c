// Every operation panel as a user meets it: found by class name, showing its defaults,
// and, once enabled, running its operation over a file with the expected bytes.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "core/operations/catalogue.h"
#include "gui/panels/operation_panel.h"
#include "gui/shell/main_window.h"
#include "gui/shell/msg_box.h"
#include "gui/shell/text_bridge.h"
#include "gui/support/window_test_helpers.h"
#include "gui/widgets/image_buttons.h"

using lq::gui::MainWindow;
using lq::gui::OperationPanel;
using lq::test::read_file;
using lq::test::write_file;

namespace {

// One message box as the hook in initTestCase receives it: its caption and its text. They are kept
// in the order raised, so a test can count the boxes and check the wording of the first or the
// last.
struct Box {
  QString caption, text;
};

// One row per panel class: the values its controls show at creation, what the test
// types or clicks before enabling it, the file before and after a run over the whole
// lines, and files the operation writes beside it (suffix -> content).
struct PanelCase {
  // The panel class name. It also tags the data row and names the test file ("<cls>.txt"), so no
  // two rows share a file.
  const char* cls;
  // Maps a control's object name to the value it shows at creation, in shown_value's form: text
  // for edits, and "1" or "0" for buttons. Controls not listed are not checked.
  QMap<QString, QString> defaults;
  // Applied through set_control before the panel is enabled. An empty map runs the panel on its
  // defaults; for example, FillStr pads every line to the width 10 it shows.
  QMap<QString, QString> set;
  // The whole file's bytes before and after one run. Every expected output ends its lines in
  // "\r\n" except find's, because a find writes nothing.
  QByteArray in, out;
  // Each key is appended to the full input path, so ".1.txt" reads
  // "TControlForm_sp_file.txt.1.txt". It defaults to empty, so most rows leave it out.
  QMap<QString, QByteArray> beside = {};
};

// Built once as a function-local static, so index i handed out by the _data function names the
// same row when the test reads it back.
const QList<PanelCase>& cases() {
  // Some rows pin edge cases. as_num_add1 turns " 41 " into 42, leaves the non-number "4a" alone
  // and wraps 2147483647 to -2147483648. blank_line with 1 shrinks three empty lines to one. del_r
  // keeps "A" and "b" out of "A a b  b". sp_file with 2 lines per piece writes pieces of two lines
  // and one line and leaves the input as it was.
  static const QList<PanelCase> c = {
      {"TControlForm_LAdd",
       {{"Edit_leftadd1", ""}},
       {{"Edit_leftadd1", "> "}},
       "a\nb\n",
       "> a\r\n> b\r\n"},
      {"TControlForm_radd", {{"Edit_rightadd1", ""}}, {{"Edit_rightadd1", ";"}}, "a\n", "a;\r\n"},
      {"TControlForm_FillStr",
       {{"Edit_full1", "10"}},
       {},
       "abc\n\xD6\xD0\xCE\xC4\n",
       "abc       \r\n\xD6\xD0\xCE\xC4      \r\n"},
      {"TControlForm_th",
       {{"Edit_th1", ""}, {"Edit_th2", ""}, {"CheckBox_th_r1", "0"}, {"CheckBox_th_r2", "0"}},
       {{"Edit_th1", "ab"}, {"Edit_th2", "中"}},
       "aBcAB\n",
       "\xD6\xD0"
       "c\xD6\xD0\r\n"},
      {"TControlForm_saveas",
       {{"Edit_saveas1", ".new.txt"}},
       {},
       "a\n",
       "a\r\n",
       {{".new.txt", "a\r\n"}}},
      // A find changes no file, whatever line ends the settings ask for.
      {"TControlForm_find", {{"Edit_find1", ""}}, {{"Edit_find1", "b"}}, "abc\n", "abc\n"},
      {"TControlForm_big5", {}, {}, "\xD6\xD0\n", "\xA4\xA4\r\n"},
      {"TControlForm_big52", {}, {}, "\xA4\xA4\n", "\xD6\xD0\r\n"},
      {"TControlForm_lcase", {}, {}, "AbC\xD6\xD0\n", "abc\xD6\xD0\r\n"},
      {"TControlForm_ucase", {}, {}, "AbC\n", "ABC\r\n"},
      {"TControlForm_del_blank", {}, {}, "a\n\n \nb\n", "a\r\nb\r\n"},
      {"TControlForm_del", {}, {}, "abc\nd\n", "\r\n\r\n"},
      {"TControlForm_delwebtext", {}, {}, "a\xA1\xA1z\n", "a  z\r\n"},
      {"TControlForm_base64decode", {}, {}, "YWJj\n", "abc\r\n"},
      {"TControlForm_base64encode", {}, {}, "abc\n", "YWJj\r\n"},
      {"TControlForm_mtoone",
       {{"CheckBox_m_to_one1", "0"}, {"CheckBox_m_to_one2", "0"}, {"Edit_m_to_one1", "3"}},
       {},
       "abc\ndef\ng h\nij\n",
       "abcdef\r\ng hij\r\n"},
      {"TControlForm_mod_out", {}, {}, "abc\n", "abc\r\n"},
      {"TControlForm_as_num_add1",
       {{"Edit_add1", "1"}},
       {},
       "41\n 41 \n4a\n2147483647\n",
       "42\r\n42\r\n4a\r\n-2147483648\r\n"},
      {"TControlForm_as_num_dec", {{"Edit_dec1", "1"}}, {}, "0\n", "-1\r\n"},
      {"TControlForm_ft2gb",
       {{"RadioButton_ft2gb", "0"}, {"RadioButton_gb2ft", "0"}},
       {{"RadioButton_ft2gb", "1"}},
       "\x87\xF8\n",
       "\xB9\xFA\r\n"},
      {"TControlForm_del_r", {}, {}, "A\na\nb\n b\n", "A\r\nb\r\n"},
      {"TControlForm_row2col",
       {{"Edit_row_to_col1", " "}},
       {},
       "a b c\n1 2 3\n",
       "a 1 \r\nb 2 \r\nc 3 \r\n"},
      {"TControlForm_sp_file",
       {{"Edit_sp_file1", "10"}, {"Edit_sp_file2", "%d.txt"}, {"CheckBox_sp_file1", "0"}},
       {{"Edit_sp_file1", "2"}},
       "a\nb\nc\n",
       "a\r\nb\r\nc\r\n",
       {{".1.txt", "a\r\nb\r\n"}, {".2.txt", "c\r\n"}}},
      {"TControlForm_md5",
       {{"Edit_md51", ""}},
       {},
       "abc\n\n",
       "900150983cd24fb0d6963f7d28e17f72\r\nd41d8cd98f00b204e9800998ecf8427e\r\n"},
      {"TControlForm_utf",
       {{"RadioButton_Unicode2", "1"}, {"RadioButton_Unicode3", "0"}},
       {},
       "\xE4\xB8\xAD\n",
       "\xD6\xD0\r\n"},
      {"TControlForm_blank_line",
       {{"Edit_blank_line1", "1"}},
       {},
       "a\n\n\n\nb\n",
       "a\r\n\r\nb\r\n"},
      {"TControlForm_script",
       {{"txtScript", "{\n  line.text = \"aaa\";\n\n}"}},
       {},
       "x\ny\n",
       "aaa\r\naaa\r\n"},
  };
  return c;
}

// Sets a control as a user would: typing into a box, clicking a check box or a choice.
void set_control(OperationPanel* p, const QString& name, const QString& value) {
  // findChild searches all descendants, so each name must be unique within the panel. On a missing
  // name, QVERIFY2 records the failure and returns from this helper only; the caller goes on.
  QWidget* w = p->findChild<QWidget*>(name);
  QVERIFY2(w, qPrintable(name));
  // QLineEdit::setText puts the text in without key events, so a validator on the edit is not
  // applied.
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setText(value);
  } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
    m->setPlainText(value);
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    // Clicks only on a mismatch, so the button reaches the wanted state through the same click a
    // user makes. With "1", an unchecked box is clicked once and a checked one is left alone.
    if (b->isChecked() != (value == "1")) b->click();
  }
}

// Reads a control back in set_control's encoding, so defaults and set values share one form.
// qobject_cast of a null or unhandled widget gives nullptr, and the fallback text then fails the
// QCOMPARE with the control's name in its message.
QString shown_value(OperationPanel* p, const QString& name) {
  QWidget* w = p->findChild<QWidget*>(name);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isChecked() ? "1" : "0";
  return "<no control " + name + ">";
}

}  // namespace

// Each slot builds its own MainWindow over one temporary home. initTestCase prepares that home
// once, and every message box is captured into boxes_ instead of being shown.
class TestPanels : public QObject {
  Q_OBJECT

  QTemporaryDir home_;
  // init empties this before each test function, so the counts and indexes the tests check cover
  // only that test's boxes.
  QList<Box> boxes_;

  QString file(const QString& name, const QByteArray& bytes) {
    const QString p = home_.filePath(name);
    write_file(p, bytes);
    return p;
  }

  // Callers require true before they read any file back.
  static bool run(MainWindow& w) { return lq::test::start_and_wait(w); }

 private slots:
  void initTestCase() {
    QVERIFY(home_.isValid());
    // Set before the first MainWindow is built, so every window in this run uses the temporary
    // home.
    qputenv("LEXOQUILL_HOME", home_.path().toUtf8());
    lq::test::write_lines_with_crlf(home_.path());
    lq::test::start_without_panels(home_.path());
    // The hook stores each box and returns false, so no modal box waits for a click during a run.
    // Its third argument is ignored.
    lq::gui::set_msg_box_hook([this](const QString& c, const QString& t, bool) {
      boxes_ << Box{c, t};
      return false;
    });
  }
  void init() { boxes_.clear(); }

  void everyPanelDefaultsAndRun_data() {
    QTest::addColumn<int>("row");
    // Each row carries only its index into cases(), tagged by class name so a failure names the
    // panel.
    for (int i = 0; i < cases().size(); ++i) QTest::newRow(cases()[i].cls) << i;
  }

  void everyPanelDefaultsAndRun() {
    QFETCH(int, row);
    const PanelCase& c = cases()[row];
    MainWindow w;
    // The name is lowered on purpose: "TControlForm_LAdd" is asked for as "tcontrolform_ladd", and
    // class_name() must still give back the exact spelling from the row.
    OperationPanel* p = w.ensure_panel(QString(c.cls).toLower().toStdString());
    QVERIFY(p);
    QCOMPARE(QString::fromStdString(p->class_name()), QString(c.cls));
    // A new panel starts disabled. The click on chkEnable below, made after the values are set, is
    // what brings it into the run.
    QVERIFY(!p->is_enabled());
    for (auto it = c.defaults.begin(); it != c.defaults.end(); ++it)
      QCOMPARE(shown_value(p, it.key()), it.value());
    // QMap iterates in key order, not in the order the row lists its entries.
    for (auto it = c.set.begin(); it != c.set.end(); ++it) set_control(p, it.key(), it.value());
    p->chkEnable()->click();

    const QString path = file(QString("%1.txt").arg(c.cls), c.in);
    w.add_files({path});
    QVERIFY(run(w));
    // Compared byte for byte, so a missing CR LF or a wrong encoding fails.
    QCOMPARE(read_file(path), c.out);
    for (auto it = c.beside.begin(); it != c.beside.end(); ++it)
      QCOMPARE(read_file(path + it.key()), it.value());
    if (QString(c.cls) == "TControlForm_find") {
      // A find run ends with its results instead of the completion box.
      QVERIFY(w.findChild<QWidget*>("Panel_find1")->isVisibleTo(&w));
      // One file row and its one occurrence.
      QCOMPARE(w.findChild<QAbstractItemView*>("ListBox_find1")->model()->rowCount(), 2);
      // Nothing was raised at all, because init cleared boxes_ and the hook stores every box.
      QVERIFY(boxes_.isEmpty());
    } else {
      // QTRY_COMPARE waits, which allows the box to come after run() returns. Exactly one box is
      // expected: the completion summary.
      QTRY_COMPARE(boxes_.size(), 1);
      QVERIFY2(boxes_[0].text.startsWith("完成\n\n改动 "), qPrintable(boxes_[0].text));
    }
  }

  // The numbered caption: on the enable box itself ("启用  [9]..."), or beside a plain
  // "启用" in a radio-styled label whose circle is out of sight and which takes no focus.
  void captionsAsShown() {
    MainWindow w;
    w.show_all_panels();
    // 27 panels are expected, the same number as the rows in cases().
    QCOMPARE(int(w.panels().size()), 27);
    for (OperationPanel* p : w.panels()) {
      // The caption comes from the class's first registry entry. cls is used without a null check,
      // so every shown panel must be registered.
      const auto* cls = lq::PanelClassRegistry::instance().find(p->class_name());
      const QString caption = QString::fromStdString(cls->entries[0].caption);
      auto* label = p->findChild<QRadioButton*>("lblCaption");
      if (caption.startsWith("启用")) {
        QCOMPARE(p->chkEnable()->text(), caption);
        QVERIFY(!label);
      } else if (p->class_name() == "TControlForm_ft2gb") {
        // The two choices carry the numbers.
        QVERIFY(!label->isVisibleTo(p));
        QCOMPARE(p->findChild<QRadioButton*>("RadioButton_ft2gb")->text(),
                 QString("[20]繁体转换为简体"));
        QCOMPARE(p->findChild<QRadioButton*>("RadioButton_gb2ft")->text(),
                 QString("[21]简体转换为繁体"));
      } else {
        QCOMPARE(p->chkEnable()->text(), QString("启用"));
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        QVERIFY(!label->isCheckable());
      }
      QCOMPARE(p->btnClose()->toolTip(), QString("隐藏此功能"));
    }
    // Index 8 follows show_all_panels' order. The caption sits on the enable box itself, two
    // spaces after "启用".
    QCOMPARE(w.panels()[8]->chkEnable()->text(), QString("启用  [9]全部转为小写"));
  }

  void panelTextsAndHints() {
    MainWindow w;
    w.show_all_panels();
    auto* th = w.ensure_panel("TControlForm_th");
    auto* more = th->findChild<QAbstractButton*>("SpeedButton4");
    QCOMPARE(more->text(), QString("多"));
    QCOMPARE(more->toolTip(), QString("同时替换多个字符串"));
    QCOMPARE(th->findChild<QCheckBox*>("CheckBox_th_r1")->text(), QString("使用通配符"));
    QCOMPARE(th->findChild<QCheckBox*>("CheckBox_th_r2")->text(), QString("使用正则表达式"));
    auto* help = w.ensure_panel("TControlForm_find")->findChild<QPlainTextEdit*>("find_help1");
    QVERIFY(help->isReadOnly());
    QCOMPARE(help->toPlainText().split('\n'),
             QStringList({"+查找功能中支持“与”操作，各词之间用 and 隔开", "例如  ", "1 and 2",
                          "所有含有\"1\" 和\"2\"的行将被查找出来"}));
    QVERIFY(help->styleSheet().contains("lime") && help->styleSheet().contains("black"));
    auto* ft = w.ensure_panel("TControlForm_ft2gb");
    QCOMPARE(ft->findChild<QLabel*>("Label_note1")->text(),
             QString("注意：只转换字符，文件的字符编码（GBK、UTF-8 等）保持不变；与 BIG5 无关。"));
    // The two choices clear each other.
    ft->findChild<QRadioButton*>("RadioButton_ft2gb")->click();
    ft->findChild<QRadioButton*>("RadioButton_gb2ft")->click();
    // Only the second choice stays checked after both clicks: the click on gb2ft cleared ft2gb.
    QVERIFY(!ft->findChild<QRadioButton*>("RadioButton_ft2gb")->isChecked());
    auto* md5 = w.ensure_panel("TControlForm_md5");
    QCOMPARE(md5->findChild<QAbstractButton*>("SpeedButton_md51")->text(),
             QString(">  取整个文件的md5编码"));
    QVERIFY(md5->findChild<QLineEdit*>("Edit_md51")->isReadOnly());
    QCOMPARE(
        w.ensure_panel("TControlForm_mod_out")->findChild<QAbstractButton*>("SpeedButton2")->text(),
        QString("模板功能/宏替换"));
    auto* utf = w.ensure_panel("TControlForm_utf");
    // Recipes know the controls by name: Unicode3 converts to UTF-8 and comes first.
    auto* to_utf8 = utf->findChild<QRadioButton*>("RadioButton_Unicode3");
    auto* to_gbk = utf->findChild<QRadioButton*>("RadioButton_Unicode2");
    QCOMPARE(to_utf8->text(), QString("GBK → UTF-8"));
    QCOMPARE(to_gbk->text(), QString("UTF-8 → GBK"));
    // Looks through every horizontal layout under the panel for the row holding the GBK choice. In
    // that same row, the UTF-8 choice must come first; indexOf gives -1 for a widget that is not
    // there.
    const auto rows = utf->findChildren<QHBoxLayout*>();
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](QHBoxLayout* r) { return r->indexOf(to_gbk) >= 0; });
    QVERIFY(row != rows.end());
    QVERIFY((*row)->indexOf(to_utf8) >= 0 && (*row)->indexOf(to_utf8) < (*row)->indexOf(to_gbk));
    QCOMPARE(utf->findChild<QLabel*>("Label_note1")->text(),
             QString("已经是目标编码的文件保持原样，不会被转换两次。"));
    QCOMPARE(utf->findChild<QLabel*>("Label_note2")->text(),
             QString("写入的文件可以在 操作 → 处理记录 中整批撤销。"));
    auto* saveas = w.ensure_panel("TControlForm_saveas");
    QCOMPARE(saveas->findChild<QLineEdit*>("Edit_saveas1")->accessibleName(),
             QString("原文件名后加.."));
  }

  // [21] through the shared panel's second choice; with neither choice the text stays.
  void traditionalChoices() {
    MainWindow w;
    auto* p = w.ensure_panel("TControlForm_ft2gb");
    p->chkEnable()->click();
    const QString path = file("ft.txt", "\xB9\xFA\n");
    w.add_files({path});
    QVERIFY(run(w));
    // Enabled with neither choice ticked (both default "0"), the run changes only the line end:
    // the bytes stay and "\n" becomes "\r\n".
    QCOMPARE(read_file(path), QByteArray("\xB9\xFA\r\n"));
    // The same file, so the first run's output is this run's input.
    p->findChild<QRadioButton*>("RadioButton_gb2ft")->click();
    QVERIFY(run(w));
    QCOMPARE(read_file(path), QByteArray("\x87\xF8\r\n"));
  }

  // The list below the two choices picks phrase conversion: 复杂 becomes 複雜, where the
  // classic table writes 復雜; a recipe reads the list's item.
  void traditionalPhraseChoice() {
    MainWindow w;
    auto* p = w.ensure_panel("TControlForm_ft2gb");
    auto* mode = p->findChild<QComboBox*>("ComboBox_ft2gb1");
    QVERIFY(mode);
    QCOMPARE(mode->count(), 5);
    QCOMPARE(mode->currentIndex(), 0);
    QCOMPARE(mode->itemText(0), QString("逐字 (经典)"));
    p->chkEnable()->click();
    p->findChild<QRadioButton*>("RadioButton_gb2ft")->click();
    const QByteArray fuza = QByteArray("\xB8\xB4\xD4\xD3\n");  // 复杂
    const QString path = file("ph.txt", fuza);
    w.add_files({path});
    QVERIFY(run(w));
    QCOMPARE(read_file(path), QByteArray("\x8F\xCD\xEB\x73\r\n"));  // 復雜
    // The input is restored because the previous run rewrote the file.
    write_file(path, fuza);
    mode->setCurrentIndex(1);
    // values() stores the combo as its item index in text, so index 1 reads "1".
    QCOMPARE(p->values().text("ComboBox_ft2gb1"), std::string("1"));
    QVERIFY(run(w));
    QCOMPARE(read_file(path), QByteArray("\xD1\x7D\xEB\x73\r\n"));  // 複雜
    // set_values writes back into the controls, so "2" moves the combo to index 2.
    lq::ParamValues v = p->values();
    v.set("ComboBox_ft2gb1", "2");
    p->set_values(v);
    QCOMPARE(mode->currentIndex(), 2);

    // Taiwan's words, chosen by the item's text, reach the run: both ways, in a UTF-8 file.
    mode->setCurrentIndex(mode->findText("词组 (台湾正体 + 台湾用词)"));
    // The item is found by its text, but the stored value is still its index, 4.
    QCOMPARE(p->values().text("ComboBox_ft2gb1"), std::string("4"));
    // The literal is written as it stands in this source, which makes this the UTF-8 file the
    // comment above names.
    write_file(path, "文件 软件 默认\n");
    QVERIFY(run(w));
    QCOMPARE(read_file(path), QByteArray("檔案 軟體 預設\r\n"));
    // Turning the converted file back with the first choice does not restore it exactly: 默认 comes
    // back as 缺省.
    p->findChild<QRadioButton*>("RadioButton_ft2gb")->click();
    QVERIFY(run(w));
    QCOMPARE(read_file(path), QByteArray("文件 软件 缺省\r\n"));
  }

  // "替换为中用 $1 或 \1 表示分组": greyed until a regular expression is used; ticked,
  // the groups reach the run; a group the pattern lacks stops the run before the file,
  // with a box that names the reference.
  void replaceGroupReferences() {
    MainWindow w;
    auto* p = w.ensure_panel("TControlForm_th");
    auto* groups = p->findChild<QCheckBox*>("CheckBox_th_groups");
    QVERIFY(groups);
    QCOMPARE(groups->text(), QString("替换为中用 $1 或 \\1 表示分组"));
    QVERIFY(!groups->isChecked());
    // The box stays greyed until the regular-expression box is ticked on the next line.
    QVERIFY(!groups->isEnabled());
    p->findChild<QCheckBox*>("CheckBox_th_r2")->click();
    QVERIFY(groups->isEnabled());
    p->chkEnable()->click();
    // The pattern has two groups and the replacement swaps them. With groups on, "ab=中" becomes
    // "中=ab".
    p->findChild<QLineEdit*>("Edit_th1")->setText("(\\w+)=(中)");
    p->findChild<QLineEdit*>("Edit_th2")->setText("$2=\\1");
    const QString path = file("groups.txt", "ab=\xD6\xD0\n");
    w.add_files({path});
    QVERIFY(run(w));
    QCOMPARE(read_file(path), QByteArray("$2=\\1\r\n"));  // unticked: as typed
    write_file(path, "ab=\xD6\xD0\n");
    groups->click();
    QVERIFY(run(w));
    QCOMPARE(read_file(path), QByteArray("\xD6\xD0=ab\r\n"));
    QCOMPARE(p->values().text("CheckBox_th_groups"), std::string("1"));

    // Cleared so that only the box from the next run is counted; the earlier runs each raised a
    // completion box.
    boxes_.clear();
    // "${3}" asks for a group the two-group pattern lacks. The file must keep the previous run's
    // output, and the box must name "${3}" and the count 2.
    p->findChild<QLineEdit*>("Edit_th2")->setText("$1${3}");
    // run() still returns true: the refusal is reported by a box, not by a failed run.
    QVERIFY(run(w));
    QCOMPARE(read_file(path), QByteArray("\xD6\xD0=ab\r\n"));
    QTRY_COMPARE(boxes_.size(), 1);
    QVERIFY2(boxes_[0].text.contains("${3}"), qPrintable(boxes_[0].text));
    QVERIFY2(boxes_[0].text.contains("2 个分组"), qPrintable(boxes_[0].text));
  }

  // A script that does not compile: one box per file, every file unchanged.
  void scriptCompileErrorPerFile() {
    MainWindow w;
    auto* p = w.ensure_panel("TControlForm_script");
    // The right-hand side is missing, so the script cannot compile for any file.
    p->findChild<QPlainTextEdit*>("txtScript")->setPlainText("{ line.text = ; }");
    p->chkEnable()->click();
    QStringList files;
    for (int i = 0; i < 3; ++i) files << file(QString("s%1.txt").arg(i), "keep\n");
    w.add_files(files);
    QVERIFY(run(w));
    for (const QString& f : files) QCOMPARE(read_file(f), QByteArray("keep\r\n"));
    QTRY_COMPARE(boxes_.size(), 4);  // three compile errors, then "完成"
    QVERIFY2(boxes_.last().text.startsWith("完成\n\n改动 "), qPrintable(boxes_.last().text));
    // Only checks that each error box has text; the wording of the compile error is not pinned.
    for (int i = 0; i < 3; ++i) QVERIFY(!boxes_[i].text.isEmpty());
  }

  // Disabled, the script panel compiles nothing and shows nothing.
  void disabledScriptIsSilent() {
    MainWindow w;
    auto* p = w.ensure_panel("TControlForm_script");
    p->findChild<QPlainTextEdit*>("txtScript")->setPlainText("{ line.text = ; }");
    auto* lc = w.ensure_panel("TControlForm_ucase");
    // Only ucase is enabled; the broken script sits in a panel that stays disabled.
    lc->chkEnable()->click();
    const QString path = file("sd.txt", "a\n");
    w.add_files({path});
    QVERIFY(run(w));
    QCOMPARE(read_file(path), QByteArray("A\r\n"));
    // Exactly one box, the completion box. A compile error from the disabled script would make it
    // two.
    QTRY_COMPARE(boxes_.size(), 1);
  }

  // With LQ_SCREENSHOT_DIR set, saves pictures of all panels stacked ("显示所有控件"), the
  // multi-replace window and the template window there.
  void screenshots() {
    const QString dir = qEnvironmentVariable("LQ_SCREENSHOT_DIR");
    if (dir.isEmpty()) QSKIP("LQ_SCREENSHOT_DIR not set");
    // Maps the family the panels ask for to fonts found on Linux, so the Chinese captions draw in
    // the pictures when that family is missing.
    QFont::insertSubstitutions("宋体", {"WenQuanYi Micro Hei", "Noto Sans CJK SC"});
    MainWindow w;
    w.resize(1100, 760);
    w.show();
    w.findChild<QAction*>("N53")->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QWidget* body = w.findChild<QWidget*>("pnlControls_body");
    // adjustSize gives the stacked body its full size hint before grab(), so the picture holds
    // every panel and not only the part in view.
    body->adjustSize();
    QTest::qWait(200);
    QVERIFY(body->grab().save(dir + "/screenshot-panels.png"));

    auto* th = w.ensure_panel("TControlForm_th");
    th->findChild<QAbstractButton*>("SpeedButton4")->click();
    QWidget* multi = nullptr;
    // The window is not a child of the main window, so it is found among the top-level widgets by
    // its object name.
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->objectName() == "form_th") multi = t;
    QVERIFY(multi);
    QTest::qWait(200);
    QVERIFY(multi->grab().save(dir + "/screenshot-multi-replace.png"));
    multi->close();

    w.ensure_panel("TControlForm_mod_out")->findChild<QAbstractButton*>("SpeedButton2")->click();
    QWidget* tmpl = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->objectName() == "form_mod_out") tmpl = t;
    QVERIFY(tmpl);
    // Loads example 2 and runs it, so the picture shows the template window with its output filled
    // in.
    tmpl->findChild<QAbstractButton*>("SpeedButton3")->click();
    tmpl->findChild<QAbstractButton*>("SpeedButton1")->click();
    QTest::qWait(200);
    QVERIFY(tmpl->grab().save(dir + "/screenshot-template.png"));
    tmpl->close();

    // The results of a find run under the editor, the match opened from one of them.
    MainWindow f;
    f.resize(1100, 760);
    f.show();
    auto* find = f.ensure_panel("TControlForm_find");
    find->findChild<QLineEdit*>("Edit_find1")->setText("公司");
    find->chkEnable()->click();
    // Converts each UTF-8 source literal, so both files are written in GBK bytes.
    auto gbk = [](const char* s) { return QByteArray::fromStdString(lq::gui::to_gbk(s)); };
    f.add_files({file("报告.txt", gbk("旧公司名称\n2024 年 公司 总结\n无关\n")),
                 file("客户.txt", gbk("公司A\n公司B\n"))});
    QVERIFY(run(f));
    auto* list = f.findChild<QAbstractItemView*>("ListBox_find1");
    // Row 0 is the file row of 报告.txt and row 1 its first match, so row 2 is the match on its
    // second line.
    list->setCurrentIndex(list->model()->index(2, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QTest::qWait(200);
    QVERIFY(f.grab().save(dir + "/screenshot-find.png"));
  }
};

// Creates the QApplication the widgets need and runs the private slots in order, calling each
// _data function before its test.
QTEST_MAIN(TestPanels)
#include "tst_panels.moc"
