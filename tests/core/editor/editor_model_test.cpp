/*
 * Tests EditorModel through the Ed helper, which fills a model with rows joined by CR LF and
 * attaches a fake clipboard and a counting client. Positions are EditPos pairs of a 1-based column
 * and a 0-based line, and a selection's end column is exclusive. Each test sets the caret or a
 * selection, calls one model action, then checks the rows, the caret, the length of the undo list
 * and the client's counts of content_changed and word_selected. With wrap on, each shown row
 * carries a prefix: "0:" for the first row of a logical line and "1:" for a row that continues it.
 */
#include "core/editor/editor_model.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/run_error.h"
#include "editor_test_util.h"
#include "support/temp_dir.h"

namespace lq {
namespace {

using Rows = std::vector<std::string>;
using test::Ed;

TEST(EditorModel, NewEditorState) {
  EditorModel m;
  EXPECT_EQ(m.document().row_count(), 0);
  EXPECT_FALSE(m.document().wrap_on());
  EXPECT_EQ(m.cursor().caret_col(), 1);
  EXPECT_EQ(m.cursor().sel_anchor(), (EditPos{1, 0}));
  EXPECT_EQ(m.cursor().sel_end(), (EditPos{1, 0}));
  EXPECT_TRUE(m.document().undo_list().empty());
  EXPECT_EQ(m.current_line(), "");
}

TEST(SetCurrentLine, AppendsExactlyTheMissingRows) {
  Ed empty;
  empty.m.set_current_line("x");
  EXPECT_EQ(empty.rows(), Rows{"x"});

  Ed two({"a", "b"});
  two.caret(1, 5);
  two.m.set_current_line("x");
  EXPECT_EQ(two.rows(), (Rows{"a", "b", "", "", "", "x"}));

  Ed scrolled({"a", "b"});
  scrolled.m.cursor().set_top_line(1);
  scrolled.m.cursor().set_caret_row(0);
  scrolled.m.set_current_line("y");
  EXPECT_EQ(scrolled.rows(), (Rows{"a", "y"}));
  scrolled.m.cursor().set_caret_row(-5);  // a negative line writes nothing
  scrolled.m.set_current_line("z");
  EXPECT_EQ(scrolled.rows(), (Rows{"a", "y"}));
}

class Selection : public testing::Test {
 protected:
  Ed ed{{"abcd", "ef", "ghi"}};
};

// Selection ends are reordered, rows are joined with CR LF and the end column is exclusive. For
// example (3,0) to (2,2) takes "cd" from row 0, all of row 1 and only "g" from row 2.
TEST_F(Selection, TextAcrossRowsAndClamping) {
  ed.select({3, 0}, {2, 2});
  EXPECT_EQ(ed.m.selected_text(), "cd\r\nef\r\ng");
  ed.select({2, 2}, {3, 0});  // either direction
  EXPECT_EQ(ed.m.selected_text(), "cd\r\nef\r\ng");
  ed.select({3, 1}, {1, 1});  // one row, columns exchanged
  EXPECT_EQ(ed.m.selected_text(), "ef");
  ed.select({2, 1}, {9, 40});  // an end below the text is clamped
  EXPECT_EQ(ed.m.selected_text(), "f\r\nghi");
  EXPECT_EQ(ed.m.cursor().norm_end(), (EditPos{4, 2}));
  ed.select({1, 7}, {1, 9});  // a start below the text selects nothing
  EXPECT_EQ(ed.m.selected_text(), "");
}

// The kept head "ab" of row 0 joins the kept tail "hi" of row 2, and the caret lands on the
// selection start (3,0). The change is reported once.
TEST_F(Selection, DeleteJoinsTheEndsAndMovesTheCaret) {
  ed.select({3, 0}, {2, 2});
  ed.m.delete_selection();
  EXPECT_EQ(ed.rows(), Rows{"abhi"});
  EXPECT_EQ(ed.m.cursor().caret_abs_col(), 3);
  EXPECT_EQ(ed.m.cursor().current_index(), 0);
  EXPECT_FALSE(ed.m.cursor().has_selection());
  EXPECT_EQ(ed.client.changes, 1);

  ed.caret(4, 0);
  // An empty selection still moves the caret to its start, here from column 4 to column 2.
  ed.select({2, 0}, {2, 0});  // empty: no change, but the caret goes there
  ed.m.delete_selection();
  EXPECT_EQ(ed.rows(), Rows{"abhi"});
  EXPECT_EQ(ed.m.cursor().caret_abs_col(), 2);
}

// select_all spans (1,0) to just past the last byte of the last row, and it leaves the caret
// column alone.
TEST_F(Selection, SelectAllAndCopy) {
  ed.caret(2, 1);
  ed.m.cursor().select_all();
  EXPECT_EQ(ed.m.cursor().sel_anchor(), (EditPos{1, 0}));
  EXPECT_EQ(ed.m.cursor().sel_end(), (EditPos{4, 2}));
  EXPECT_EQ(ed.m.cursor().caret_abs_col(), 2);
  ed.m.copy_selection();
  EXPECT_EQ(ed.clip.content, "abcd\r\nef\r\nghi");
  // A clipboard that throws must not make copy_selection throw.
  ed.clip.fail = true;
  EXPECT_NO_THROW(ed.m.copy_selection());
}

// The line is "foo.bar(baz)", and the selection runs from the anchor to an exclusive end. On a
// delimiter the anchor is placed after it and the end before it, so that one byte is selected in
// reverse. A caret at column 40 is treated as being on the last byte, ")" at column 12.
TEST(SelectWord, DelimitersBoundTheWord) {
  struct {
    const char* name;
    int caret;
    EditPos anchor, end;
    int caret_after;
  } cases[] = {
      {"inside_word", 6, {5, 0}, {8, 0}, 8},
      {"on_delimiter_selects_it", 4, {5, 0}, {4, 0}, 4},
      {"past_the_end_takes_the_last_byte", 40, {13, 0}, {12, 0}, 12},
      {"first_column", 1, {1, 0}, {4, 0}, 4},
  };
  for (const auto& c : cases) {
    Ed ed({"foo.bar(baz)"});
    ed.caret(c.caret, 0);
    ed.m.select_word();
    EXPECT_EQ(ed.m.cursor().sel_anchor(), c.anchor) << c.name;
    EXPECT_EQ(ed.m.cursor().sel_end(), c.end) << c.name;
    EXPECT_EQ(ed.m.cursor().caret_abs_col(), c.caret_after) << c.name;
    EXPECT_EQ(ed.client.words, 1) << c.name;
  }
  Ed ed({"foo.bar(baz)"});
  ed.caret(6, 0);
  ed.m.select_word();
  EXPECT_EQ(ed.m.selected_text(), "bar");
  // A blank row has no word to select, so the client is not told.
  Ed blank({""});
  blank.m.select_word();
  EXPECT_EQ(blank.client.words, 0);
}

// Pasting "x\r\ny" at column 2 of "ab" splits the row at the CR LF, giving "ax" and "yb". The
// caret stays at (2,0), and the paste adds one snapshot and one change.
TEST(Paste, BreaksBecomeRowsAndTheCaretStays) {
  Ed ed({"ab"});
  ed.clip.content = "x\r\ny";
  ed.caret(2, 0);
  ed.m.paste_clipboard();
  EXPECT_EQ(ed.rows(), (Rows{"ax", "yb"}));
  EXPECT_EQ(ed.m.cursor().caret_abs_col(), 2);
  EXPECT_EQ(ed.m.cursor().current_index(), 0);
  EXPECT_EQ(ed.m.document().undo_list().size(), 1u);
  EXPECT_EQ(ed.client.changes, 1);

  // A caret past the row's end appends at the last byte without padding, unlike insert_text and
  // type_char.
  ed.caret(9, 1);  // beyond the end: after the last byte, no blanks
  ed.clip.content = "!";
  ed.m.paste_clipboard();
  EXPECT_EQ(ed.rows(), (Rows{"ax", "yb!"}));

  // An empty clipboard still records a snapshot, bringing the undo list to 3, and a clipboard that
  // throws is swallowed.
  ed.clip.content.clear();  // nothing to paste: a snapshot and content_changed all the same
  ed.m.paste_clipboard();
  EXPECT_EQ(ed.m.document().undo_list().size(), 3u);
  ed.clip.fail = true;
  EXPECT_NO_THROW(ed.m.paste_clipboard());
}

// paste_over records once for the delete and once for the paste. A single undo_step therefore
// removes only the pasted "there" and leaves "hello ".
TEST(Paste, OverASelectionRecordsTwice) {
  Ed ed({"hello world"});
  ed.clip.content = "there";
  ed.select({7, 0}, {12, 0});
  ed.m.paste_over();
  EXPECT_EQ(ed.rows(), Rows{"hello there"});
  EXPECT_EQ(ed.m.document().undo_list().size(), 2u);
  ed.m.undo_step();
  EXPECT_EQ(ed.rows(), Rows{"hello "});
}

// The row "ab" is padded with two spaces up to column 5. The CR LF stays inside the row, the caret
// does not move, and content_changed is not raised.
TEST(InsertText, PadsWithoutMovingOrNotifying) {
  Ed ed({"ab"});
  ed.caret(5, 0);
  ed.m.insert_text("x\r\ny");
  EXPECT_EQ(ed.rows(), Rows{"ab  x\r\ny"});  // the break stays inside the row
  EXPECT_EQ(ed.m.cursor().caret_abs_col(), 5);
  EXPECT_EQ(ed.client.changes, 0);
  EXPECT_EQ(ed.m.document().undo_list().size(), 1u);
  EXPECT_EQ(ed.m.document().get_all_text(), "ab  x\r\ny\r\n");
  // Redo reads the snapshot back as CR LF joined text, and that splits the row at its embedded
  // break.
  ed.m.undo_step();
  ed.m.redo_step();  // reading a record back splits it
  EXPECT_EQ(ed.rows(), (Rows{"ab  x", "y"}));
}

// Typing, deleting and joining: the key actions that change text.
TEST(Keys, TypingPadsUpToTheCaret) {
  // On an empty document, typing at column 5 pads four spaces first. Each character takes its own
  // snapshot and returns true.
  Ed ed;
  ed.caret(5, 0);
  EXPECT_TRUE(ed.m.type_char('a', false));
  EXPECT_TRUE(ed.m.type_char('b', false));
  EXPECT_EQ(ed.rows(), Rows{"    ab"});
  EXPECT_EQ(ed.m.cursor().caret_abs_col(), 7);
  EXPECT_EQ(ed.m.document().undo_list().size(), 2u);
  // Byte 8 and byte 13 are not consumed: type_char returns false and the text is untouched.
  EXPECT_FALSE(ed.m.type_char(8, false));
  EXPECT_FALSE(ed.m.type_char(13, false));
  EXPECT_EQ(ed.rows(), Rows{"    ab"});
}

// Typing over the selection of columns 2 to 3 replaces "bc" with "X". The horizontal offset
// becomes 10 while the caret's absolute column is 3, so caret_col is held at 1.
TEST(Keys, TypingReplacesTheSelectionAndScrollsAtTheEdge) {
  Ed ed({"abcdef"});
  ed.select({2, 0}, {4, 0});
  ed.caret(4, 0);
  EXPECT_FALSE(ed.m.type_char('\t', false));  // TAB with a selection is Tab indentation
  ed.m.type_char('X', true);
  EXPECT_EQ(ed.rows(), Rows{"aXdef"});
  EXPECT_EQ(ed.m.cursor().h_offset(), 10);
  EXPECT_EQ(ed.m.cursor().caret_col(), 1);  // 3 - 10, never below 1
}

// The pair of high bytes counts as one character, so one delete or backspace removes both bytes.
// Every case takes one snapshot and reports one change, even when nothing was removed.
TEST(Keys, DeleteAndBackspaceTakeWholeCharacters) {
  const std::string zh = "\xD6\xD0";
  struct {
    const char* name;
    Rows rows;
    int col, line;
    bool backspace;
    Rows after;
    EditPos caret;
  } cases[] = {
      {"backspace_after_double_byte", {"a" + zh + "b"}, 4, 0, true, {"ab"}, {2, 0}},
      {"delete_before_double_byte", {"a" + zh + "b"}, 2, 0, false, {"ab"}, {2, 0}},
      {"backspace_ascii", {"abc"}, 3, 0, true, {"ac"}, {2, 0}},
      {"backspace_joins_lines",
       {"l0", "l1", "two", "three"},
       1,
       3,
       true,
       {"l0", "l1", "twothree"},
       {4, 2}},
      {"backspace_col1_line0", {"ab", "c"}, 1, 0, true, {"ab", "c"}, {1, 0}},
      {"backspace_beyond_end_moves_only", {"ab"}, 6, 0, true, {"ab"}, {5, 0}},
      {"delete_at_end_pulls_next_row", {"ab", "cd"}, 5, 0, false, {"abcd"}, {5, 0}},
      {"delete_after_last_byte", {"ab", "cd"}, 3, 1, false, {"ab", "cd"}, {3, 1}},
      {"delete_below_the_text", {"ab"}, 1, 4, false, {"ab"}, {1, 4}},
  };
  for (const auto& c : cases) {
    Ed ed(c.rows);
    ed.caret(c.col, c.line);
    ed.m.cursor().set_sel_anchor({c.col, c.line});
    ed.m.cursor().set_sel_end({c.col, c.line});
    if (c.backspace) {
      ed.m.backspace_key();
    } else {
      ed.m.delete_key();
    }
    EXPECT_EQ(ed.rows(), c.after) << c.name;
    EXPECT_EQ((EditPos{ed.m.cursor().caret_abs_col(), ed.m.cursor().current_index()}), c.caret)
        << c.name;
    EXPECT_EQ(ed.m.document().undo_list().size(), 1u)
        << c.name;  // a snapshot even when nothing changed
    EXPECT_EQ(ed.client.changes, 1) << c.name;
  }
}

TEST(Keys, BackspaceScrollsBackWhenTheCaretLeavesTheView) {
  Ed ed({"0123456789abc", "x"});
  ed.m.cursor().set_top_line(1);
  ed.m.cursor().set_caret_row(0);
  ed.m.cursor().set_caret_col(1);
  ed.m.backspace_key();  // joins into the row above the view
  EXPECT_EQ(ed.m.cursor().top_line(), 0);
  EXPECT_EQ(ed.m.cursor().caret_abs_col(), 14);
  // With h_offset 12 the caret is at absolute column 13, and backspace removes the "b" at column
  // 12. The offset then drops to 11 so that caret_col stays 1.
  ed.m.cursor().set_h_offset(12);
  ed.m.cursor().set_caret_col(1);  // absolute column 13
  ed.m.backspace_key();
  EXPECT_EQ(ed.rows()[0], "0123456789acx");
  EXPECT_EQ(ed.m.cursor().caret_abs_col(), 12);
  EXPECT_EQ(ed.m.cursor().h_offset(), 11);
  EXPECT_EQ(ed.m.cursor().caret_col(), 1);
}

// Enter at absolute column 3 leaves "ab" and moves "cd" to a new row. The caret goes to column 1
// of that row and h_offset resets to 0. Enter past the end of the last row adds an empty row.
TEST(Keys, EnterSplitsTheLine) {
  Ed ed({"abcd"});
  ed.m.cursor().set_h_offset(1);
  ed.m.cursor().set_caret_col(2);  // absolute column 3
  ed.m.enter_key();
  EXPECT_EQ(ed.rows(), (Rows{"ab", "cd"}));
  EXPECT_EQ(ed.m.cursor().current_index(), 1);
  EXPECT_EQ(ed.m.cursor().caret_abs_col(), 1);
  EXPECT_EQ(ed.m.cursor().h_offset(), 0);
  ed.caret(9, 1);
  ed.m.enter_key();
  EXPECT_EQ(ed.rows(), (Rows{"ab", "cd", ""}));
  EXPECT_EQ(ed.client.changes, 2);
}

// The selected bytes go to the clipboard before the delete, and the whole cut is one snapshot.
TEST(Keys, CutSelection) {
  Ed ed({"abcdef"});
  ed.select({2, 0}, {4, 0});
  ed.m.cut_selection();
  EXPECT_EQ(ed.clip.content, "bc");
  EXPECT_EQ(ed.rows(), Rows{"adef"});
  EXPECT_EQ(ed.m.document().undo_list().size(), 1u);
}

// For a selection over several rows, Tab inserts a space at the start column of the first row and
// at the front of every later row up to the end row. Rows after the end row are untouched and the
// anchor stays at (3,0). Shift+Tab removes those spaces, and each of the two steps takes one
// snapshot and one change.
TEST(Keys, TabIndentsAndShiftTabTakesItBack) {
  Ed ed({"abcd", "ef", "gh", "untouched"});
  ed.select({3, 0}, {2, 2});
  ASSERT_TRUE(ed.m.tab_key(false));
  EXPECT_EQ(ed.rows(), (Rows{"ab cd", " ef", " gh", "untouched"}));
  EXPECT_EQ(ed.m.cursor().sel_anchor(), (EditPos{3, 0}));
  ASSERT_TRUE(ed.m.tab_key(true));
  EXPECT_EQ(ed.rows(), (Rows{"abcd", "ef", "gh", "untouched"}));
  EXPECT_EQ(ed.m.document().undo_list().size(), 2u);
  EXPECT_EQ(ed.client.changes, 2);

  // In a single row, indent_selection(true) adds one space before the start column and one at the
  // front of the row.
  Ed one({"abcd"});  // within one row: before the start column, then in front
  one.select({3, 0}, {4, 0});
  one.m.indent_selection(true);
  EXPECT_EQ(one.rows(), Rows{" ab cd"});

  // Without a selection, tab_key returns false and records nothing.
  Ed none({"abcd"});
  EXPECT_FALSE(none.m.tab_key(false));
  EXPECT_EQ(none.rows(), Rows{"abcd"});
  EXPECT_TRUE(none.m.document().undo_list().empty());
}

// Each key that key_down does not consume still raises content_changed once, while the eight
// navigation keys raise nothing.
TEST(Keys, UnconsumedKeysRaiseOnChangeExceptNavigation) {
  Ed ed;
  // F3, Shift alone, a letter, the space bar; a Tab without a selection.
  for (EditKey key : {EditKey::Other, EditKey::Other, EditKey::Other, EditKey::Other, EditKey::Tab})
    EXPECT_FALSE(ed.m.key_down(key, false, false, CaretView{}));
  EXPECT_EQ(ed.client.changes, 5);
  for (EditKey key : {EditKey::PageUp, EditKey::PageDown, EditKey::End, EditKey::Home,
                      EditKey::Left, EditKey::Up, EditKey::Right, EditKey::Down})
    ed.m.key_down(key, false, false, CaretView{});
  EXPECT_EQ(ed.client.changes, 5);
}

TEST(Keys, KeyDownActsByMeaning) {
  Ed ed({"abc"});
  const CaretView view;
  // With the caret at column 1, Ctrl+Delete removes "a".
  EXPECT_TRUE(ed.m.key_down(EditKey::Delete, false, true, view));  // Ctrl+Delete is Delete
  EXPECT_EQ(ed.rows(), Rows{"bc"});
  EXPECT_EQ(ed.client.changes, 1);
  EXPECT_TRUE(ed.m.key_down(EditKey::Undo, false, true, view));
  EXPECT_EQ(ed.rows(), Rows{"abc"});
  const int changes = ed.client.changes;
  // A Ctrl key without a command is the editor's all the same, and changes nothing.
  EXPECT_TRUE(ed.m.key_down(EditKey::CtrlOther, false, true, view));
  EXPECT_EQ(ed.client.changes, changes);
  EXPECT_EQ(ed.rows(), Rows{"abc"});
  ed.select({1, 0}, {3, 0});
  // Backtab is consumed even though nothing was indented. Tab on a one-row selection that starts
  // at column 1 adds two spaces, because its two insertion points coincide.
  EXPECT_TRUE(ed.m.key_down(EditKey::Backtab, false, false, view));  // unindents nothing
  EXPECT_TRUE(ed.m.key_down(EditKey::Tab, false, false, view));
  EXPECT_EQ(ed.rows(), Rows{"  abc"});
}

// copy_line copies the caret's row without a line break.
TEST(Keys, CtrlLCopiesTheCurrentLine) {
  Ed ed({"first", "second"});
  ed.caret(3, 1);
  ed.m.cursor().collapse_selection();
  ed.m.copy_line();
  EXPECT_EQ(ed.clip.content, "second");
}

// The wrap width is 6. The first byte of a two-byte character returns false and waits in
// pending_bytes, and the second byte inserts both, moving the caret to column 6. "d" fills the row
// to 6 bytes, so "e" starts a continuation row. get_all_text joins the two rows without a break.
TEST(WrapKeys, DoubleByteCharacterWaitsForItsSecondByte) {
  Ed ed;
  ed.m.document().set_wrap_width(6);
  ed.m.set_wrap(true);
  ed.m.document().set_all_text("abc");
  ed.caret(4, 0);
  EXPECT_FALSE(ed.m.type_char(0xD6, false));
  EXPECT_EQ(ed.m.pending_bytes(), "\xD6");
  EXPECT_EQ(ed.rows(), Rows{"0:abc"});
  EXPECT_TRUE(ed.m.type_char(0xD0, false));
  EXPECT_EQ(ed.m.pending_bytes(), "");
  EXPECT_EQ(ed.m.cursor().caret_abs_col(), 6);
  ed.m.type_char('d', false);
  ed.m.type_char('e', false);
  EXPECT_EQ(ed.rows(), (Rows{"0:abc\xD6\xD0"
                             "d",
                             "1:e"}));
  EXPECT_EQ(ed.m.document().get_all_text(),
            "abc\xD6\xD0"
            "de");
}

// Deleting a selection that starts in one logical line and ends in the next keeps the break
// before the first of them.
TEST(WrapKeys, DeletingASelectionKeepsTheStartRowsMarker) {
  // The selection runs from "b" in row 1 to just before "g" in the continuation row. Deleting
  // "bcdef" leaves "agh", and the break after "xx" survives.
  Ed ed({"xx", "abcdefgh"});
  ed.m.document().set_wrap_width(5);
  ed.m.set_wrap(true);
  ASSERT_EQ(ed.rows(), (Rows{"0:xx", "0:abcde", "1:fgh"}));
  ed.select({2, 1}, {2, 2});
  ed.m.delete_selection();
  EXPECT_EQ(ed.m.document().get_all_text(), "xx\r\nagh");
}

// Text that begins with "1:" after Enter stays part of the text and is not taken as a continuation
// marker.
TEST(WrapKeys, EnterBeforeMarkerLikeTextKeepsIt) {
  Ed ed({"ab1:cd"});
  ed.m.document().set_wrap_width(40);
  ed.m.set_wrap(true);
  ed.caret(3, 0);
  ed.m.enter_key();
  EXPECT_EQ(ed.m.document().get_all_text(), "ab\r\n1:cd");
}

// While the client defers rewrapping, the pasted row stays 8 bytes long. rows_from_logical then
// cuts it at width 5.
TEST(WrapKeys, PasteRewrapsNowOrWhenTheViewAsks) {
  Ed ed({"abc"});
  ed.m.document().set_wrap_width(5);
  ed.m.set_wrap(true);
  ed.client.defer_rewrap = true;
  ed.clip.content = "12345";
  ed.caret(2, 0);
  ed.m.paste_clipboard();
  EXPECT_EQ(ed.rows(), Rows{"0:a12345bc"});  // waits for the view
  ed.m.document().rows_from_logical();
  EXPECT_EQ(ed.rows(), (Rows{"0:a1234", "1:5bc"}));
}

// Each test gets its own temporary directory, and path names a file inside it.
class Files : public testing::Test {
 protected:
  std::string path(const char* name) const { return (dir_ / name).string(); }
  static std::string read(const std::string& p) { return lq::test::read_file(p); }
  static void write(const std::string& p, const std::string& bytes) {
    lq::test::write_file(p, bytes);
  }
  lq::test::TempDir temp_;
  std::filesystem::path dir_ = temp_.path();
};

// The file's lone CR is dropped, so "two\rx" reads as "twox". The load resets top_line and
// h_offset to 0 but keeps the caret's view-relative column (6 minus 4 = 2), the selection and the
// earlier snapshot. It raises no content_changed.
TEST_F(Files, LoadKeepsCaretSelectionAndHistory) {
  write(path("a.txt"), "one\r\ntwo\rx\n\n");
  Ed ed({"old"});
  ed.m.record_undo();
  ed.m.cursor().set_top_line(3);
  ed.m.cursor().set_h_offset(4);
  ed.caret(6, 5);
  ed.select({2, 0}, {3, 1});
  ASSERT_TRUE(ed.m.load_file(path("a.txt")));
  EXPECT_EQ(ed.rows(), (Rows{"one", "twox", ""}));
  EXPECT_EQ(ed.m.cursor().top_line(), 0);
  EXPECT_EQ(ed.m.cursor().h_offset(), 0);
  EXPECT_EQ(ed.m.cursor().caret_col(), 2);
  EXPECT_EQ(ed.m.cursor().sel_end(), (EditPos{3, 1}));
  EXPECT_EQ(ed.m.document().undo_list().size(), 1u);
  EXPECT_EQ(ed.client.changes, 0);

  // A failed load returns false and leaves the rows as they were.
  EXPECT_FALSE(ed.m.load_file(path("missing.txt")));
  EXPECT_EQ(ed.rows(), (Rows{"one", "twox", ""}));
}

// Every row, the last included, is followed by CR LF. An empty document writes an empty file.
TEST_F(Files, SaveWritesCrLfAfterEveryLine) {
  Ed ed({"a", "", "\xD6\xD0"});
  ed.m.document().save_file(path("out.txt"));
  EXPECT_EQ(read(path("out.txt")), "a\r\n\r\n\xD6\xD0\r\n");
  Ed empty;
  empty.m.document().save_file(path("empty.txt"));
  EXPECT_EQ(read(path("empty.txt")), "");
}

// Saving over a file with mode 0444 succeeds, and the file keeps mode 0444 afterwards.
TEST_F(Files, SavingAReadOnlyFileSucceeds) {
  write(path("ro.txt"), "old\r\n");
  ::chmod(path("ro.txt").c_str(), 0444);
  Ed ed({"new"});
  ASSERT_NO_THROW(ed.m.document().save_file(path("ro.txt")));
  EXPECT_EQ(read(path("ro.txt")), "new\r\n");
  EXPECT_EQ(test::mode_of(path("ro.txt")), 0444u);
}

// Both failures throw RunError. The directory named as the target is left as it was, and no other
// file remains in the temporary directory.
TEST_F(Files, FailedSaveReportsAndKeepsTheOldFile) {
  Ed ed({"new"});
  EXPECT_THROW(ed.m.document().save_file(path("no/such/dir.txt")), RunError);
  std::filesystem::create_directory(path("d"));
  EXPECT_THROW(ed.m.document().save_file(path("d")), RunError);
  EXPECT_TRUE(std::filesystem::is_directory(path("d")));
  std::vector<std::string> left;
  for (auto& e : std::filesystem::directory_iterator(dir_)) left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"d"});  // no temporary file left behind
}

// File text beginning with "1:" loads as content under a "0:" prefix. The 10-byte line fills two
// rows of width 5, and an empty continuation row follows. The save writes the logical lines back
// byte for byte, and turning wrap off restores one row per line.
TEST_F(Files, WrapOnSaveWritesTheLogicalLines) {
  write(path("w.txt"), "1:abcdefgh\r\nz\r\n");
  Ed ed;
  ed.m.document().set_wrap_width(5);
  ed.m.set_wrap(true);
  ASSERT_TRUE(ed.m.load_file(path("w.txt")));
  EXPECT_EQ(ed.rows(), (Rows{"0:1:abc", "1:defgh", "1:", "0:z"}));
  ed.m.document().save_file(path("w.txt"));
  EXPECT_EQ(read(path("w.txt")), "1:abcdefgh\r\nz\r\n");
  ed.m.set_wrap(false);
  EXPECT_EQ(ed.rows(), (Rows{"1:abcdefgh", "z"}));
}

}  // namespace
}  // namespace lq
