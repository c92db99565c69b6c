#include "core/textsvc/file_attributes.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/run_error.h"
#include "core/textsvc/messages.h"

namespace lq {
namespace {

// A file system without extended attributes has none to lose.
bool unsupported(int err) {
  return err == ENOTSUP || err == ENOSYS;
}

// Calls read(buffer, size) until the buffer is large enough for the answer: its size is
// asked first, and may grow before it is read. False when the call fails (errno says why).
template <typename Read>
bool read_sized(Read read, std::string& out) {
  for (;;) {
    const ssize_t size = read(nullptr, 0);
    if (size < 0) return false;
    out.resize(static_cast<size_t>(size));
    const ssize_t got = size == 0 ? 0 : read(out.data(), out.size());
    if (got >= 0) {
      out.resize(static_cast<size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
}

// The names of a listxattr answer: each ends in a NUL.
std::vector<std::string> split_names(const std::string& list) {
  std::vector<std::string> names;
  for (size_t at = 0; at < list.size();) {
    const size_t end = std::min(list.find('\0', at), list.size());
    if (end > at) names.emplace_back(list, at, end - at);
    at = end + 1;
  }
  return names;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

void copy_xattrs(const std::string& from, int to_fd, LostAttributes& lost) {
  std::string list;
  if (!read_sized([&](char* b, size_t n) { return ::listxattr(from.c_str(), b, n); }, list)) {
    lost.unlisted = !unsupported(errno);
    return;
  }
  const std::vector<std::string> names = split_names(list);
  std::vector<std::string> has;
  if (read_sized([&](char* b, size_t n) { return ::flistxattr(to_fd, b, n); }, list))
    has = split_names(list);
  std::string value, current;
  for (const std::string& name : names) {
    if (!read_sized([&](char* b, size_t n) { return ::getxattr(from.c_str(), name.c_str(), b, n); },
                    value)) {
      if (errno != ENODATA) lost.attributes.push_back(name);  // else gone meanwhile
      continue;
    }
    // A label the new file was given already (a security label by the system's policy)
    // is not set again: a policy may refuse what it would not change anyway.
    if (contains(has, name) &&
        read_sized([&](char* b, size_t n) { return ::fgetxattr(to_fd, name.c_str(), b, n); },
                   current) &&
        current == value)
      continue;
    if (::fsetxattr(to_fd, name.c_str(), value.data(), value.size(), 0) != 0)
      lost.attributes.push_back(name);
  }
  // What the new file took from its directory (a default ACL) the original did not have.
  for (const std::string& name : has)
    if (!contains(names, name)) (void)::fremovexattr(to_fd, name.c_str());
}

}  // namespace

std::string lost_attributes_words(const LostAttributes& lost) {
  std::vector<std::string> items;
  if (lost.owner) items.emplace_back(trc("kept by a rewrite", "owner"));
  if (lost.group) items.emplace_back(trc("kept by a rewrite", "group"));
  if (lost.mode) items.emplace_back(trc("kept by a rewrite", "permission bits"));
  if (lost.unlisted)
    items.emplace_back(trc("kept by a rewrite", "extended attributes (they could not be read)"));
  for (const std::string& name : lost.attributes)
    items.push_back(name == kAclAttribute
                        ? std::string("ACL")
                        : format_message(trc("kept by a rewrite", "extended attribute %s"),
                                         shown_name(name).c_str()));
  std::string out;
  for (const std::string& item : items)
    out += (out.empty() ? "" : trc("between items", ", ")) + item;
  return out;
}

LostAttributes copy_file_attributes(const std::string& from, const struct stat& from_st, int to_fd,
                                    bool& ok) {
  LostAttributes lost;
  ok = true;
  struct stat now;
  if (::fstat(to_fd, &now) != 0) {
    ok = false;
    return lost;
  }
  if (now.st_uid != from_st.st_uid || now.st_gid != from_st.st_gid) {
    // Refused unless we are root or only the group changes to one of ours; then the group
    // alone is worth keeping.
    if (::fchown(to_fd, from_st.st_uid, from_st.st_gid) != 0)
      (void)!::fchown(to_fd, static_cast<uid_t>(-1), from_st.st_gid);
  }
  copy_xattrs(from, to_fd, lost);
  const mode_t mode = from_st.st_mode & 07777;
  if (::fchmod(to_fd, mode) != 0 || ::fstat(to_fd, &now) != 0) {
    ok = false;
    return lost;
  }
  lost.owner = now.st_uid != from_st.st_uid;
  lost.group = now.st_gid != from_st.st_gid;
  lost.mode = (now.st_mode & 07777) != mode;
  return lost;
}

}  // namespace lq
