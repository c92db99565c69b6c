#include "gui/panels/choice_panels.h"

#include <QHBoxLayout>
#include <QLabel>

namespace lq::gui {

void TradSimpPanel::build_body() {
  // The two choices carry the numbers operation [20] and [21]; no separate caption.
  hide_caption();
  add_to_top_row(add_param(nullptr, "RadioButton_ft2gb"));
  add_to_top_row(add_param(nullptr, "RadioButton_gb2ft"));
  // Character by character through the tables, or phrase by phrase in a chosen standard.
  add_param(add_row(), "ComboBox_ft2gb1");
  QLabel* note = add_label(
      add_row(), "注意：只转换字符，文件的字符编码（GBK、UTF-8 等）保持不变；与 BIG5 无关。");
  note->setObjectName("Label_note1");
  note->setStyleSheet("color: #a00000;");
}

void EncodingPanel::build_body() {
  QHBoxLayout* row = add_row();
  // The common direction first.
  add_param(row, "RadioButton_Unicode3");
  row->addSpacing(16);
  add_param(row, "RadioButton_Unicode2");
  int n = 1;
  for (const char* text : {"已经是目标编码的文件保持原样，不会被转换两次。",
                           "写入的文件可以在 操作 → 处理记录 中整批撤销。"}) {
    QLabel* l = add_label(add_row(), text);
    l->setObjectName(QString("Label_note%1").arg(n++));
    l->setStyleSheet("color: #a00000;");
  }
}

}  // namespace lq::gui
