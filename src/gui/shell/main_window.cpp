/*
 * Builds the main window from its parts and wires them together. The file list, find panel, run
 * presenter and layout controller each make their own widgets, which the window places in a top
 * bar, a processing area and a lower area with a draggable divider between them. The constructor's
 * order matters: settings exist before the controllers that read them, the controllers before the
 * menus and tool bar they fill, and the run presenter is attached only once tabs, lists and panels
 * are built. runningChanged switches the inputs off for the length of a run. The later public
 * methods forward to the controller that owns each part.
 */
#include "gui/shell/main_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/editor/close_tabs.h"
#include "gui/editor/document_tabs.h"
#include "gui/editor/edit_commands.h"
#include "gui/shell/about_box.h"
#include "gui/shell/file_list_controller.h"
#include "gui/shell/find_panel_controller.h"
#include "gui/shell/go_to_match.h"
#include "gui/shell/layout_controller.h"
#include "gui/shell/main_window_settings.h"
#include "gui/shell/menu_items.h"
#include "gui/shell/run_presenter.h"
#include "gui/shell/scope_box.h"
#include "gui/shell/tags.h"
#include "gui/widgets/color_widgets.h"
#include "gui/widgets/image_buttons.h"

namespace lq::gui {

MainWindow::MainWindow(const std::vector<std::string>& startup_paths, QWidget* parent)
    : QMainWindow(parent) {
  setObjectName("TForm1");
  setWindowTitle("Lexoquill");
  resize(1100, 760);
  install_services();
  // settings_ and its sys_ini must exist before create_controllers and build_processing_area,
  // which read settings_->sys and keep a reference to sys_ini.
  settings_ = std::make_unique<MainWindowSettings>();
  settings_->sys_ini = IniFile(sys_ini_path());
  create_controllers();
  build_menus();

  auto* central = new QWidget(this);
  central->setObjectName("Panel_main1");
  auto* col = new QVBoxLayout(central);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  panel_top_ = new QWidget(central);
  panel_top_->setObjectName("Panel_top1");
  auto* top = new QVBoxLayout(panel_top_);
  top->setContentsMargins(2, 2, 2, 2);
  top->setSpacing(2);
  // Built first because build_news adds both panel_tool_ and panel_news_ to the top layout.
  build_tool_bar(panel_top_);
  build_news(panel_top_);
  col->addWidget(panel_top_);

  // The processing area and the lower area share the height across a divider the user
  // drags; the geometry keeper remembers the processing area's height.
  work_split_ = new QSplitter(Qt::Vertical, central);
  work_split_->setObjectName("Splitter_work1");
  work_split_->setChildrenCollapsible(false);
  work_split_->setHandleWidth(9);
  work_split_->addWidget(build_processing_area());
  work_split_->addWidget(build_lower_area());
  // Extra height goes to the lower area; the processing area keeps its height until dragged.
  work_split_->setStretchFactor(0, 0);
  work_split_->setStretchFactor(1, 1);
  work_split_->setSizes({240, 520});
  // Needs both widgets added: handle(1) is the handle between them.
  build_work_divider();
  col->addWidget(work_split_, 1);
  setCentralWidget(central);
  // Comes after both areas exist, since it takes the tabs, file list, layouts, scope box and find
  // controller.
  run_presenter_->attach({doc_tabs_, files_, layouts_, scope_box_, find_});
  build_status_bar();
  install_edit_commands();
  build_startup_controls();
  load_news();
  // Geometry, settings and the operation panels of the last run.
  build_settings_ui();
  load_settings();
  // Runs after load_settings; the blank name reads the panel list from sys1.ini.
  layouts_->load_panel_list("");
  // The files named on the command line, the first empty document, the lists.
  form_create_tail(startup_paths);
  // Filled last, from the layout files on disk.
  layouts_->fill_layout_list();
}

void MainWindow::create_controllers() {
  run_presenter_ = new RunPresenter(this, catalogue_, settings_->sys);
  connect(run_presenter_, &RunPresenter::runningChanged, this,
          [this](bool on) { set_inputs_enabled(!on); });
  connect(run_presenter_, &RunPresenter::runFinished, this, &MainWindow::runFinished);
  connect(run_presenter_, &RunPresenter::previewShown, this, &MainWindow::previewShown);
  connect(run_presenter_, &RunPresenter::runUndone, this, &MainWindow::runUndone);
  connect(run_presenter_, &RunPresenter::progressShown, this, &MainWindow::progressShown);
  files_ = new FileListController(this, [this] { return running(); });
  connect(files_, &FileListController::openRequested, this, &MainWindow::open_in_tab);
  find_ = new FindPanelController(this);
  connect(find_, &FindPanelController::openMatch, this,
          [this](const std::string& path, int line, int column, int len) {
            // Forwarded to the window's go_to_match, which fills in a missing length.
            go_to_match(path, line, column, len);
          });
  connect(find_, &FindPanelController::replaceInFiles, this, &MainWindow::replace_in_files);
  // The layout controller comes with the scope box it keeps the scroll position of
  // (build_processing_area); the run presenter is attached to the parts once all are built.
}

void MainWindow::build_menus() {
  // Alt+letter reaches every menu from the keyboard.
  const char* titles[][3] = {{"文件", "F", "N_file1"},     {"编辑", "E", "N_edit1"},
                             {"查看", "V", "N_view1"},     {"操作", "O", "N_op1"},
                             {"特殊工具", "T", "N_tool1"}, {"高级设置", "S", "N_set1"},
                             {"书签", "B", "N_mark1"},     {"帮助", "H", "N_help1"}};
  const int menu_ids[] = {11, 12, 13, 14, 15, 16, 17, 18};
  QList<QMenu*> menus;
  for (int i = 0; i < 8; ++i) {
    QMenu* m = menuBar()->addMenu(QString::fromUtf8(titles[i][0]) + "(&" + titles[i][1] + ")");
    m->setObjectName(titles[i][2]);
    // Menu 15 (特殊工具) has no catalogue block.
    if (menu_ids[i] != 15) set_tag(m->menuAction(), menu_ids[i] * 1000000 + 1);
    menus << m;
  }
  QMenu* file = menus[0];
  files_->fill_file_menu(file);
  file->addSeparator();
  QAction* quit = named_item(file, "N46", "退出(&X)");
  connect(quit, &QAction::triggered, this, &QWidget::close);

  QMenu* view = menus[2];
  act_status_ = named_item(view, "N_showsta1", "状态栏(&S)");
  act_status_->setCheckable(true);
  act_status_->setChecked(true);
  connect(act_status_, &QAction::triggered, this, &MainWindow::toggle_status_bar);

  QMenu* op = menus[3];
  run_presenter_->fill_run_menu(op);
  op->addSeparator();
  QAction* all = named_item(op, "N53", "显示所有控件(&A)");
  connect(all, &QAction::triggered, this, &MainWindow::show_all_panels);
  // Kept in panel_actions_ so set_inputs_enabled can switch it off while a run lasts.
  panel_actions_ << all;

  find_->add_view_items(view);
  build_recipe_actions(op);

  QMenu* help = menus[7];
  QAction* about = named_item(help, "N_about1", "关于(&A)...");
  connect(about, &QAction::triggered, this, &MainWindow::about_box);
}

void MainWindow::build_tool_bar(QWidget* top) {
  panel_tool_ = new QWidget(top);
  panel_tool_->setObjectName("Panel_tool1");
  auto* row = new QHBoxLayout(panel_tool_);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(2);
  row->addWidget(files_->make_open_button(panel_tool_));
  row->addWidget(files_->make_more_button(panel_tool_));
  row->addSpacing(10);

  row->addWidget(run_presenter_->make_start_button(panel_tool_));
  row->addWidget(run_presenter_->make_preview_button(panel_tool_));
  row->addWidget(run_presenter_->make_stop_button(panel_tool_));

  row->addSpacing(10);

  btn_max_len_ = new ImageButton(QIcon(), "长度", "限制每一行的长度", panel_tool_);
  btn_max_len_->setObjectName("SpeedButton5");
  set_tag(btn_max_len_, 10100004);
  connect(btn_max_len_, &QToolButton::clicked, this, &MainWindow::max_line_len_tool);
  row->addWidget(btn_max_len_);
  max_lines_edit_ = new ColorEdit(panel_tool_);
  max_lines_edit_->setObjectName("Edit_max1");
  max_lines_edit_->setFixedWidth(36);
  max_lines_edit_->setAccessibleName("长度");
  max_lines_edit_->setToolTip("限制每一行的长度");
  row->addWidget(max_lines_edit_);
  edit_max2_ = new ColorUpDown(panel_tool_);
  edit_max2_->setObjectName("Edit_max2");
  edit_max2_->setAccessibleName("长度");
  edit_max2_->setRange(0, 100);
  edit_max2_->setPosition(0);
  edit_max2_->setBuddy(max_lines_edit_);
  row->addWidget(edit_max2_);
  row->addSpacing(10);
  row->addWidget(find_->make_view_button(panel_tool_));
  row->addStretch(1);
}

void MainWindow::build_news(QWidget* top) {
  panel_news_ = new QWidget(top);
  panel_news_->setObjectName("Panel_news1");
  auto* row = new QHBoxLayout(panel_news_);
  row->setContentsMargins(2, 0, 2, 0);
  memo_gg_ = new QPlainTextEdit(panel_news_);
  memo_gg_->setObjectName("Memo_gg1");
  memo_gg_->setReadOnly(true);
  memo_gg_->setAccessibleName("公告");
  memo_gg_->setFixedHeight(34);
  memo_gg_->setFrameShape(QFrame::NoFrame);
  memo_gg_->setStyleSheet("QPlainTextEdit { background: #fffbe6; color: #7a4b00; }");
  // Read-only, but reached with Tab so the announcement can be read from the keyboard.
  memo_gg_->setFocusPolicy(Qt::StrongFocus);
  row->addWidget(memo_gg_);
  top->layout()->addWidget(panel_tool_);
  top->layout()->addWidget(panel_news_);
}

QWidget* MainWindow::build_processing_area() {
  panel_cl_ = new QWidget(this);
  panel_cl_->setObjectName("PanelCL");
  // Collapsed, the area keeps one pixel, as the thin button leaves it.
  panel_cl_->setMinimumHeight(1);
  auto* row = new QHBoxLayout(panel_cl_);
  row->setContentsMargins(2, 0, 2, 0);
  auto* split = new QSplitter(Qt::Horizontal, panel_cl_);
  split->setObjectName("Splitter_cl1");
  // Made before the layout controller, which keeps this box's scroll position.
  scope_box_ = new ScopeBox(split);
  // Parented to the window through its QObject base; running() serves as its busy callback.
  layouts_ = new LayoutController(this, scope_box_, settings_->sys_ini, catalogue_,
                                  [this] { return running(); });
  QWidget* ops = layouts_->build_area(split);

  split->addWidget(scope_box_);
  split->addWidget(ops);
  split->setStretchFactor(0, 0);
  split->setStretchFactor(1, 1);
  split->setSizes({430, 650});
  row->addWidget(split);
  return panel_cl_;
}

void MainWindow::build_work_divider() {
  // The divider's middle holds the thin button that collapses and restores the area
  // above; the rest of it is dragged.
  QSplitterHandle* handle = work_split_->handle(1);
  auto* row = new QHBoxLayout(handle);
  row->setContentsMargins(0, 1, 0, 1);
  auto* mini = new QToolButton(handle);
  mini->setObjectName("btnMini");
  mini->setToolTip("收/放处理面板");
  mini->setAccessibleName("收/放处理面板");
  // 7 pixels high inside the 9-pixel handle, with a 1-pixel margin above and below.
  mini->setFixedSize(64, 7);
  // Takes focus by Tab only, so clicking it leaves the focus where it was.
  mini->setFocusPolicy(Qt::TabFocus);
  mini->setCursor(Qt::PointingHandCursor);
  mini->setStyleSheet(
      "QToolButton { border: none; border-radius: 2px; background: #8fa8c8; } "
      "QToolButton:hover { background: #5f84b4; } QToolButton:focus { background: #2f6fd0; }");
  connect(mini, &QToolButton::clicked, this, &MainWindow::toggle_work_area);
  row->addStretch(1);
  row->addWidget(mini);
  row->addStretch(1);
  // Without auto-fill the palette's Window colour would not be painted on the handle.
  handle->setAutoFillBackground(true);
  QPalette pal = handle->palette();
  pal.setColor(QPalette::Window, QColor("#c9d3e0"));
  handle->setPalette(pal);
  handle->setToolTip("拖动以调整处理面板的高度");
  btn_mini_ = mini;
}

QWidget* MainWindow::build_lower_area() {
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setObjectName("Splitter_lower1");

  QWidget* content_area = files_->build_list(split);

  auto* right = new QWidget(split);
  right->setObjectName("Panel_right1");
  auto* rcol = new QVBoxLayout(right);
  rcol->setContentsMargins(0, 2, 2, 2);
  rcol->setSpacing(0);
  editor_area_ = new QFrame(right);
  editor_area_->setObjectName("Panel_edit1");
  static_cast<QFrame*>(editor_area_)->setFrameShape(QFrame::StyledPanel);
  editor_area_->setAutoFillBackground(true);
  auto pal = editor_area_->palette();
  pal.setColor(QPalette::Window, Qt::white);
  editor_area_->setPalette(pal);
  auto* edit_col = new QVBoxLayout(editor_area_);
  edit_col->setContentsMargins(0, 0, 0, 0);
  doc_tabs_ = new DocumentTabs(editor_area_);
  edit_col->addWidget(doc_tabs_);
  rcol->addWidget(editor_area_, 1);

  find_->build_panel(right, rcol);

  split->addWidget(content_area);
  split->addWidget(right);
  split->setStretchFactor(0, 0);
  split->setStretchFactor(1, 1);
  split->setSizes({300, 800});
  return split;
}

void MainWindow::build_status_bar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName("Panel_sat1");
  run_presenter_->build_status(bar);
}

