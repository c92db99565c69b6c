// The editor area of the main window: the tab strip tab_head over tab_strip, and the
// document commands on them: new document, open a file into a tab, save, save all, close,
// the modified mark, the reload offer when a file changed on disk and the conversion of a
// document to another code page.
//
// A page knows the stamp of its file as its text was loaded or saved: saving over a file
// that changed since asks first, and a changed file is offered for reloading once.
#pragma once

#include <QColor>
#include <QFont>
#include <QKeyEvent>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "core/editor/editor_model.h"
#include "core/editor/undo_history.h"

class QMenu;

namespace lq {
class CodePage;
}

namespace lq::gui {

class FilePage;
class TabStrip;
class TabStripHead;
class TabStripSheet;
class EditorView;

class DocumentTabs : public QWidget {
  Q_OBJECT

 public:
  explicit DocumentTabs(QWidget* parent = nullptr);

  TabStrip* tab_strip() const { return page_control_; }
  TabStripHead* tab_head() const { return head_; }
  const std::string& current_file() const { return current_file_; }

  FilePage* active_page() const;
  EditorView* active_editor() const;
  FilePage* new_page();
  void new_document();
  FilePage* find_page(const std::string& path) const;
  bool open_in_tab(const std::string& path);
  // Answers whether the page's text is now in its file. Saving over a file that changed on
  // disk since the text was loaded or saved asks first; a failure names the file and the
  // system's reason.
  bool save_page(FilePage* page);
  void save_all();
  // Reads the page's file again (in the page's chosen encoding, FilePage::encoding),
  // keeping the caret, the selection and the scroll position; the text it replaces is an
  // undo step. Answers false (the text unchanged, the reason in `why`) on failure; a UTF-16
  // file of an odd number of bytes is named in a message box.
  bool reload_page(FilePage* page, LoadFailure* why = nullptr);
  // "以其他编码重新打开": the active document's file read again in the code page chosen.
  // Unsaved edits are given up only when the user agrees; a document without a file, or a
  // file that cannot be read so, is named in a message box and keeps its text.
  bool reopen_active(EncodingChoice choice);
  // The caption and hint from the page's state: "*" for unsaved edits, "!" when the file
  // on disk changed underneath them.
  void show_state(FilePage* page);
  // Closes the active tab, or the one given; a tab with unsaved edits asks first (保存 /
  // 不保存 / 取消) and stays open on 取消 or a failed save.
  void close_active();
  void close_sheet(TabStripSheet* sheet);
  void next_page();
  void prev_page();
  void editor_changed();
  void reload_check();
  // Every page, in child order.
  std::vector<FilePage*> pages() const;
  // Re-encodes the active document into target; a message box names what target cannot
  // hold (or what is no character in the document), and the document then stays as it was.
  void convert_active(const CodePage& target);

  // Appearance taken from the settings: the editor font for new pages, the bands for all.
  void set_editor_font(const QFont& f) { editor_font_ = f; }
  void set_alternation(bool on, const QColor& color);
  // The undo bounds of every page's editor, now and for pages created later.
  void set_undo_limits(const UndoLimits& limits);
  // The context menu of every page's editor (the main window's editor_menu).
  void set_editor_menu(QMenu* menu);

  // The save dialog, replaceable for automated runs: answers the chosen name or "".
  using SaveDialog = std::function<std::string(QWidget* owner)>;
  void set_save_dialog(SaveDialog dialog) { save_dialog_ = std::move(dialog); }

 signals:
  // A page's editor got a key-down before its own handling.
  void editorKeyDown(QKeyEvent* e);
  // Another page became active, or the active document's code page, byte-order mark or
  // line ends changed.
  void formatChanged();

 private:
  void step_page(int delta);
  void mark_modified(FilePage* page);

  TabStripHead* head_ = nullptr;
  TabStrip* page_control_ = nullptr;
  QMenu* head_menu_ = nullptr;
  QMenu* editor_menu_ = nullptr;
  std::string current_file_;
  QFont editor_font_;
  bool alternation_ = true;
  QColor alternation_color_;
  UndoLimits undo_limits_;
  SaveDialog save_dialog_;
};

}  // namespace lq::gui
