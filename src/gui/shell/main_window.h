// The main window TForm1: tool bar, the processing area PanelCL (scope box beside the
// stack of operation panels), the file list, the editor area with the find results under
// it, and the status bar that shows the progress of a run. The window builds these and
// wires the controllers that run them: FileListController (the file list),
// LayoutController (the operations area and its layouts), FindPanelController (the find
// results) and RunPresenter (runs, their preview, journal and undo).
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/run/run_context.h"
#include "core/textsvc/message_catalogue.h"
#include "gui/shell/main_window_settings.h"

class QAction;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QToolButton;
class QVBoxLayout;

namespace lq::gui {

class ColorEdit;
class ColorUpDown;
class DocumentTabs;
class EditCommands;
class FileListController;
class FindPanelController;
class FindResultsPane;
class HandoffServer;
class ImageButton;
class LayoutController;
class OperationPanel;
class OperationPicker;
class PreviewDialog;
class RunPresenter;
class RunsDialog;
class ScopeBox;
class WindowPlacement;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // startup_paths: what the command line names (startup_paths_from_args), opened as the window is
  // created.
  explicit MainWindow(const std::vector<std::string>& startup_paths = {},
                      QWidget* parent = nullptr);
  ~MainWindow() override;

  // The file list as the next run sees it.
  const std::vector<std::string>& file_list() const;
  const std::string& last_dir() const;
  const RunContext& run_context() const;
  FindResultsPane* find_pane() const;
  ScopeBox* scope_box() const { return scope_box_; }
  DocumentTabs* document_tabs() const { return doc_tabs_; }
  EditCommands* edit_commands() const { return edit_commands_.get(); }
  bool running() const;

  // File list commands.
  void add_files(const QStringList& paths);  // the part of "open files" after the dialog
  void add_directory(const QString& typed, bool recurse);  // the part after the dialog
  void open_in_tab(const std::string& path);

  // Operation panels and layouts (LayoutController).
  LayoutController* layouts() const { return layouts_; }
  void collect_operations();
  OperationPanel* ensure_panel(const std::string& class_name);
  void show_all_panels();
  OperationPicker* operation_picker() const;
  std::vector<OperationPanel*> panels() const;

  // Runs, their preview and undo (RunPresenter).
  RunPresenter* run_presenter() const { return run_presenter_; }
  void preview_run();
  void undo_journal_run(const std::string& id);
  PreviewDialog* preview_dialog() const;
  RunsDialog* runs_dialog() const;
  void max_line_len_tool();

  // The match in its file's tab: selected (len bytes; below 0, the last query's length), the
  // line in the middle of the editor and its start in sight when the match fits beside it.
  void go_to_match(const std::string& path, int line, int column, int len = -1);
  // Recipes (main_window_recipes.cpp): the scope and the enabled panel with their values.
  // Both answer false after showing why they could not.
  bool save_recipe_to(const QString& path);
  bool open_recipe(const QString& path);
  using RecipeDialog = std::function<QString(QWidget* owner, bool save)>;
  void set_recipe_dialog(RecipeDialog dialog) { recipe_dialog_ = std::move(dialog); }
  // Start-up, single-window mode and the hand-off (main_window_startup.cpp).
  void single_window_toggled(bool down);
  void receive_file(const std::string& path);

  // Settings, window geometry, options and help (main_window_settings.cpp); the layouts'
  // commands.
  void load_settings();
  const SysSettings& sys_settings() const;
  WindowPlacement* window_positions() const;
  void free_panels();
  void fill_layout_list();
  void layout_chosen();
  void ask_save_layout();
  void open_options();
  void show_help();
  void show_editor_notes();

 signals:
  // A run has ended (finished, stopped or aborted by an error), before its closing box.
  void runFinished();
  // The preview of a run is on show; a run of the journal was undone.
  void previewShown();
  void runUndone();
  // The progress bar now shows percent.
  void progressShown(int percent);

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  // The controllers but the layouts', and what the window does on their signals.
  void create_controllers();
  void build_menus();
  void build_tool_bar(QWidget* top);
  void build_news(QWidget* top);
  void build_status_bar();
  QWidget* build_processing_area();
  QWidget* build_lower_area();
  void build_work_divider();
  void load_news();
  void install_services();

  // What the length tool does to the active editor.
  void limit_active_editor_lines(int n);

  void toggle_work_area();
  void toggle_status_bar();
  void about_box();

  void build_recipe_actions(QMenu* op);
  // "在这些文件中替换…": the files become the file list and the replace panel comes up.
  void replace_in_files(const std::vector<std::string>& paths);
  void ask_save_recipe();
  void ask_open_recipe();

  // While a run lasts, what it reads stays as it is.
  void set_inputs_enabled(bool on);

  MessageCatalogue catalogue_;

  QWidget* panel_top_ = nullptr;
  QWidget* panel_tool_ = nullptr;
  QWidget* panel_news_ = nullptr;
  QPlainTextEdit* memo_gg_ = nullptr;
  ImageButton* btn_max_len_ = nullptr;
  ColorEdit* max_lines_edit_ = nullptr;
  ColorUpDown* edit_max2_ = nullptr;
  QWidget* panel_cl_ = nullptr;
  QWidget* btn_mini_ = nullptr;
  QSplitter* work_split_ = nullptr;  // PanelCL above, file list and editors below
  ScopeBox* scope_box_ = nullptr;
  QWidget* editor_area_ = nullptr;
  DocumentTabs* doc_tabs_ = nullptr;
  QAction* act_status_ = nullptr;
  QList<QAction*> panel_actions_;
  RecipeDialog recipe_dialog_;
  FileListController* files_ = nullptr;
  FindPanelController* find_ = nullptr;
  LayoutController* layouts_ = nullptr;
  RunPresenter* run_presenter_ = nullptr;

  // Settings, geometry and layouts: building, showing and closing.
  void build_settings_ui();
  void save_position_on_destroy();
  std::unique_ptr<MainWindowSettings> settings_;

  // The editing commands; declared last so they go first, while the catalogue still exists.
  void install_edit_commands();
  std::unique_ptr<EditCommands> edit_commands_;

  void form_create_tail(const std::vector<std::string>& startup_paths);
  void build_startup_controls();
  void form_destroy();
  QToolButton* one_panel_button_ = nullptr;
  HandoffServer* handoff_ = nullptr;
};

}  // namespace lq::gui
