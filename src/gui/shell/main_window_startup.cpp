// The main window's start and end: the services the core's messages use, the announcement
// panel, the rest of its creation step (the files named on the command line, the first
// empty document), single-window mode with the hand-off of later starts, and its
// destruction.
#include <unistd.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QStyle>
#include <QThread>
#include <QToolButton>

#include "core/settings/sys_settings.h"
#include "core/shell/handoff_client.h"
#include "core/shell/single_window.h"
#include "core/textsvc/file_services.h"
#include "core/textsvc/messages.h"
#include "core/textsvc/str_helpers.h"
#include "gui/editor/document_tabs.h"
#include "gui/shell/file_list_controller.h"
#include "gui/shell/handoff_server.h"
#include "gui/shell/main_window.h"
#include "gui/shell/msg_box.h"
#include "gui/shell/text_bridge.h"
#include "gui/widgets/image_buttons.h"

namespace lq::gui {

void MainWindow::install_services() {
  // The core's messages speak Chinese, as the rest of the window does, whatever the locale.
  use_chinese_language();
  // Messages the core raises appear as the window's boxes, on the GUI thread.
  set_msg_box_handler([](std::string_view text, bool ask, std::string_view caption) {
    const QString t = from_gbk(text);
    const QString c = caption.empty() ? QString(kInfoCaption) : from_gbk(caption);
    bool answer = false;
    auto show = [&] { answer = msg_box(t, ask, QApplication::activeWindow(), c); };
    if (QThread::currentThread() == qApp->thread())
      show();
    else
      QMetaObject::invokeMethod(qApp, show, Qt::BlockingQueuedConnection);
    return answer;
  });
}

void MainWindow::load_news() {
  const std::string dir = app_path();
  if (file_exists(dir + "mini")) {
    // A file "mini" asks for the plain window: no announcement, only the tool bar on top.
    panel_news_->hide();
    setWindowTitle(QApplication::applicationName());
    return;
  }
  memo_gg_->setPlainText("欢迎大家使用Lexoquill! :)");
  LineList lines;
  try {
    load_lines(dir + "qoz_news1.txt", lines);
  } catch (const std::exception&) {
    return;  // no announcement file: the welcome stays
  }
  std::string msg;
  for (const std::string& l : lines) {
    const size_t eq = l.find('=');
    if (eq != std::string::npos && same_text(l.substr(0, eq), "msg1")) {
      msg = l.substr(eq + 1);
      break;
    }
  }
  memo_gg_->setPlainText(from_gbk(msg));
}

void MainWindow::build_startup_controls() {
  // An image button, as the tool bar is full: its hint says what it does.
  one_panel_button_ =
      new ImageButton(style()->standardIcon(QStyle::SP_TitleBarNormalButton), QString(),
                      "从文件管理器右键菜单或命令行打开的文件均显示在此窗口中", panel_tool_);
  one_panel_button_->setObjectName("c_one_form1");
  one_panel_button_->setCheckable(true);
  one_panel_button_->setAccessibleName("单窗口");
  connect(one_panel_button_, &QToolButton::toggled, this, &MainWindow::single_window_toggled);
  panel_tool_->layout()->addWidget(one_panel_button_);
}

void MainWindow::form_create_tail(const std::vector<std::string>& startup_paths) {
  for (const std::string& arg : startup_paths) files_->add_startup_path(arg);
  if (!doc_tabs_->active_page()) doc_tabs_->new_document();
  files_->refresh();
}

void MainWindow::single_window_toggled(bool down) {
  const auto self = static_cast<std::int32_t>(::getpid());
  if (!down) {
    withdraw_single_window(self);
    if (handoff_) handoff_->close();
    return;
  }
  if (!handoff_) {
    handoff_ = new HandoffServer(this);
    connect(handoff_, &HandoffServer::pathReceived, this,
            [this](const QByteArray& path) { receive_file(path.toStdString()); });
  }
  // Announced only once the window really listens: later starts must never hand their
  // files to nobody.
  if (!handoff_->listen(handoff_socket_path(self)) || !announce_single_window(self)) {
    withdraw_single_window(self);
    handoff_->close();
    const QSignalBlocker quiet(one_panel_button_);
    one_panel_button_->setChecked(false);
    msg_box("单窗口模式无法打开：不能建立本机通信。", false, this, kInfoCaption);
  }
}

void MainWindow::receive_file(const std::string& path) {
  files_->receive(path);
  // Brought to the front and flashed, so the user sees where the file went.
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
  QApplication::alert(this, 1000);
}

void MainWindow::form_destroy() {
  if (one_panel_button_ && one_panel_button_->isChecked())
    withdraw_single_window(static_cast<std::int32_t>(::getpid()));
}

}  // namespace lq::gui
