/*
 * Builds the operations area and the layout controls of the tool bar, and moves layouts between
 * the shown panels and settings files. Saving a layout writes the visible panels' class names and
 * the scope list's scroll position, either into sys_ini_ (blank file name) or into a named file.
 * Applying a layout restores that scroll position, frees the shown panels and creates one panel
 * for each listed name. The layout box is refilled each time its popup opens, and a user's file
 * wins over a ready layout of the same name. apply_layout, free_panels, load_panel_list and
 * apply_ready_layout return at once while busy_ answers true.
 */
#include "gui/shell/layout_controller.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "core/operations/catalogue.h"
#include "core/settings/ini_file.h"
#include "core/settings/layout_store.h"
#include "core/textsvc/file_services.h"
#include "core/textsvc/message_catalogue.h"
#include "core/textsvc/str_helpers.h"
#include "gui/panels/operation_panel.h"
#include "gui/settings/layout_combo_box.h"
#include "gui/settings/layout_manager_dialog.h"
#include "gui/settings/window_placement.h"
#include "gui/shell/msg_box.h"
#include "gui/shell/scope_box.h"
#include "gui/shell/text_bridge.h"
#include "gui/widgets/image_buttons.h"

namespace lq::gui {

namespace {

// A damaged list could name thousands of unknown classes; a few boxes tell the user as
// much as all of them would.
constexpr int kMaxUnknownPanelBoxes = 5;

}  // namespace

LayoutController::LayoutController(QWidget* window, ScopeBox* scope, IniFile& sys_ini,
                                   MessageCatalogue& catalogue, std::function<bool()> busy)
    : QObject(window),
      window_(window),
      scope_(scope),
      sys_ini_(sys_ini),
      catalogue_(catalogue),
      busy_(std::move(busy)) {}

// The hint goes in before the trailing stretch, and ensure_panel inserts each panel just before
// that stretch. So panels follow the hint in the order they are created, and the hint is visible
// only while no panel exists.
QWidget* LayoutController::build_area(QWidget* parent) {
  auto* ops = new QWidget(parent);
  ops->setObjectName("Panel_ops1");
  auto* ops_col = new QVBoxLayout(ops);
  ops_col->setContentsMargins(0, 0, 0, 0);
  ops_col->setSpacing(2);
  auto* head = new QHBoxLayout;
  head->setContentsMargins(2, 2, 2, 0);
  add_button_ = new QToolButton(ops);
  add_button_->setObjectName("btnAddOperation");
  add_button_->setText("＋ 添加操作…");
  add_button_->setAccessibleName("添加操作");
  add_button_->setToolTip("按名称、编号或拼音首字母找一个操作，加到下面");
  add_button_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  connect(add_button_, &QToolButton::clicked, this, &LayoutController::show_operation_picker);
  head->addWidget(add_button_);
  head->addStretch(1);
  ops_col->addLayout(head);

  area_ = new QScrollArea(ops);
  area_->setObjectName("pnlControls");
  area_->setAccessibleName("操作");
  area_->setWidgetResizable(true);
  body_ = new QWidget;
  body_->setObjectName("pnlControls_body");
  body_layout_ = new QVBoxLayout(body_);
  body_layout_->setContentsMargins(2, 2, 2, 2);
  body_layout_->setSpacing(3);
  auto* hint = new QLabel(
      "还没有操作。点上面的“添加操作…”，按名称、编号或拼音首字母找一个；\n"
      "或在工具栏的“操作界面方案”中选一组，例如“常用”。",
      body_);
  hint->setObjectName("Label_no_ops1");
  hint->setWordWrap(true);
  hint->setAlignment(Qt::AlignCenter);
  hint->setContentsMargins(12, 24, 12, 24);
  hint->setStyleSheet("color: #5a6472;");
  no_panels_hint_ = hint;
  body_layout_->addWidget(hint);
  body_layout_->addStretch(1);
  area_->setWidget(body_);
  ops_col->addWidget(area_, 1);
  return ops;
}

// The list stays empty until its popup is about to show; fill_layout_list runs then, so layouts
// saved since the last opening appear. activated fires only on a user's pick, not on index changes
// made from code.
LayoutComboBox* LayoutController::make_layout_box(QWidget* parent) {
  layout_box_ = new LayoutComboBox(parent);
  layout_box_->setObjectName("ComboBox_view1");
  layout_box_->setToolTip("切换不同的操作布局");
  layout_box_->setAccessibleName("操作界面方案");
  layout_box_->setPlaceholderText("操作界面方案");
  layout_box_->setMinimumContentsLength(10);
  layout_box_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  connect(layout_box_, &LayoutComboBox::aboutToShowPopup, this,
          &LayoutController::fill_layout_list);
  connect(layout_box_, &QComboBox::activated, this, &LayoutController::layout_chosen);
  return layout_box_;
}

ImageButton* LayoutController::make_next_button(QWidget* parent) {
  auto* next = new ImageButton(window_->style()->standardIcon(QStyle::SP_ArrowRight), QString(),
                               "下一个操作界面方案", parent);
  next->setObjectName("SpeedButton10");
  connect(next, &QToolButton::clicked, this, &LayoutController::next_layout);
  return next;
}

void LayoutController::set_enabled(bool on) {
  body_->setEnabled(on);
}

// Only visible panels are listed, in body order. A blank name writes into sys_ini_ after reloading
// it, so the write starts from the file's present content. Any other name is turned by
// layout_file_path into its own file. A failing write throws to the caller; ask_save_layout and
// keep_last_layout catch it.
void LayoutController::save_layout(const std::string& file_name) {
  IniFile named;
  IniFile* ini = &sys_ini_;
  if (is_blank(file_name)) {
    ini->reload();
  } else {
    named = IniFile(layout_file_path(file_name));
    ini = &named;
  }
  LineList names;
  for (OperationPanel* p : panels())
    if (!p->isHidden()) names.push_back(p->class_name());
  write_layout(*ini, scope_->scroll_box()->verticalScrollBar()->value(), names);
}

void LayoutController::apply_layout(const std::string& file_name) {
  // The panels belong to the run while it lasts.
  if (busy_()) return;
  const IniFile ini(layout_file_path(file_name));
  QScrollBar* bar = scope_->scroll_box()->verticalScrollBar();
  // The present scroll value is the fallback passed to read_scroll_position.
  bar->setValue(read_scroll_position(ini, bar->value()));
  free_panels();
  load_panel_list(file_name);
}

// Each visible panel leaves the stack and body_ at once and is deleted later from the event loop.
// setParent(nullptr) drops it from body_'s children, so panels() stops listing it straight away.
// The chain is then rebuilt from what the stack still holds.
void LayoutController::free_panels() {
  if (busy_()) return;
  for (OperationPanel* p : panels()) {
    if (p->isHidden()) continue;
    panel_stack_.remove(p->operation());
    p->hide();
    p->setParent(nullptr);
    p->deleteLater();
  }
  collect_operations();
  update_no_panels_hint();
}

void LayoutController::load_panel_list(const std::string& file_name) {
  if (busy_()) return;
  int unknown = 0;
  try {
    const IniFile ini(layout_file_path(file_name));
    // A settings file that never held a panel list is a first start: show the common
    // operations rather than an empty area.
    if (is_blank(file_name) && !holds_panel_list(ini)) {
      const ReadyLayout& first = first_start_layout();
      apply_ready_layout(first);
      if (QComboBox* box = layout_box_) {
        const QSignalBlocker quiet(box);
        // The name is added with true as its item data, marking it ready as fill_layout_list does.
        // It is selected with signals blocked, so the choice does not fire again.
        if (box->findText(from_utf8(first.name)) < 0) box->addItem(from_utf8(first.name), true);
        box->setCurrentIndex(box->findText(from_utf8(first.name)));
      }
      return;
    }
    for (const std::string& name : read_panel_list(ini)) {
      // Unknown names are counted. The first kMaxUnknownPanelBoxes of them still reach
      // ensure_panel, which shows a box when the stack cannot create the panel; from the sixth on
      // they are skipped silently. With A, X1…X7, A is created, X1…X5 each reach ensure_panel, and
      // X6 and X7 are dropped.
      if (!PanelClassRegistry::instance().find(name) && ++unknown > kMaxUnknownPanelBoxes) continue;
      ensure_panel(name);
    }
  } catch (const std::exception&) {
    // What could be read is shown.
  }
}

void LayoutController::fill_layout_list() {
  QComboBox* box = layout_box_;
  const QString shown = box->currentText();
  const QSignalBlocker quiet(box);
  box->clear();
  // The user's layouts, then, below a line, the ready ones their names leave free.
  bool own = false;
  for (const LayoutEntry& e : layout_entries(app_path())) {
    // own remembers whether the previous entry was the user's, so a separator goes in only where
    // user entries give way to ready ones. With no user layouts there is none. The earlier text is
    // selected again afterwards, or nothing if it is gone.
    if (e.ready && own) box->insertSeparator(box->count());
    own = !e.ready;
    box->addItem(e.ready ? from_utf8(e.name) : path_to_q(e.name), e.ready);
  }
  box->setCurrentIndex(box->findText(shown));
}

void LayoutController::layout_chosen() {
  const std::string name = trim(path_from_q(layout_box_->currentText()));
  if (!layout_name_usable(name)) return;
  const std::string file = name + kLayoutExt;
  // A user's layout of that name, even one saved since the list was filled, goes first.
  if (!file_exists(layout_file_path(file))) {
    if (const ReadyLayout* ready = find_ready_layout(name)) {
      apply_ready_layout(*ready);
      return;
    }
  }
  apply_layout(file);
  // Only named files carry window geometry; the ready path above returns without it.
  positions_->load_positions(file);
}

void LayoutController::apply_ready_layout(const ReadyLayout& layout) {
  if (busy_()) return;
  free_panels();
  OperationPanel* first = nullptr;
  for (const std::string& name : layout.class_names) {
    OperationPanel* p = ensure_panel(name);
    // A name that yields no panel is passed over, so the first panel actually created is the one
    // enabled.
    if (!first) first = p;
  }
  if (first) enable_panel(first);
}

void LayoutController::next_layout() {
  QComboBox* box = layout_box_;
  const int n = box->count();
  if (n == 0) return;
  int i = box->currentIndex();
  // The line between the user's and the ready layouts is stepped over.
  for (int tries = 0; tries < n; ++tries) {
    // Steps forward and wraps from the last index, or from none (-1), to 0; a separator has empty
    // text and is stepped over. With [A, B, separator, R] and B shown, i goes to 2 (skipped), then
    // 3. The tries bound ends the loop if every text is empty.
    i = i < 0 || i >= n - 1 ? 0 : i + 1;
    if (!box->itemText(i).isEmpty()) break;
  }
  box->setCurrentIndex(i);
  // setCurrentIndex does not emit activated, so the choice is applied by calling layout_chosen
  // directly.
  layout_chosen();
}

void LayoutController::ask_save_layout() {
  LayoutManagerDialog dlg(catalogue_, window_);
  if (dlg.exec() != QDialog::Accepted) return;
  const std::string name = trim(path_from_q(dlg.input_edit()->text()));
  // An empty name gets its own message. A name layout_name_usable rejects, or an exception from
  // either write, gets the save-failed one.
  if (name.empty()) {
    msg_box(from_gbk(catalogue_text::get_text(catalogue_, msg::kLayoutNameEmpty)), false, window_,
            kInfoCaption);
    return;
  }
  bool saved = false;
  // A name with a "/" would write somewhere else than among the layouts.
  if (layout_name_usable(name)) {
    try {
      const std::string file = name + kLayoutExt;
      positions_->save_positions(file);
      save_layout(file);
      saved = true;
    } catch (const std::exception&) {
    }
  }
  if (!saved)
    msg_box(from_gbk(catalogue_text::get_text(catalogue_, msg::kLayoutSaveFailed)), false, window_,
            kInfoCaption);
}

void LayoutController::restore_last_layout() {
  // The blank name means sys1.ini. When it holds no panel list, load_panel_list falls back to the
  // first-start layout.
  apply_layout("");
}

void LayoutController::keep_last_layout() {
  try {
    save_layout("");
  } catch (const std::exception&) {
    // Closing never fails for want of a writable settings file.
  }
}

}  // namespace lq::gui
