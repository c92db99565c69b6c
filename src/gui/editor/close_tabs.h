// Before documents close (one tab, or the window with all of its tabs): the ones with
// unsaved edits are named in one question, 保存 / 不保存 / 取消, so no edit is lost unasked.
#pragma once

#include <vector>

class QWidget;

namespace lq::gui {

class DocumentTabs;
class FilePage;

// Answers whether `pages` may close. Nothing is asked when none of them holds unsaved
// edits. "保存" saves each (an untitled one asks for a name); a save that fails or is
// declined answers false, as "取消" does. "不保存" lets them close with their edits.
bool tabs_before_close(DocumentTabs& tabs, const std::vector<FilePage*>& pages, QWidget* owner);

}  // namespace lq::gui
