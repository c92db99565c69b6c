#include "core/textsvc/install_layout.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace lq {
namespace {

class InstallLayout : public test::TempDirTest {};

TEST_F(InstallLayout, DataDirOnlyBesideAnInstalledBinDirectory) {
  write("usr/bin/lexoquill", "");
  write("usr/share/lexoquill/帮助文件.txt", "help");
  write("portable/lexoquill", "");
  write("bare/bin/lexoquill", "");

  EXPECT_EQ(installed_data_dir(path("usr/bin/")), path("usr/share/lexoquill/"));
  EXPECT_EQ(installed_data_dir(path("portable/")), "");
  // A bin/ directory alone does not make an install.
  EXPECT_EQ(installed_data_dir(path("bare/bin/")), "");
  EXPECT_EQ(installed_data_dir("/"), "");
  EXPECT_EQ(installed_data_dir(""), "");
}

// Settings may live anywhere (LEXOQUILL_HOME, ~/.config): the shipped files are still
// found beside the program or in the installed data; a user's own copy wins.
TEST_F(InstallLayout, ShippedFileFoundWhereverTheSettingsLive) {
  const std::string own = path("config/"), exe = path("portable/"), data = path("share/");
  const std::string name = "编辑器特性.txt";
  // Nowhere: where the program ships it, so that an error names that place.
  EXPECT_EQ(shipped_file_path(name, own, exe, data), data + name);
  EXPECT_EQ(shipped_file_path(name, own, exe, ""), exe + name);
  EXPECT_EQ(shipped_file_path(name, own, "", ""), own + name);
  write("share/" + name, "installed");
  EXPECT_EQ(shipped_file_path(name, own, exe, data), data + name);
  write("portable/" + name, "beside the program");
  EXPECT_EQ(shipped_file_path(name, own, exe, data), exe + name);
  EXPECT_EQ(shipped_file_path(name, own, exe, ""), exe + name);
  write("config/" + name, "mine");
  EXPECT_EQ(shipped_file_path(name, own, exe, data), own + name);
}

}  // namespace
}  // namespace lq
