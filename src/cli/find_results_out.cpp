#include "cli/find_results_out.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "cli/find_json.h"
#include "core/encoding/code_page.h"
#include "core/textsvc/shown_name.h"

namespace lq::cli {

FindResultsOut::FindResultsOut(std::optional<std::string> file, std::string stdin_path,
                               std::vector<FindMatch>* matches)
    : file_(std::move(file)), stdin_path_(std::move(stdin_path)), matches_(matches) {}

std::string FindResultsOut::shown(const std::string& path) const {
  return !stdin_path_.empty() && path == stdin_path_ ? std::string("-") : path;
}

void FindResultsOut::take(std::vector<std::string>& results) {
  if (matches_) {
    for (const FindMatch& m : *matches_)
      std::printf("%s\n", find_match_json(m, shown(m.file_name)).c_str());
    matches_->clear();
  } else if (file_) {
    for (const std::string& line : results) {
      write(line);
      write("\n");
    }
  } else {
    for (const std::string& line : results) print_line(line, false);
  }
  results.clear();
}

void FindResultsOut::take_text(std::string_view lines) {
  if (file_) {
    write(lines);
    return;
  }
  while (!lines.empty()) {
    const size_t end = lines.find('\n');
    print_line(lines.substr(0, end), true);
    lines.remove_prefix(end == lines.npos ? lines.size() : end + 1);
  }
}

// A result line on the terminal: its text in UTF-8 (converted from the program's page unless
// `in_utf8`), its file's name shown as the terminal's other messages show names, the system's
// bytes when they read as UTF-8, else read in the program's page. The name is never converted
// with the rest: a UTF-8 name read as the program's page would come out garbled.
void FindResultsOut::print_line(std::string_view line, bool in_utf8) const {
  auto text = [&](std::string_view part) {
    if (!in_utf8) {
      const std::string utf8 = code_page().to_utf8(part);
      std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    } else {
      std::fwrite(part.data(), 1, part.size(), stdout);
    }
  };
  const std::string head = in_utf8 ? "文件名=" : code_page().from_utf8("文件名=");
  const std::string name_end = in_utf8 ? ";行=" : code_page().from_utf8(";行=");
  const size_t end = line.starts_with(head) ? line.find(name_end, head.size()) : line.npos;
  if (end != line.npos) {
    const std::string path = shown(std::string(line.substr(head.size(), end - head.size())));
    const std::string name = shown_name(path);
    std::fputs("文件名=", stdout);
    std::fwrite(name.data(), 1, name.size(), stdout);
    line.remove_prefix(end);
  }
  text(line);
  std::fputc('\n', stdout);
}

void FindResultsOut::write(std::string_view bytes) {
  if (error_.empty()) try {
      if (!out_) out_ = std::make_unique<ReplacingFile>(*file_);
      out_->write(bytes);
    } catch (const std::exception& e) {
      error_ = e.what();
      out_.reset();
    }
}

bool FindResultsOut::finish(std::vector<std::string>& results, std::string& error) {
  take(results);
  if (file_ && error_.empty()) try {
      if (!out_) out_ = std::make_unique<ReplacingFile>(*file_);
      out_->commit();
    } catch (const std::exception& e) {
      error_ = e.what();
    }
  out_.reset();
  error = error_;
  return error_.empty();
}

}  // namespace lq::cli
