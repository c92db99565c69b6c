// The find results under the editor: Panel_find1 with its splitter and the results pane
// (grouped by file, counted, filtered), the button and the menu item that show or hide it,
// and F4 and Shift+F4 from result to result. What a result opens, and where the files of
// "在这些文件中替换…" go, the window decides through the signals.
#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <string>
#include <vector>

class QMenu;
class QVBoxLayout;
class QWidget;

namespace lq::gui {

class CaptionSplitter;
class FindResultsPane;
class ImageButton;

class FindPanelController : public QObject {
  Q_OBJECT

 public:
  // window: where F4 and Shift+F4 work, whatever has the focus in it.
  explicit FindPanelController(QWidget* window);

  // Panel_find1 and its splitter at the foot of col, hidden until results are asked for.
  void build_panel(QWidget* parent, QVBoxLayout* col);
  // 查看's "查找结果", "下一个查找结果" (F4) and "上一个查找结果" (Shift+F4).
  void add_view_items(QMenu* view);
  // The tool bar's SpeedButton_view1, which shows or hides the panel.
  ImageButton* make_view_button(QWidget* parent);

  FindResultsPane* pane() const { return pane_; }
  void set_visible(bool on);
  // A run starts: the results of the last one go; a find (query given) shows what it finds
  // as it goes, its paths relative to the folders added.
  void begin_run(const std::optional<QString>& query, const std::vector<std::string>& folders);
  // The results of a find that has ended, on show.
  void show_results();
  // The next or previous result, the panel shown.
  void step(bool forward);

 signals:
  // A result was opened: its match, len bytes long, in its file.
  void openMatch(const std::string& path, int line, int column, int len);
  void replaceInFiles(const std::vector<std::string>& paths);

 private:
  void toggle();
  void open_hit(uint32_t hit);

  QWidget* window_;
  CaptionSplitter* panel_ = nullptr;
  QWidget* splitter_ = nullptr;
  FindResultsPane* pane_ = nullptr;
  ImageButton* view_button_ = nullptr;
};

}  // namespace lq::gui
