// What a file is besides its bytes, carried over to the new file that replaces it: owner
// and group, permission bits, and every extended attribute the system shows us — the
// ACL (stored as the attribute "system.posix_acl_access"), the desktop's "user.*" tags,
// security labels. A rename puts a new inode in place, which has none of these unless
// they are copied, so a rewrite would otherwise drop them without a word.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

namespace lq {

// The extended attribute that holds a file's POSIX ACL.
inline constexpr const char* kAclAttribute = "system.posix_acl_access";

// What a new version of a file could not take over from the original. A refusal is no
// error (the content is safe either way), but it is never kept quiet: callers name it.
struct LostAttributes {
  bool owner = false;     // the new file belongs to us (only root may give a file away)
  bool group = false;     // a group we are not in
  bool mode = false;      // bits the system would not set (set-group-ID for such a group)
  bool unlisted = false;  // the original's extended attributes could not be listed at all
  std::vector<std::string> attributes;  // extended attributes refused, by name
  bool empty() const { return !owner && !group && !mode && !unlisted && attributes.empty(); }
};

// What was lost, in the words of the messages' language: "owner, ACL, extended attribute
// user.tag" ("所有者、ACL、扩展属性 user.tag").
std::string lost_attributes_words(const LostAttributes& lost);

// Gives the open file `to_fd` the owner, group, permission bits and extended attributes
// of the file `from` (no link), whose status is `from_st`: owner and group first (a change
// of owner clears set-ID bits and file capabilities), then the attributes, then the bits
// (which also set the ACL's mask, as they do on the original). Attributes `to_fd` has that
// `from` lacks, such as an ACL inherited from the directory, are removed. Answers what
// could not be kept; false in `ok` when the bits could not be set at all (errno says why).
LostAttributes copy_file_attributes(const std::string& from, const struct stat& from_st, int to_fd,
                                    bool& ok);

}  // namespace lq
