// The view of FindResultsModel: one column of uniform rows, file rows with an arrow that
// opens and closes them, occurrence rows with their line and column and the line's text,
// the occurrence marked. Rows are painted from the model as they come into sight; the view
// keeps nothing per row.
#pragma once

#include <QStyledItemDelegate>
#include <QTableView>

namespace lq::gui {

class FindResultsModel;

class FindResultsDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // Where a file row's arrow is, in the row's rectangle.
  static QRect arrow_rect(const QRect& row);
};

class FindResultsView : public QTableView {
  Q_OBJECT
 public:
  explicit FindResultsView(QWidget* parent = nullptr);
  void setModel(QAbstractItemModel* model) override;
  FindResultsModel* results() const;
  // Opens or closes the file of a file row, keeping it the current row.
  void toggle(int file_row);

 signals:
  // Enter or a double click on a row.
  void rowActivated(int row);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void fit_rows();
};

}  // namespace lq::gui
