/*
 * Builds and runs the generic panel of one operation. The constructor makes the frame, the top row
 * (enable box, caption, hide button) and an empty body. build() then calls the virtual build_body
 * and loads the starting values. add_param makes one widget per declared parameter and gives it
 * the parameter's name as its objectName, so param_widget finds it again by name. widget_value and
 * set_widget_value turn widgets into strings and back: "1"/"0" for buttons, the item index for
 * combo boxes. push_params and pull_params copy those strings to and from op_, and with a null op_
 * every step does nothing.
 */
#include "gui/panels/operation_panel.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

#include "gui/shell/text_bridge.h"
#include "gui/widgets/caption_radio.h"
#include "gui/widgets/color_widgets.h"
#include "gui/widgets/image_buttons.h"

namespace lq::gui {
namespace {

// Name of the up-down bound to an edit box: "Edit_sp_file1" -> "UpDown_sp_file1".
QString updown_name(const std::string& edit_name) {
  QString n = QString::fromStdString(edit_name);
  // mid(5) drops the five characters of "Edit_"; a name without that prefix gets a suffix instead,
  // "Check1" -> "Check1_updown".
  if (n.startsWith("Edit_")) return "UpDown_" + n.mid(5);
  return n + "_updown";
}

// What an edit box without a label of its own holds, for its hint and screen readers.
QString param_hint(const std::string& name) {
  static const std::pair<const char*, const char*> hints[] = {
      {"Edit_leftadd1", "加在前面的字符"},
      {"Edit_rightadd1", "加在后面的字符"},
      {"Edit_full1", "填满到的字节数"},
      {"Edit_th1", "要替换的字符串"},
      {"Edit_find1", "要查找的字符串"},
      {"Edit_m_to_one1", "x (行数)"},
      {"Edit_row_to_col1", "列之间的分隔符"},
      {"Edit_sp_file1", "每个文件的行数"},
      {"Edit_sp_file2", "文件名宏 (%d 为文件序号)"},
  };
  // Linear search by exact name; a name not in the table gives an empty string, and add_param then
  // falls back to the caption.
  for (const auto& [n, hint] : hints)
    if (name == n) return QString::fromUtf8(hint);
  return {};
}

// Numbers and one-character separators get a short box, other texts a long one.
int default_edit_width(const ParamDecl& d) {
  const std::string& v = d.default_value;
  // Counts as a number only when non-empty and made of ASCII digits: "12" gets 60, "," gets 60 by
  // its size, "-1" and "" get 160 unless the kind is UpDown.
  const bool number = !v.empty() && v.find_first_not_of("0123456789") == std::string::npos;
  return d.kind == ParamKind::UpDown || number || v.size() == 1 ? 60 : 160;
}

}  // namespace

// params_ is a copy of the declarations; op_ is not owned and may be null.
OperationPanel::OperationPanel(const PanelClass& cls, Operation* op, QWidget* parent)
    : QFrame(parent), class_name_(cls.class_name), params_(cls.params), op_(op) {
  setObjectName(QString::fromStdString(cls.class_name));
  setWindowTitle("控件标准窗口");
  setFrameShape(QFrame::StyledPanel);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  content_area_ = new QWidget(this);
  content_area_->setObjectName("Panel1");
  outer->addWidget(content_area_);
  auto* col = new QVBoxLayout(content_area_);
  col->setContentsMargins(8, 4, 4, 6);
  col->setSpacing(4);

  // Top row: the enable box, the numbered caption, the hide button.
  caption_ = cls.entries.empty() ? QString() : from_utf8(cls.entries[0].caption);
  auto* top = top_ = new QHBoxLayout;
  top->setSpacing(6);
  // When the caption itself starts with "启用" it becomes the enable box's text and no caption label
  // is made, so caption_label_ stays null and hide_caption does nothing.
  const bool caption_on_box = caption_.startsWith("启用");
  chk_enable_ = new ImageCheckBox(caption_on_box ? caption_ : QString("启用"), content_area_);
  chk_enable_->setObjectName("chkEnable");
  top->addWidget(chk_enable_);
  // An empty caption also gets no label, and the enable box keeps its plain accessible name.
  if (!caption_on_box && !caption_.isEmpty()) {
    auto* title = new CaptionRadio(caption_, content_area_);
    title->setObjectName("lblCaption");
    caption_label_ = title;
    top->addWidget(title);
    chk_enable_->setAccessibleName("启用 " + caption_);
  }
  top->addStretch(1);
  btn_close_ = new ImageButton(style()->standardIcon(QStyle::SP_TitleBarCloseButton), QString(),
                               "隐藏此功能", content_area_);
  btn_close_->setObjectName("btnClose");
  btn_close_->setFixedSize(23, 23);
  top->addWidget(btn_close_, 0, Qt::AlignTop);
  col->addLayout(top);

  // Alt+Q (qiyong) switches the panel that holds the focus on or off, so no panel needs
  // the mouse; the caption stays as it is, with no mnemonic mark in it.
  auto* enable_key = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Q), this);
  // Fires only while the focus is inside this panel, so with several panels stacked, Alt+Q toggles
  // just the focused one.
  enable_key->setContext(Qt::WidgetWithChildrenShortcut);
  // click() rather than setChecked, so clicked is emitted and the handler below runs exactly as
  // for a mouse click.
  connect(enable_key, &QShortcut::activated, chk_enable_, &QCheckBox::click);
  chk_enable_->setAccessibleDescription("Alt+Q");
  // clicked comes only from the user or click(), never from setChecked, so set_enabled and
  // show_enabled do not emit enableClicked.
  connect(chk_enable_, &QCheckBox::clicked, this, [this](bool checked) {
    if (op_) op_->set_enabled(checked);
    emit enableClicked(this, checked);
  });
  connect(btn_close_, &QToolButton::clicked, this, [this] { emit closeClicked(this); });

  body_ = new QVBoxLayout;
  body_->setSpacing(4);
  col->addLayout(body_);
}

