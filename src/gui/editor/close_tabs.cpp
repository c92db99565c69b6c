#include "gui/editor/close_tabs.h"

#include <QString>

#include "gui/editor/document_tabs.h"
#include "gui/editor/run_tabs.h"
#include "gui/editor/tab_control.h"
#include "gui/shell/text_bridge.h"

namespace lq::gui {
namespace {

// A file by its path; an untitled document by its caption, without the state marks.
QString page_name(const FilePage* page) {
  if (!page->file_path.empty()) return path_to_q(page->file_path);
  QString name = page->caption();
  while (name.endsWith(QLatin1Char('*')) || name.endsWith(QLatin1Char('!'))) name.chop(1);
  return name;
}

QString question_text(const std::vector<FilePage*>& pages) {
  constexpr size_t kShown = 15;
  QString list;
  for (size_t k = 0; k < pages.size() && k < kShown; ++k)
    list += QStringLiteral("  ") + page_name(pages[k]) + QLatin1Char('\n');
  if (pages.size() > kShown)
    list += QString::fromUtf8("  ... 还有 %1 个\n").arg(pages.size() - kShown);
  return QString::fromUtf8(
             "下列文档有未保存的修改:\n%1\n"
             "保存: 先保存它们, 再关闭.\n"
             "不保存: 放弃这些修改.\n"
             "取消: 不关闭, 修改保留.")
      .arg(list);
}

}  // namespace

bool tabs_before_close(DocumentTabs& tabs, const std::vector<FilePage*>& pages, QWidget* owner) {
  std::vector<FilePage*> edited;
  for (FilePage* page : pages)
    if (page && page->modified) edited.push_back(page);
  if (edited.empty()) return true;
  switch (ask_unsaved_tabs(question_text(edited), owner, "保存")) {
    case UnsavedAnswer::SaveFirst:
      for (FilePage* page : edited)
        if (!tabs.save_page(page)) return false;  // the user has been told why, or declined
      return true;
    case UnsavedAnswer::DontSave:
      return true;
    case UnsavedAnswer::Cancel:
      break;
  }
  return false;
}

}  // namespace lq::gui
