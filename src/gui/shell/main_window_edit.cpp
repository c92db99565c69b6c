// The editor's side of the main window: the document and editing commands in the menus,
// the tool bar and the status bar, and what a run and the line-length tool do to the active
// editor.
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <algorithm>

#include "core/editor/editor_model.h"
#include "core/textsvc/line_text.h"
#include "core/textsvc/str_helpers.h"
#include "gui/editor/char_code_display.h"
#include "gui/editor/document_commands.h"
#include "gui/editor/document_tabs.h"
#include "gui/editor/edit_commands.h"
#include "gui/editor/editor_view.h"
#include "gui/shell/file_list_controller.h"
#include "gui/shell/main_window.h"
#include "gui/shell/msg_box.h"
#include "gui/widgets/color_widgets.h"

namespace lq::gui {

void MainWindow::install_edit_commands() {
  edit_commands_ = std::make_unique<EditCommands>(this, doc_tabs_, catalogue_);
  EditCommands& c = *edit_commands_;
  if (auto* m = findChild<QMenu*>("N_file1"))
    add_document_file_items(m, findChild<QAction*>("N46"), doc_tabs_);
  if (auto* m = findChild<QMenu*>("N_view1")) add_document_view_items(m, doc_tabs_);
  if (auto* bar = findChild<QWidget*>("Panel_tool1"))
    add_save_button(bar, findChild<QWidget*>("SpeedButton5"), doc_tabs_);
  if (auto* m = findChild<QMenu*>("N_edit1")) c.fill_edit_menu(m);
  // 文件 offers saving too: the same commands as 编辑's "保存" and the save button's
  // "全部保存".
  if (auto* m = findChild<QMenu*>("N_file1"))
    for (const char* name : {"N_save1", "N_saveall1"})
      if (auto* a = findChild<QAction*>(name)) m->insertAction(findChild<QAction*>("N_close1"), a);
  if (auto* m = findChild<QMenu*>("N_op1")) {
    m->addSeparator();
    c.fill_action_menu(m);
  }
  if (auto* m = findChild<QMenu*>("N_mark1")) c.fill_bookmark_menu(m);
  if (auto* m = findChild<QMenu*>("N_tool1")) c.fill_tool_menu(m);
  statusBar()->addPermanentWidget(c.format_display());
  statusBar()->addPermanentWidget(c.code_display());
  c.set_add_to_file_list([this](const std::string& path) { files_->add_if_absent(path); });
}

void MainWindow::max_line_len_tool() {
  if (!doc_tabs_->active_editor()) return;
  if (edit_max2_->position() < 1) {
    msg_box("长度限制不能为 0 !", false, nullptr, kInfoCaption);
    return;
  }
  limit_active_editor_lines(edit_max2_->position());
}

void MainWindow::limit_active_editor_lines(int n) {
  EditorView* ed = doc_tabs_->active_editor();
  if (!ed) return;
  EditorModel& m = ed->model();
  LineList lines;
  set_lines_text(lines, m.document().get_all_text());
  split_lines_by_len(lines, lines, n, true, m.document().page());
  m.document().set_all_text(lines_text(lines));
  m.document().clear_history();
  // The text differs from the file now, so the tab shows it as changed.
  m.notify_change();
  ed->refresh_scrollbars();
  ed->update();
}

}  // namespace lq::gui
