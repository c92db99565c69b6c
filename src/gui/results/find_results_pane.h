// The find results under the editor: a header that counts them ("共 N 处，M 个文件") and
// names the query, a filter box, closing and opening every file, and the view of the
// results grouped by file. A run's results come in as it finds them; the next run starts
// from nothing. Copying gives the stored result lines; the context menu copies paths,
// opens a file's folder and hands the files to a replace.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/find/find_hits.h"

class QLabel;
class QLineEdit;
class QMenu;
class QTimer;
class QToolButton;

namespace lq::gui {

class FindResultsModel;
class FindResultsView;

class FindResultsPane : public QWidget {
  Q_OBJECT

 public:
  explicit FindResultsPane(QWidget* parent = nullptr);

  // The counts, the query, the filter box and the buttons, for a caption bar to hold.
  QWidget* header() const { return header_; }
  FindResultsView* view() const { return view_; }
  FindResultsModel* model() const { return model_; }
  QMenu* menu() const { return menu_; }

  // A run starts: the view empties; with `finding` it says so until end_run(). Paths are
  // shown relative to the longest of `folders` that holds them.
  void begin_run(const QString& query, std::vector<std::string> folders, bool finding);
  // Results of the run so far, in list order; shown in batches, not one file at a time.
  void add(FindHits&& more);
  void end_run();
  void clear();
  // Occurrences received, shown or still waiting to be.
  uint64_t found() const;

  // The next or the previous occurrence (F4, Shift+F4): selected, and opened.
  void step(bool forward);
  // The current row: an occurrence opens, a file opens or closes.
  void activate(int row);
  // The files of the shown rows, in order, each once.
  std::vector<std::string> shown_files() const;

  // "复制": the selected rows as stored result lines (a file row: all of its shown ones;
  // nothing selected: every row shown).
  void copy_selected();
  void copy_paths();
  void open_folder();
  void delete_selected();
  // How a folder is opened in the desktop's file manager (replaced by tests).
  using FolderOpener = std::function<void(const QString& folder)>;
  void set_folder_opener(FolderOpener opener) { open_folder_ = std::move(opener); }

 signals:
  // The occurrence to show in its file's tab.
  void openHit(uint32_t hit);
  // "在这些文件中替换…" with the files of the shown rows.
  void replaceInFiles(const std::vector<std::string>& paths);

 private:
  // The constructor's parts: the header row; the timers, the filter and the buttons; the
  // context menu.
  void build_header();
  void wire_controls();
  void build_menu();
  void flush();
  void update_header();
  std::vector<int> selected_rows() const;
  // The file of a row: of its own, or of its occurrence.
  uint32_t file_of_row(int row) const;

  QWidget* header_;
  QLabel* summary_;
  QLabel* query_;
  QLineEdit* filter_;
  QToolButton* collapse_;
  QToolButton* expand_;
  FindResultsView* view_;
  FindResultsModel* model_;
  QMenu* menu_;
  QTimer* flush_timer_;
  QTimer* filter_timer_;
  FindHits pending_;
  bool finding_ = false;
  FolderOpener open_folder_;
};

}  // namespace lq::gui
