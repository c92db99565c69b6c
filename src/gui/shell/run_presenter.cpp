#include "gui/shell/run_presenter.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <algorithm>

#include "core/batch/operation_snapshot.h"
#include "core/batch/run_journal.h"
#include "core/batch/run_request_setup.h"
#include "core/batch/run_summary.h"
#include "core/settings/sys_settings.h"
#include "core/textsvc/message_catalogue.h"
#include "core/textsvc/messages.h"
#include "gui/editor/document_tabs.h"
#include "gui/editor/editor_view.h"
#include "gui/editor/run_tabs.h"
#include "gui/panels/operation_panel.h"
#include "gui/results/find_results_pane.h"
#include "gui/shell/file_list_controller.h"
#include "gui/shell/find_panel_controller.h"
#include "gui/shell/layout_controller.h"
#include "gui/shell/menu_items.h"
#include "gui/shell/msg_box.h"
#include "gui/shell/preview_dialog.h"
#include "gui/shell/run_controller.h"
#include "gui/shell/runs_dialog.h"
#include "gui/shell/scope_box.h"
#include "gui/shell/text_bridge.h"
#include "gui/widgets/accessible_factory.h"
#include "gui/widgets/image_buttons.h"

namespace lq::gui {

namespace {

// The file-name part of an entry: after the last separator; the clipboard entry whole.
QString file_part(const QString& entry) {
  const int cut = std::max(entry.lastIndexOf('/'), entry.lastIndexOf(':'));
  return entry == QString::fromUtf8(kClipboardEntry) ? entry : entry.mid(cut + 1);
}

// The counts of a finished run and the files it left alone, a line each after a blank
// line: nothing is skipped silently.
QString summary_text(const RunSummary& summary) {
  std::string text = "\n\n" + summary.counts;
  for (const std::string& note : summary.notes) text += "\n" + note;
  return from_utf8(text);
}

}  // namespace

RunPresenter::RunPresenter(QWidget* window, MessageCatalogue& catalogue, const SysSettings& sys)
    : QObject(window), window_(window), catalogue_(catalogue), sys_(sys) {}

RunPresenter::~RunPresenter() = default;

void RunPresenter::fill_run_menu(QMenu* op) {
  start_action_ = named_item(op, "N_start1", "开始处理(&R)");
  start_action_->setShortcut(Qt::Key_F9);
  connect(start_action_, &QAction::triggered, this, &RunPresenter::start);
  stop_action_ = named_item(op, "N_stop1", "停止(&T)");
  stop_action_->setShortcut(Qt::SHIFT | Qt::Key_F9);
  stop_action_->setEnabled(false);
  connect(stop_action_, &QAction::triggered, this, &RunPresenter::stop);
  preview_action_ = named_item(op, "N_preview1", "预览(&P)");
  preview_action_->setShortcut(Qt::CTRL | Qt::Key_F9);
  connect(preview_action_, &QAction::triggered, this, &RunPresenter::preview);
  undo_action_ = named_item(op, "N_undo_run1", "撤销上次处理(&U)");
  connect(undo_action_, &QAction::triggered, this, &RunPresenter::undo_last_run);
  runs_action_ = named_item(op, "N_runs1", "处理记录(&L)...");
  connect(runs_action_, &QAction::triggered, this, &RunPresenter::show_runs);
}

ImageButton* RunPresenter::make_start_button(QWidget* parent) {
  start_button_ = new ImageButton(window_->style()->standardIcon(QStyle::SP_MediaPlay), "开始处理",
                                  "开始处理", parent);
  start_button_->setObjectName("SpeedButton1");
  set_tag(start_button_, 10100003);
  connect(start_button_, &QToolButton::clicked, this, &RunPresenter::start);
  return start_button_;
}

ImageButton* RunPresenter::make_stop_button(QWidget* parent) {
  stop_button_ = new ImageButton(window_->style()->standardIcon(QStyle::SP_MediaStop), "停止",
                                 "停止处理(当前文件处理完后停止)", parent);
  stop_button_->setObjectName("SpeedButton_stop1");
  stop_button_->setEnabled(false);
  connect(stop_button_, &QToolButton::clicked, this, &RunPresenter::stop);
  return stop_button_;
}

void RunPresenter::build_status(QStatusBar* bar) {
  label_file_ = new QLabel(bar);
  label_file_->setObjectName("Label_file1");
  label_file_->setMinimumWidth(240);
  progress_ = new QProgressBar(bar);
  progress_->setObjectName("ProgressBar_files1");
  progress_->setAccessibleName("处理进度");
  progress_->setRange(0, 100);
  progress_->setFixedWidth(220);
  label_outcome_ = new QLabel(bar);
  label_outcome_->setObjectName("Label_outcome1");
  bar->addWidget(label_file_);
  bar->addWidget(progress_);
  bar->addWidget(label_outcome_, 1);
  label_file_->hide();
  progress_->hide();
  label_outcome_->hide();
}

void RunPresenter::start() {
  start_run(false, nullptr);
}

bool RunPresenter::close_after_run() {
  if (!run_) return false;
  // Let the file in hand finish, then close.
  close_after_run_ = true;
  run_->request_stop();
  return true;
}

// Start, or with preview a run that writes nothing and shows what it would change; only,
// when given, replaces the file list (the files checked in a preview).
void RunPresenter::start_run(bool preview, const std::vector<std::string>* only) {
  if (running()) return;  // one run at a time
  if (!tabs_before_run(*parts_.tabs, only ? *only : parts_.files->files(), window_)) return;
  RunRequest request;
  std::shared_ptr<const OperationSnapshot> operations;
  if (!prepare_run(request, operations, only, false)) return;
  launch_run(std::move(request), std::move(operations), preview);
}

bool RunPresenter::prepare_run(RunRequest& request,
                               std::shared_ptr<const OperationSnapshot>& operations,
                               const std::vector<std::string>* only, bool quiet) {
  parts_.layouts->collect_operations();
  request = make_run_request(
      {.files = only ? *only : parts_.files->files(), .scope = parts_.scope->snapshot()}, sys_);
  request.jobs = run_jobs(sys_);
  if (auto refused = RunDriver::check_input(request)) {
    if (!quiet)
      msg_box(from_gbk(catalogue_text::get_text(catalogue_, *refused)), false, window_,
              from_gbk(catalogue_text::get_text(catalogue_, msg::kHintCaption)));
    return false;
  }
  for (OperationPanel* p : parts_.layouts->panels()) p->push_params();
  // The worker gets operations of its own: what the panels hold from now on is the
  // window's alone.
  operations =
      std::make_shared<const OperationSnapshot>(snapshot_operations(parts_.layouts->panel_stack()));
  return true;
}

void RunPresenter::launch_run(RunRequest request,
                              std::shared_ptr<const OperationSnapshot> operations, bool preview) {
  if (EditorView* ed = parts_.tabs->active_editor()) ed->model().record_undo();
  request.dry_run = request.keep_output = preview;
  preview_running_ = preview;
  if (!preview) attach_journal(request, *operations);
  // Results of the last run go as this one starts; a find shows what it finds as it goes.
  parts_.find->begin_run(preview ? std::nullopt : parts_.layouts->enabled_find_query(),
                         parts_.files->added_dirs());
  run_ = std::make_unique<RunController>(std::move(request), std::move(operations));
  connect(run_.get(), &RunController::progress, this, &RunPresenter::run_progress);
  connect(run_.get(), &RunController::resultsReady, this, [this] {
    if (run_) parts_.find->pane()->add(run_->take_hits());
  });
  connect(
      run_.get(), &RunController::scopeParamChanged, this,
      [this](const QString& name, const QString& value) { parts_.scope->set_value(name, value); });
  connect(run_.get(), &RunController::finished, this, &RunPresenter::run_ended);
  set_running(true);
  run_->start();
}

void RunPresenter::stop() {
  if (run_) run_->request_stop();
}

void RunPresenter::show_outcome(const QString& text) {
  label_outcome_->setText(text);
  label_outcome_->show();
  // The label's name is its text: the change and an alert make a screen reader say it.
  QAccessibleEvent changed(label_outcome_, QAccessible::NameChanged);
  send_accessible_event(changed);
  QAccessibleEvent alert(label_outcome_, QAccessible::Alert);
  send_accessible_event(alert);
}

void RunPresenter::set_running(bool on) {
  // While a run works, nothing it reads may change and no second run may start.
  start_action_->setEnabled(!on);
  start_button_->setEnabled(!on);
  stop_action_->setEnabled(on);
  stop_button_->setEnabled(on);
  set_journal_actions_enabled(!on);
  emit runningChanged(on);
  if (on) {
    label_outcome_->hide();
    progress_->setValue(0);
    label_file_->show();
    progress_->show();
  }
}

void RunPresenter::run_progress(int, int, int percent, const QString& name) {
  label_file_->setText(file_part(name));
  progress_->setValue(percent);
  emit progressShown(percent);
}

void RunPresenter::run_ended() {
  const RunResult result = run_->result();
  run_context_ = run_->context();
  parts_.find->pane()->add(run_->take_hits());
  parts_.find->pane()->end_run();
  // Called from the controller's own queue: it goes once that call has returned.
  run_.release()->deleteLater();
  tabs_after_run(*parts_.tabs);
  set_running(false);
  // However the run ended, its progress goes; an aborted run leaves the entry it stopped at
  // on show.
  progress_->hide();
  progress_->setValue(0);
  if (result.status != RunStatus::Failed) label_file_->hide();
  emit runFinished();
  journal_.reset();
  if (std::exchange(preview_running_, false) && result.status == RunStatus::Done) {
    show_preview(result);
    if (close_after_run_) window_->close();
    return;
  }
  switch (result.status) {
    case RunStatus::Done: {
      const RunSummary summary = run_summary(result, Wording::Window);
      const QString done = from_gbk(catalogue_text::get_text(catalogue_, msg::kDone));
      show_outcome(done + " " + from_utf8(summary.counts));
      if (run_context_.find_ran)
        parts_.find->show_results();
      else
        msg_box(done + summary_text(summary), false, nullptr, kInfoCaption);
      break;
    }
    case RunStatus::Stopped:
      show_outcome(from_utf8(run_stopped_text(result.files_done, 0, Wording::Window)));
      break;
    case RunStatus::Failed:
      show_outcome(shown_to_q(result.error).section('\n', 0, 0));
      msg_box(shown_to_q(result.error), false, window_, QApplication::applicationName());
      break;
    default:
      break;
  }
  if (close_after_run_) window_->close();
}

}  // namespace lq::gui
