// The file list of the main window (ListBox1) and what fills it: the open button and the
// button of its menu, 文件's items and the list's context menu (adding files, a folder, a
// folder with its subfolders, deleting an entry, clearing). Folders added keep to the
// extensions of the extension list; results name files relative to the folders added.
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace lq::gui {

class ColorListBox;
class ImageButton;
class SelectPathDialog;

class FileListController : public QObject {
  Q_OBJECT

 public:
  // busy: true while a run lasts, which reads the list as it was when it started.
  FileListController(QWidget* window, std::function<bool()> busy);

  // The list under its caption (Panel1); the tool bar's open button and its menu button;
  // 文件's items from "打开要处理的文件..." to "全部清除".
  QWidget* build_list(QWidget* parent);
  ImageButton* make_open_button(QWidget* parent);
  ImageButton* make_more_button(QWidget* parent);
  void fill_file_menu(QMenu* file);

  // The file list as the next run sees it.
  const std::vector<std::string>& files() const { return files_; }
  const std::string& last_dir() const { return last_dir_; }
  // Folders added: find results show their files' paths relative to them.
  const std::vector<std::string>& added_dirs() const { return added_dirs_; }

  // What "open files" does after its dialog: the files added and opened in tabs.
  void add_files(const QStringList& paths);
  // What adding a folder does after its dialog.
  void add_directory(const QString& typed, bool recurse);
  // A path named on the command line: a file added and opened, a folder added whole.
  void add_startup_path(const std::string& arg);
  // A file handed over by a later start; an empty path is listed but opens nothing.
  void receive(const std::string& path);
  // A file the editor saved, unless listed already.
  void add_if_absent(const std::string& path);
  // The list becomes paths ("在这些文件中替换…").
  void set_files(std::vector<std::string> paths);
  void refresh();
  // Off while a run lasts.
  void set_enabled(bool on);

 signals:
  void openRequested(const std::string& path);

 private:
  void add_files_dialog();
  void add_directory_dialog(bool recurse);
  void remove_selected();
  void clear();
  void show_open_menu();

  QWidget* window_;
  std::function<bool()> busy_;
  std::vector<std::string> files_;
  std::string last_dir_;
  std::vector<std::string> added_dirs_;
  ColorListBox* box_ = nullptr;
  ImageButton* open_button_ = nullptr;
  ImageButton* more_button_ = nullptr;
  QMenu* popup_ = nullptr;
  QList<QAction*> menu_actions_;
  SelectPathDialog* select_path_ = nullptr;
};

}  // namespace lq::gui
