/*
 * Keeps the editor's tabs: a TabStripHead over a TabStrip, with one FilePage per document, each
 * holding an EditorView whose signals are routed back here. Edits mark the page modified, mouse
 * clicks check its file on disk, key-downs are re-emitted as editorKeyDown and format changes of
 * the active page as formatChanged. A page keeps two file stamps: file_stamp_saved, the file's
 * stamp when the text last matched it, guards saving over a changed file, and file_stamp_seen
 * makes the reload question come once per change. Opening, saving and reloading each end by
 * setting both stamps and calling show_state, which rebuilds the tab's caption and hint. Font, row
 * bands, undo limits and the context menu are stored for new pages; the setters apply all but the
 * font to existing pages too.
 */
#include "gui/editor/document_tabs.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <utility>

#include "core/batch/write_back.h"
#include "core/editor/editor_model.h"
#include "core/encoding/code_page.h"
#include "core/textsvc/file_services.h"
#include "core/textsvc/message_catalogue.h"
#include "gui/editor/close_tabs.h"
#include "gui/editor/editor_view.h"
#include "gui/editor/tab_strip.h"
#include "gui/shell/lost_attributes_text.h"
#include "gui/shell/msg_box.h"
#include "gui/shell/text_bridge.h"

namespace lq::gui {

namespace {

// Converted to the program's code page for untitled_name and shown as UTF-8 in the caption.
const char* const kUntitled = "新文档";

std::string file_name_part(const std::string& path) {
  // Only '/' counts as a separator: "dir/a.txt" gives "a.txt", and a path with no '/' comes back
  // whole.
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool is_file(const std::string& path) {
  // The error_code overload makes a missing or unreadable path answer false instead of throwing;
  // the empty path is refused before any file-system call.
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// Why a UTF-16 file of an odd number of bytes is not opened: reading it as anything else
// and saving would change it, so the user chooses another page or leaves it.
QString odd_utf16_text(const std::string& path) {
  return QString::fromUtf8(
             "未能以 UTF-16 读取文件 \"%1\": 它的字节数是奇数, 最后一个字节不成字符.\n"
             "文件没有改动. 若它不是 UTF-16, 请用 \"文件\" → \"以其他编码重新打开\" "
             "选择它的编码.")
      .arg(path_to_q(path));
}

std::string lower_ascii(std::string s) {
  // Only A to Z are lowered and every other byte, including each byte of a multi-byte character,
  // is kept, so find_page matches paths ignoring case for ASCII letters only.
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

DocumentTabs::DocumentTabs(QWidget* parent) : QWidget(parent) {
  setObjectName("Panel_tabs1");
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  head_ = new TabStripHead(this);
  head_->setFixedHeight(23);
  head_->page_title_width = 99;
  head_->title_start_left = 0;
  head_->caption_left = 20;
  head_->caption_top = 5;
  QFont hf(QStringLiteral("宋体"));
  hf.setPixelSize(12);
  head_->setFont(hf);
  page_control_ = new TabStrip(this);
  // The head and the strip point at each other, so each can reach the other while drawing and
  // switching pages.
  page_control_->head_widget = head_;
  head_->tab_strip = page_control_;
  col->addWidget(head_);
  col->addWidget(page_control_, 1);
  // Switching tabs is re-emitted as formatChanged, so the format label follows the tab now shown.
  connect(page_control_, &TabStrip::activePageChanged, this, &DocumentTabs::formatChanged);
  // The band colour starts as the palette's button colour until set_alternation gives another.
  alternation_color_ = palette().color(QPalette::Button);
  editor_font_ = QFont(QStringLiteral("宋体"));
  editor_font_.setPixelSize(14);

  head_menu_ = new QMenu(head_);
  QAction* close = head_menu_->addAction(QString::fromUtf8("关闭当前页"));
  close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
  // The window's keys: Ctrl+F4 and Ctrl+Tab act wherever the focus is in it.
  close->setShortcutContext(Qt::WindowShortcut);
  // Added to this widget as well as to the head's menu, so its window shortcut works while the
  // menu is closed.
  addAction(close);
  connect(close, &QAction::triggered, this, &DocumentTabs::close_active);
  connect(head_, &TabStripHead::close_button_clicked, this, &DocumentTabs::close_sheet);
  head_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(head_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { head_menu_->popup(head_->mapToGlobal(p)); });

  auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
  next->setContext(Qt::WindowShortcut);
  connect(next, &QShortcut::activated, this, &DocumentTabs::next_page);
  // Qt reports Shift+Tab as Key_Backtab, so the Backtab binding catches Ctrl+Shift+Tab; the
  // Key_Tab form below covers a press reported without that translation.
  auto* prev = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
  prev->setContext(Qt::WindowShortcut);
  connect(prev, &QShortcut::activated, this, &DocumentTabs::prev_page);
  auto* back_two = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), this);
  back_two->setContext(Qt::WindowShortcut);
  connect(back_two, &QShortcut::activated, this, &DocumentTabs::prev_page);

  // QFileDialog::getSaveFileName answers an empty string on cancel, which save_page takes as "no
  // name chosen".
  save_dialog_ = [](QWidget* owner) { return path_from_q(QFileDialog::getSaveFileName(owner)); };
}

FilePage* DocumentTabs::active_page() const {
  // With no pages the current sheet is not asked at all; a current sheet that is not a FilePage
  // also yields null through qobject_cast.
  if (page_control_->all_pages().empty()) return nullptr;
  return qobject_cast<FilePage*>(page_control_->current_sheet());
}

EditorView* DocumentTabs::active_editor() const {
  FilePage* page = active_page();
  return page ? page->page_editor : nullptr;
}

FilePage* DocumentTabs::new_page() {
  auto* page = new FilePage(page_control_);
  EditorView* ed = page->page_editor;
  ed->setFont(editor_font_);
  ed->set_alternation_paint(alternation_);
  ed->set_alternation_paint_color(alternation_color_);
  // Each setting stored so far is applied before the page is shown, so a page created later
  // matches the pages already open.
  ed->model().document().set_undo_limits(undo_limits_);
  if (editor_menu_) ed->set_context_menu(editor_menu_);
  // qOverload<> picks the parameterless content_changed signal; each change marks this page, not
  // whichever tab is active then.
  connect(ed, qOverload<>(&EditorView::content_changed), this,
          [this, page] { mark_modified(page); });
  connect(ed, &EditorView::mouse_clicked, this, &DocumentTabs::reload_check);
  connect(ed, &EditorView::key_pressed, this, &DocumentTabs::editorKeyDown);
  // A format change in a page that is not the active one emits nothing.
  connect(ed, &EditorView::document_format_changed, this, [this, ed] {
    if (ed == active_editor()) emit formatChanged();
  });
  page_control_->set_current_sheet(page);
  return page;
}

void DocumentTabs::new_document() {
  FilePage* page = new_page();
  // Stored in the program's code page; show_state reads it back with from_gbk for the caption.
  page->untitled_name = code_page().from_utf8(kUntitled);
  page->set_caption(QString::fromUtf8(kUntitled));
  page->page_editor->setFocus();
}

FilePage* DocumentTabs::find_page(const std::string& path) const {
  const std::string want = lower_ascii(path);
  for (QObject* o : page_control_->children()) {
    auto* page = qobject_cast<FilePage*>(o);
    // Pages already closing are skipped, so a path whose tab is being closed opens a new tab.
    if (page && !page->is_closing() && lower_ascii(page->file_path) == want) return page;
  }
  return nullptr;
}

bool DocumentTabs::open_in_tab(const std::string& path) {
  // Recorded before anything is tried, so it holds the path even when opening fails.
  current_file_ = path;
  const QString failed = from_utf8(msg::kCannotOpen.default_utf8);
  try {
    if (FilePage* page = find_page(path)) {
      // A file already open is only brought forward; its tab is not read again.
      page_control_->set_current_sheet(page);
    } else if (is_file(path)) {
      FilePage* page = new_page();
      LoadFailure why = LoadFailure::None;
      // Read with automatic detection of the encoding; why tells an odd-length UTF-16 file apart
      // from any other failure.
      if (!page->page_editor->load_file(path, EncodingChoice::Auto, &why)) {
        // An empty tab of no file would only invite saving nothing over it.
        page_control_->close_page(page);
        msg_box(why == LoadFailure::OddUtf16 ? odd_utf16_text(path) : failed, false, this,
                kInfoCaption);
        return false;
      }
      // Both stamps come from the same read of the file, so neither the save check nor
      // reload_check sees a change right after opening.
      page->file_stamp_saved = page->file_stamp_seen = file_stamp(path);
      page->file_path = path;
      show_state(page);
    }
    head_->update();
    return true;
  } catch (...) {
    msg_box(failed, false, this, kInfoCaption);
    return false;
  }
}

bool DocumentTabs::save_page(FilePage* page) {
  if (!page) return false;
  std::string path = page->file_path;
  try {
    // Untitled pages and pages whose file has gone both go through the save dialog; a cancelled or
    // missing dialog returns false with file_path unchanged.
    if (!is_file(path)) {
      const std::string chosen = save_dialog_ ? save_dialog_(this) : std::string();
      if (chosen.empty()) return false;
      // The chosen name is taken before writing, so after a failed write the page keeps that name.
      page->file_path = path = chosen;
    } else if (page->file_stamp_saved && file_stamp(path) != page->file_stamp_saved) {
      // Another program or a batch run wrote the file after this text was read.
      const QString ask = QString::fromUtf8(
                              "文件 \"%1\" 在此标签页打开或保存之后已在磁盘上被改动.\n"
                              "用此标签页的内容覆盖它吗? 磁盘上的那些改动将会丢失.")
                              .arg(path_to_q(path));
      if (!msg_box(ask, true, window(), kInfoCaption)) return false;
    }
    // The returned list holds the file attributes that could not be kept; a non-empty list is
    // reported, but the save still counts as done.
    const LostAttributes lost = page->page_editor->model().document().save_file(path);
    if (!lost.empty())
      msg_box(QString::fromUtf8("文件 \"%1\" 已保存, 但未能保留它原有的%2.")
                  .arg(path_to_q(path), lost_attributes_text(lost)),
              false, this, kInfoCaption);
  } catch (const std::exception& e) {
    // A std::exception's message is shown in the box; any other exception names the path instead.
    msg_box(QString::fromUtf8("未能保存文件.\n%1").arg(shown_to_q(e.what())), false, this,
            kInfoCaption);
    return false;
  } catch (...) {
    msg_box(QString::fromUtf8("未能保存文件 \"%1\".").arg(path_to_q(path)), false, this,
            kInfoCaption);
    return false;
  }
  current_file_ = path;
  // Clearing both flags drops the "*" and "!" marks, and the new stamps make the next save and
  // reload_check compare against this write.
  page->file_stamp_saved = page->file_stamp_seen = file_stamp(path);
  page->modified = page->changed_on_disk = false;
  show_state(page);
  return true;
}

bool DocumentTabs::reload_page(FilePage* page, LoadFailure* why) {
  if (!page) return false;
  EditorView* ed = page->page_editor;
  EditorModel& m = ed->model();
  // Loading puts the view at the top; the user keeps reading where they were.
  const int top = m.cursor().top_line(), h = m.cursor().h_offset();
  // Returns before record_undo, so a page with no file on disk keeps its text, has no undo step
  // added and leaves *why as the caller set it.
  if (!is_file(page->file_path)) return false;
  // Called before loading so that the text the load replaces can be reached again by undo.
  m.record_undo();
  LoadFailure failure = LoadFailure::None;
  if (!ed->load_file(page->file_path, page->encoding, &failure)) {
    if (failure == LoadFailure::OddUtf16)
      msg_box(odd_utf16_text(page->file_path), false, window(), kInfoCaption);
    if (why) *why = failure;
    return false;
  }
  // The old top line is clamped to the new text: a top of 120 in a file now 50 rows long gives 49;
  // with 0 rows, max(0, -1) is 0 and the top becomes 0.
  m.cursor().set_top_line(std::min(top, std::max(0, m.document().row_count() - 1)));
  // The horizontal offset is put back as it was, without a bound.
  m.cursor().set_h_offset(h);
  ed->refresh_scrollbars();
  ed->update_text();
  // Both stamps are taken again, so reload_check stops asking and saving no longer warns about
  // this change.
  page->file_stamp_saved = page->file_stamp_seen = file_stamp(page->file_path);
  page->modified = page->changed_on_disk = false;
  show_state(page);
  return true;
}

bool DocumentTabs::reopen_active(EncodingChoice choice) {
  FilePage* page = active_page();
  if (!page) return false;
  if (!is_file(page->file_path)) {
    msg_box(QString::fromUtf8("此文档没有磁盘上的文件, 不能重新打开."), false, window(),
            kInfoCaption);
    return false;
  }
  if (page->modified) {
    // The text read replaces the edits; they stay one undo step away, but ask first.
    const QString as = choice == EncodingChoice::Auto
                           ? QString::fromUtf8("自动识别的编码")
                           : QString::fromUtf8(chosen_code_page(choice)->name());
    const QString ask = QString::fromUtf8(
                            "\"%1\" 有未保存的改动.\n放弃这些改动, 以 %2 重新读取文件吗?\n"
                            "(改动可用 \"撤消\" 找回.)")
                            .arg(path_to_q(file_name_part(page->file_path)), as);
    if (!msg_box(ask, true, window(), kInfoCaption)) return false;
  }
  // The new choice is put in place for reload_page to read with, and the old one is kept to be
  // restored on failure.
  const EncodingChoice before = std::exchange(page->encoding, choice);
  LoadFailure why = LoadFailure::None;
  if (reload_page(page, &why)) return true;
  page->encoding = before;
  // An odd-length UTF-16 file has already been named by reload_page, so only other failures get
  // the generic box here.
  if (why != LoadFailure::OddUtf16)
    msg_box(from_utf8(msg::kCannotOpen.default_utf8), false, window(), kInfoCaption);
  return false;
}

void DocumentTabs::show_state(FilePage* page) {
  if (!page) return;
  // A path that is empty or only blanks counts as untitled: the caption then comes from
  // untitled_name and the hint is empty.
  const QString trimmed = from_gbk(page->file_path).trimmed();
  const std::string& base = trimmed.isEmpty() ? page->untitled_name : page->file_path;
  QString name =
      trimmed.isEmpty() ? from_gbk(file_name_part(base)) : path_to_q(file_name_part(base));
  // The tab shows the name, shortened when long; its hint the whole path.
  QString hint = trimmed.isEmpty() ? QString() : path_to_q(page->file_path);
  // The marks add up: a modified page whose file also changed reads "a.txt*!".
  if (page->modified) name += QLatin1Char('*');
  if (page->changed_on_disk) {
    name += QLatin1Char('!');
    // The "!" hint replaces the plain path and says that saving will ask before overwriting.
    hint = QString::fromUtf8(
               "%1\n磁盘上的文件已被改动; 此标签页保留着它自己的内容, "
               "保存时会先询问是否覆盖.")
               .arg(path_to_q(page->file_path));
  }
  page->set_caption(name);
  page->set_hint(hint);
  head_->update();
}

std::vector<FilePage*> DocumentTabs::pages() const {
  std::vector<FilePage*> out;
  for (QObject* o : page_control_->children())
    if (auto* page = qobject_cast<FilePage*>(o); page && !page->is_closing()) out.push_back(page);
  return out;
}

void DocumentTabs::save_all() {
  for (QObject* o : page_control_->children())
    if (auto* page = qobject_cast<FilePage*>(o)) save_page(page);
}

void DocumentTabs::close_active() {
  close_sheet(page_control_->current_sheet());
}

void DocumentTabs::close_sheet(TabStripSheet* sheet) {
  if (!sheet) return;
  // Only a FilePage is asked about; any other sheet closes at once.
  if (auto* page = qobject_cast<FilePage*>(sheet);
      page && !tabs_before_close(*this, {page}, window()))
    return;
  page_control_->close_page(sheet);
  head_->update();
}

void DocumentTabs::step_page(int delta) {
  const auto& pages = page_control_->refresh_pages();
  if (pages.empty()) return;
  const auto it = std::find(pages.begin(), pages.end(), page_control_->current_sheet());
  const int n = static_cast<int>(pages.size());
  // When the current sheet is not in the list, stepping forward lands on the first page (from -1)
  // and stepping back on the last (from 0).
  int i = it == pages.end() ? (delta > 0 ? -1 : 0) : static_cast<int>(it - pages.begin());
  // Wraps both ways: with 3 pages at index 0 and delta -1, ((0 - 1) % 3 + 3) % 3 = 2, the last
  // page.
  i = ((i + delta) % n + n) % n;
  page_control_->set_current_sheet(pages[static_cast<size_t>(i)]);
  if (auto* page = qobject_cast<FilePage*>(pages[static_cast<size_t>(i)]))
    page->page_editor->setFocus();
}

void DocumentTabs::next_page() {
  step_page(1);
}

void DocumentTabs::prev_page() {
  step_page(-1);
}

void DocumentTabs::editor_changed() {
  // A null active page is ignored by mark_modified.
  mark_modified(active_page());
}

void DocumentTabs::mark_modified(FilePage* page) {
  if (!page) return;
  page->modified = true;
  show_state(page);
}

void DocumentTabs::reload_check() {
  FilePage* page = active_page();
  if (!page) return;
  // The active page's path becomes current_file_ even when nothing on disk changed.
  current_file_ = page->file_path;
  if (current_file_.empty()) return;
  const std::optional<FileStamp> now = file_stamp(current_file_);
  // Comparing optionals: two missing stamps are equal, but a file that has vanished since it was
  // seen differs and is asked about.
  if (now == page->file_stamp_seen) return;
  // Asked once per change of the file: what was seen is remembered whatever the answer.
  page->file_stamp_seen = now;
  if (msg_box(from_utf8(msg::kReloadChanged.default_utf8), true, window(), kInfoCaption)) {
    // Reloading replaces the tab's text with the file's.
    reload_page(page);
  } else {
    // Declining keeps the text and shows "!"; file_stamp_saved stays old, so the next save asks
    // before overwriting.
    page->changed_on_disk = true;
    show_state(page);
  }
}

void DocumentTabs::convert_active(const CodePage& target) {
  EditorView* ed = active_editor();
  if (!ed) return;
  const PageConversion found = ed->model().convert_page(target);
  // The view is refreshed whatever the result.
  ed->refresh_scrollbars();
  ed->update_text();
  if (found.ok()) return;
  // A long list would not fit the box: the first ones name the trouble well enough.
  constexpr size_t kShown = 30;
  // Joins at most kShown items with blanks and adds "…" when there are more: 45 items show the
  // first 30 and "…".
  auto list = [&](const std::vector<std::string>& items, auto shown) {
    QStringList parts;
    for (size_t i = 0; i < items.size() && i < kShown; ++i) parts << shown(items[i]);
    if (items.size() > kShown) parts << QStringLiteral("…");
    return parts.join(QLatin1Char(' '));
  };
  const QString to = QString::fromUtf8(target.name());
  const QString own = QString::fromUtf8(ed->model().document().page().name());
  QString text;
  if (!found.undecodable.empty()) {
    text = QString::fromUtf8("不能转换为 %1: 以下字节在 %2 中不是字符: %3")
               .arg(to, own, list(found.undecodable, [](const std::string& b) {
                      // Each undecodable byte sequence is shown as upper-case hex with blanks,
                      // e.g. the bytes 0x81 0x30 as "81 30".
                      return QString::fromLatin1(QByteArray::fromStdString(b).toHex(' ').toUpper());
                    }));
  } else {
    // %1 occurs twice in this text and arg fills both with the target's name; the missing
    // characters are shown as their bytes read as UTF-8.
    text = QString::fromUtf8("不能转换为 %1: 以下字符在 %1 中没有: %2")
               .arg(to, list(found.missing,
                             [](const std::string& c) { return QString::fromStdString(c); }));
  }
  msg_box(text, false, window(), kInfoCaption);
}

void DocumentTabs::set_editor_menu(QMenu* menu) {
  // Stored so that pages created later get the same menu in new_page.
  editor_menu_ = menu;
  for (QObject* o : page_control_->children())
    if (auto* page = qobject_cast<FilePage*>(o)) page->page_editor->set_context_menu(menu);
}

void DocumentTabs::set_undo_limits(const UndoLimits& limits) {
  undo_limits_ = limits;
  // Uses pages(), so pages already closing keep their old limits.
  for (FilePage* page : pages()) page->page_editor->model().document().set_undo_limits(limits);
}

void DocumentTabs::set_alternation(bool on, const QColor& color) {
  alternation_ = on;
  alternation_color_ = color;
  for (QObject* o : page_control_->children()) {
    if (auto* page = qobject_cast<FilePage*>(o)) {
      page->page_editor->set_alternation_paint(on);
      page->page_editor->set_alternation_paint_color(color);
    }
  }
}

}  // namespace lq::gui
