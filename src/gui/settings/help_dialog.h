// HelpDialog, "帮助": a read-only text shown modally; Escape closes it.
#pragma once

#include <QDialog>
#include <string>

#include "core/textsvc/message_catalogue.h"

class QPlainTextEdit;

namespace lq::gui {

class HelpDialog : public QDialog {
  Q_OBJECT

 public:
  explicit HelpDialog(const MessageCatalogue& catalogue, QWidget* parent = nullptr);

  QPlainTextEdit* text_view() const { return memo_; }

  // The text as GBK bytes, line breaks as they are.
  void set_text(const std::string& gbk);
  // The file's bytes as GBK text. When it cannot be read, answers false with the reason in
  // *error (Chinese, naming the file); the text shown stays as it was.
  bool load_file(const std::string& path, QString* error);

 private:
  QPlainTextEdit* memo_;
};

}  // namespace lq::gui
