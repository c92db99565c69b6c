/*
 * Checks that make_run_request builds a RunRequest from the user's choices and a SysSettings.
 * Files and scope pass through unchanged. Case sensitivity, encoding, line-end policy and binary
 * handling are each taken from the settings only when the choice leaves them out.
 */
#include "core/batch/run_request_setup.h"

#include <gtest/gtest.h>

namespace lq {
namespace {

// A choice the user made (an option, a recipe, the window's toggle) wins over sys1.ini;
// one left unset is the settings'.
TEST(MakeRunRequest, ChoicesWinOverSettingsUnsetOnesFollowThem) {
  // Each setting differs from the value chosen below, so every assertion shows which side supplied
  // its field.
  SysSettings settings;
  settings.case_sensitive = true;
  settings.encoding = EncodingChoice::Big5;
  settings.eol = EolPolicy::Lf;
  settings.binary = true;
  ScopeSettings scope;
  scope.select(scope_mode::kLastN);
  const RunRequest from_settings =
      make_run_request({.files = {"a", "b"}, .scope = scope}, settings);
  EXPECT_EQ(from_settings.files, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(from_settings.scope.mode(), scope_mode::kLastN);
  EXPECT_TRUE(from_settings.case_sensitive);
  EXPECT_EQ(from_settings.encoding, EncodingChoice::Big5);
  EXPECT_EQ(from_settings.eol, EolPolicy::Lf);
  EXPECT_TRUE(from_settings.binary);

  // No files or scope here; only the four choices are compared against the settings.
  const RunRequest chosen = make_run_request({.case_sensitive = false,
                                              .encoding = EncodingChoice::Utf8,
                                              .eol = EolPolicy::Keep,
                                              .binary = false},
                                             settings);
  EXPECT_FALSE(chosen.case_sensitive);
  EXPECT_EQ(chosen.encoding, EncodingChoice::Utf8);
  EXPECT_EQ(chosen.eol, EolPolicy::Keep);
  EXPECT_FALSE(chosen.binary);
}

}  // namespace
}  // namespace lq
