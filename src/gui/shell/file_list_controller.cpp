/*
 * Keeps the list of files a run will process (files_), the folders they came from (added_dirs_)
 * and the last folder used, and shows them in the list box. The buttons, the File menu items and
 * the context menu call the dialog slots, which return at once while busy_ reports a run. Each add
 * method changes files_ and then calls refresh, which rebuilds the box so that row i shows
 * files_[i], and it emits openRequested for the files to open in tabs. build_list and both
 * make_*_button methods must run before refresh, set_enabled or show_open_menu, as these use box_
 * and the buttons without checking them.
 */
#include "gui/shell/file_list_controller.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "core/settings/sys_settings.h"
#include "core/textsvc/file_services.h"
#include "core/textsvc/str_helpers.h"
#include "gui/shell/menu_items.h"
#include "gui/shell/select_path_dialog.h"
#include "gui/shell/text_bridge.h"
#include "gui/widgets/color_widgets.h"
#include "gui/widgets/image_buttons.h"

namespace lq::gui {
namespace {

// Items as wide as twice the widest path, so long paths can be scrolled sideways.
void fill_list(QListWidget* box, const QStringList& items) {
  box->clear();
  box->addItems(items);
  const QFontMetrics fm(box->font());
  int widest = 0;
  for (const QString& s : items) widest = std::max(widest, fm.horizontalAdvance(s));
  const int h = fm.height() + 4;
  // Example: with the widest path 300 pixels wide, every item is given a 600-pixel width and a
  // height of the font height plus 4, which lets the horizontal scroll bar appear.
  for (int i = 0; i < box->count(); ++i) box->item(i)->setSizeHint(QSize(widest * 2, h));
}

}  // namespace

FileListController::FileListController(QWidget* window, std::function<bool()> busy)
    : QObject(window), window_(window), busy_(std::move(busy)) {
  // The list box's context menu, also popped up by SpeedButton6.
  popup_ = new QMenu(window);
  // The object name and the item names are set so the actions can be found by name elsewhere.
  popup_->setObjectName("PopupMenu_open1");
  QAction* dir = named_item(popup_, "N_add_subdir1", "加入一个目录");
  connect(dir, &QAction::triggered, this, [this] { add_directory_dialog(false); });
  QAction* sub = named_item(popup_, "N6", "加入一个目录[含子目录]");
  connect(sub, &QAction::triggered, this, [this] { add_directory_dialog(true); });
  popup_->addSeparator();
  QAction* del = named_item(popup_, "N30", "删除");
  connect(del, &QAction::triggered, this, &FileListController::remove_selected);
  QAction* clear_all = named_item(popup_, "N10", "全部清除");
  connect(clear_all, &QAction::triggered, this, &FileListController::clear);
}

QWidget* FileListController::build_list(QWidget* parent) {
  auto* area = new QWidget(parent);
  area->setObjectName("Panel1");
  auto* col = new QVBoxLayout(area);
  col->setContentsMargins(2, 2, 0, 2);
  col->setSpacing(1);
  auto* caption = new QLabel("要处理的文件", area);
  col->addWidget(caption);
  box_ = new ColorListBox(area);
  box_->setObjectName("ListBox1");
  box_->setAccessibleName("要处理的文件");
  box_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The box raises customContextMenuRequested instead of a built-in menu, and the handler below
  // maps the viewport point to screen coordinates for the popup.
  box_->setContextMenuPolicy(Qt::CustomContextMenu);
  caption->setBuddy(box_);
  connect(box_, &QListWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { popup_->popup(box_->viewport()->mapToGlobal(p)); });
  connect(box_, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
    const int row = box_->row(it);
    // The row is checked against files_ because the box's items are built from files_ and the two
    // hold the same order.
    if (row >= 0 && row < static_cast<int>(files_.size())) emit openRequested(files_[row]);
  });
  col->addWidget(box_);
  return area;
}

