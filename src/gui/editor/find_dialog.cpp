/*
 * Builds the quick-find box, keeps its combo-box list in step with the history file and asks for a
 * search through the findRequested signal. The constructor lays out the box and its two buttons
 * and puts the catalogue's texts on them. The destructor records the form's texts back into the
 * catalogue and saves them. Each showing reloads the list from the history file but keeps the
 * typed text. Each press of the OK button pushes the text into the list. done writes the list back
 * to the file however the box closes.
 */
#include "gui/editor/find_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/editor/find_history.h"
#include "core/textsvc/file_services.h"
#include "core/textsvc/message_catalogue.h"
#include "gui/shell/form_texts.h"
#include "gui/shell/text_bridge.h"
#include "gui/widgets/color_widgets.h"

namespace lq::gui {

FindDialog::FindDialog(MessageCatalogue& catalogue, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), catalogue_(catalogue) {
  setObjectName("TForm_find");
  setWindowTitle(QString::fromUtf8("快速查找框"));
  setModal(false);
  auto* col = new QVBoxLayout(this);
  find_box_ = new ColorComboBox(this);
  find_box_->setObjectName("find1");
  find_box_->setEditable(true);
  // Enter never adds the typed text by itself: ok_clicked adds it through push_find_history, so
  // the list order follows the history rules.
  find_box_->setInsertPolicy(QComboBox::NoInsert);
  find_box_->setMinimumWidth(320);
  find_box_->setAccessibleName(QString::fromUtf8("查找内容"));
  // The typing field takes the focus, so a screen reader names it, not the combo box.
  find_box_->lineEdit()->setAccessibleName(find_box_->accessibleName());
  col->addWidget(find_box_);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  ok_ = new QPushButton(QString::fromUtf8("确定"), this);
  ok_->setObjectName("Button_ok1");
  // As the default button it also takes Enter pressed in the typing field.
  ok_->setDefault(true);
  cancel_ = new QPushButton(QString::fromUtf8("取消"), this);
  cancel_->setObjectName("Button_cancel1");
  row->addWidget(ok_);
  row->addWidget(cancel_);
  col->addLayout(row);
  connect(ok_, &QPushButton::clicked, this, &FindDialog::ok_clicked);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  FormTexts texts(this);
  catalogue_text::apply_form(texts, catalogue_);
}

FindDialog::~FindDialog() {
  // An exception leaving a destructor would end the program, so any failure while saving is
  // swallowed here.
  try {
    const FormTexts texts(this);
    catalogue_text::save_form(texts, &catalogue_, app_path() + kLanguageFileName);
  } catch (...) {
    // A locked "language.txt" must not stop the program from closing.
  }
}

std::string FindDialog::history_path() {
  return app_path() + kFindHistoryFileName;
}

LineList FindDialog::history() const {
  LineList out;
  for (int i = 0; i < find_box_->count(); ++i) out.push_back(to_gbk(find_box_->itemText(i)));
  return out;
}

void FindDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Centred only on the first showing, so a box the user has moved stays where it was put.
  if (!placed_) {
    placed_ = true;
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  }
  // Clearing an editable combo box also clears its edit text, so the typed text is kept and put
  // back after the reload.
  const QString text = find_box_->currentText();
  find_box_->clear();
  for (const std::string& item : load_find_history(history_path()))
    find_box_->addItem(from_gbk(item));
  find_box_->setEditText(text);
  find_box_->setFocus();
  // With the old text selected, new typing replaces it.
  find_box_->lineEdit()->selectAll();
}

void FindDialog::ok_clicked() {
  const QString text = find_box_->currentText();
  const std::string bytes = to_gbk(text);
  emit findRequested(bytes);
  // Handling the request may have activated another window, so the box is brought back to the
  // front.
  activateWindow();
  raise();
  // push_find_history takes the current list and the new bytes and returns the new list, which
  // replaces the combo box items.
  const LineList items = push_find_history(history(), bytes);
  find_box_->clear();
  for (const std::string& item : items) find_box_->addItem(from_gbk(item));
  find_box_->setEditText(text);
}

void FindDialog::save_history() {
  try {
    save_find_history(history_path(), history());
  } catch (...) {
    // The history is a convenience; a file that cannot be written loses only it.
  }
}

void FindDialog::done(int r) {
  // done runs for the OK result, for the cancel button and for Escape, so the history is written
  // whichever way the box closes.
  save_history();
  QDialog::done(r);
}

}  // namespace lq::gui
