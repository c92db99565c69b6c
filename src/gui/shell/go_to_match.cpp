// The jump from a find result to its match: the file in its tab, the match selected, its
// line in the middle of the editor and, when the match fits beside it, the line's start
// in sight.
#include "gui/shell/go_to_match.h"

#include <algorithm>
#include <vector>

#include "core/encoding/code_page.h"
#include "core/textsvc/file_services.h"
#include "gui/editor/document_tabs.h"
#include "gui/editor/editor_view.h"

namespace lq::gui {
namespace {

// The byte offset to scroll a row to so that the match at byte `at` is in sight: 0 when the
// row up to the match's end fits the width, else the character start that puts the match
// about a third of the way in.
int scroll_offset(const EditorView& ed, std::string_view row, size_t at, size_t end) {
  const int width = ed.client_rect().width();
  at = std::min(at, row.size());
  end = std::min(std::max(end, at), row.size());
  if (ed.px_width(row.substr(0, end)) <= width - 8) return 0;
  const CodePage& page = ed.model().document().page();
  std::vector<size_t> starts;
  for (size_t i = 0; i < at; i += page.char_len_at(row, i)) starts.push_back(i);
  int room = width / 3;
  size_t from = at;
  for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
    room -= ed.px_width(row.substr(*it, from - *it));
    if (room < 0) break;
    from = *it;
  }
  return static_cast<int>(from);
}

}  // namespace

void go_to_match(DocumentTabs& tabs, const std::string& path, int line, int column, int len) {
  // A result whose file cannot be opened (the clipboard entry, a file gone since) leaves
  // every tab as it was rather than selecting text in an unrelated document.
  if (!tabs.find_page(path) && !file_exists(path)) return;
  if (!tabs.open_in_tab(path) || !tabs.find_page(path)) return;
  EditorView* ed = tabs.active_editor();
  if (!ed) return;
  EditorModel& m = ed->model();
  // The file may have changed since the run: stay inside the document.
  line = std::clamp(line, 0, std::max(0, m.document().row_count() - 1));
  column = std::max(column, 1);
  len = std::max(len, 0);
  ed->setFocus();
  const int rows = std::max(1, ed->client_rect().height() / std::max(1, ed->line_height()));
  m.cursor().set_top_line(std::max(0, line - rows / 2));
  m.cursor().set_h_offset(scroll_offset(*ed, m.document().row_view(line),
                                        static_cast<size_t>(column - 1),
                                        static_cast<size_t>(column - 1 + len)));
  m.cursor().set_sel_anchor({column, line});
  m.cursor().set_sel_end({column + len, line});
  // The caret sits at the end of the match, so typing continues there.
  m.cursor().set_caret_row(line - m.cursor().top_line());
  m.cursor().set_caret_col(column + len - m.cursor().h_offset());
  ed->update();
  ed->refresh_scrollbars();
}

}  // namespace lq::gui
