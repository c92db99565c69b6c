// Preview of a run, the journal that every writing run keeps, and undo of a whole run:
// what the run presenter does behind "预览" and the "操作" menu's undo items.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <unordered_map>

#include "core/batch/journal_summary.h"
#include "core/batch/journal_undo.h"
#include "core/batch/operation_snapshot.h"
#include "core/batch/recipe.h"
#include "core/batch/run_journal.h"
#include "core/batch/run_request_setup.h"
#include "core/batch/write_back.h"
#include "core/encoding/code_page.h"
#include "core/encoding/text_detect.h"
#include "core/run_error.h"
#include "core/settings/ini_file.h"
#include "core/settings/sys_settings.h"
#include "gui/editor/document_tabs.h"
#include "gui/editor/run_tabs.h"
#include "gui/panels/operation_panel.h"
#include "gui/shell/background_task.h"
#include "gui/shell/file_list_controller.h"
#include "gui/shell/lost_attributes_text.h"
#include "gui/shell/msg_box.h"
#include "gui/shell/preview_dialog.h"
#include "gui/shell/run_controller.h"
#include "gui/shell/run_presenter.h"
#include "gui/shell/runs_dialog.h"
#include "gui/shell/text_bridge.h"
#include "gui/widgets/image_buttons.h"

