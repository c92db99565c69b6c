/*
 * Lays out the replace panel and feeds the multi-replace rows to the operation. build_body puts
 * the two edits and the "多" button on one row and the three boxes on a second row. It then ties
 * the group box's enabled state to the two mode boxes. push_params first copies the edits as the
 * base does, then hands the tracked window's rows, or none, to the ReplaceOp.
 */
#include "gui/panels/replace_panel.h"

#include <QCheckBox>
#include <QHBoxLayout>

#include "core/operations/replace_op.h"
#include "gui/panels/multi_replace_window.h"
#include "gui/widgets/image_buttons.h"

namespace lq::gui {

void ReplacePanel::build_body() {
  QHBoxLayout* row = add_row();
  add_param(row, "Edit_th1", 200);
  add_param(row, "Edit_th2", 200);
  auto* more = new ImageButton(QIcon(), "多", "同时替换多个字符串", content_area());
  more->setObjectName("SpeedButton4");
  more->setAutoRaise(false);
  more->setFixedWidth(32);
  connect(more, &QToolButton::clicked, this, &ReplacePanel::open_replace_table);
  row->addWidget(more);
  QHBoxLayout* modes = add_row();
  // qobject_cast gives null when the parameter is missing or is not a check box, and the linkage
  // below is then skipped.
  auto* wildcards = qobject_cast<QCheckBox*>(add_param(modes, "CheckBox_th_r1"));
  modes->addSpacing(12);
  auto* regex = qobject_cast<QCheckBox*>(add_param(modes, "CheckBox_th_r2"));
  modes->addSpacing(12);
  QWidget* groups = add_param(modes, "CheckBox_th_groups");
  if (groups) groups->setToolTip("$0 或 \\0 为整个匹配，$$ 为一个 $，${12} 为第 12 个分组");
  // Group references mean something only to a regular expression: the box is greyed
  // otherwise, keeping its tick for when one is used again.
  if (wildcards && regex && groups) {
    // Enabled only with the regular expression box ticked and the wildcard box clear; with both
    // ticked, the group box is greyed.
    auto follow = [wildcards, regex, groups] {
      groups->setEnabled(regex->isChecked() && !wildcards->isChecked());
    };
    connect(wildcards, &QCheckBox::toggled, groups, follow);
    connect(regex, &QCheckBox::toggled, groups, follow);
    // Sets the state for the boxes as built; when build() later loads values with setChecked, a
    // changed box emits toggled and follow runs again.
    follow();
  }
}

void ReplacePanel::open_replace_table() {
  MultiReplaceWindow::open_new();
}

void ReplacePanel::push_params() {
  // Base values first, then the rows, so both are in place before the run.
  OperationPanel::push_params();
  if (auto* replace = dynamic_cast<ReplaceOp*>(operation())) {
    // Without a tracked window the rows are cleared to nullopt, so a run after the window closes
    // uses the two edits again; a null or non-replace operation gets nothing.
    if (MultiReplaceWindow* w = MultiReplaceWindow::tracked())
      replace->set_multi_rows(w->rows());
    else
      replace->set_multi_rows(std::nullopt);
  }
}

}  // namespace lq::gui
