// The window's run, driven as the window tests drive it: a folder added to the file list,
// Start, and the wall time until the run has ended. Each round copies the corpus afresh and
// runs it with one lane and then with two (the settings' jobs key), so that both see the
// same disk; prints "jobs SECONDS" for every run.
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gui/shell/main_window.h"
#include "gui/shell/msg_box.h"

namespace {

namespace fs = std::filesystem;

QString last_box;  // the text of the box that closed the last run

// The settings of the run: every line written back with CR LF, on `jobs` lanes.
bool write_settings(const fs::path& home, int jobs) {
  QFile f(QString::fromStdString((home / "sys1.ini").string()));
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(QString("[file]\r\neol=crlf\r\njobs=%1\r\n").arg(jobs).toUtf8());
  return true;
}

// One run of the window over `tree`; its seconds, or below 0 when it did not end well.
double time_run(const fs::path& tree) {
  last_box.clear();
  lq::gui::MainWindow w;
  w.add_directory(QString::fromStdString(tree.string()), true);
  QEventLoop loop;
  QObject::connect(&w, &lq::gui::MainWindow::runFinished, &loop, &QEventLoop::quit,
                   Qt::QueuedConnection);
  const auto start = std::chrono::steady_clock::now();
  w.findChild<QAction*>("N_start1")->trigger();
  if (!w.running()) return -1;
  loop.exec();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return last_box.startsWith("完成") ? took.count() : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: window_run CORPUS WORK ROUNDS\n");
    return 2;
  }
  const fs::path corpus = argv[1], work = argv[2];
  const int rounds = std::atoi(argv[3]);
  const fs::path home = work / "home", tree = work / "t";
  fs::create_directories(home);
  qputenv("LEXOQUILL_HOME", QByteArray::fromStdString(home.string()));
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  lq::gui::set_msg_box_hook([](const QString&, const QString& text, bool) {
    last_box = text;
    return false;
  });
  for (int r = 0; r < rounds; ++r) {
    for (int jobs : {1, 2}) {
      fs::remove_all(tree);
      fs::copy(corpus, tree, fs::copy_options::recursive);
      ::sync();
      if (!write_settings(home, jobs)) return 1;
      const double s = time_run(tree);
      if (s < 0) {
        std::fprintf(stderr, "window_run: the run with %d lanes did not end well: %s\n", jobs,
                     last_box.toUtf8().constData());
        return 1;
      }
      std::printf("%d %.4f\n", jobs, s);
      std::fflush(stdout);
    }
  }
  return 0;
}
