/*
 * The view of the find results: a headerless one-column QTableView whose delegate paints every row
 * itself. A file row shows an open/closed arrow, its bold path shortened in the middle, its code
 * page and a count badge; an occurrence row shows its position in a gutter, then the line with the
 * match on a highlight. Rows have a fixed height taken from the font. Enter and double-click emit
 * rowActivated for the pane to handle; clicking the arrow or pressing Left/Right opens and closes
 * files through the model.
 */
#include "gui/results/find_results_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "core/encoding/code_page.h"
#include "gui/results/find_results_model.h"

namespace lq::gui {
namespace {

constexpr int kArrow = 16;   // the arrow's square
constexpr int kIndent = 24;  // occurrence rows start under the file's name
// The match's highlight, with black text drawn over it.
const QColor kMatchBack(255, 214, 92);
const QColor kBadgeBack(222, 228, 238);

int row_height(const QFont& font) {
  // sizeHint and the view's fixed section size both use this, so painting and scrolling agree on a
  // row's height.
  return QFontMetrics(font).height() + 6;
}

// Draws `text` from x on the row's base line, clipped at `right`; answers the x after it.
int draw_run(QPainter* p, const QFontMetrics& fm, int x, int right, const QRect& r,
             const QString& text) {
  // The returned x is past the whole text even when it was clipped, so any later run starts at or
  // beyond right and draws nothing.
  if (text.isEmpty() || x >= right) return x;
  const int w = fm.horizontalAdvance(text);
  p->drawText(QRect(x, r.top(), std::min(w, right - x), r.height()),
              Qt::AlignVCenter | Qt::AlignLeft, text);
  return x + w;
}

}  // namespace

QRect FindResultsDelegate::arrow_rect(const QRect& row) {
  // Centred vertically, 4 px from the left; painting and the hit test in mousePressEvent share it.
  return QRect(row.left() + 4, row.top() + (row.height() - kArrow) / 2, kArrow, kArrow);
}

QSize FindResultsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  // The width is nominal, because the single column is stretched to the view's width.
  return QSize(200, row_height(option.font));
}

namespace {

// What the painting of one row needs: the painter, the row's rectangle and the colours.
struct RowPainter {
  QPainter* p;
  const QStyleOptionViewItem& option;
  const QWidget* w;
  QStyle* style;
  QColor text;
  QColor dim;
  QRect r;
  int right;
  QFontMetrics fm;
  bool selected;
};

void paint_file_row(const RowPainter& rp, const FindResultsModel& model, uint32_t shown) {
  QPainter* p = rp.p;
  const QRect& r = rp.r;
  const QPalette& pal = rp.option.palette;
  const uint32_t file = model.rows().file(shown);
  QStyleOption arrow;
  arrow.rect = FindResultsDelegate::arrow_rect(r);
  arrow.palette = pal;
  arrow.state = QStyle::State_Children | QStyle::State_Item;
  if (model.rows().is_open(shown)) arrow.state |= QStyle::State_Open;
  rp.style->drawPrimitive(QStyle::PE_IndicatorBranch, &arrow, p, rp.w);

  // The count on the right, the code page before it, the path in the room left.
  const QString count = QString::number(model.rows().count(shown));
  // The badge is the count's width plus 12 px, right-aligned; e.g. a count 20 px wide gets a 32 px
  // pill.
  const int cw = rp.fm.horizontalAdvance(count) + 12;
  const QRect badge(rp.right - cw, r.top() + 2, cw, r.height() - 4);
  p->setRenderHint(QPainter::Antialiasing);
  p->setPen(Qt::NoPen);
  // On a selected row the badge takes the base colour so it stands out against the highlight.
  p->setBrush(rp.selected ? pal.color(QPalette::Base) : kBadgeBack);
  p->drawRoundedRect(badge, badge.height() / 2.0, badge.height() / 2.0);
  p->setPen(pal.color(QPalette::Text));
  p->drawText(badge, Qt::AlignCenter, count);

  const QString page = QString::fromLatin1(model.hits().files()[file].page->name());
  QFont small = rp.option.font;
  // 90% of the row font, at least 6 pt; a font sized in pixels reports -1 here, which yields 6.
  small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.9));
  const QFontMetrics sfm(small);
  const int pw = sfm.horizontalAdvance(page);
  const int path_left = FindResultsDelegate::arrow_rect(r).right() + 6;
  QFont bold = rp.option.font;
  bold.setBold(true);
  const QFontMetrics bfm(bold);
  // The path gets whatever is left between the arrow and the code page, never below zero, and is
  // shortened in the middle to fit.
  const int room = std::max(0, badge.left() - 12 - pw - path_left);
  const QString path = bfm.elidedText(model.file_caption(file), Qt::ElideMiddle, room);
  p->setFont(bold);
  p->setPen(rp.text);
  const int x = draw_run(p, bfm, path_left, badge.left(), r, path);
  p->setFont(small);
  p->setPen(rp.dim);
  // The code page sits 10 px after the path and is clipped 4 px before the badge.
  draw_run(p, sfm, x + 10, badge.left() - 4, r, page);
}

