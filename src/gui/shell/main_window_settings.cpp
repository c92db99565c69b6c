// The main window's settings: loading "sys1.ini" into the window, the options command,
// the help commands, and the menu items, tool buttons and geometry keeper they need.
#include "gui/shell/main_window_settings.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QStyle>
#include <algorithm>
#include <exception>

#include "core/settings/shell_menu.h"
#include "core/textsvc/file_services.h"
#include "core/textsvc/install_layout.h"
#include "gui/editor/document_tabs.h"
#include "gui/settings/help_dialog.h"
#include "gui/settings/journal_page.h"
#include "gui/settings/layout_combo_box.h"
#include "gui/settings/options_dialog.h"
#include "gui/settings/settings_bridge.h"
#include "gui/settings/window_placement.h"
#include "gui/shell/layout_controller.h"
#include "gui/shell/main_window.h"
#include "gui/shell/msg_box.h"
#include "gui/shell/scope_box.h"
#include "gui/shell/text_bridge.h"
#include "gui/widgets/image_buttons.h"

namespace lq::gui {

namespace {

constexpr const char* kHelpFileName = "帮助文件.txt";
constexpr const char* kEditorNotesFileName = "编辑器特性.txt";

QAction* add_item(QMenu* menu, QAction* before, const char* name, const QString& text) {
  auto* a = new QAction(text, menu);
  a->setObjectName(name);
  menu->insertAction(before, a);
  return a;
}

}  // namespace

void MainWindow::build_settings_ui() {
  MainWindowSettings& st = *settings_;

  // The geometry keeper sizes the areas beside the splitters (the processing area PanelCL
  // above its divider, the file list) and the scope box, stored under the name older files
  // use for it.
  scope_box_->setProperty("position_name", "Panel23");

  if (QMenu* set = menuBar()->findChild<QMenu*>("N_set1")) {
    QAction* option = add_item(set, nullptr, "N_option1", "设置...(&O)");
    connect(option, &QAction::triggered, this, &MainWindow::open_options);
    QAction* save = add_item(set, nullptr, "N_save_layout1", "保存当前界面...(&S)");
    save->setToolTip("保存当前各窗体位置为新操作界面");
    save->setStatusTip(save->toolTip());
    connect(save, &QAction::triggered, this, &MainWindow::ask_save_layout);
  }
  if (QMenu* help = menuBar()->findChild<QMenu*>("N_help1")) {
    QAction* about = help->findChild<QAction*>("N_about1");
    QAction* user = add_item(help, about, "N_help_user1", "用户帮助&&程序说明(&U)");
    user->setShortcut(QKeySequence::HelpContents);
    connect(user, &QAction::triggered, this, &MainWindow::show_help);
    QAction* notes = add_item(help, about, "N_editor_notes1", "编辑器特性(&E)");
    connect(notes, &QAction::triggered, this, &MainWindow::show_editor_notes);
    if (about) help->insertSeparator(about);
  }

  // The layout box and its step button, then the help button, at the end of the tool bar.
  auto* row = static_cast<QHBoxLayout*>(panel_tool_->layout());
  const int at = row->count() - 1;  // before the closing stretch
  LayoutComboBox* layout_box = layouts_->make_layout_box(panel_tool_);
  ImageButton* next = layouts_->make_next_button(panel_tool_);
  auto* help = new ImageButton(style()->standardIcon(QStyle::SP_MessageBoxQuestion), QString(),
                               "用户帮助/程序说明", panel_tool_);
  help->setObjectName("SpeedButton_help1");
  connect(help, &QToolButton::clicked, this, &MainWindow::show_help);
  row->insertSpacing(at, 10);
  row->insertWidget(at + 1, layout_box);
  row->insertWidget(at + 2, next);
  row->insertSpacing(at + 3, 10);
  row->insertWidget(at + 4, help);

  // The window is built: it takes the place and size it had when it was last closed.
  st.window_positions = new WindowPlacement(this, "TForm1");
  layouts_->set_window_positions(st.window_positions);
  connect(st.window_positions, &WindowPlacement::firstShown, layouts_,
          &LayoutController::restore_last_layout);
  st.window_positions->window_built();
}

const SysSettings& MainWindow::sys_settings() const {
  return settings_->sys;
}

WindowPlacement* MainWindow::window_positions() const {
  return settings_->window_positions;
}

void MainWindow::load_settings() {
  install_cjk_font_fallbacks();
  MainWindowSettings& st = *settings_;
  st.sys = read_sys_settings(st.sys_ini);
  update_shell_menu(st.sys.shell_menu);
  doc_tabs_->set_editor_font(font_from_spec(st.sys.edit_font, 11));
  const QFont panel_font = font_from_spec(st.sys.form_font, 9);
  layouts_->set_panel_font(panel_font);
  setFont(panel_font);
  QApplication::setFont(panel_font, "QMenu");
  doc_tabs_->set_alternation(st.sys.alternation_paint,
                             color_from_stored(st.sys.alternation_paint_color));
  doc_tabs_->set_undo_limits({size_t(st.sys.undo_steps), size_t(st.sys.undo_mb) << 20});
  // Later reads see what other windows or runs wrote meanwhile.
  st.sys_ini.reload();
}

void MainWindow::open_options() {
  MainWindowSettings& st = *settings_;
  if (!st.options_dialog) {
    st.options_dialog = new OptionsDialog(catalogue_, st.sys.edit_font, st.sys.form_font, this);
    // Chosen fonts apply at once to what is created from now on, even if the dialog is
    // then cancelled; only OK stores them.
    connect(st.options_dialog, &OptionsDialog::editFontChosen, this, [this](const FontSpec& f) {
      settings_->sys.edit_font = f;
      doc_tabs_->set_editor_font(font_from_spec(f, 11));
    });
    connect(st.options_dialog, &OptionsDialog::formFontChosen, this, [this](const FontSpec& f) {
      settings_->sys.form_font = f;
      layouts_->set_panel_font(font_from_spec(f, 9));
    });
  }
  OptionsDialog* d = st.options_dialog;
  IniFile& ini = st.sys_ini;
  using namespace sys_keys;
  d->case_box()->setChecked(st.sys.case_sensitive);
  d->encoding_box()->setCurrentIndex(static_cast<int>(st.sys.encoding));
  d->eol_box()->setCurrentIndex(static_cast<int>(st.sys.eol));
  d->binary_box()->setChecked(st.sys.binary);
  // A count written by hand above the box's range is shown as it is, not cut down on OK.
  d->jobs_box()->setMaximum(std::max(d->jobs_box()->maximum(), st.sys.jobs));
  d->jobs_box()->setValue(st.sys.jobs);
  d->rm_box()->setChecked(ini.read_bool(kOps, kShellMenu, true));
  d->alternation_box()->setChecked(ini.read_bool(kEdit, kAlternationPaint, true));
  d->set_color(ini.read_integer(kEdit, kAlternationPaintColor, kButtonFaceColor));
  d->journal_page()->show_limits(read_sys_settings(ini));
  if (d->exec() != QDialog::Accepted) return;

  try {
    ini.reload();
    ini.write_bool(kOps, kCaseSensitive, d->case_box()->isChecked());
    ini.write_bool(kEdit, kAlternationPaint, d->alternation_box()->isChecked());
    ini.write_integer(kEdit, kAlternationPaintColor, d->color());
    save_ext_file(ext_file_path(), d->ext_lines());
    ini.write_bool(kOps, kShellMenu, d->rm_box()->isChecked());
    d->journal_page()->store(ini);
    for (const auto& [section, font] :
         {std::pair{kEdit, st.sys.edit_font}, std::pair{kForm, st.sys.form_font}}) {
      ini.write_string(section, kFontName, font.name);
      ini.write_integer(section, kFontSize, font.size);
      ini.write_integer(section, kFontCharset, font.charset & 0xFF);
    }
    // The combo boxes list the choices in the order of their enums.
    ini.write_string(
        kFile, kEncoding,
        encoding_choice_name(static_cast<EncodingChoice>(d->encoding_box()->currentIndex())));
    ini.write_string(kFile, kEol,
                     eol_policy_name(static_cast<EolPolicy>(d->eol_box()->currentIndex())));
    ini.write_bool(kFile, kBinary, d->binary_box()->isChecked());
    // Written only when changed, so a settings file without the key keeps following the
    // number of cores of whatever machine it is used on.
    if (d->jobs_box()->value() != st.sys.jobs)
      ini.write_integer(kFile, kJobs, d->jobs_box()->value());
  } catch (const std::exception& e) {
    msg_box(shown_to_q(e.what()), false, this, QApplication::applicationName());
  }
  load_settings();
}

void MainWindow::show_help() {
  MainWindowSettings& st = *settings_;
  if (!st.help_dialog) st.help_dialog = new HelpDialog(catalogue_, this);
  const QString key = help_keyword(QApplication::focusWidget());
  RecordTable& store = st.help_texts;
  if (!key.isEmpty() && store.locate("help_key1", to_gbk(key))) {
    st.help_dialog->set_text(store.get_value("help_data1"));
  } else if (QString error; !st.help_dialog->load_file(shipped_file_path(kHelpFileName), &error)) {
    msg_box(error, false, this, QApplication::applicationName());
    return;
  }
  st.help_dialog->exec();
}

void MainWindow::show_editor_notes() {
  MainWindowSettings& st = *settings_;
  if (!st.help_dialog) st.help_dialog = new HelpDialog(catalogue_, this);
  if (QString error; !st.help_dialog->load_file(shipped_file_path(kEditorNotesFileName), &error)) {
    msg_box(error, false, this, QApplication::applicationName());
    return;
  }
  st.help_dialog->exec();
}

void MainWindow::save_position_on_destroy() {
  if (settings_ && settings_->window_positions) settings_->window_positions->window_destroying();
}

}  // namespace lq::gui
