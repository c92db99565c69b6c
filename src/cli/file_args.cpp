/*
 * Turns the command line's paths into the list of files to process. First every path is checked:
 * it must exist and be a regular file or a readable directory. Then directories are expanded, into
 * subdirectories with `recursive`, and filtered by extension. A directory that yields no file adds
 * a note saying why, and a run with no file at all throws PathError.
 */
#include "cli/file_args.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "core/run/run_context.h"
#include "core/textsvc/file_services.h"
#include "core/textsvc/messages.h"

namespace lq::cli {
namespace {

// Opening the directory is the one way to learn the reason get_files would swallow.
void check_readable_dir(const std::string& path) {
  DIR* d = opendir(path.c_str());
  if (!d) {
    const std::string why = system_reason(errno);
    throw PathError(
        format_message(tr("cannot read directory '%s': %s"), path.c_str(), why.c_str()));
  }
  closedir(d);
}

bool has_subdirectory(const std::string& path) {
  LineList dirs;
  list_dir(path, dirs, false, "dir");
  return !dirs.empty();
}

std::string joined(const LineList& exts) {
  std::string s;
  for (const std::string& e : exts) s += (s.empty() ? "" : " ") + e;
  return s;
}

}  // namespace

LineList collect_files(const std::vector<std::string>& paths, bool recursive, const LineList& exts,
                       std::vector<std::string>& notes) {
  // Every path is checked before any directory is scanned, so a typo at the end of a long
  // command line is reported at once.
  for (const std::string& path : paths) {
    // The clipboard entry is not a file system path, so it skips the stat check.
    if (path == kClipboardEntry) continue;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
      const std::string why = system_reason(errno);
      throw PathError(format_message(tr("cannot access '%s': %s"), path.c_str(), why.c_str()));
    }
    if (S_ISDIR(st.st_mode))
      check_readable_dir(path);
    else if (!S_ISREG(st.st_mode))
      throw PathError(
          format_message(tr("'%s' is neither a regular file nor a directory"), path.c_str()));
  }
  LineList files;
  for (const std::string& path : paths) {
    if (!dir_exists(path)) {
      files.push_back(path);
      continue;
    }
    LineList found;
    get_files(path, found, recursive);
    // `all` counts files before filtering, so the note can tell apart files that had no listed
    // extension from no files at all. For example, 3 .bin files with the list txt;md give "none of
    // its 3 files has an extension of the list (txt md)".
    const size_t all = found.size();
    filter_by_ext(found, exts);
    if (found.empty()) {
      std::string why;
      if (all > 0)
        why = format_message(trn("none of its %zu file has an extension of the list (%s); --ext "
                                 "sets the list",
                                 "none of its %zu files has an extension of the list (%s); "
                                 "--ext sets the list",
                                 all),
                             all, joined(exts).c_str());
      else if (!recursive && has_subdirectory(path))
        why = tr("it holds no files, only subdirectories; -r takes those");
      else
        why = recursive ? tr("it and its subdirectories hold no files") : tr("it holds no files");
      notes.push_back(
          format_message(tr("no files to process in '%s': %s"), path.c_str(), why.c_str()));
    }
    files.insert(files.end(), found.begin(), found.end());
  }
  // With exactly one note, that note becomes the error itself and is taken out of `notes`, so the
  // caller does not print it twice. With zero or several notes, they stay and the general message
  // is thrown.
  if (files.empty()) {
    if (notes.size() != 1) throw PathError(tr("no files to process"));
    const std::string only = notes.front();
    notes.clear();
    throw PathError(only);
  }
  return files;
}

}  // namespace lq::cli