namespace lq::gui {
namespace {

// Lists at most the first 15 paths, one per indented line, then a count of the rest. For example,
// 20 paths give 15 lines and then "... 还有 5 个". An empty list gives an empty string.
QString file_lines(const std::vector<std::string>& paths) {
  constexpr size_t kShown = 15;
  QString out;
  for (size_t k = 0; k < paths.size() && k < kShown; ++k) out += "  " + path_to_q(paths[k]) + "\n";
  if (paths.size() > kShown) out += QString("  ... 还有 %1 个\n").arg(paths.size() - kShown);
  return out;
}

// The first two lines always name the run and count the restored and removed files, worded by
// whether the undo stopped part-way. Sections follow for files already as they were, files changed
// since the run, files that failed and files restored without some attributes. undo_journal_run
// puts those first two lines on the status bar.
QString report_text(const UndoReport& r) {
  QString t =
      QString(r.stopped ? "撤销处理 %1 时停止了; 可以再次撤销它, 做完其余的.\n"
                          "恢复了 %2 个文件, 删除了 %3 个处理时新建的文件.\n"
                        : "已撤销处理 %1.\n恢复了 %2 个文件, 删除了 %3 个处理时新建的文件.\n")
          .arg(QString::fromStdString(r.id))
          .arg(r.restored.size())
          .arg(r.removed.size());
  // Each section is added only when its list is non-empty, so an undo with nothing unusual reports
  // just the two lines.
  if (!r.same.empty()) t += QString("%1 个文件本来就是处理前的样子.\n").arg(r.same.size());
  if (!r.changed.empty())
    t += "\n下列文件在处理后又被改动过, 没有动它们:\n" + file_lines(r.changed);
  if (!r.failed.empty()) t += "\n下列文件无法恢复:\n" + file_lines(r.failed);
  if (!r.not_kept.empty()) {
    t += "\n下列文件恢复了内容, 但未能保留原有的:\n";
    // Each entry pairs a path with what it lost, put in words by lost_attributes_text.
    for (const auto& [path, lost] : r.not_kept)
      t += "  " + path_to_q(path) + "  (" + lost_attributes_text(lost) + ")\n";
  }
  return t;
}

}  // namespace

PreviewDialog* RunPresenter::preview_dialog() const {
  return preview_;
}

RunsDialog* RunPresenter::runs_dialog() const {
  return runs_;
}

// The button is kept in preview_button_ so that set_journal_actions_enabled switches it along with
// the menu actions. A second call replaces the kept pointer with the new button.
ImageButton* RunPresenter::make_preview_button(QWidget* parent) {
  preview_button_ =
      new ImageButton(window_->style()->standardIcon(QStyle::SP_FileDialogContentsView), "预览",
                      "预览: 只看处理会改变什么, 不写文件", parent);
  preview_button_->setObjectName("SpeedButton_preview1");
  connect(preview_button_, &QToolButton::clicked, this, &RunPresenter::preview);
  return preview_button_;
}

// Any of the three actions, and the button, may still be null, so each is checked before it is
// touched.
void RunPresenter::set_journal_actions_enabled(bool on) {
  for (QAction* a : {preview_action_, undo_action_, runs_action_})
    if (a) a->setEnabled(on);
  if (preview_button_) preview_button_->setEnabled(on);
}

// Drops any earlier journal and builds a new one from the request's scope, the first enabled
// operation panel and the system settings. The request gets only a raw pointer into journal_, so
// the journal must stay alive while the run uses it.
void RunPresenter::attach_journal(RunRequest& request, const OperationSnapshot& operations) {
  journal_.reset();
  const SysSettings settings = read_sys_settings(IniFile(sys_ini_path()));
  Recipe recipe;
  recipe.scope = request.scope;
  // The break means only the first enabled panel goes into the recipe. If no panel is enabled,
  // recipe.op and recipe.values keep their default values.
  for (const OperationSnapshot::Panel& p : operations.panels) {
    if (!p.enabled) continue;
    recipe.op = PanelClassRegistry::instance().find(p.class_name);
    recipe.values = p.values;
    break;
  }
  journal_ = make_run_journal(recipe, settings);
  request.journal = journal_.get();
}

// What a preview was made from: the run it showed, and each file as it stood then.
struct RunPresenter::PreviewBasis {
  RunRequest request;  // files: the whole list previewed
  // The same operations object is later handed to the real run by start_previewed_run, so the run
  // uses exactly what the preview used.
  std::shared_ptr<const OperationSnapshot> operations;
  // Each previewed file's stamp as it stood before the preview read it, or an empty optional when
  // file_stamp gave none. preview_is_current compares these with the files' stamps now.
  std::unordered_map<std::string, std::optional<FileStamp>> stamps;
};

// Does nothing while a run is going, or when the open tabs refuse. It prepares the request,
// records what the preview is based on, then launches the run with the preview flag true.
void RunPresenter::preview() {
  if (running()) return;
  if (!tabs_before_run(*parts_.tabs, parts_.files->files(), window_)) return;
  RunRequest request;
  std::shared_ptr<const OperationSnapshot> operations;
  if (!prepare_run(request, operations, nullptr, false)) return;
  auto basis = std::make_shared<PreviewBasis>();
  // Taken before the files are read: a file changed while the preview works is stale too.
  for (const std::string& f : request.files) basis->stamps.try_emplace(f, file_stamp(f));
  // The request is copied into the basis before it is moved into launch_run, so the basis keeps
  // the whole list of files.
  basis->request = request;
  basis->operations = operations;
  // Replaces any earlier basis, so freshness checks from then on compare against this preview.
  preview_basis_ = std::move(basis);
  launch_run(std::move(request), std::move(operations), true);
}

// A preview is current when the settings prepared now match those it was made from: scope, case,
// encoding, line ends, binary and operations. Every entry checked in the dialog must also still
// have the stamp it had then. The clipboard entry has no stamp and is exempt, and a checked file
// with no recorded stamp counts as changed.
bool RunPresenter::preview_is_current() {
  if (!preview_basis_ || running()) return false;
  RunRequest now;
  std::shared_ptr<const OperationSnapshot> operations;
  if (!prepare_run(now, operations, nullptr, true)) return false;
  const RunRequest& was = preview_basis_->request;
  if (!(now.scope == was.scope) || now.case_sensitive != was.case_sensitive ||
      now.encoding != was.encoding || now.eol != was.eol || now.binary != was.binary ||
      !(*operations == *preview_basis_->operations))
    return false;
  // Without a dialog, only the settings are compared.
  if (preview_)
    for (const std::string& f : preview_->checked_entries()) {
      auto it = preview_basis_->stamps.find(f);
      if (f != kClipboardEntry &&
          (it == preview_basis_->stamps.end() || file_stamp(f) != it->second))
        return false;
    }
  return true;
}

// Runs for real only if the preview is still current, and then only on the entries still checked
// in the dialog. Otherwise the dialog is marked stale and nothing is written.
void RunPresenter::start_previewed_run() {
  if (running() || !preview_ || !preview_basis_) return;
  if (!preview_is_current()) {
    preview_->mark_stale();
    return;
  }
  // Working on a copy keeps the basis's full list intact if the tabs check below refuses the run.
  RunRequest request = preview_basis_->request;
  request.files = preview_->checked_entries();
  if (!tabs_before_run(*parts_.tabs, request.files, window_)) return;
  // The dialog is accepted only after the tabs check has passed.
  preview_->accept();
  launch_run(std::move(request), preview_basis_->operations, false);
}

namespace {

// The file's code page as the run reads it, and the one its new content reads in when an
// operation converted it.
std::string preview_page_text(std::string_view before, std::string_view after,
                              EncodingChoice choice) {
  // Only under Auto is the new content detected on its own. With a chosen encoding, the page the
  // run read is reported alone. Under Auto, pages named X before and Y after give "X → Y"; equal
  // names give just X.
  const std::string was = detect_code_page(before, choice).page->name();
  if (choice != EncodingChoice::Auto) return was;
  const std::string now = detect_code_page(after, choice).page->name();
  return now == was ? was : was + " → " + now;
}

}  // namespace

// Gathers one item per entry from the run's result, orders the items as the previewed list orders
// them, then opens a new dialog in place of any earlier one.
void RunPresenter::show_preview(const RunResult& result) {
  // The entries in list order, each once, with what the run would make of them.
  std::vector<PreviewItem> items;
  std::unordered_map<std::string, size_t> at;
  // Returns the item for an entry, appending an empty one the first time the entry is seen. The
  // map holds indices rather than references because push_back may reallocate items.
  auto find = [&](const std::string& entry) -> PreviewItem& {
    auto [it, fresh] = at.try_emplace(entry, items.size());
    if (fresh) items.push_back({entry, {}, {}, false, {}, {}});
    return items[it->second];
  };
  // changed, outputs and befores are parallel. The loop stops at the shorter of the first two, and
  // befores is checked on its own, so a missing before stays empty.
  for (size_t k = 0; k < result.changed.size() && k < result.outputs.size(); ++k) {
    PreviewItem& item = find(result.changed[k]);
    if (item.changes) continue;  // listed twice: the first occurrence shows
    item.changes = true;
    item.after = result.outputs[k];
    if (k < result.befores.size()) item.before = result.befores[k];
    // The encoding choice comes from the basis when there is one, otherwise Auto.
    item.page =
        preview_page_text(item.before, item.after,
                          preview_basis_ ? preview_basis_->request.encoding : EncodingChoice::Auto);
  }
  // Writes to other paths also create an item, so an entry that only wrote elsewhere is shown with
  // changes false.
  for (const RunResult::OwnWrite& w : result.own_writes) find(w.entry).own_writes.push_back(w.path);
  // The run's scope as it left it (the scope [8] fallback may have rewritten it) is what the
  // preview shows.
  if (preview_basis_) preview_basis_->request.scope = result.scope;
  // Keep list order.
  std::vector<PreviewItem> ordered;
  const std::vector<std::string>& listed =
      preview_basis_ ? preview_basis_->request.files : parts_.files->files();
  for (const std::string& entry : listed) {
    auto it = at.find(entry);
    // std::exchange leaves an empty entry behind, so an entry listed twice is shown once. Entries
    // the run produced that are not in the list are dropped.
    if (it != at.end() && !items[it->second].entry.empty())
      ordered.push_back(std::exchange(items[it->second], {}));
  }
  if (preview_) preview_->close();
  preview_ = new PreviewDialog(std::move(ordered), window_);
  preview_->setAttribute(Qt::WA_DeleteOnClose);
  // The dialog asks this presenter whether it is still current, through the same check used before
  // a real run.
  preview_->set_freshness([this] { return preview_is_current(); });
  connect(preview_, &PreviewDialog::startRequested, this, &RunPresenter::start_previewed_run);
  preview_->show();
  emit previewShown();
}

// Finds the newest undoable run in the journal and passes only its id to undo_journal_run, which
// reads the run again. When there is none, the user is told so.
void RunPresenter::undo_last_run() {
  if (running()) return;
  const std::optional<JournalRun> run = last_undoable_run(run_journal_dir());
  if (!run) {
    msg_box("没有可以撤销的处理.", false, window_, kInfoCaption);
    return;
  }
  undo_journal_run(run->id);
}

// An entry that cannot be read is ignored without a message, and a run already undone is refused
// with one. Otherwise the user confirms, the open tabs prepare, the files are restored on a
// worker, and the result is reported.
void RunPresenter::undo_journal_run(const std::string& id) {
  if (running()) return;
  const std::optional<JournalRun> run = read_journal_run(run_journal_dir() + id + "/");
  if (!run) return;
  if (run->undone) {
    msg_box(QString("处理 %1 已经撤销过了.").arg(QString::fromStdString(id)), false, window_,
            kInfoCaption);
    return;
  }
  QString question = QString("撤销 %1 的处理?\n%2\n%3 个文件将恢复为处理前的内容.")
                         .arg(QString::fromStdString(journal_run_time(*run)))
                         .arg(from_utf8(journal_run_operation(*run)))
                         .arg(run->files.size());
  // Declining the question leaves everything as it was.
  if (!msg_box(question, true, window_, kInfoCaption)) return;
  // Restoring many files takes a while: on a worker, with progress and "停止".
  if (!tabs_before_run(*parts_.tabs, *run, window_)) return;
  UndoReport report;
  std::optional<std::string> error;
  const std::string dir = run_journal_dir();
  // report and error are captured by reference and read after this call. An exception from
  // undo_run becomes the error message shown below.
  run_in_background(window_, "正在撤销处理...", [&](const TaskStep& step) {
    try {
      report = undo_run(dir, id, step);
    } catch (const std::exception& e) {
      error = e.what();
    }
  });
  // The tabs are restored whether the undo succeeded or threw.
  tabs_after_run(*parts_.tabs);
  if (error) {
    msg_box(QString::fromStdString(*error), false, window_, kInfoCaption);
    return;
  }
  // Refreshing the records dialog updates the run's state and its undo button.
  if (runs_) runs_->refresh();
  // The status bar no longer speaks of the run taken back, but of taking it back.
  label_file_->hide();
  // The status bar gets the report's first two lines joined by a space; the full report follows in
  // a message box.
  show_outcome(report_text(report).section('\n', 0, 1).replace('\n', ' '));
  msg_box(report_text(report), false, window_, kInfoCaption);
  emit runUndone();
}

// The dialog is created on first use and reused after that, and each showing reads the journal
// again. Its undo requests go to undo_journal_run, which refreshes it once the undo is done.
void RunPresenter::show_runs() {
  if (!runs_) {
    runs_ = new RunsDialog(window_);
    connect(runs_, &RunsDialog::undoRequested, this, &RunPresenter::undo_journal_run);
  }
  runs_->refresh();
  runs_->show();
  runs_->raise();
}

}  // namespace lq::gui