void paint_hit_row(const RowPainter& rp, const FindResultsModel& model, uint32_t hit) {
  QPainter* p = rp.p;
  const QRect& r = rp.r;
  const QFontMetrics& fm = rp.fm;
  const int right = rp.right;
  // Line and column right-aligned in a gutter, then the text with the occurrence marked.
  const int gutter = fm.horizontalAdvance(QStringLiteral("00000:000"));
  const int left = r.left() + kIndent;
  p->setPen(rp.dim);
  p->drawText(QRect(left, r.top(), gutter, r.height()), Qt::AlignVCenter | Qt::AlignRight,
              model.position(hit));
  const ShownLine s = model.shown_line(hit);
  int x = left + gutter + 10;
  p->setPen(rp.dim);
  if (s.cut_front) x = draw_run(p, fm, x, right, r, QStringLiteral("…"));
  p->setPen(rp.text);
  x = draw_run(p, fm, x, right, r, s.before);
  const int mw = fm.horizontalAdvance(s.match);
  // The highlight is drawn only when the match starts inside the row, and is clipped at its right
  // edge.
  if (x < right) {
    p->fillRect(QRect(x, r.top() + 2, std::min(mw, right - x), r.height() - 4), kMatchBack);
    p->setPen(Qt::black);
    x = draw_run(p, fm, x, right, r, s.match);
  }
  p->setPen(rp.text);
  x = draw_run(p, fm, x, right, r, s.after);
  p->setPen(rp.dim);
  if (s.cut_back) draw_run(p, fm, x, right, r, QStringLiteral("…"));
}

}  // namespace

void FindResultsDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  const auto* model = qobject_cast<const FindResultsModel*>(index.model());
  if (!model) return;
  const QWidget* w = option.widget;
  QStyle* style = w ? w->style() : QApplication::style();
  // The row's background and selection as the style draws them; the text is ours.
  QStyleOptionViewItem opt = option;
  // With the text and features cleared, the style draws only the row's background and selection.
  opt.text.clear();
  opt.features = QStyleOptionViewItem::None;
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, p, w);

  const bool selected = option.state & QStyle::State_Selected;
  const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
  QColor dim = text;
  // Secondary text is the main colour at lower opacity, less faded on a selected row.
  dim.setAlphaF(selected ? 0.8f : 0.55f);
  const RowPainter rp{p,
                      option,
                      w,
                      style,
                      text,
                      dim,
                      option.rect,
                      option.rect.right() - 4,
                      QFontMetrics(option.font),
                      selected};
  const HitRows::Row row = model->row_at(index.row());
  p->save();
  // Clipping to the row keeps long runs from spilling into the next one.
  p->setClipRect(option.rect);
  if (row.index == HitRows::kFileRow)
    paint_file_row(rp, *model, row.shown);
  else
    paint_hit_row(rp, *model, *model->hit_at(index.row()));
  p->restore();
}