MainWindow::~MainWindow() {
  save_position_on_destroy();
  form_destroy();
}

// A close passes three checks in turn: the run presenter may hold it off, and the user may keep
// the tabs. Only then are the operations cleared and the layout kept in sys1.ini before Qt closes
// the window.
void MainWindow::closeEvent(QCloseEvent* e) {
  if (run_presenter_->close_after_run()) {
    e->ignore();
    return;
  }
  if (!tabs_before_close(*doc_tabs_, doc_tabs_->pages(), this)) {
    run_presenter_->keep_open();  // the user chose to stay
    e->ignore();
    return;
  }
  layouts_->clear_operations();
  // keep_last_layout swallows a write failure, so closing goes on regardless.
  layouts_->keep_last_layout();
  QMainWindow::closeEvent(e);
}

void MainWindow::set_inputs_enabled(bool on) {
  scope_box_->setEnabled(on);
  layouts_->set_enabled(on);
  files_->set_enabled(on);
  for (QAction* a : panel_actions_) a->setEnabled(on);
}

// Collapses the processing area to 1 pixel, its minimum height, or restores it to 300 when
// collapsed; the lower area takes the rest, never below 0. From {240, 520} it goes to {1, 759},
// then to {300, 460}.
void MainWindow::toggle_work_area() {
  const QList<int> sizes = work_split_->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  const int h = sizes.value(0) == 1 ? 300 : 1;
  work_split_->setSizes({h, std::max(0, total - h)});
}

