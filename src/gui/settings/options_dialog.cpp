/*
 * Builds the advanced-settings dialog from four tab pages and OK/Cancel, and holds the colour and
 * font choices it was given until the caller reads them back. The font and colour panels open a
 * chooser through replaceable hooks kept in function-local statics; an empty hook falls back to
 * Qt's standard dialogs. The extension list is tied to the file at ext_file_path(): construction
 * writes the built-in list there if the file is missing and then shows the file's lines, and
 * done() writes the edited lines back. Lines are held as GBK bytes and converted to QString only
 * for display.
 */
#include "gui/settings/options_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "core/textsvc/file_services.h"
#include "gui/settings/journal_page.h"
#include "gui/settings/settings_bridge.h"
#include "gui/shell/form_texts.h"
#include "gui/shell/text_bridge.h"

namespace lq::gui {

namespace {

// One hook per process, shared by every dialog, and empty until set_font_dialog stores one.
OptionsDialog::FontDialog& font_dialog() {
  static OptionsDialog::FontDialog d;
  return d;
}
OptionsDialog::ColorDialog& color_dialog() {
  static OptionsDialog::ColorDialog d;
  return d;
}

// A set hook answers in place of QFontDialog, so an automated run can pick a font or cancel;
// without a hook, the standard dialog's ok flag decides between the font and nothing.
std::optional<QFont> ask_font(const QFont& start, QWidget* owner) {
  if (font_dialog()) return font_dialog()(start, owner);
  bool ok = false;
  const QFont f = QFontDialog::getFont(&ok, start, owner, "字体");
  return ok ? std::optional<QFont>(f) : std::nullopt;
}

// QColorDialog answers an invalid colour when cancelled, and that becomes nothing here, matching
// the hook's contract.
std::optional<QColor> ask_color(const QColor& start, QWidget* owner) {
  if (color_dialog()) return color_dialog()(start, owner);
  const QColor c = QColorDialog::getColor(start, owner, "颜色");
  return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
}

const char* const kExplanation =
    "高级设置说明\n"
    "\n"
    "[1]“默认处理的文件”\n"
    "在要操作的文件“加入一个目录”时，系统将自动加入指定目录下这些后缀\n"
    "名的文件，而不是加入所有的文件。\n"
    "[2]“区分大小写”\n"
    "替换、查找等操作是否区分英文字母的大小写。\n"
    "默认不勾选：不区分，A 与 a 视为相同。";

// Joins without a trailing line break, so the lines "txt" and "htm" show as "txt\nhtm".
QString lines_to_text(const LineList& lines) {
  QStringList out;
  for (const std::string& l : lines) out << from_gbk(l);
  return out.join('\n');
}

}  // namespace

ClickPanel::ClickPanel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setLineWidth(1);
  setAlignment(Qt::AlignCenter);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  setMinimumHeight(44);
  setAccessibleName(caption);
}

// Fires only when the left button is released inside the panel, so pressing and then dragging off
// cancels, as on a push button; the label still gets the event.
void ClickPanel::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
  QLabel::mouseReleaseEvent(e);
}

void ClickPanel::keyPressEvent(QKeyEvent* e) {
  // Reachable from the keyboard like a button.
  if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    emit clicked();
    return;
  }
  QLabel::keyPressEvent(e);
}

// Each choose_ call reads the shared static, so the new hook serves every dialog from then on,
// including one already open.
void OptionsDialog::set_font_dialog(FontDialog dialog) {
  font_dialog() = std::move(dialog);
}
void OptionsDialog::set_color_dialog(ColorDialog dialog) {
  color_dialog() = std::move(dialog);
}

