#include "cli/find_results_out.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "cli/find_json.h"
#include "core/encoding/byte_scan.h"
#include "core/encoding/code_page.h"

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
    const std::string head = code_page().from_utf8("文件名=");
    const std::string name_end = code_page().from_utf8(";行=");
    for (std::string& line : results) {
      if (!stdin_path_.empty() && line.starts_with(head + stdin_path_))
        line.replace(head.size(), stdin_path_.size(), "-");
      // The file's name is the file system's bytes, not text of the program's page: a
      // UTF-8 name converted with the rest would come out garbled.
      const size_t end = line.starts_with(head) ? line.find(name_end, head.size()) : line.npos;
      if (end == line.npos) {
        std::printf("%s\n", code_page().to_utf8(line).c_str());
        continue;
      }
      const std::string_view name = std::string_view(line).substr(head.size(), end - head.size());
      const std::string shown_name =
          is_utf8_text(name) ? std::string(name) : code_page().to_utf8(name);
      std::printf("文件名=%s%s\n", shown_name.c_str(),
                  code_page().to_utf8(std::string_view(line).substr(end)).c_str());
    }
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
    print_utf8_line(lines.substr(0, end));
    lines.remove_prefix(end == lines.npos ? lines.size() : end + 1);
  }
}

// A line of UTF-8 result text, its file's name shown as the terminal's other messages show
// names: the system's bytes when they read as UTF-8, else read in the program's page.
void FindResultsOut::print_utf8_line(std::string_view line) const {
  constexpr std::string_view head = "文件名=", name_end = ";行=";
  const size_t end = line.starts_with(head) ? line.find(name_end, head.size()) : line.npos;
  if (end == line.npos) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    return;
  }
  const std::string name(line.substr(head.size(), end - head.size()));
  const std::string path = shown(name);
  const std::string shown_name = is_utf8_text(path) ? path : code_page().to_utf8(path);
  std::fwrite(head.data(), 1, head.size(), stdout);
  std::fwrite(shown_name.data(), 1, shown_name.size(), stdout);
  line.remove_prefix(end);
  std::fwrite(line.data(), 1, line.size(), stdout);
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
