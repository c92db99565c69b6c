/*
 * Reads a template file and a parameters file, expands the template with the parameters and writes
 * the result to `out`. It returns 0 on success; on any failure it writes one line to `err` and
 * returns 1.
 */
#include "cli/expand_template.h"

#include <cerrno>

#include "core/operations/template_expand.h"
#include "core/textsvc/file_services.h"
#include "core/textsvc/messages.h"

namespace lq::cli {
namespace {

bool read_all(const std::string& path, std::string& bytes, std::string& reason) {
  int err = 0;
  std::optional<std::string> read = read_file_bytes(path, &err);
  if (!read) {
    reason = system_reason(err);
    return false;
  }
  bytes = std::move(*read);
  return true;
}

}  // namespace

int run_expand_template(const std::string& template_file, const std::string& params_file,
                        std::FILE* out, std::FILE* err) {
  std::string tmpl, params, reason;
  // The template is read first, so when both files are unreadable only its error is reported.
  // Nothing reaches `out` until both reads succeed.
  for (auto [path, dest] : {std::pair{&template_file, &tmpl}, std::pair{&params_file, &params}}) {
    if (!read_all(*path, *dest, reason)) {
      std::fprintf(
          err, "lexoquill-batch: %s\n",
          format_message(tr("cannot read '%s': %s"), path->c_str(), reason.c_str()).c_str());
      return 1;
    }
  }
  std::string expanded = expand_template_text(params, tmpl);
  // A short write and a failed flush both count as failure, and errno gives the reason.
  if (std::fwrite(expanded.data(), 1, expanded.size(), out) != expanded.size() ||
      std::fflush(out) != 0) {
    const std::string why = system_reason(errno);
    std::fprintf(err, "lexoquill-batch: %s\n",
                 format_message(tr("cannot write the output: %s"), why.c_str()).c_str());
    return 1;
  }
  return 0;
}

}  // namespace lq::cli
