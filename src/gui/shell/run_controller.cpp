/*
 * Runs one batch on a worker thread and carries everything it needs from the GUI thread through
 * one queue of closures. The worker adds closures with post(); callsWaiting, connected queued to
 * run_posted, makes the GUI thread drain the queue in order. call() posts a closure and then
 * blocks on answered_ until it has run, so the worker can wait for a message box or read the
 * clipboard. work() runs the driver, publishes the last hits, stores result and context under m_
 * and posts finished last, so result() and context() read settled values once finished arrives.
 */
#include "gui/shell/run_controller.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "gui/shell/msg_box.h"
#include "gui/shell/text_bridge.h"

namespace lq::gui {
namespace {

// Copies inside the program keep their exact bytes under this type.
const char* kBytesMime = "application/x-lexoquill-gbk";

}  // namespace

std::optional<std::string> clipboard_bytes() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data) return std::nullopt;
  // The program's own bytes come first; text from another program is converted with to_gbk.
  if (data->hasFormat(kBytesMime)) return data->data(kBytesMime).toStdString();
  if (!data->hasText()) return std::nullopt;
  return to_gbk(data->text());
}

void set_clipboard_bytes(std::string_view gbk) {
  set_clipboard_bytes(gbk, from_gbk(gbk));
}

void set_clipboard_bytes(std::string_view gbk, const QString& text) {
  auto* data = new QMimeData;
  data->setText(text);
  // One QMimeData carries both forms: other programs read the text, this program the exact bytes.
  data->setData(kBytesMime, QByteArray(gbk.data(), static_cast<qsizetype>(gbk.size())));
  QApplication::clipboard()->setMimeData(data);
}

class RunController::Host : public RunHost {
 public:
  explicit Host(RunController* owner) : owner_(owner) {}

  // Only plain bytes cross to the GUI thread; Qt's strings are made there.
  void show_message(std::string_view text) override {
    const std::string t(text);
    owner_->call([&t] { msg_box(from_gbk(t), false, QApplication::activeWindow(), kInfoCaption); });
  }
  std::optional<std::string> clipboard_text() override {
    std::optional<std::string> out;
    // Capturing out by reference is sound because call() returns only after the closure has run.
    owner_->call([&out] { out = clipboard_bytes(); });
    return out;
  }
  void set_clipboard_text(std::string_view gbk) override {
    const std::string bytes(gbk);
    owner_->call([&bytes] { set_clipboard_bytes(bytes); });
  }
  void progress(int file_index, int file_count, int percent, std::string_view file_name) override {
    // The results of the files before go first, so the window has them when it shows
    // this file's progress.
    owner_->publish_results();
    RunController* o = owner_;
    // post() does not wait, so the name is copied into the closure rather than referenced.
    owner_->post([o, file_index, file_count, percent, name = std::string(file_name)] {
      emit o->progress(file_index, file_count, percent, path_to_q(name));
    });
  }
  void scope_param_changed(std::string_view name, std::string_view value) override {
    RunController* o = owner_;
    owner_->post([o, n = std::string(name), v = std::string(value)] {
      emit o->scopeParamChanged(QString::fromStdString(n), from_gbk(v));
    });
  }
  bool stop_requested() override { return owner_->stop_; }
  bool takes_hits() const override { return true; }
  // Hits gather in work_hits_, which only the worker touches, until publish_results hands them
  // over.
  void found_hits(FindHits& hits) override { owner_->work_hits_.append(std::move(hits)); }

 private:
  RunController* owner_;
};

RunController::RunController(RunRequest request,
                             std::shared_ptr<const OperationSnapshot> operations, QObject* parent)
    : QObject(parent),
      request_(std::move(request)),
      operations_(std::move(operations)),
      host_(std::make_unique<Host>(this)) {
  connect(this, &RunController::callsWaiting, this, &RunController::run_posted,
          Qt::QueuedConnection);
}

void RunController::post(std::function<void()> fn) {
  {
    std::lock_guard lock(m_);
    posted_.push_back(std::move(fn));
  }
  emit callsWaiting();
}

void RunController::call(const std::function<void()>& fn) {
  bool done = false;
  // fn and done are captured by reference; both outlive the closure because the worker waits below
  // until done is true.
  post([this, &fn, &done] {
    fn();
    // done is set under m_ so the waiting worker cannot miss the notify between its check and its
    // sleep.
    std::lock_guard lock(m_);
    done = true;
    answered_.notify_all();
  });
  std::unique_lock lock(m_);
  answered_.wait(lock, [&done] { return done; });
}

void RunController::run_posted() {
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard lock(m_);
      if (posted_.empty()) return;
      fn = std::move(posted_.front());
      posted_.pop_front();
    }
    // Each closure runs outside the lock, so the worker can keep posting while the GUI thread
    // works through the queue.
    fn();
  }
}

RunController::~RunController() {
  // The driver stops between files; the join waits for that before any member goes.
  if (thread_.joinable()) {
    stop_ = true;
    thread_.join();
  }
}

void RunController::start() {
  thread_ = std::thread([this] { work(); });
}

void RunController::work() {
  RunResult result;
  {
    // Operations of the run's own; they live no longer than the run.
    const std::shared_ptr<const OperationSnapshot> snapshot = operations_;
    WorkerOperations ops = make_operations(*snapshot);
    request_.chain = ops.chain;
    // Each later request for operations rebuilds them from the same snapshot, which this lambda
    // keeps alive.
    request_.make_operations = [snapshot] { return make_operations(*snapshot); };
    RunDriver driver(work_context_, work_results_, *host_);
    try {
      result = driver.run(std::move(request_));
    } catch (const std::exception& e) {
      // The driver reports errors in its result; anything else must still end the run.
      result.status = RunStatus::Failed;
      result.error = e.what();
    }
  }
  publish_results();
  {
    std::lock_guard lock(m_);
    result_ = std::move(result);
    context_ = work_context_;
  }
  // finished is posted after the last batch of hits, so the GUI has every hit before it ends the
  // run.
  post([this] { emit finished(); });
}

void RunController::publish_results() {
  if (work_hits_.empty()) return;
  // The hits go into a shared_ptr so the copyable closure can carry them without copying them.
  auto batch = std::make_shared<FindHits>(std::move(work_hits_));
  work_hits_.clear();
  post([this, batch] {
    ready_.append(std::move(*batch));
    emit resultsReady();
  });
}

FindHits RunController::take_hits() {
  FindHits out = std::move(ready_);
  ready_.clear();
  return out;
}

RunResult RunController::result() const {
  std::lock_guard lock(m_);
  return result_;
}

RunContext RunController::context() const {
  std::lock_guard lock(m_);
  return context_;
}

}  // namespace lq::gui