ImageButton* FileListController::make_open_button(QWidget* parent) {
  open_button_ = new ImageButton(
      window_->style()->standardIcon(QStyle::SP_DialogOpenButton), "打开要处理的文件",
      " 打开要处理的文件\n    - - - -    \n [可一次选择多个文件]", parent);
  open_button_->setObjectName("SpeedButton_open1");
  set_tag(open_button_, 10100001);
  connect(open_button_, &QToolButton::clicked, this, &FileListController::add_files_dialog);
  return open_button_;
}

ImageButton* FileListController::make_more_button(QWidget* parent) {
  more_button_ = new ImageButton(QIcon(), QString(), "更多的操作", parent);
  more_button_->setObjectName("SpeedButton6");
  more_button_->setArrowType(Qt::DownArrow);
  more_button_->setFixedWidth(16);
  set_tag(more_button_, 10100002);
  // The menu button reacts on release, and show_open_menu drops the menu below the open button
  // rather than below itself.
  connect(more_button_, &QToolButton::released, this, &FileListController::show_open_menu);
  return more_button_;
}

void FileListController::fill_file_menu(QMenu* file) {
  QAction* open = named_item(file, "N_open1", "打开要处理的文件...(&O)");
  open->setShortcut(QKeySequence::Open);
  connect(open, &QAction::triggered, this, &FileListController::add_files_dialog);
  QAction* again = named_item(file, "N20", "再加入文件");
  QAction* clip = named_item(file, "N17", "加入剪贴板");
  clip->setVisible(false);
  file->addSeparator();
  QAction* dir = named_item(file, "N14", "加入一个目录(&D)");
  connect(dir, &QAction::triggered, this, [this] { add_directory_dialog(false); });
  QAction* dir_sub = named_item(file, "N15", "加入一个目录[含子目录](&S)");
  connect(dir_sub, &QAction::triggered, this, [this] { add_directory_dialog(true); });
  QAction* clear_all = named_item(file, "N19", "全部清除(&C)");
  connect(clear_all, &QAction::triggered, this, &FileListController::clear);
  // These five actions are enabled and disabled together by set_enabled.
  menu_actions_ = {open, again, dir, dir_sub, clear_all};
}

void FileListController::add_files_dialog() {
  if (busy_()) return;
  // The dialog opens in the folder of the last files or folder added.
  QFileDialog dlg(window_, "打开要处理的文件", path_to_q(last_dir_));
  dlg.setObjectName("OpenDialog1");
  dlg.setFileMode(QFileDialog::ExistingFiles);
  dlg.setNameFilters({"*.txt (*.txt)", "*.* (*)"});
  // Hidden files are listed in the dialog as well.
  dlg.setFilter(dlg.filter() | QDir::Hidden);
  if (dlg.exec() != QDialog::Accepted) return;
  add_files(dlg.selectedFiles());
}

void FileListController::add_files(const QStringList& paths) {
  if (paths.isEmpty()) return;
  for (const QString& p : paths) {
    files_.push_back(path_from_q(p));
    // Find results name a file relative to the folder it was added from.
    const std::string& added = files_.back();
    // The folder keeps its trailing slash: "/a/b/c.txt" gives "/a/b/". A path without a slash
    // gives npos + 1 = 0 and an empty folder, which is not recorded.
    const std::string folder = added.substr(0, added.find_last_of('/') + 1);
    // A folder already in added_dirs_ is not added again.
    if (!folder.empty() &&
        std::find(added_dirs_.begin(), added_dirs_.end(), folder) == added_dirs_.end())
      added_dirs_.push_back(folder);
  }
  // The directory part of the dialog's file name, with its separator.
  const std::string& first = files_[files_.size() - paths.size()];
  // The first of the newly added entries sits paths.size() from the end, because every path was
  // appended above.
  const size_t slash = first.find_last_of('/');
  last_dir_ = slash == std::string::npos ? std::string() : first.substr(0, slash + 1);
  refresh();
  // openRequested is emitted only after refresh, so the list already shows each file by the time
  // it opens.
  for (const QString& p : paths) emit openRequested(path_from_q(p));
}

