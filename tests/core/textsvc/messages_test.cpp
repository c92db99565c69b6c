#include "core/textsvc/messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/textsvc/message_catalogue.h"
#include "support/temp_dir.h"

namespace lq {
namespace {

using test::TempDir;
using test::write_file;

// The messages in Chinese for one test; English (untranslated) again afterwards, whatever
// the locale of whoever runs the tests.
class ChineseMessages : public ::testing::Test {
 protected:
  ChineseMessages() : ctype_(std::setlocale(LC_CTYPE, nullptr)) { use_chinese_language(); }
  ~ChineseMessages() override {
    ::unsetenv("LANGUAGE");
    std::setlocale(LC_MESSAGES, "C");
    std::setlocale(LC_CTYPE, ctype_.c_str());
  }

 private:
  std::string ctype_;
};

// The command line shows the window's messages through the catalogue: their Chinese is the
// window's text word for word, and the system's reasons come in Chinese too.
TEST_F(ChineseMessages, WindowTextsAreTheTranslations) {
  for (const MessageId& m : {msg::kNoFiles, msg::kNeedInteger}) {
    ASSERT_NE(m.english, nullptr) << m.id;
    EXPECT_STREQ(tr(m.english), m.default_utf8) << m.id;
  }
  EXPECT_EQ(format_message(trn("%s, %zu file", "%s, %zu files", 12), "[4] 替换", size_t{12}),
            "[4] 替换，12 个文件");
  EXPECT_EQ(system_reason(ENOSPC), "设备上没有空间");
}

// An installed program reads PREFIX/share/locale; one run from where it was built or a
// portable copy, the nearest locale/ beside it or up to two directories above.
TEST(MessageCatalogues, FoundWhereTheProgramLives) {
  TempDir dir;
  const std::string root = dir.path() + "/";
  const std::string mo = "locale/zh_CN/LC_MESSAGES/lexoquill.mo";
  std::filesystem::create_directories(root + "usr/bin");
  std::filesystem::create_directories(root + "usr/share/lexoquill");
  write_file(root + "build/" + mo, "");
  std::filesystem::create_directories(root + "build/src/cli");
  std::filesystem::create_directories(root + "build/a/b/c");
  write_file(root + "portable/" + mo, "");
  EXPECT_EQ(catalogue_dir(root + "usr/bin/"), root + "usr/share/locale");
  EXPECT_EQ(catalogue_dir(root + "build/src/cli/"), root + "build/locale");
  EXPECT_EQ(catalogue_dir(root + "portable/"), root + "portable/locale");
  EXPECT_EQ(catalogue_dir(root + "build/a/b/c/"), "");
}

}  // namespace
}  // namespace lq
