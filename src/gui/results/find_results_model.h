// The find results as rows of a view: the model holds the results as data (FindHits) and
// the rows the core works out over them (HitRows), and hands a view only what it asks
// for, a row at a time. Nothing is made per occurrence, so a million of them show,
// filter and scroll as quickly as ten.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "core/find/find_hits.h"
#include "core/find/hit_rows.h"

namespace lq::gui {

// An occurrence's line as shown: decoded, cut around the occurrence when long, with the
// occurrence between `before` and `after`.
struct ShownLine {
  QString before, match, after;
  bool cut_front = false, cut_back = false;
};

class FindResultsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // What a row is, under RowKindRole.
  enum RowKind { FileRow = 0, HitRow = 1 };
  static constexpr int RowKindRole = Qt::UserRole + 1;

  explicit FindResultsModel(QObject* parent = nullptr);

  // Empties the rows; the next results' paths are shown relative to `folders`.
  void clear(std::vector<std::string> folders = {});
  // More results of the run: new rows come at the end.
  void append(FindHits&& more);
  void set_filter(const QString& word);
  // Removes the rows for good (a file row takes its occurrences with it).
  void remove_rows(const std::vector<int>& rows);
  void set_open(int file_row, bool open);
  void set_all_open(bool open);

  const FindHits& hits() const { return hits_; }
  const HitRows& rows() const { return rows_; }
  HitRows::Row row_at(int row) const { return rows_.at(static_cast<uint64_t>(row)); }
  int row_of(HitRows::Row r) const { return static_cast<int>(rows_.row_of(r)); }
  // The occurrence a row shows, nothing for a file row.
  std::optional<uint32_t> hit_at(int row) const;
  // The occurrences of rows, a file row standing for all of its shown ones, in order,
  // each once.
  std::vector<uint32_t> hits_of(const std::vector<int>& rows) const;

  // What the rows show.
  QString file_caption(uint32_t file) const;  // the path as shown
  QString full_path(uint32_t file) const;
  ShownLine shown_line(uint32_t hit) const;
  QString position(uint32_t hit) const;  // "line:column", both from 1, the column in characters

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  FindHits hits_;
  HitRows rows_{hits_};
};

}  // namespace lq::gui
