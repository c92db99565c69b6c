// A file rewritten by lexoquill-batch is the same file to everyone but its bytes: its ACL,
// its user.* attributes, a read-only mode and its owner survive, as with GNU sed -i; what
// the system will not let it keep is named for that file.
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include "cli/cli_fixture.h"
#include "support/file_attributes.h"

namespace {

using lq::cli_test::Outcome;
using lq::cli_test::read_file;
using lq::cli_test::write_file;
using namespace lq::test;

class FileAttributesCli : public lq::cli_test::CliTest {
 protected:
  // Runs the program without the power to give files away, as a plain user runs it: the
  // capability leaves the bounding set of a child, so even root's program lacks it.
  Outcome run_without_chown(std::vector<std::string> args) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::prctl(PR_CAPBSET_DROP, CAP_CHOWN, 0, 0, 0) != 0) ::_exit(125);
      ::_exit(run(std::move(args)).status);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(p("stdout")),
            read_file(p("stderr"))};
  }
};

TEST_F(FileAttributesCli, AclUserAttributesReadOnlyModeAndOwnerSurviveARewrite) {
  if (const std::string why = no_user_xattrs(root); !why.empty()) GTEST_SKIP() << why;
  if (const std::string why = no_acls(root); !why.empty()) GTEST_SKIP() << why;
  const std::string f = p("notes.txt");
  write_file(f, "旧名字\n");
  ASSERT_TRUE(setfacl("-m u:nobody:rw", f));
  ASSERT_TRUE(set_xattr(f, "user.tag", "工作"));
  const passwd* nobody = ::getpwnam("nobody");
  const bool give_away = ::geteuid() == 0 && nobody;
  if (give_away) {
    ASSERT_EQ(::chown(f.c_str(), nobody->pw_uid, static_cast<gid_t>(-1)), 0);
  }
  ::chmod(f.c_str(), 0444);
  const std::string acl = acl_of(f);
  const uid_t owner = owner_of(f);

  const Outcome r = run({"replace", "旧", "新", "notes.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(f), "新名字\n");
  EXPECT_EQ(acl_of(f), acl);
  EXPECT_NE(acl.find("user:nobody:rw-"), std::string::npos) << acl;
  EXPECT_EQ(xattr_of(f, "user.tag"), "工作");
  EXPECT_EQ(mode_of(f), 0444u);
  EXPECT_EQ(owner_of(f), owner);
  // Nothing was lost, so nothing is said of it.
  EXPECT_EQ(r.err.find("notes.txt"), std::string::npos) << r.err;
  if (!give_away) GTEST_SKIP() << "the owner part needs root and a user nobody";
}

TEST_F(FileAttributesCli, AnOwnerThatCannotBeKeptIsNamed) {
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() != 0 || !nobody) GTEST_SKIP() << "needs root and a user nobody";
  write_file(p("theirs.txt"), "a\n");
  write_file(p("mine.txt"), "a\n");
  ASSERT_EQ(::chown(p("theirs.txt").c_str(), nobody->pw_uid, static_cast<gid_t>(-1)), 0);
  const Outcome r = run_without_chown({"replace", "a", "b", "mine.txt", "theirs.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(p("theirs.txt")), "b\n");
  EXPECT_EQ(owner_of(p("theirs.txt")), ::geteuid());
  // One line for the one file, naming what it lost; the run still succeeded.
  const size_t at = r.err.find("theirs.txt");
  ASSERT_NE(at, std::string::npos) << r.err;
  const std::string line = r.err.substr(at, r.err.find('\n', at) - at);
  EXPECT_TRUE(line.find("owner") != std::string::npos || line.find("所有者") != std::string::npos)
      << line;
  EXPECT_EQ(r.err.find("mine.txt"), std::string::npos) << r.err;
}

}  // namespace