void MainWindow::toggle_status_bar() {
  statusBar()->setVisible(act_status_->isChecked());
}

void MainWindow::about_box() {
  AboutBox box(this);
  box.exec();
}

// These forward to the controller that owns each part.
void MainWindow::open_in_tab(const std::string& path) {
  doc_tabs_->open_in_tab(path);
}

const std::vector<std::string>& MainWindow::file_list() const {
  return files_->files();
}

const std::string& MainWindow::last_dir() const {
  return files_->last_dir();
}

void MainWindow::add_files(const QStringList& paths) {
  files_->add_files(paths);
}

void MainWindow::add_directory(const QString& typed, bool recurse) {
  files_->add_directory(typed, recurse);
}

bool MainWindow::running() const {
  return run_presenter_->running();
}

const RunContext& MainWindow::run_context() const {
  return run_presenter_->run_context();
}

void MainWindow::preview_run() {
  run_presenter_->preview();
}

void MainWindow::undo_journal_run(const std::string& id) {
  run_presenter_->undo_journal_run(id);
}

PreviewDialog* MainWindow::preview_dialog() const {
  return run_presenter_->preview_dialog();
}

RunsDialog* MainWindow::runs_dialog() const {
  return run_presenter_->runs_dialog();
}

FindResultsPane* MainWindow::find_pane() const {
  return find_->pane();
}

