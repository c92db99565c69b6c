// TemplateWindow, the template window "模板功能/宏替换" of operation [17]: parameter rows in
// params_editor, the template in template_editor, and the expansion, one copy of the template per
// row, in expansion_editor. At most one exists; closing it destroys it with its texts.
#pragma once

#include <QWidget>

namespace lq::gui {

class EditorView;

class TemplateWindow : public QWidget {
  Q_OBJECT

 public:
  explicit TemplateWindow(QWidget* parent = nullptr);
  ~TemplateWindow() override;

  // Creates the window when there is none; in every case shows it and gives it the focus.
  static TemplateWindow* show_window();
  // The window, or nullptr when none is open.
  static TemplateWindow* instance();

  EditorView* params_editor() const { return params_editor_; }
  EditorView* template_editor() const { return template_editor_; }
  EditorView* expansion_editor() const { return expansion_editor_; }

  void expand();            // expand
  void load_example_one();  // "例子1"
  void load_example_two();  // "例子2"

 private:
  void load_example(int n);

  EditorView* params_editor_;
  EditorView* template_editor_;
  EditorView* expansion_editor_;
};

}  // namespace lq::gui
