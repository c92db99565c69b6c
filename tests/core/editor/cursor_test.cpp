// The caret keys, which the widget hands to the core by their meaning.
#include "core/editor/cursor.h"

#include <gtest/gtest.h>

#include "editor_test_util.h"

namespace lq {
namespace {

using test::Ed;

const std::string kZhong = "\xD6\xD0";  // a two-byte GBK character

struct Step {
  const char* what;
  EditKey key;
  bool ctrl;
  int top, h_offset, col, line;  // before: the scroll, and the caret's absolute column
  int want_top, want_h, want_col, want_line;
};

TEST(CaretKeys, MoveByCharactersAndScroll) {
  const std::string row = "a" + kZhong + "b" + std::string(40, 'x');
  const Step steps[] = {
      {"left onto a character's second byte", EditKey::Left, false, 0, 0, 4, 0, 0, 0, 2, 0},
      {"right over a character", EditKey::Right, false, 0, 0, 2, 0, 0, 0, 4, 0},
      // Ten columns back is the character's second byte: the view starts at its first.
      {"left at the left edge scrolls", EditKey::Left, false, 0, 12, 13, 0, 0, 1, 13, 0},
      {"home", EditKey::Home, false, 0, 20, 30, 5, 0, 0, 1, 5},
      {"ctrl+home", EditKey::Home, true, 0, 0, 30, 5, 0, 0, 1, 0},
      {"up on the top row scrolls", EditKey::Up, false, 4, 0, 3, 4, 3, 0, 3, 3},
      {"page down", EditKey::PageDown, false, 0, 0, 3, 0, 4, 0, 3, 4},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Ed ed(std::vector<std::string>(10, row));
    Cursor& c = ed.m.cursor();
    c.set_top_line(s.top);
    c.set_h_offset(s.h_offset);
    ed.caret(s.col, s.line);
    CaretView view;
    view.rows = 5;
    view.scroll_row = 3;
    c.move(s.key, false, s.ctrl, view);
    EXPECT_EQ(c.top_line(), s.want_top);
    EXPECT_EQ(c.h_offset(), s.want_h);
    EXPECT_EQ(c.caret_abs_col(), s.want_col);
    EXPECT_EQ(c.current_index(), s.want_line);
  }
}

TEST(CaretKeys, DownScrollsBelowTheScrollRowAndShiftSelects) {
  Ed ed(std::vector<std::string>(20, "row"));
  Cursor& c = ed.m.cursor();
  CaretView view;
  view.rows = 5;
  view.scroll_row = 1;
  ed.caret(2, 0);
  c.collapse_selection();
  c.move(EditKey::Down, true, false, view);
  c.move(EditKey::Down, true, false, view);
  EXPECT_EQ(c.caret_row(), 2);
  c.move(EditKey::Down, true, false, view);  // the caret row is below 1: the text scrolls
  EXPECT_EQ(c.caret_row(), 2);
  EXPECT_EQ(c.top_line(), 1);
  EXPECT_EQ(c.sel_anchor(), (EditPos{2, 0}));
  EXPECT_EQ(c.sel_end(), (EditPos{2, 3}));
  c.move(EditKey::Right, false, false, view);  // without Shift the selection collapses
  EXPECT_FALSE(c.has_selection());
}

TEST(CaretKeys, EndAsksTheViewHowFarToScroll) {
  Ed ed({"a" + kZhong + kZhong + "bcdef", "next"});
  Cursor& c = ed.m.cursor();
  CaretView view;
  view.rows = 1;
  // A view that shows the end of the line from byte 3 on: the middle of the first 中, so
  // the view starts at the character instead.
  view.end_offset = [](std::string_view, int) { return 2; };
  c.move(EditKey::End, false, false, view);
  EXPECT_EQ(c.h_offset(), 1);
  EXPECT_EQ(c.caret_abs_col(), 11);
  c.move(EditKey::End, false, true, view);  // Ctrl: the last rows, unscrolled
  EXPECT_EQ(c.top_line(), 1);
  EXPECT_EQ(c.h_offset(), 0);
}

}  // namespace
}  // namespace lq
