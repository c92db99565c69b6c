/*
 * Runs the single template window: three editors for parameters, template and output in a
 * splitter. show_window builds the window on demand and tracks it with a QPointer. Because the
 * window deletes itself on close, the pointer turns null and the next call builds a fresh one.
 * expand passes the whole text of the first two editors to expand_template_text and replaces the
 * output editor's text with the result. The example buttons fill only the first two editors.
 */
#include "gui/panels/template_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QVBoxLayout>

#include "core/operations/template_expand.h"
#include "gui/editor/editor_view.h"
#include "gui/settings/window_placement.h"
#include "gui/widgets/image_buttons.h"
#include "gui/widgets/label_splitter.h"

namespace lq::gui {
namespace {

// Null before the first show and again after the window is closed and deleted.
QPointer<TemplateWindow>& the_window() {
  static QPointer<TemplateWindow> w;
  return w;
}

EditorView* make_memo(const char* name, const QString& accessible, QWidget* parent) {
  auto* m = new EditorView(parent);
  m->setObjectName(name);
  m->setAccessibleName(accessible);
  m->set_scroll_bars(true, true);
  return m;
}

}  // namespace

TemplateWindow::TemplateWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("form_mod_out");
  setWindowTitle("模板功能/宏替换");
  setAttribute(Qt::WA_DeleteOnClose);
  // A tool window left open must not keep the program running once the main window closes.
  setAttribute(Qt::WA_QuitOnClose, false);
  resize(550, 421);

  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  auto* bar = new QWidget(this);
  bar->setObjectName("Panel1");
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(4, 3, 4, 3);
  row->setSpacing(4);
  auto* run = new ImageButton(style()->standardIcon(QStyle::SP_MediaPlay), QString(),
                              "开始执行宏替换功能", bar);
  run->setObjectName("SpeedButton1");
  connect(run, &QToolButton::clicked, this, &TemplateWindow::expand);
  auto* example_one = new ImageButton(QIcon(), "例子1", "载入例子1", bar);
  example_one->setObjectName("SpeedButton2");
  connect(example_one, &QToolButton::clicked, this, &TemplateWindow::load_example_one);
  auto* ex2 = new ImageButton(QIcon(), "例子2", "载入例子2", bar);
  ex2->setObjectName("SpeedButton3");
  connect(ex2, &QToolButton::clicked, this, &TemplateWindow::load_example_two);
  auto* params = new QLabel("参数:", bar);
  params->setObjectName("Label1");
  row->addWidget(run);
  row->addWidget(example_one);
  row->addWidget(ex2);
  row->addSpacing(12);
  row->addWidget(params);
  row->addStretch(1);
  col->addWidget(bar);

  // The bar's "参数:" label names the first pane; the splitter labels the other two.
  auto* split = new LabelSplitter({"模板:", "输出:"}, this);
  split->setObjectName("Splitter1");
  params_editor_ = make_memo("memo1", "参数", split);
  template_editor_ = make_memo("memo2", "模板", split);
  expansion_editor_ = make_memo("memo3", "输出", split);
  params->setBuddy(params_editor_);
  split->addWidget(params_editor_);
  split->addWidget(template_editor_);
  split->addWidget(expansion_editor_);
  // Starting heights in pane order: parameters, template, output.
  split->setSizes({110, 110, 150});
  col->addWidget(split, 1);
  // The window comes back where it was last closed.
  (new WindowPlacement(this, "Tform_mod_out"))->window_built();
}

TemplateWindow::~TemplateWindow() = default;

TemplateWindow* TemplateWindow::show_window() {
  // A window is created only when none exists, so repeated clicks raise the same one.
  if (!the_window()) the_window() = new TemplateWindow;
  TemplateWindow* w = the_window();
  // show() alone would not bring back a minimized window, so it is restored with showNormal.
  if (w->isMinimized())
    w->showNormal();
  else
    w->show();
  w->raise();
  w->activateWindow();
  // Each call puts the cursor in the parameters editor, ready for typing.
  w->params_editor_->setFocus();
  return w;
}

TemplateWindow* TemplateWindow::instance() {
  // Null while no window is open.
  return the_window().data();
}

void TemplateWindow::expand() {
  // The whole text of both editors is read, and the output replaces all earlier output.
  const std::string out = expand_template_text(params_editor_->model().document().get_all_text(),
                                               template_editor_->model().document().get_all_text());
  expansion_editor_->model().document().set_all_text(out);
  // After the text is replaced, the view is repainted and its scroll bars refreshed here.
  expansion_editor_->update();
  expansion_editor_->refresh_scrollbars();
}

void TemplateWindow::load_example(int n) {
  // n is 1 or 2 from the buttons; the output editor keeps whatever it showed.
  const TemplateExample ex = template_example(n);
  params_editor_->model().document().set_all_text(ex.params);
  template_editor_->model().document().set_all_text(ex.tmpl);
  for (EditorView* m : {params_editor_, template_editor_}) {
    m->update();
    m->refresh_scrollbars();
  }
}

void TemplateWindow::load_example_one() {
  load_example(1);
}

void TemplateWindow::load_example_two() {
  load_example(2);
}

}  // namespace lq::gui
