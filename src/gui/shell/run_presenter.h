// What the main window shows of a run: Start (F9), Stop, the preview of a run, the
// journal every writing run keeps and the undo of whole runs, the run's progress and
// outcome in the status bar. A run reads the file list, the scope box and the panels as
// they stand when it starts; they stay as they are until it ends (runningChanged).
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "core/run/run_context.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QStatusBar;
class QWidget;

namespace lq {
class MessageCatalogue;
class RunJournal;
struct OperationSnapshot;
struct RunRequest;
struct RunResult;
struct SysSettings;
}  // namespace lq

namespace lq::gui {

class DocumentTabs;
class FileListController;
class FindPanelController;
class ImageButton;
class LayoutController;
class PreviewDialog;
class RunController;
class RunsDialog;
class ScopeBox;

class RunPresenter : public QObject {
  Q_OBJECT

 public:
  // What a run reads and what shows its results, all the window's.
  struct Parts {
    DocumentTabs* tabs = nullptr;
    FileListController* files = nullptr;
    LayoutController* layouts = nullptr;
    ScopeBox* scope = nullptr;
    FindPanelController* find = nullptr;
  };

  // sys: the settings a run takes its code page, line ends and jobs from.
  RunPresenter(QWidget* window, MessageCatalogue& catalogue, const SysSettings& sys);
  ~RunPresenter() override;
  // Once the window has built the parts.
  void attach(const Parts& parts) { parts_ = parts; }

  // 操作's items (开始处理, 停止, 预览, 撤销上次处理, 处理记录), the tool bar's buttons and the
  // status bar's progress.
  void fill_run_menu(QMenu* op);
  ImageButton* make_start_button(QWidget* parent);
  ImageButton* make_preview_button(QWidget* parent);
  ImageButton* make_stop_button(QWidget* parent);
  void build_status(QStatusBar* bar);

  bool running() const { return run_ != nullptr; }
  const RunContext& run_context() const { return run_context_; }
  PreviewDialog* preview_dialog() const;
  RunsDialog* runs_dialog() const;

  // Start (F9): the two input checks, then the run on a worker thread.
  void start();
  void stop();
  void preview();
  void undo_last_run();
  void undo_journal_run(const std::string& id);
  void show_runs();
  // The window is closing: a run lasting is stopped and the window closed once it has
  // ended (true); keep_open() when the user then chose to stay.
  bool close_after_run();
  void keep_open() { close_after_run_ = false; }

 signals:
  void runningChanged(bool on);
  // A run has ended (finished, stopped or aborted by an error), before its closing box.
  void runFinished();
  // The preview of a run is on show; a run of the journal was undone.
  void previewShown();
  void runUndone();
  // The progress bar now shows percent.
  void progressShown(int percent);

 private:
  // Start, or with preview a run that writes nothing and shows what it would change; only,
  // when given, replaces the file list (the files checked in a preview).
  void start_run(bool preview, const std::vector<std::string>* only);
  // The run as the window stands now: false (after showing why, unless quiet) when the
  // input checks refuse it.
  bool prepare_run(RunRequest& request, std::shared_ptr<const OperationSnapshot>& operations,
                   const std::vector<std::string>* only, bool quiet);
  void launch_run(RunRequest request, std::shared_ptr<const OperationSnapshot> operations,
                  bool preview);
  void set_running(bool on);
  void run_progress(int file_index, int file_count, int percent, const QString& name);
  void run_ended();
  // The outcome of a run stays in the status bar until the next run and is read out.
  void show_outcome(const QString& text);

  // "开始处理" of the preview: exactly what it showed, over the files still checked.
  void start_previewed_run();
  bool preview_is_current();
  void set_journal_actions_enabled(bool on);
  void attach_journal(RunRequest& request, const OperationSnapshot& operations);
  void show_preview(const RunResult& result);

  QWidget* window_;
  MessageCatalogue& catalogue_;
  const SysSettings& sys_;
  Parts parts_;
  RunContext run_context_;
  std::unique_ptr<RunController> run_;
  bool close_after_run_ = false;
  std::unique_ptr<RunJournal> journal_;
  bool preview_running_ = false;
  // What the preview on show was made from; shared_ptr, as the type is private to the
  // preview's source.
  struct PreviewBasis;
  std::shared_ptr<PreviewBasis> preview_basis_;
  QPointer<PreviewDialog> preview_;
  QPointer<RunsDialog> runs_;

  ImageButton* start_button_ = nullptr;
  ImageButton* preview_button_ = nullptr;
  ImageButton* stop_button_ = nullptr;
  QAction* start_action_ = nullptr;
  QAction* stop_action_ = nullptr;
  QAction* preview_action_ = nullptr;
  QAction* undo_action_ = nullptr;
  QAction* runs_action_ = nullptr;
  QLabel* label_file_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* label_outcome_ = nullptr;
};

}  // namespace lq::gui
