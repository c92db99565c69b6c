/*
 * Builds the body of the find operation's panel: the query edit on one row, and beside it a
 * read-only help box that shows help_text. The help box has no scroll bars, so its fixed size is
 * worked out from the font to fit the four lines.
 */
#include "gui/panels/find_panel.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>

namespace lq::gui {

QString FindPanel::help_text() {
  return QStringList{"+查找功能中支持“与”操作，各词之间用 and 隔开", "例如  ", "1 and 2",
                     "所有含有\"1\" 和\"2\"的行将被查找出来"}
      .join('\n');
}

void FindPanel::build_body() {
  QHBoxLayout* row = add_row();
  QWidget* edit = add_param(row, "Edit_find1", 240);
  row->setAlignment(edit, Qt::AlignTop);
  auto* help = new QPlainTextEdit(help_text(), content_area());
  help->setObjectName("find_help1");
  help->setAccessibleName("查找帮助");
  help->setReadOnly(true);
  // No focus, so Tab moves from the query to the next control instead of stopping in the help
  // text.
  help->setFocusPolicy(Qt::NoFocus);
  help->setLineWrapMode(QPlainTextEdit::NoWrap);
  help->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  help->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  help->setStyleSheet("QPlainTextEdit { background: black; color: lime; border: none; }");
  const QFontMetrics fm(help->font());
  // Width is the pixel advance of the first help line plus 24 for the frame and margins; height is
  // four line spacings plus 12, one line for each of the four lines of help_text.
  help->setFixedSize(fm.horizontalAdvance(help_text().section('\n', 0, 0)) + 24,
                     fm.lineSpacing() * 4 + 12);
  row->addSpacing(12);
  row->addWidget(help, 0, Qt::AlignTop);
}

}  // namespace lq::gui