// Must run after construction: a virtual call from the constructor would reach only the base
// build_body. Starting values come from the operation's parameters, or from the declared GBK
// default when there is no operation.
void OperationPanel::build() {
  build_body();
  for (const auto& d : params_)
    set_widget_value(d, op_ ? QString::fromStdString(op_->params().unicode_text(d.name))
                            : from_gbk(d.default_value));
}

void OperationPanel::build_body() {
  QHBoxLayout* row = nullptr;
  // Each memo gets its own row; every other parameter shares one row, made on the first non-memo,
  // so a list of only memos makes no empty row. For [Text a, Memo m, Check c] the row holding a is
  // added first, m's row goes below it, and c joins a's row, above m.
  for (const auto& d : params_) {
    if (d.kind == ParamKind::Memo) {
      add_param(nullptr, d.name);
      continue;
    }
    if (!row) row = add_row();
    add_param(row, d.name);
  }
}

QHBoxLayout* OperationPanel::add_row() {
  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  // Rows start under the caption, to the right of the enable box's square.
  row->addSpacing(20);
  auto* holder = new QHBoxLayout;
  holder->addLayout(row);
  // The stretch after the row keeps its widgets packed to the left.
  holder->addStretch(1);
  body_->addLayout(holder);
  return row;
}

QLabel* OperationPanel::add_label(QHBoxLayout* row, const QString& text) {
  auto* l = new QLabel(text, content_area_);
  row->addWidget(l);
  return l;
}

// First declaration with that exact name, or null for an unknown one.
const ParamDecl* OperationPanel::decl(const std::string& name) const {
  for (const auto& d : params_)
    if (d.name == name) return &d;
  return nullptr;
}

void OperationPanel::add_to_top_row(QWidget* w) {
  // Before the stretch and the hide button.
  top_->insertWidget(top_->count() - 2, w);
}

void OperationPanel::hide_caption() {
  if (caption_label_) caption_label_->hide();
}

QWidget* OperationPanel::add_param(QHBoxLayout* row, const std::string& param, int edit_width) {
  const ParamDecl* d = decl(param);
  // An undeclared name adds nothing and returns null; callers check for it.
  if (!d) return nullptr;
  const QString name = QString::fromStdString(d->name);
  const QString cap = from_utf8(d->caption);
  QLabel* label = nullptr;
  // Only edits and combo boxes in a row get a separate label; check boxes and radio buttons carry
  // the caption as their own text, and without a row no label is made.
  if (row && !cap.isEmpty() &&
      (d->kind == ParamKind::Text || d->kind == ParamKind::UpDown || d->kind == ParamKind::Choice))
    label = add_label(row, cap);
  switch (d->kind) {
    case ParamKind::Text:
    case ParamKind::UpDown: {
      auto* e = new ColorEdit(content_area_);
      e->setObjectName(name);
      // A positive edit_width from the caller wins over the width guessed from the default value.
      e->setFixedWidth(edit_width > 0 ? edit_width : default_edit_width(*d));
      const QString hint = param_hint(d->name);
      // Screen readers get the parameter's caption, else its hint, else the panel caption.
      e->setAccessibleName(!cap.isEmpty() ? cap : !hint.isEmpty() ? hint : caption_);
      if (!hint.isEmpty()) e->setToolTip(hint);
      if (label) label->setBuddy(e);
      if (row) row->addWidget(e);
      if (d->kind == ParamKind::UpDown) {
        auto* ud = new ColorUpDown(content_area_);
        // The derived name is how set_widget_value finds this up-down again.
        ud->setObjectName(updown_name(d->name));
        ud->setRange(d->min, d->max);
        ud->setBuddy(e);
        if (row) row->addWidget(ud);
      }
      return e;
    }
    case ParamKind::Check: {
      auto* c = new ImageCheckBox(cap, content_area_);
      c->setObjectName(name);
      if (row) row->addWidget(c);
      return c;
    }
    case ParamKind::Radio: {
      auto* r = new QRadioButton(cap, content_area_);
      r->setObjectName(name);
      r->setAccessibleName(cap);
      if (row) row->addWidget(r);
      return r;
    }
    case ParamKind::Choice: {
      auto* c = new ColorComboBox(content_area_);
      c->setObjectName(name);
      for (const std::string& item : d->items) c->addItem(from_utf8(item));
      c->setAccessibleName(cap);
      if (label) label->setBuddy(c);
      if (row) row->addWidget(c);
      return c;
    }
    case ParamKind::Memo: {
      auto* m = new QPlainTextEdit(content_area_);
      m->setObjectName(name);
      // Memos have no caption of their own, so they are named after the panel, without a leading
      // "启用".
      QString what = caption_;
      if (what.startsWith("启用")) what = what.mid(2).trimmed();
      m->setAccessibleName(what);
      m->setFixedHeight(120);
      m->setLineWrapMode(QPlainTextEdit::NoWrap);
      // Code reads best with its columns lined up.
      m->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
      // Tab leaves the memo instead of typing a tab character.
      m->setTabChangesFocus(true);
      if (row) {
        row->addWidget(m, 1);
      } else {
        // A row of its own, as wide as the panel, starting under the caption.
        auto* own = new QHBoxLayout;
        own->addSpacing(20);
        own->addWidget(m, 1);
        body_->addLayout(own);
      }
      return m;
    }
  }
  // Reached only for a kind the switch does not list, leaving no widget.
  return nullptr;
}