// A negative len takes the last run's query length, clamped at 0. With len -1 and a query of 5, 5
// bytes are selected; a len of 0 stays 0.
void MainWindow::go_to_match(const std::string& path, int line, int column, int len) {
  // Without a length, as long as the last run's query.
  gui::go_to_match(*doc_tabs_, path, line, column,
                   len < 0 ? std::max(0, run_context().find_query_len) : len);
}

// Ignored while running or with no paths. Otherwise the find query is read, the file list is
// replaced by paths, and the replace panel comes up with that query.
void MainWindow::replace_in_files(const std::vector<std::string>& paths) {
  if (running() || paths.empty()) return;
  const std::optional<QString> query = layouts_->enabled_find_query();
  files_->set_files(paths);
  layouts_->bring_up_replace(query);
}

void MainWindow::collect_operations() {
  layouts_->collect_operations();
}

OperationPanel* MainWindow::ensure_panel(const std::string& class_name) {
  return layouts_->ensure_panel(class_name);
}

void MainWindow::show_all_panels() {
  layouts_->show_all_panels();
}

OperationPicker* MainWindow::operation_picker() const {
  return layouts_->operation_picker();
}

std::vector<OperationPanel*> MainWindow::panels() const {
  return layouts_->panels();
}

void MainWindow::free_panels() {
  layouts_->free_panels();
}

void MainWindow::fill_layout_list() {
  layouts_->fill_layout_list();
}

void MainWindow::layout_chosen() {
  layouts_->layout_chosen();
}

void MainWindow::ask_save_layout() {
  layouts_->ask_save_layout();
}

}  // namespace lq::gui