FindResultsView::FindResultsView(QWidget* parent) : QTableView(parent) {
  setItemDelegate(new FindResultsDelegate(this));
  setShowGrid(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  horizontalHeader()->hide();
  horizontalHeader()->setStretchLastSection(true);
  // Every row as high as the next: the view never measures a row.
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // A minimum of 1 lets small fonts give rows lower than the header's default minimum.
  verticalHeader()->setMinimumSectionSize(1);
  fit_rows();
}

void FindResultsView::setModel(QAbstractItemModel* model) {
  QTableView::setModel(model);
  // Stretch is set again once the model is in place, so the single column spans the width.
  horizontalHeader()->setStretchLastSection(true);
}

FindResultsModel* FindResultsView::results() const {
  return qobject_cast<FindResultsModel*>(model());
}

void FindResultsView::fit_rows() {
  verticalHeader()->setDefaultSectionSize(row_height(font()));
}

void FindResultsView::changeEvent(QEvent* e) {
  // Row height follows the font.
  if (e->type() == QEvent::FontChange) fit_rows();
  QTableView::changeEvent(e);
}

void FindResultsView::toggle(int file_row) {
  FindResultsModel* m = results();
  if (!m || file_row < 0 || file_row >= m->rowCount()) return;
  const HitRows::Row r = m->row_at(file_row);
  // Occurrence rows are ignored; the file row becomes current after it opens or closes.
  if (r.index != HitRows::kFileRow) return;
  m->set_open(file_row, !m->rows().is_open(r.shown));
  setCurrentIndex(m->index(file_row, 0));
}

void FindResultsView::keyPressEvent(QKeyEvent* e) {
  FindResultsModel* m = results();
  const int row = currentIndex().row();
  // With no model or no current row, keys get the default handling.
  if (!m || row < 0) return QTableView::keyPressEvent(e);
  const HitRows::Row r = m->row_at(row);
  const bool file_row = r.index == HitRows::kFileRow;
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      emit rowActivated(row);
      return;
    case Qt::Key_Left:
      // Closes the file, or from one of its occurrences goes up to it.
      if (file_row && m->rows().is_open(r.shown))
        toggle(row);
      else if (!file_row)
        setCurrentIndex(m->index(m->row_of({r.shown, HitRows::kFileRow}), 0));
      return;
    case Qt::Key_Right:
      // Right opens a closed file, or on an open file moves to its first occurrence row; on an
      // occurrence row it does nothing.
      if (file_row && !m->rows().is_open(r.shown))
        toggle(row);
      else if (file_row)
        setCurrentIndex(m->index(row + 1, 0));
      return;
    default:
      QTableView::keyPressEvent(e);
  }
}

void FindResultsView::mousePressEvent(QMouseEvent* e) {
  const QModelIndex i = indexAt(e->position().toPoint());
  FindResultsModel* m = results();
  // The arrow's hit area is widened by 4 px on each side, to 24 by 24.
  if (m && i.isValid() && e->button() == Qt::LeftButton &&
      m->row_at(i.row()).index == HitRows::kFileRow &&
      FindResultsDelegate::arrow_rect(visualRect(i))
          .adjusted(-4, -4, 4, 4)
          .contains(e->position().toPoint())) {
    // The base class never sees this press.
    toggle(i.row());
    return;
  }
  QTableView::mousePressEvent(e);
}

void FindResultsView::mouseDoubleClickEvent(QMouseEvent* e) {
  const QModelIndex i = indexAt(e->position().toPoint());
  if (i.isValid() && e->button() == Qt::LeftButton) {
    // A double-click on any row is passed on; the pane opens an occurrence, or opens or closes a
    // file.
    emit rowActivated(i.row());
    return;
  }
  QTableView::mouseDoubleClickEvent(e);
}

}  // namespace lq::gui
