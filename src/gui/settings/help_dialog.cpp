#include "gui/settings/help_dialog.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <cerrno>
#include <cstring>
#include <optional>

#include "core/textsvc/file_services.h"
#include "gui/shell/form_texts.h"
#include "gui/shell/text_bridge.h"

namespace lq::gui {

HelpDialog::HelpDialog(const MessageCatalogue& catalogue, QWidget* parent) : QDialog(parent) {
  setObjectName("Tform_help");
  setWindowTitle("帮助");
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName("Memo1");
  memo_->setAccessibleName("帮助");
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Read-only text still takes the caret, so the keyboard can scroll and select.
  memo_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  col->addWidget(memo_);
  resize(512, 375);
  FormTexts texts(this);
  catalogue_text::apply_form(texts, catalogue);
}

void HelpDialog::set_text(const std::string& gbk) {
  memo_->setPlainText(from_gbk(gbk));
}

namespace {

// Why a file could not be read, in the interface's words.
QString read_failure(int error) {
  switch (error) {
    case ENOENT:
      return "文件不存在";
    case EACCES:
    case EPERM:
      return "没有读取它的权限";
    case EISDIR:
      return "这是一个目录";
    default:
      return QString::fromLocal8Bit(std::strerror(error));
  }
}

}  // namespace

bool HelpDialog::load_file(const std::string& path, QString* error) {
  int why = 0;
  std::optional<std::string> bytes = read_file_bytes(path, &why);
  if (!bytes) {
    if (error)
      *error = QString("无法打开帮助文件“%1”：%2。\n帮助文件随程序一起安装，程序的安装可能不完整。")
                   .arg(path_to_q(path), read_failure(why));
    return false;
  }
  // Lines as the file has them, CR LF or LF, without the last line's end.
  std::erase(*bytes, '\r');
  if (bytes->ends_with('\n')) bytes->pop_back();
  set_text(*bytes);
  return true;
}

}  // namespace lq::gui
