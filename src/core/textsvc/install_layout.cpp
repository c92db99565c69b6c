/*
 * Works out where the program's shipped files are. installed_data_dir recognizes an installed
 * layout from an executable directory ending in "/bin/" and checks that its share/lexoquill/
 * exists. shipped_file_path tries the user's directory, the executable's directory and the data
 * directory in that order.
 */
#include "core/textsvc/install_layout.h"

#include <unistd.h>

#include <climits>

#include "core/textsvc/file_services.h"

namespace lq {

std::string installed_data_dir(const std::string& exe_dir) {
  // exe_dir is ".../bin/"; its parent must hold share/lexoquill/.
  if (exe_dir.size() < 5 || exe_dir.compare(exe_dir.size() - 5, 5, "/bin/") != 0) return {};
  // Dropping the 4 characters "bin/" keeps the prefix with its slash: "/usr/bin/" gives "/usr/"
  // and then "/usr/share/lexoquill/".
  const std::string data = exe_dir.substr(0, exe_dir.size() - 4) + "share/lexoquill/";
  return dir_exists(data) ? data : std::string();
}

std::string installed_data_dir() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
  if (n <= 0) return {};
  const std::string exe(buf, static_cast<size_t>(n));
  return installed_data_dir(exe.substr(0, exe.rfind('/') + 1));
}

std::string shipped_file_path(const std::string& name) {
  const std::string exe = program_path();
  const size_t slash = exe.rfind('/');
  const std::string exe_dir = slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
  return shipped_file_path(name, app_path(), exe_dir, installed_data_dir(exe_dir));
}

std::string shipped_file_path(const std::string& name, const std::string& own_dir,
                              const std::string& program_dir, const std::string& data_dir) {
  for (const std::string* dir : {&own_dir, &program_dir, &data_dir})
    if (!dir->empty() && file_exists(*dir + name)) return *dir + name;
  // When no candidate holds the file, the installed path is preferred; otherwise the executable's
  // directory is used, and the user's directory only when that is empty.
  if (!data_dir.empty()) return data_dir + name;
  return (program_dir.empty() ? own_dir : program_dir) + name;
}

}  // namespace lq