OptionsDialog::OptionsDialog(const MessageCatalogue& catalogue, const FontSpec& edit_font,
                             const FontSpec& form_font, QWidget* parent)
    : QDialog(parent), edit_font_(edit_font), form_font_(form_font) {
  setObjectName("Tform_option");
  setWindowTitle("高级设置");
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(10, 10, 10, 10);
  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControl1");
  pages_->setAccessibleName("高级设置");
  pages_->addTab(build_common_page(), "常用");
  pages_->addTab(build_editor_page(edit_font), "编辑器设定");
  pages_->addTab(build_form_page(form_font), "窗体");
  // Made without a parent; addTab reparents it into the tab widget, which then owns it.
  journal_ = new JournalPage;
  pages_->addTab(journal_, "处理记录");
  col->addWidget(pages_, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* ok = new QPushButton("确定", this);
  ok->setObjectName("Button_ok1");
  ok->setDefault(true);
  auto* cancel = new QPushButton("取消", this);
  cancel->setObjectName("Button_cancel1");
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  col->addLayout(buttons);
  // At least 480 by 430, larger if the pages' size hint needs more; the dialog cannot be resized
  // afterwards.
  setFixedSize(sizeHint().expandedTo(QSize(480, 430)));

  FormTexts texts(this);
  catalogue_text::apply_form(texts, catalogue);

  const std::string ext_path = ext_file_path();
  // Only a missing file is filled in; an existing one is left as it is, even when it is empty.
  if (!file_exists(ext_path)) {
    try {
      save_ext_file(ext_path, builtin_ext_list());
    } catch (const std::exception&) {
      // Shown from the built-in list below; the next close tries to save again.
    }
  }
  // Shows what the file holds after the save attempt; if the file still cannot be read, the
  // built-in list appears.
  ext_->setPlainText(lines_to_text(read_ext_file(ext_path).value_or(builtin_ext_list())));
}

QWidget* OptionsDialog::build_common_page() {
  auto* page = new QWidget;
  page->setObjectName("TabSheet1");
  auto* col = new QVBoxLayout(page);
  auto* memo = new QPlainTextEdit(page);
  memo->setObjectName("Memo1");
  memo->setReadOnly(true);
  memo->setPlainText(QString::fromUtf8(kExplanation));
  memo->setFrameShape(QFrame::NoFrame);
  memo->setBackgroundRole(QPalette::Window);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setFocusPolicy(Qt::NoFocus);
  memo->setAccessibleName("高级设置说明");
  // Room for every line whole, whatever the font: the lines never wrap, and the box is as
  // wide as the widest and as high as all of them.
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  const QFontMetrics metrics = memo->fontMetrics();
  const QStringList lines = memo->toPlainText().split('\n');
  int widest = 0;
  for (const QString& l : lines) widest = std::max(widest, metrics.horizontalAdvance(l));
  // Example: with a document margin of 4, margins is 16, and the explanation's eight lines at a
  // line spacing of 17 give a fixed height of 8 × 17 + 16 = 152.
  const int margins = 2 * static_cast<int>(memo->document()->documentMargin()) + 8;
  memo->setMinimumWidth(widest + margins);
  memo->setFixedHeight(metrics.lineSpacing() * static_cast<int>(lines.size()) + margins);
  col->addWidget(memo);

  rm_ = new QCheckBox("加入文件管理器右键菜单中", page);
  rm_->setObjectName("CheckBox_rm1");
  col->addWidget(rm_);
  case_ = new QCheckBox("区分大小写", page);
  case_->setObjectName("CheckBox_case1");
  col->addWidget(case_);

  // How the batch reads and writes each file.
  auto* files = new QFormLayout;
  encoding_ = new QComboBox(page);
  encoding_->setObjectName("ComboBox_encoding1");
  // In the order of kEncodingChoices: the item's index is the choice.
  encoding_->addItems({"自动", "GB18030", "GBK", "Big5", "UTF-8", "UTF-16LE", "UTF-16BE"});
  encoding_->setToolTip(
      "自动: 带字节顺序标记 (BOM) 的文件按 UTF-8 或 UTF-16, 有效的 UTF-8 进一步判断,\n"
      "其余按 GB18030 或 Big5, 看哪种读法更像常用文字; 不带标记的 UTF-16 只在指定时读取.\n"
      "GB18030 读 GBK 文件与 GBK 完全相同; 也可以指定所有文件都按某一种编码处理");
  files->addRow("字符编码(&E):", encoding_);
  eol_ = new QComboBox(page);
  eol_->setObjectName("ComboBox_eol1");
  eol_->addItems({"保持原样", "CR LF", "LF"});
  eol_->setToolTip("保持原样: 每一行写回时用它原来的行尾");
  files->addRow("行尾(&L):", eol_);
  jobs_ = new QSpinBox(page);
  jobs_->setObjectName("SpinEdit_jobs");
  jobs_->setRange(0, 64);
  jobs_->setSpecialValueText("自动 (每个处理器核心一个)");
  jobs_->setToolTip(
      "开始处理时同时处理几个文件; 文件仍按列表的顺序写回.\n"
      "另存为文件、分割文件这类自己写文件的操作总是一次处理一个文件");
  files->addRow("同时处理的文件数(&J):", jobs_);
  col->addLayout(files);
  binary_ = new QCheckBox("处理二进制文件", page);
  binary_->setObjectName("CheckBox_binary1");
  binary_->setToolTip("不勾选时, 开头 8 KB 内含有 NUL 字节的文件不处理, 并在结果中列出");
  col->addWidget(binary_);

  auto* group = new QGroupBox("默认处理的文件[后缀名]", page);
  group->setObjectName("GroupBox1");
  auto* gcol = new QVBoxLayout(group);
  ext_ = new QPlainTextEdit(group);
  ext_->setObjectName("Memo_ext1");
  ext_->setAccessibleName("默认处理的文件[后缀名]");
  ext_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ext_->setLineWrapMode(QPlainTextEdit::NoWrap);
  ext_->setTabChangesFocus(true);
  gcol->addWidget(ext_);
  col->addWidget(group, 1);
  return page;
}

QWidget* OptionsDialog::build_editor_page(const FontSpec& edit_font) {
  auto* page = new QWidget;
  page->setObjectName("TabSheet2");
  auto* col = new QVBoxLayout(page);
  alternation_ = new QCheckBox("启用行间隔颜色", page);
  alternation_->setObjectName("CheckBox_falternation_paint1");
  col->addWidget(alternation_);
  color_panel_ = new ClickPanel("[选择间隔行颜色]", page);
  color_panel_->setObjectName("Panel_color1");
  connect(color_panel_, &ClickPanel::clicked, this, &OptionsDialog::choose_color);
  col->addWidget(color_panel_);
  col->addSpacing(8);
  edit_font_panel_ = new ClickPanel("[选择编辑器字体]", page);
  edit_font_panel_->setObjectName("Panel_edit_font");
  connect(edit_font_panel_, &ClickPanel::clicked, this, &OptionsDialog::choose_editor_font);
  col->addWidget(edit_font_panel_);
  col->addStretch(1);
  show_font(edit_font_panel_, edit_font, 11);
  // Paints the colour panel with the starting color_, kButtonFaceColor, until the caller sets
  // another.
  set_color(color_);
  return page;
}

QWidget* OptionsDialog::build_form_page(const FontSpec& form_font) {
  auto* page = new QWidget;
  page->setObjectName("TabSheet3");
  auto* col = new QVBoxLayout(page);
  form_font_panel_ = new ClickPanel("[选择主窗体字体]", page);
  form_font_panel_->setObjectName("Panel_form_font");
  connect(form_font_panel_, &ClickPanel::clicked, this, &OptionsDialog::choose_window_font);
  col->addWidget(form_font_panel_);
  col->addStretch(1);
  show_font(form_font_panel_, form_font, 9);
  return page;
}

void OptionsDialog::show_font(ClickPanel* panel, const FontSpec& spec, int default_size) {
  panel->setFont(font_from_spec(spec, default_size));
  // The tooltip gives the size actually used, so a stored size of 0 shows as the default and not
  // as 0.
  panel->setToolTip(QString("%1, %2").arg(from_gbk(spec.name)).arg(panel->font().pointSize()));
}

// The number is kept exactly as given and only the palette sees the converted colour, so a
// system-colour value stays one until a colour is picked.
void OptionsDialog::set_color(std::int32_t stored) {
  color_ = stored;
  QPalette pal = color_panel_->palette();
  const QColor c = color_from_stored(stored);
  pal.setColor(QPalette::Window, c);
  // The caption stays readable on dark and light colours.
  pal.setColor(QPalette::WindowText, c.lightness() < 128 ? Qt::white : Qt::black);
  color_panel_->setPalette(pal);
}

LineList OptionsDialog::ext_lines() const {
  // Example: "txt\nhtm\n" splits into "txt", "htm" and an empty last entry, which is dropped; an
  // empty box gives a single empty entry, also dropped, so the list is empty. Blank lines in the
  // middle stay as empty entries.
  QStringList lines = ext_->toPlainText().split('\n');
  // A final line break ends the last line; it does not start another one.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  LineList out;
  for (const QString& l : lines) out.push_back(to_gbk(l));
  return out;
}

void OptionsDialog::choose_color() {
  // Opens on the current colour, with a system colour resolved through the palette; once a colour
  // is picked, the stored value becomes plain RGB.
  if (std::optional<QColor> c = ask_color(color_from_stored(color_), this))
    set_color(stored_from_color(*c));
}

void OptionsDialog::choose_editor_font() {
  if (std::optional<QFont> f = ask_font(edit_font_panel_->font(), this)) {
    // The new spec keeps every field of the old one except the family and, when the font has a
    // point size, the size.
    edit_font_ = spec_from_font(*f, edit_font_);
    show_font(edit_font_panel_, edit_font_, 11);
    emit editFontChosen(edit_font_);
  }
}

void OptionsDialog::choose_window_font() {
  if (std::optional<QFont> f = ask_font(form_font_panel_->font(), this)) {
    form_font_ = spec_from_font(*f, form_font_);
    show_font(form_font_panel_, form_font_, 9);
    emit formFontChosen(form_font_);
  }
}

// accept() and reject() both end up here, as do Escape and closing the window, so the list is
// written on every close before QDialog::done hides the dialog.
void OptionsDialog::done(int result) {
  try {
    save_ext_file(ext_file_path(), ext_lines());
  } catch (const std::exception&) {
    // The list stays as it was on disk; nothing else depends on this save.
  }
  QDialog::done(result);
}

}  // namespace lq::gui
