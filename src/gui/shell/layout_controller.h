// The operations area of the main window and its layouts. The area (pnlControls) holds one
// widget per panel of the PanelStack, in the same order, so the chain a run applies is the
// order the user sees; "＋ 添加操作…" opens the picker. A layout is which panels are shown,
// in which order, and how far the scope list is scrolled: kept in "sys1.ini" between
// runs and in named ".dsk" files, chosen in the layout box (ComboBox_view1) or stepped
// through with the button beside it, next to the ready layouts that come with the program.
#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/operations/operation_chain.h"
#include "core/operations/panel_stack.h"

class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace lq {
class IniFile;
class MessageCatalogue;
struct ReadyLayout;
}  // namespace lq

namespace lq::gui {

class ImageButton;
class LayoutComboBox;
class OperationPanel;
class OperationPicker;
class ScopeBox;
class WindowPlacement;

class LayoutController : public QObject {
  Q_OBJECT

 public:
  // sys_ini: the open "sys1.ini", which the layout of the last run is kept in. busy: true
  // while a run lasts, which owns the panels until it ends.
  LayoutController(QWidget* window, ScopeBox* scope, IniFile& sys_ini, MessageCatalogue& catalogue,
                   std::function<bool()> busy);

  // The operations side of the processing area: the add button over pnlControls.
  QWidget* build_area(QWidget* parent);
  // The tool bar's layout box and its step button (SpeedButton10).
  LayoutComboBox* make_layout_box(QWidget* parent);
  ImageButton* make_next_button(QWidget* parent);
  // Where named layouts keep the window's geometry beside the panels.
  void set_window_positions(WindowPlacement* positions) { positions_ = positions; }
  // The font of panels created from now on.
  void set_panel_font(const QFont& font) { panel_font_ = font; }
  // Off while a run lasts.
  void set_enabled(bool on);

  // Panels.
  std::vector<OperationPanel*> panels() const;
  const PanelStack& panel_stack() const { return panel_stack_; }
  void collect_operations();
  void clear_operations() { operation_chain_.clear(); }
  OperationPanel* ensure_panel(const std::string& class_name);
  void show_all_panels();
  // "添加操作": the panel of that catalogue number (its choice ticked where a panel holds
  // two numbers), enabled, scrolled into view and focused; nullptr while a run lasts.
  OperationPanel* add_operation(int number);
  void show_operation_picker();
  OperationPicker* operation_picker() const { return picker_; }
  // The find panel's query as typed when a find is enabled; nothing otherwise.
  std::optional<QString> enabled_find_query() const;
  // The replace panel, enabled, its search text query unless one is typed there already.
  void bring_up_replace(const std::optional<QString>& query);

  // Layouts; a blank file name means "sys1.ini".
  void save_layout(const std::string& file_name);
  void apply_layout(const std::string& file_name);
  void free_panels();
  void load_panel_list(const std::string& file_name);
  void fill_layout_list();
  void layout_chosen();
  void next_layout();
  void ask_save_layout();
  // A layout that comes with the program: its panels in place of the shown ones, the
  // first one enabled.
  void apply_ready_layout(const ReadyLayout& layout);
  // The layout of the last run: shown as the window first shows, kept as it closes.
  void restore_last_layout();
  void keep_last_layout();

 private:
  void panel_enable_toggled(OperationPanel* panel, bool checked);
  void enable_panel(OperationPanel* panel);
  void close_panel(OperationPanel* panel);
  // The empty operations area says how to fill it.
  void update_no_panels_hint();

  QWidget* window_;
  ScopeBox* scope_;
  IniFile& sys_ini_;
  MessageCatalogue& catalogue_;
  std::function<bool()> busy_;
  OperationChain operation_chain_;
  PanelStack panel_stack_;
  QFont panel_font_;
  WindowPlacement* positions_ = nullptr;
  QToolButton* add_button_ = nullptr;
  OperationPicker* picker_ = nullptr;
  QScrollArea* area_ = nullptr;
  QWidget* body_ = nullptr;
  QVBoxLayout* body_layout_ = nullptr;
  QWidget* no_panels_hint_ = nullptr;
  LayoutComboBox* layout_box_ = nullptr;
};

}  // namespace lq::gui
