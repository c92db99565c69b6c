// What a test file is besides its bytes: extended attributes set and read by the system
// calls, ACLs set and shown by Debian's setfacl and getfacl as a user would, and whether
// the file system under test keeps either (a test skips, with the reason, where not).
#pragma once

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace lq::test {

// The attribute's value, or "<none>".
inline std::string xattr_of(const std::string& path, const char* name) {
  char buf[4096];
  const ssize_t n = ::getxattr(path.c_str(), name, buf, sizeof buf);
  return n < 0 ? std::string("<none>") : std::string(buf, static_cast<size_t>(n));
}

inline bool set_xattr(const std::string& path, const char* name, const std::string& value) {
  return ::setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

// A path in single quotes for the shell.
inline std::string shell_quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// What a command prints, with its exit status in `status`.
inline std::string command_output(const std::string& command, int* status = nullptr) {
  std::string out;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int st = ::pclose(p);
    if (status) *status = st;
  }
  return out;
}

// setfacl with these arguments on path; false when it fails.
inline bool setfacl(const std::string& args, const std::string& path) {
  int status = -1;
  command_output("setfacl " + args + " " + shell_quoted(path) + " 2>&1", &status);
  return status == 0;
}

// The file's ACL as getfacl shows it, without the header that names the file.
inline std::string acl_of(const std::string& path) {
  return command_output("getfacl --omit-header --absolute-names " + shell_quoted(path) + " 2>&1");
}

// Why a test of "user.*" attributes cannot run in dir; empty when it can.
inline std::string no_user_xattrs(const std::string& dir) {
  const std::string probe = dir + "/.xattr-probe";
  std::FILE* f = std::fopen(probe.c_str(), "w");
  if (!f) return "cannot create " + probe;
  std::fclose(f);
  const bool ok = set_xattr(probe, "user.probe", "1");
  const int err = errno;
  ::unlink(probe.c_str());
  return ok ? std::string()
            : "the file system keeps no user.* attributes: " + std::string(std::strerror(err));
}

// Why a test of ACLs cannot run in dir; empty when it can.
inline std::string no_acls(const std::string& dir) {
  if (std::system("command -v setfacl >/dev/null 2>&1 && command -v getfacl >/dev/null 2>&1") != 0)
    return "setfacl and getfacl (Debian's acl) are not installed";
  const std::string probe = dir + "/.acl-probe";
  std::FILE* f = std::fopen(probe.c_str(), "w");
  if (!f) return "cannot create " + probe;
  std::fclose(f);
  const bool ok = setfacl("-m u:nobody:r", probe);
  ::unlink(probe.c_str());
  return ok ? std::string() : "the file system keeps no ACLs";
}

inline uid_t owner_of(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_uid;
}

inline gid_t group_of(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_gid;
}

}  // namespace lq::test
