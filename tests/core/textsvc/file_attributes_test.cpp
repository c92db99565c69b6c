// A rewritten file is the same file to everyone but its bytes: mode, owner, ACL and
// extended attributes come along to the new inode, through every writer; what the system
// refuses is named, and nothing is named when nothing was lost.
#include "core/textsvc/file_attributes.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>

#include <cstdint>
#include <functional>

#include "core/batch/write_back.h"
#include "core/support/file_powers.h"
#include "core/textsvc/file_services.h"
#include "support/file_attributes.h"
#include "support/temp_dir.h"

namespace lq {
namespace {

using namespace test;
using testing_support::WithoutFilePowers;

struct Writer {
  const char* name;
  std::function<LostAttributes(const std::string&, std::string_view)> write;
};

// Lets gtest print a Writer parameter by its name instead of its raw bytes.
void PrintTo(const Writer& w, std::ostream* os) {
  *os << w.name;
}

// The same tests run through three writers. The first prepares and commits in one step. The second
// builds the write from two pieces, each new piece given alongside the matching part of the old
// text ("o", then "ld"), with true on the last. The third replaces the whole file at once.
// `lost()` is read only after `commit()`.
const Writer kWriters[] = {
    {"RunWriteBack",
     [](const std::string& path, std::string_view bytes) {
       PendingWrite w = prepare_write_back(path, bytes);
       w.commit();
       return w.lost();
     }},
    {"PieceByPiece",
     [](const std::string& path, std::string_view bytes) {
       PendingWrite w = begin_write_back(path);
       w.add(bytes.substr(0, 1), "o", false);
       w.add(bytes.substr(1), "ld", true);
       w.commit();
       return w.lost();
     }},
    {"WholeFile", [](const std::string& path,
                     std::string_view bytes) { return write_file_atomically(path, bytes); }},
};

class KeptAttributes : public ::testing::TestWithParam<Writer> {
 protected:
  TempDir dir;
  // f's initializer uses dir, so dir must stay declared before it.
  const std::string f = dir / "a.txt";
  void SetUp() override { write_file(f, "old"); }
};

// Builds a readable list of lost items for failure messages; an empty string means nothing was
// lost.
std::string lost_text(const LostAttributes& lost) {
  std::string s;
  if (lost.owner) s += "owner ";
  if (lost.group) s += "group ";
  if (lost.mode) s += "mode ";
  if (lost.unlisted) s += "unlisted ";
  for (const std::string& a : lost.attributes) s += a + " ";
  return s;
}

TEST_P(KeptAttributes, AclAndUserAttributesAndReadOnlyModeSurvive) {
  // Each helper returns the reason the file system lacks the feature, or an empty string when it
  // has it.
  if (const std::string why = no_user_xattrs(dir.path()); !why.empty()) GTEST_SKIP() << why;
  if (const std::string why = no_acls(dir.path()); !why.empty()) GTEST_SKIP() << why;
  ASSERT_TRUE(set_xattr(f, "user.tag", "草稿"));
  // A value with an embedded NUL checks that attributes are copied as bytes with their full
  // length.
  ASSERT_TRUE(set_xattr(f, "user.xdg.comment", std::string("a\0b", 3)));
  ASSERT_TRUE(setfacl("-m u:nobody:rw,g:nogroup:r", f));
  ::chmod(f.c_str(), 0464);  // the group bits are the ACL's mask
  const std::string acl = acl_of(f);
  ASSERT_NE(acl.find("user:nobody:rw-"), std::string::npos) << acl;

  // Named entries for nobody and nogroup make the ACL more than the mode bits, so only a real ACL
  // copy passes.
  const LostAttributes lost = GetParam().write(f, "new");
  EXPECT_TRUE(lost.empty()) << lost_text(lost);
  EXPECT_EQ(read_file(f), "new");
  EXPECT_EQ(acl_of(f), acl);
  EXPECT_EQ(mode_of(f), 0464u);
  EXPECT_EQ(xattr_of(f, "user.tag"), "草稿");
  EXPECT_EQ(xattr_of(f, "user.xdg.comment"), std::string("a\0b", 3));
  // Only a.txt remains, so the writer left no temporary file behind.
  EXPECT_EQ(dir.names(), std::vector<std::string>{"a.txt"});
}

TEST_P(KeptAttributes, AReadOnlyFileStaysReadOnlyAndAnAclOfTheDirectoryIsNotAdded) {
  ::chmod(f.c_str(), 0444);
  // `plain` is set only where ACLs work. When it is empty, the directory's default ACL is not set
  // up and the ACL checks are skipped.
  const std::string plain = no_acls(dir.path()).empty() ? acl_of(f) : "";
  // A default ACL on the directory gives new files an ACL; the file had none.
  if (!plain.empty()) {
    ASSERT_TRUE(setfacl("-d -m u:nobody:rwx", dir.path()));
  }
  const LostAttributes lost = GetParam().write(f, "new");
  EXPECT_TRUE(lost.empty()) << lost_text(lost);
  EXPECT_EQ(read_file(f), "new");
  EXPECT_EQ(mode_of(f), 0444u);
  if (!plain.empty()) {
    EXPECT_EQ(acl_of(f), plain);
  }
}

uid_t nobody() {
  const passwd* pw = ::getpwnam("nobody");
  return pw ? pw->pw_uid : static_cast<uid_t>(-1);
}
gid_t nogroup() {
  const group* gr = ::getgrnam("nogroup");
  return gr ? gr->gr_gid : static_cast<gid_t>(-1);
}

TEST_P(KeptAttributes, AnotherUsersFileKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  if (nobody() == static_cast<uid_t>(-1) || nogroup() == static_cast<gid_t>(-1))
    GTEST_SKIP() << "no user nobody or group nogroup";
  ASSERT_EQ(::chown(f.c_str(), nobody(), nogroup()), 0);
  ::chmod(f.c_str(), 02640);
  // The file belongs to nobody:nogroup and has the set-group-ID bit (02640), so the writer must
  // give the new inode back to them and restore the mode afterwards.
  const LostAttributes lost = GetParam().write(f, "new");
  EXPECT_TRUE(lost.empty()) << lost_text(lost);
  EXPECT_EQ(owner_of(f), nobody());
  EXPECT_EQ(group_of(f), nogroup());
  EXPECT_EQ(mode_of(f), 02640u);  // a change of owner clears set-ID bits: set after it
}

// A file capability: only a holder of CAP_SETFCAP may set one.
std::string bind_capability() {
  const std::uint32_t words[5] = {0x02000000u, 1u << 10, 0, 0, 0};  // revision 2, permitted
  std::string value(sizeof words, '\0');
  // Each of the five 32-bit words is stored least significant byte first, 20 bytes in all.
  for (size_t i = 0; i < 5; ++i)
    for (size_t b = 0; b < 4; ++b) value[i * 4 + b] = static_cast<char>(words[i] >> (8 * b));
  return value;
}

TEST_P(KeptAttributes, WhatTheSystemRefusesIsNamedAndTheRestKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can set up a file it may not keep";
  if (nobody() == static_cast<uid_t>(-1) || nogroup() == static_cast<gid_t>(-1))
    GTEST_SKIP() << "no user nobody or group nogroup";
  if (const std::string why = no_user_xattrs(dir.path()); !why.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(::chown(f.c_str(), nobody(), nogroup()), 0);
  ::chmod(f.c_str(), 0644);
  ASSERT_TRUE(set_xattr(f, "user.tag", "v"));
  // `capability` records whether the attribute could be set, which decides what the final check
  // expects.
  const bool capability = set_xattr(f, "security.capability", bind_capability());
  LostAttributes lost;
  {
    // The powers are dropped only inside this block. There the writer can neither give the new
    // file back to nobody nor set the capability. `plain` restores them before the checks run.
    WithoutFilePowers plain({CAP_CHOWN, CAP_SETFCAP});
    if (!plain.active()) GTEST_SKIP() << "the powers to give files away cannot be given up here";
    lost = GetParam().write(f, "new");
  }
  EXPECT_EQ(read_file(f), "new");
  // Owner and group are reported lost and the file now belongs to the running user, yet the mode
  // and the user attribute carry over.
  EXPECT_TRUE(lost.owner);
  EXPECT_TRUE(lost.group);
  EXPECT_FALSE(lost.mode);
  EXPECT_EQ(owner_of(f), ::geteuid());
  EXPECT_EQ(mode_of(f), 0644u);
  EXPECT_EQ(xattr_of(f, "user.tag"), "v");
  if (capability) {
    EXPECT_EQ(lost.attributes, std::vector<std::string>{"security.capability"});
  } else {
    EXPECT_TRUE(lost.attributes.empty());
  }
}

// Each writer becomes one instantiation, named after the writer, so every test appears once per
// writer.
INSTANTIATE_TEST_SUITE_P(Writers, KeptAttributes, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

// Not being allowed to give a file to ourselves is no loss: our own file is quiet.
TEST(KeptAttributesOfOwnFile, NothingIsLost) {
  TempDir dir;
  const std::string f = dir / "mine.txt";
  write_file(f, "old");
  // `active()` is not checked. As an ordinary user nothing is dropped, and the result must be the
  // same either way.
  WithoutFilePowers plain({CAP_CHOWN, CAP_FOWNER, CAP_SETFCAP});
  EXPECT_TRUE(lost_text(write_file_atomically(f, "new")).empty());
}

}  // namespace
}  // namespace lq
