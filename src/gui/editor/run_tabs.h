// The document tabs around a batch run, a preview or the undo of a run, which rewrite files
// that may be open in tabs. Before: tabs with unsaved edits of files the run will read are
// named in a question (save first, don't save, cancel). After: a tab whose file was
// rewritten reloads when it held no edits (caret and scroll position kept) and is marked as
// changed on disk when it did, so its edits are neither lost nor saved over the run's result
// without asking.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace lq {
struct JournalRun;
}

namespace lq::gui {

class DocumentTabs;
class FilePage;

enum class UnsavedAnswer { SaveFirst, DontSave, Cancel };

// Asks what to do about tabs with unsaved edits: a box with the buttons `save_caption`
// ("保存后处理" before a run, "保存" before closing), "不保存" and "取消" (object names
// msg_box_unsaved1, Button_save_first1, Button_dont_save1, Button_cancel1). Closing the box
// counts as cancel.
UnsavedAnswer ask_unsaved_tabs(const QString& text, QWidget* owner,
                               const char* save_caption = "保存后处理");

// Replaces the question, for automated runs: the hook receives its text and gives the
// answer. An empty function restores the real box.
using UnsavedQuestionHook = std::function<UnsavedAnswer(const QString& text)>;
void set_unsaved_question_hook(UnsavedQuestionHook hook);

// Asks `question` about `pages`, tabs with unsaved edits, and carries out the answer:
// whether what waits on them may go on. The first button (`save_caption`) saves each, and a
// save that fails or is declined answers false, as "取消" does; "不保存" answers true.
bool settle_unsaved_tabs(DocumentTabs& tabs, const std::vector<FilePage*>& pages,
                         const QString& question, QWidget* owner,
                         const char* save_caption = "保存后处理");

// The tabs as a question lists them, one a line, at most 15: a file by its path, an
// untitled document by its caption.
QString unsaved_tab_list(const std::vector<FilePage*>& pages);

// Before a run over `entries`: answers whether it may start. Tabs of those files with
// unsaved edits are named in the question; "保存后处理" saves them (a save that fails or is
// declined stops the run), "不保存" lets the run use the files on disk.
bool tabs_before_run(DocumentTabs& tabs, const std::vector<std::string>& entries, QWidget* owner);
// The same before undoing a run: its files are the ones it wrote.
bool tabs_before_run(DocumentTabs& tabs, const JournalRun& run, QWidget* owner);

// After the run (whatever its end): every tab whose file on disk changed since the tab last
// saw it reloads when it has no unsaved edits, and is marked changed on disk otherwise.
void tabs_after_run(DocumentTabs& tabs);

}  // namespace lq::gui
