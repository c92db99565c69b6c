/*
 * A one-column table model over find results: the occurrences and files are kept in hits_, and
 * rows_ (a HitRows over hits_) turns them into a flat list of file rows and occurrence rows. Each
 * row maps to a HitRows::Row, whose index is kFileRow for a file or the occurrence's place within
 * its file. Text is built only when data() asks for a row. Appending and opening or closing one
 * file report just the rows added or removed; clearing, filtering, removing and opening or closing
 * all files reset the whole model.
 */
#include "gui/results/find_results_model.h"

#include <algorithm>

#include "core/encoding/code_page.h"
#include "core/find/hit_excerpt.h"
#include "gui/shell/text_bridge.h"

namespace lq::gui {
namespace {

// Characters shown ahead of an occurrence, and in all, of a long line.
constexpr size_t kBefore = 40;
// Both limits are handed to excerpt() in shown_line, which does the cutting.
constexpr size_t kTotal = 240;

// Text of a code page as shown in one row: tabs and other control characters as blanks.
QString shown_text(std::string_view bytes, const CodePage& page) {
  // The bytes are decoded through their file's code page to UTF-8 before Qt sees them.
  QString s = QString::fromStdString(page.to_utf8(bytes));
  // Newlines, tabs and DEL become blanks, so an occurrence's row always stays one line of text.
  for (QChar& c : s)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char(' ');
  return s;
}

}  // namespace

FindResultsModel::FindResultsModel(QObject* parent) : QAbstractTableModel(parent) {}

void FindResultsModel::clear(std::vector<std::string> folders) {
  // The folders are set inside the reset, so the first rows drawn afterwards already show paths
  // relative to them.
  beginResetModel();
  hits_.clear();
  rows_.set_folders(std::move(folders));
  rows_.reset();
  endResetModel();
}

void FindResultsModel::append(FindHits&& more) {
  if (more.empty()) return;
  // Both counts are taken before hits_ grows, because rows_.update() changes them.
  const auto before = static_cast<int>(rows_.row_count());
  // Example: with 3 shown files before the append, last_file is 3 and the file row of shown file 2
  // is the one refreshed.
  const uint32_t last_file = rows_.shown_files();
  hits_.append(std::move(more));
  // Rows are only ever added at the end; what they are is known once they are taken in,
  // so the view hears of them after.
  rows_.update();
  const auto after = static_cast<int>(rows_.row_count());
  // The file that was last may have got more: its own row shows a new count.
  if (last_file > 0 && last_file <= rows_.shown_files()) {
    const QModelIndex i = index(row_of({last_file - 1, HitRows::kFileRow}), 0);
    emit dataChanged(i, i);
  }
  if (after > before) {
    beginInsertRows({}, before, after - 1);
    endInsertRows();
  }
}

void FindResultsModel::set_filter(const QString& word) {
  beginResetModel();
  rows_.set_filter(word.toStdString());
  endResetModel();
}

void FindResultsModel::remove_rows(const std::vector<int>& rows) {
  std::vector<HitRows::Row> gone;
  // Row numbers are turned into HitRows::Row values before the reset, since the removal renumbers
  // every later row; out-of-range numbers are skipped.
  for (int r : rows)
    if (r >= 0 && r < rowCount()) gone.push_back(row_at(r));
  if (gone.empty()) return;
  beginResetModel();
  rows_.remove(gone);
  endResetModel();
}

// This does nothing for an occurrence row, or when the file is already in the wanted state.
void FindResultsModel::set_open(int file_row, bool open) {
  const HitRows::Row r = row_at(file_row);
  if (r.index != HitRows::kFileRow || rows_.is_open(r.shown) == open) return;
  // Example: opening file row 5 with 3 shown occurrences inserts rows 6 to 8; closing it removes
  // the same range.
  const int n = static_cast<int>(rows_.count(r.shown));
  if (open) {
    beginInsertRows({}, file_row + 1, file_row + n);
    rows_.set_open(r.shown, true);
    endInsertRows();
  } else {
    beginRemoveRows({}, file_row + 1, file_row + n);
    rows_.set_open(r.shown, false);
    endRemoveRows();
  }
  // The file row itself is refreshed so its arrow is drawn in the new state.
  const QModelIndex i = index(file_row, 0);
  emit dataChanged(i, i);
}

void FindResultsModel::set_all_open(bool open) {
  beginResetModel();
  rows_.set_all_open(open);
  endResetModel();
}

std::optional<uint32_t> FindResultsModel::hit_at(int row) const {
  if (row < 0 || row >= rowCount()) return std::nullopt;
  const HitRows::Row r = row_at(row);
  if (r.index == HitRows::kFileRow) return std::nullopt;
  return rows_.hit(r);
}

std::vector<uint32_t> FindResultsModel::hits_of(const std::vector<int>& rows) const {
  std::vector<uint32_t> out;
  for (int row : rows) {
    if (row < 0 || row >= rowCount()) continue;
    const HitRows::Row r = row_at(row);
    if (r.index != HitRows::kFileRow) {
      out.push_back(rows_.hit(r));
      continue;
    }
    // A file row adds every occurrence it shows, whether or not that file is open.
    for (uint32_t i = 0; i < rows_.count(r.shown); ++i) out.push_back(rows_.hit({r.shown, i}));
  }
  // Sorting and removing duplicates means a file row selected together with one of its own
  // occurrences yields that occurrence once.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

QString FindResultsModel::file_caption(uint32_t file) const {
  return path_to_q(rows_.path_shown(file));
}

QString FindResultsModel::full_path(uint32_t file) const {
  return path_to_q(hits_.files()[file].path);
}

ShownLine FindResultsModel::shown_line(uint32_t hit) const {
  const Hit& h = hits_.hits()[hit];
  const HitFile& f = hits_.file_of(h);
  const std::string_view text = hits_.text(h);
  // A column below 1 is treated as 1, and the 1-based column becomes a 0-based byte offset.
  const size_t at = static_cast<size_t>(std::max(1, h.column) - 1);
  const Excerpt e = excerpt(text, at, f.key.size(), *f.page, kBefore, kTotal);
  // The match begins at the occurrence or at the excerpt's start, whichever is later, and is cut
  // at the line's end.
  const size_t match_end = std::min(text.size(), std::max(at, e.from) + f.key.size());
  ShownLine s;
  // Example: at=100, key of 5 bytes, excerpt 60 to 300 gives before [60,100), match [100,105),
  // after [105,300).
  s.before = shown_text(text.substr(e.from, std::max(at, e.from) - e.from), *f.page);
  s.match =
      shown_text(text.substr(std::max(at, e.from), match_end - std::max(at, e.from)), *f.page);
  // When the excerpt ends before the match does, the after part is empty.
  s.after = shown_text(text.substr(match_end, std::max(e.to, match_end) - match_end), *f.page);
  s.cut_front = e.cut_front;
  s.cut_back = e.cut_back;
  return s;
}

QString FindResultsModel::position(uint32_t hit) const {
  const Hit& h = hits_.hits()[hit];
  // The line is 0-based in Hit, so it is shown plus one; the column comes from char_column(),
  // counted in characters.
  return QStringLiteral("%1:%2").arg(h.line + 1).arg(hits_.char_column(h));
}

int FindResultsModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent has no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.row_count());
}

int FindResultsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 1;
}

QVariant FindResultsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const HitRows::Row r = row_at(index.row());
  const bool file_row = r.index == HitRows::kFileRow;
  switch (role) {
    case RowKindRole:
      // RowKindRole tells the view which of the two row kinds it is drawing.
      return file_row ? FileRow : HitRow;
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
      if (file_row) {
        const uint32_t f = rows_.file(r.shown);
        // Example file row: the caption, the code page's name and the count, as in "src/a.c  GBK
        // 3 处".
        return QStringLiteral("%1  %2  %3 处")
            .arg(file_caption(f), QString::fromLatin1(hits_.files()[f].page->name()))
            .arg(rows_.count(r.shown));
      }
      const uint32_t h = rows_.hit(r);
      const ShownLine s = shown_line(h);
      // The accessible text is the same as the display text, including the ellipses that mark cut
      // ends.
      return position(h) + "  " + (s.cut_front ? QStringLiteral("…") : QString()) + s.before +
             s.match + s.after + (s.cut_back ? QStringLiteral("…") : QString());
    }
    case Qt::ToolTipRole:
      // Only file rows have a tooltip, which is the unshortened path.
      return file_row ? full_path(rows_.file(r.shown)) : QVariant();
    default:
      return {};
  }
}

Qt::ItemFlags FindResultsModel::flags(const QModelIndex& index) const {
  // Rows can be selected but never edited.
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace lq::gui
