/*
 * Guards the editor tabs whose files a batch run will read and rewrite. tabs_before_run picks the
 * modified pages that have a file whose path names one of the run's entries. It then asks the
 * user, through a message box or an installed hook, whether to save them first. It returns false
 * when the run should not go ahead. tabs_after_run compares each page's recorded file stamp with
 * the file on disk. It reloads unmodified pages and marks the others as changed on disk, so it
 * belongs after the run that tabs_before_run let through.
 */
#include "gui/editor/run_tabs.h"

#include <QMessageBox>
#include <QPushButton>

#include "core/batch/journal_format.h"
#include "core/batch/write_back.h"
#include "gui/editor/document_tabs.h"
#include "gui/editor/tab_strip.h"
#include "gui/shell/msg_box.h"
#include "gui/shell/text_bridge.h"

namespace lq::gui {
namespace {

// The hook lives in a function-local static, created on first use; while it is empty the message
// box is shown.
UnsavedQuestionHook& hook() {
  static UnsavedQuestionHook h;
  return h;
}

// Splits on '/' only; a path with no slash is returned whole.
std::string name_part(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether the list entry names the page's file: the same path, or another path (a link, a
// different spelling) to the same file.
bool names_file(const std::string& entry, const std::string& path) {
  if (entry == path) return true;
  // Comparing names first avoids reading both files' stamps for every pair.
  if (name_part(entry) != name_part(path)) return false;  // spares a look at every entry
  const auto a = file_stamp(entry), b = file_stamp(path);
  // The same device and inode mean the same file; a missing stamp for either path means no match.
  return a && b && a->dev == b->dev && a->ino == b->ino;
}

std::vector<FilePage*> unsaved_pages(DocumentTabs& tabs, const std::vector<std::string>& entries) {
  std::vector<FilePage*> edited;
  // Untitled pages and unmodified pages are left out, since the run reads only what is on disk.
  for (FilePage* page : tabs.pages())
    if (page->modified && !page->file_path.empty()) edited.push_back(page);
  std::vector<FilePage*> found;
  for (FilePage* page : edited) {
    for (const std::string& entry : entries) {
      // The break adds each page at most once even when several entries name its file.
      if (names_file(entry, page->file_path)) {
        found.push_back(page);
        break;
      }
    }
  }
  return found;
}

QString question_text(const std::vector<FilePage*>& pages) {
  return QString::fromUtf8(
             "下列文件在编辑器里有未保存的修改, 处理要读取并改写它们:\n%1\n"
             "保存后处理: 先保存这些标签页, 再处理.\n"
             "不保存: 处理使用磁盘上的文件; 标签页保留它的内容, 并标为磁盘上已改动.")
      .arg(unsaved_tab_list(pages));
}

// A file by its path; an untitled document by its caption, without the state marks.
QString page_name(const FilePage* page) {
  if (!page->file_path.empty()) return path_to_q(page->file_path);
  QString name = page->caption();
  while (name.endsWith(QLatin1Char('*')) || name.endsWith(QLatin1Char('!'))) name.chop(1);
  return name;
}

}  // namespace

void set_unsaved_question_hook(UnsavedQuestionHook h) {
  hook() = std::move(h);
}

UnsavedAnswer ask_unsaved_tabs(const QString& text, QWidget* owner, const char* save_caption) {
  // A set hook answers in place of the dialog, and no box is shown.
  if (hook()) return hook()(text);
  QMessageBox box(QMessageBox::Question, kInfoCaption, text, QMessageBox::NoButton, owner);
  box.setObjectName("msg_box_unsaved1");
  box.setWindowModality(Qt::ApplicationModal);
  QPushButton* save = box.addButton(QString::fromUtf8(save_caption), QMessageBox::AcceptRole);
  save->setObjectName("Button_save_first1");
  QPushButton* keep = box.addButton(QString::fromUtf8("不保存"), QMessageBox::DestructiveRole);
  keep->setObjectName("Button_dont_save1");
  QPushButton* cancel = box.addButton(QString::fromUtf8("取消"), QMessageBox::RejectRole);
  cancel->setObjectName("Button_cancel1");
  box.setDefaultButton(save);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == save) return UnsavedAnswer::SaveFirst;
  if (box.clickedButton() == keep) return UnsavedAnswer::DontSave;
  // Cancel, Escape or closing the box without a choice all end here.
  return UnsavedAnswer::Cancel;
}

QString unsaved_tab_list(const std::vector<FilePage*>& pages) {
  // The list is capped: with 20 pages it shows 15 names and then a line counting the 5 left.
  constexpr size_t kShown = 15;
  QString list;
  for (size_t k = 0; k < pages.size() && k < kShown; ++k)
    list += QStringLiteral("  ") + page_name(pages[k]) + QLatin1Char('\n');
  if (pages.size() > kShown)
    list += QString::fromUtf8("  ... 还有 %1 个\n").arg(pages.size() - kShown);
  return list;
}

bool settle_unsaved_tabs(DocumentTabs& tabs, const std::vector<FilePage*>& pages,
                         const QString& question, QWidget* owner, const char* save_caption) {
  switch (ask_unsaved_tabs(question, owner, save_caption)) {
    case UnsavedAnswer::SaveFirst:
      // Pages are saved in order; the first failure stops the loop and returns false, and pages
      // saved before it stay saved.
      for (FilePage* page : pages)
        if (!tabs.save_page(page)) return false;  // the user has been told why, or declined
      return true;
    case UnsavedAnswer::DontSave:
      return true;
    case UnsavedAnswer::Cancel:
      break;
  }
  return false;
}

bool tabs_before_run(DocumentTabs& tabs, const std::vector<std::string>& entries, QWidget* owner) {
  const std::vector<FilePage*> pages = unsaved_pages(tabs, entries);
  // With no unsaved page involved the run goes ahead without a question.
  return pages.empty() || settle_unsaved_tabs(tabs, pages, question_text(pages), owner);
}

bool tabs_before_run(DocumentTabs& tabs, const JournalRun& run, QWidget* owner) {
  std::vector<std::string> paths;
  for (const JournalFile& f : run.files) paths.push_back(f.path);
  return tabs_before_run(tabs, paths, owner);
}

void tabs_after_run(DocumentTabs& tabs) {
  for (FilePage* page : tabs.pages()) {
    // Pages with no file or no recorded stamp have nothing to compare.
    if (page->file_path.empty() || !page->file_stamp_seen) continue;
    const std::optional<FileStamp> now = file_stamp(page->file_path);
    // The comparison of two optionals counts two missing stamps as equal. The new stamp is
    // recorded so the next call does not act on the same change again.
    if (now == page->file_stamp_seen) continue;
    page->file_stamp_seen = now;
    // The short-circuit means only an unmodified page whose file still exists is reloaded. A
    // modified page keeps its edits, and a missing file or a failed reload gets the
    // changed-on-disk mark instead.
    if (page->modified || !now || !tabs.reload_page(page)) {
      page->changed_on_disk = true;
      tabs.show_state(page);
    }
  }
}

}  // namespace lq::gui
