/*
 * Decides whether a set of tabs may close: it keeps only the pages that exist and hold unsaved
 * edits, and passes them to settle_unsaved_tabs with one question naming them all and "保存" as the
 * save choice.
 */
#include "gui/editor/close_tabs.h"

#include <QString>

#include "gui/editor/document_tabs.h"
#include "gui/editor/run_tabs.h"
#include "gui/editor/tab_strip.h"

namespace lq::gui {
namespace {

QString question_text(const std::vector<FilePage*>& pages) {
  return QString::fromUtf8(
             "下列文档有未保存的修改:\n%1\n"
             "保存: 先保存它们, 再关闭.\n"
             "不保存: 放弃这些修改.\n"
             "取消: 不关闭, 修改保留.")
      .arg(unsaved_tab_list(pages));
}

}  // namespace

bool tabs_before_close(DocumentTabs& tabs, const std::vector<FilePage*>& pages, QWidget* owner) {
  std::vector<FilePage*> edited;
  for (FilePage* page : pages)
    if (page && page->modified) edited.push_back(page);
  // An empty list answers true at once, so nothing is asked when no page is edited; null entries
  // never reach the question.
  return edited.empty() || settle_unsaved_tabs(tabs, edited, question_text(edited), owner, "保存");
}

}  // namespace lq::gui
