/*
 * Lays out the template operation's panel: one button that brings up the template window, which
 * show_window reuses while one is open.
 */
#include "gui/panels/template_panel.h"

#include <QHBoxLayout>

#include "gui/panels/template_window.h"
#include "gui/widgets/image_buttons.h"

namespace lq::gui {

void TemplatePanel::build_body() {
  QHBoxLayout* row = add_row();
  auto* button =
      new ImageButton(QIcon(), "模板功能/宏替换", "打开模板功能/宏替换窗口", content_area());
  button->setObjectName("SpeedButton2");
  button->setAutoRaise(false);
  connect(button, &QToolButton::clicked, this, &TemplatePanel::open_template_window);
  row->addWidget(button);
}

void TemplatePanel::open_template_window() {
  TemplateWindow::show_window();
}

}  // namespace lq::gui