void FileListController::add_directory_dialog(bool recurse) {
  if (busy_()) return;
  // The folder dialog is created on first use and reused afterwards, so it keeps what was typed
  // before.
  if (!select_path_) select_path_ = new SelectPathDialog(window_);
  if (select_path_->exec() != QDialog::Accepted) return;
  add_directory(select_path_->path(), recurse);
}

void FileListController::add_directory(const QString& typed, bool recurse) {
  const std::string dir = trim(path_from_q(typed));
  if (!dir.empty()) {
    LineList found;
    // The scan gets a trailing slash, and its callback keeps the window painting during a long
    // scan while user input waits.
    get_files(dir.back() == '/' ? dir : dir + "/", found, recurse,
              [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    files_.insert(files_.end(), found.begin(), found.end());
    // The folder is recorded as typed, without a duplicate check and possibly without a trailing
    // slash.
    added_dirs_.push_back(dir);
    // The whole list is filtered, entries added earlier included.
    filter_by_ext(files_, ext_list(ext_file_path()));
  }
  // An empty entry still clears last_dir_ and refreshes the box.
  last_dir_ = dir;
  refresh();
}

void FileListController::add_startup_path(const std::string& arg) {
  if (file_exists(arg)) {
    files_.push_back(arg);
    // rfind returning npos makes the substring length 0, so a bare file name gives an empty
    // last_dir_. The box is not refreshed here.
    last_dir_ = arg.substr(0, arg.rfind('/') + 1);
    emit openRequested(arg);
  } else if (dir_exists(arg)) {
    // As the add-directory command with subdirectories does.
    LineList found;
    get_files(arg.back() == '/' ? arg : arg + "/", found, true);
    files_.insert(files_.end(), found.begin(), found.end());
    added_dirs_.push_back(arg);
    filter_by_ext(files_, ext_list(ext_file_path()));
    last_dir_ = arg;
    // Only the first file of the filtered list is opened.
    if (!files_.empty()) emit openRequested(files_.front());
  }
}

void FileListController::receive(const std::string& path) {
  files_.push_back(path);
  // An empty path names no file; it must not pick the untitled page (which has none).
  if (!path.empty()) emit openRequested(path);
  refresh();
}

void FileListController::add_if_absent(const std::string& path) {
  // The comparison is exact, so a path that differs only in case is added as a second entry.
  if (std::find(files_.begin(), files_.end(), path) != files_.end()) return;
  files_.push_back(path);
  refresh();
}

void FileListController::set_files(std::vector<std::string> paths) {
  files_ = std::move(paths);
  refresh();
}

void FileListController::remove_selected() {
  if (busy_()) return;
  QListWidgetItem* it = box_->currentItem();
  if (!it || !it->isSelected()) return;
  // The first entry whose text matches is removed, which with duplicate paths may not be the
  // selected row.
  const std::string text = path_from_q(it->text());
  for (auto e = files_.begin(); e != files_.end(); ++e)
    if (same_text(*e, text)) {
      files_.erase(e);
      break;
    }
  refresh();
}

void FileListController::clear() {
  if (busy_()) return;
  files_.clear();
  // Clearing also forgets the folders, so later find results are no longer relative to them.
  added_dirs_.clear();
  refresh();
}

void FileListController::show_open_menu() {
  // The open button shows pressed while its menu is up.
  open_button_->setDown(true);
  // exec blocks until the menu closes, which keeps the button pressed for exactly that long.
  popup_->exec(open_button_->mapToGlobal(QPoint(0, open_button_->height())));
  open_button_->setDown(false);
}

void FileListController::refresh() {
  QStringList shown;
  for (const std::string& f : files_) shown << path_to_q(f);
  fill_list(box_, shown);
}

void FileListController::set_enabled(bool on) {
  box_->setEnabled(on);
  open_button_->setEnabled(on);
  more_button_->setEnabled(on);
  for (QAction* a : menu_actions_) a->setEnabled(on);
  // The context menu's actions are switched as well, so the popup offers nothing during a run.
  for (QAction* a : popup_->actions()) a->setEnabled(on);
}

}  // namespace lq::gui
