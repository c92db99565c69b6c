// The document tabs: TabStrip holds the pages and knows the active one,
// TabStripHead draws the row of tabs and turns clicks into page changes,
// TabStripSheet is a page and FilePage a page that shows one document in a EditorView.
#pragma once

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/batch/write_back.h"
#include "core/encoding/text_detect.h"

class QFontMetrics;
class QMenu;

namespace lq::gui {

class TabStrip;
class EditorView;

class TabStripSheet : public QWidget {
  Q_OBJECT

 public:
  explicit TabStripSheet(TabStrip* control);
  ~TabStripSheet() override;

  QString caption() const { return caption_; }
  void set_caption(const QString& c);
  // What the tab's hint says; the caption when empty.
  QString hint() const { return hint_.isEmpty() ? caption_ : hint_; }
  void set_hint(const QString& h) { hint_ = h; }
  bool is_closing() const { return closing_; }
  void set_closing() { closing_ = true; }
  TabStrip* control() const { return control_; }

 private:
  friend class TabStrip;
  QPointer<TabStrip> control_;
  QString caption_;
  QString hint_;
  bool closing_ = false;
};

class FilePage : public TabStripSheet {
  Q_OBJECT

 public:
  explicit FilePage(TabStrip* control);

  EditorView* page_editor = nullptr;
  std::string file_path;
  std::string untitled_name;
  // The file as the text was loaded from it or saved to it: saving over a file that no
  // longer has this stamp asks first.
  std::optional<FileStamp> file_stamp_saved;
  // The file as the page last saw it on disk: a change from this is offered for reloading
  // once.
  std::optional<FileStamp> file_stamp_seen;
  bool modified = false;         // edits not saved yet
  bool changed_on_disk = false;  // the file on disk is no longer what the text came from
  // How the file is read when it is read again: the code page the user reopened it in, so a
  // reload after a change on disk does not guess anew.
  EncodingChoice encoding = EncodingChoice::Auto;
};

// A tab's caption fitted into width pixels: the name shortened in its middle ("01_ca…8.txt")
// so that its start and its extension stay, and the state marks at its end ("*" for unsaved
// edits, "!" for a change on disk) always shown whole.
QString fitted_caption(const QString& caption, const QFontMetrics& metrics, int width);

class TabStripHead : public QWidget {
  Q_OBJECT

 public:
  explicit TabStripHead(QWidget* parent = nullptr);

  TabStrip* tab_strip = nullptr;
  QColor background{Qt::black};
  QColor active_background{Qt::black};
  int page_title_width = 50;
  int title_start_left = 0;
  int caption_left = 0, caption_top = 0;

  // "left=", "top=", "right=", "bottom=" lines; read into the close-button rectangle.
  void set_close_button_rect_string(const QStringList& lines);

  QRect title_rect(const TabStripSheet* page) const;
  // The page's caption as its tab shows it, fitted into the tab (fitted_caption).
  QString shown_caption(const TabStripSheet* page) const;
  QRect close_rect(const TabStripSheet* page) const;
  // The page under the point, and whether the point is on its close button.
  std::pair<TabStripSheet*, bool> page_at(const QPoint& pt) const;
  // Shows the page as a click on its tab does.
  void activate_page(TabStripSheet* page);

 signals:
  void close_button_clicked(TabStripSheet* page);
  void active_page_changing(TabStripSheet* page);
  void active_page_shown(TabStripSheet* page);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  bool event(QEvent* e) override;

 private:
  int first_tab_ = 0;
  int close_l_ = 0, close_t_ = 0, close_r_ = 0, close_b_ = 0;
};

class TabStrip : public QWidget {
  Q_OBJECT

 public:
  explicit TabStrip(QWidget* parent = nullptr);
  ~TabStrip() override;

  TabStripHead* head_widget = nullptr;
  TabStripSheet* current_sheet() const { return active_; }
  void set_current_sheet(TabStripSheet* page);
  const std::vector<TabStripSheet*>& refresh_pages();
  const std::vector<TabStripSheet*>& all_pages() const { return pages_; }
  void close_page(TabStripSheet* page);
  void remove_page(TabStripSheet* page);

 signals:
  // current_sheet was set, or closed and left empty.
  void activePageChanged();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  friend class TabStripSheet;
  std::vector<TabStripSheet*> pages_;
  TabStripSheet* active_ = nullptr;
};

}  // namespace lq::gui