OperationPanel::~OperationPanel() = default;

bool OperationPanel::is_enabled() const {
  return chk_enable_->isChecked();
}

void OperationPanel::set_enabled(bool value) {
  chk_enable_->setChecked(value);  // setChecked does not emit clicked
  if (op_) op_->set_enabled(value);
}

void OperationPanel::show_enabled() {
  // With no operation, the check mark stays as it is.
  if (op_) chk_enable_->setChecked(op_->enabled());
}

void OperationPanel::line_step(std::string& text) {
  if (op_) op_->line_step(text);
}

void OperationPanel::document_step(LineList& lines, const std::string& file_name) {
  if (op_) op_->document_step(lines, file_name);
}

QWidget* OperationPanel::param_widget(const ParamDecl& d) const {
  // Searches all descendants by objectName, so parameter names must be unique within the panel.
  return findChild<QWidget*>(QString::fromStdString(d.name));
}

QString OperationPanel::widget_value(const ParamDecl& d) const {
  QWidget* w = param_widget(d);
  // The order matters: check boxes and radio buttons both end in the QAbstractButton case, combo
  // boxes give their index as a decimal string, and a missing widget gives an empty string.
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isChecked() ? "1" : "0";
  if (auto* c = qobject_cast<QComboBox*>(w)) return QString::number(c->currentIndex());
  return {};
}

void OperationPanel::set_widget_value(const ParamDecl& d, const QString& value) {
  QWidget* w = param_widget(d);
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setText(value);
    // The up-down follows only text that parses as an integer after trimming: " 12 " moves it to
    // 12, while "abc" leaves it where it was.
    if (d.kind == ParamKind::UpDown) {
      if (auto* ud = findChild<ColorUpDown*>(updown_name(d.name))) {
        bool ok = false;
        const int v = value.trimmed().toInt(&ok);
        if (ok) ud->setPosition(v);
      }
    }
  } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
    m->setPlainText(value);
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    bool ok = false;
    const int item = value.trimmed().toInt(&ok);
    // A non-numeric or out-of-range index leaves the current selection.
    if (ok && item >= 0 && item < c->count()) c->setCurrentIndex(item);
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    // A checked radio button of an exclusive group refuses to be cleared directly.
    const bool exclusive = b->autoExclusive();
    b->setAutoExclusive(false);
    // Any value other than "1" clears the button.
    b->setChecked(value == "1");
    b->setAutoExclusive(exclusive);
  }
}

ParamValues OperationPanel::values() const {
  ParamValues v(params_);
  // What the user typed is text: each file of a run gets it in its own code page.
  for (const auto& d : params_) v.set_text(d.name, widget_value(d).toStdString());
  return v;
}

void OperationPanel::set_values(const ParamValues& values) {
  // Values that lack a name leave that widget untouched.
  for (const auto& d : params_)
    if (values.has(d.name))
      set_widget_value(d, QString::fromStdString(values.unicode_text(d.name)));
}

void OperationPanel::push_params() {
  if (!op_) return;
  // The enable state goes to the operation along with the parameters.
  op_->set_enabled(is_enabled());
  for (const auto& d : params_) op_->params().set_text(d.name, widget_value(d).toStdString());
}

void OperationPanel::pull_params() {
  if (!op_) return;
  for (const auto& d : params_) {
    const QString v = QString::fromStdString(op_->params().unicode_text(d.name));
    // Only widgets whose shown value differs from the operation's are rewritten.
    if (v != widget_value(d)) set_widget_value(d, v);
  }
}

}  // namespace lq::gui
