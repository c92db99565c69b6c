// The find results view with a million results: the time from a run's results to the
// first rows on screen against reading the stored results file once, and the time to
// narrow the rows by a word against grep -F over the same file. Before anything is timed,
// the results the view holds must give the stored file byte for byte.
//
// Usage: find_view LIST RESULTS QUERY WORD ASCII_WORD
//   LIST: the files, one a line, as the command line was given them; RESULTS: what
//   lexoquill-batch find QUERY --results wrote for them; WORD: a filter word; ASCII_WORD:
//   a filter word in small letters (ignoring case), timed against grep -F -i.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QPixmap>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "core/batch/run_driver.h"
#include "core/encoding/code_page.h"
#include "core/find/find_hits.h"
#include "core/operations/catalogue.h"
#include "gui/results/find_results_model.h"
#include "gui/results/find_results_pane.h"
#include "gui/results/find_results_view.h"
#include "thread_timing.h"

namespace {

using Clock = std::chrono::steady_clock;

using bench::median;
using bench::thread_ms;

std::string read_all(const std::string& path) {
  std::string out;
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return out;
  const off_t size = ::lseek(fd, 0, SEEK_END);
  ::lseek(fd, 0, SEEK_SET);
  out.resize(static_cast<size_t>(size));
  size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  out.resize(got);
  return out;
}

// Reads a file through once into a buffer used over and over, as cat does: the least any
// reader of the stored file has to do. Answers the bytes read.
size_t read_through(const std::string& path) {
  static std::vector<char> buf(1 << 20);
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return 0;
  size_t total = 0;
  for (ssize_t n; (n = ::read(fd, buf.data(), buf.size())) > 0;) total += static_cast<size_t>(n);
  ::close(fd);
  return total;
}

// Processor time (user + system) of a command run in the C locale, in milliseconds. Its
// output goes to a file: grep stops at the first match when it writes to /dev/null.
double child_ms(const std::vector<std::string>& argv) {
  std::FILE* out = std::tmpfile();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(::fileno(out), 1);
    ::setenv("LC_ALL", "C", 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  ::wait4(pid, &status, 0, &ru);
  std::fclose(out);
  auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(ru.ru_utime) + ms(ru.ru_stime);
}

struct HitsHost : lq::RunHost {
  lq::FindHits all;
  bool takes_hits() const override { return true; }
  void found_hits(lq::FindHits& more) override { all.append(std::move(more)); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: find_view LIST RESULTS QUERY WORD ASCII_WORD\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string results_path = argv[2], query = argv[3], word = argv[4], ascii = argv[5];
  std::vector<std::string> files;
  {
    std::ifstream list(argv[1]);
    for (std::string line; std::getline(list, line);)
      if (!line.empty()) files.push_back(line);
  }

  // The run's results as the window gets them.
  HitsHost host;
  {
    lq::RunContext context;
    lq::FindResults unused;
    auto make = [&query] {
      lq::WorkerOperations w;
      auto op = lq::PanelClassRegistry::instance().create("TControlForm_find");
      op->params().set("Edit_find1", lq::code_page().from_utf8(query));
      op->set_enabled(true);
      w.owned.push_back(std::move(op));
      w.chain.append(w.owned.back().get());
      return w;
    };
    lq::WorkerOperations ops = make();
    lq::RunRequest r;
    r.files = files;
    r.chain = ops.chain;
    const auto t = Clock::now();
    const lq::RunResult res = lq::RunDriver(context, unused, host).run(std::move(r));
    if (res.status != lq::RunStatus::Done) {
      std::fprintf(stderr, "find_view: the run failed: %s\n", res.error.c_str());
      return 1;
    }
    std::printf("find over %zu files: %.0f ms, %zu results\n", files.size(),
                std::chrono::duration<double, std::milli>(Clock::now() - t).count(),
                host.all.size());
  }
  const lq::FindHits& hits = host.all;
  {
    std::string lines;
    for (size_t i = 0; i < hits.size(); ++i) {
      hits.append_result_line(lines, i);
      lines.push_back('\n');
    }
    if (lines != read_all(results_path)) {
      std::fprintf(stderr, "find_view: the view's results differ from the stored file\n");
      return 1;
    }
  }
  const auto stored_bytes = static_cast<double>(read_all(results_path).size());

  lq::gui::FindResultsPane pane;
  pane.resize(1000, 420);
  pane.show();
  QPixmap frame(pane.size());
  const std::string folder = files.front().substr(0, files.front().rfind('/') + 1);
  const int rounds = 7;

  // Showing the results: the run hands them over, the view shows its first rows.
  std::vector<double> ours, read, read_whole;
  for (int round = 0; round < rounds; ++round) {
    lq::FindHits copy = hits;
    double t0 = thread_ms();
    pane.begin_run(QString::fromStdString(query), {folder}, true);
    pane.add(std::move(copy));
    pane.end_run();
    QCoreApplication::processEvents();
    pane.render(&frame);
    ours.push_back(thread_ms() - t0);
    t0 = thread_ms();
    if (read_through(results_path) == 0) return 1;
    read.push_back(thread_ms() - t0);
    t0 = thread_ms();
    const std::string bytes = read_all(results_path);
    read_whole.push_back(thread_ms() - t0);
  }
  const int shown_rows = pane.model()->rowCount();

  // Narrowing by a word: the filter and the first rows after it, against grep -F.
  auto filter_times = [&](const std::string& w, std::vector<double>& out, uint64_t& kept) {
    for (int round = 0; round < rounds; ++round) {
      pane.model()->set_filter(QString());
      QCoreApplication::processEvents();
      const double t0 = thread_ms();
      pane.model()->set_filter(QString::fromStdString(w));
      QCoreApplication::processEvents();
      pane.render(&frame);
      out.push_back(thread_ms() - t0);
      kept = pane.model()->rows().shown_hits();
    }
  };
  std::vector<double> filter, ascii_filter, grep, grep_i;
  uint64_t kept = 0, kept_ascii = 0;
  filter_times(word, filter, kept);
  filter_times(ascii, ascii_filter, kept_ascii);
  const std::string word_gbk = lq::code_page().from_utf8(word);
  for (int round = 0; round < rounds; ++round) {
    grep.push_back(child_ms({"grep", "-F", "-c", word_gbk, results_path}));
    grep_i.push_back(child_ms({"grep", "-F", "-i", "-c", ascii, results_path}));
  }

  std::printf("results: %zu in %zu files, stored file %.0f MB, %d rows\n", hits.size(),
              hits.files().size(), stored_bytes / (1 << 20), shown_rows);
  std::printf(
      "first rows on screen: %.1f ms; reading the stored file once: %.1f ms through a buffer, "
      "%.1f ms into memory\n",
      median(ours), median(read), median(read_whole));
  std::printf("filter \"%s\" (%llu kept): %.1f ms; grep -F -c: %.1f ms\n", word.c_str(),
              static_cast<unsigned long long>(kept), median(filter), median(grep));
  std::printf("filter \"%s\" ignoring case (%llu kept): %.1f ms; grep -F -i -c: %.1f ms\n",
              ascii.c_str(), static_cast<unsigned long long>(kept_ascii), median(ascii_filter),
              median(grep_i));
  std::printf(
      "RESULT first_rows_vs_read=%.2f filter_vs_grep=%.2f filter_caseless_vs_grep_i=%.2f "
      "results=%zu first_rows_ms=%.1f read_ms=%.1f read_whole_ms=%.1f filter_ms=%.1f "
      "grep_ms=%.1f filter_caseless_ms=%.1f grep_i_ms=%.1f\n",
      median(ours) / median(read), median(filter) / median(grep),
      median(ascii_filter) / median(grep_i), hits.size(), median(ours), median(read),
      median(read_whole), median(filter), median(grep), median(ascii_filter), median(grep_i));
  return 0;
}
