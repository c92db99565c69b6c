// The keys the editor acts on, by what they mean. The widget maps its key events onto these;
// which key does what, and which keys count as a change of the text, is decided here.
#pragma once

namespace lq {

enum class EditKey {
  // Caret moves: with Shift they extend the selection, with Ctrl some of them scroll.
  Up,
  Down,
  Left,
  Right,
  PageUp,
  PageDown,
  Home,
  End,
  // Keys that edit the text.
  Delete,
  Backspace,
  Enter,
  Tab,
  Backtab,  // Shift+Tab
  // Commands of keys pressed with Ctrl.
  Paste,
  Copy,
  Cut,
  SelectAll,
  Undo,
  Redo,
  SelectWord,
  CopyLine,
  CtrlOther,  // any other key with Ctrl: the editor's, and it does nothing
  Other,      // any other key: what it types arrives as text
};

constexpr bool moves_caret(EditKey k) {
  return k <= EditKey::End;
}

// Whether a key the editor leaves alone counts as a change of the text (content_changed):
// every key but the caret moves does, so a key without an action of its own (F3, Shift
// alone) still raises it.
constexpr bool may_change_text(EditKey k) {
  return !moves_caret(k);
}

}  // namespace lq
