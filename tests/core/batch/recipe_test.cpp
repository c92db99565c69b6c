#include "core/batch/recipe.h"

#include <gtest/gtest.h>

#include "core/encoding/code_page.h"
#include "support/temp_dir.h"

namespace lq {
namespace {

class RecipeFile : public test::TempDirTest {
 protected:
  Recipe load(std::string_view text) {
    Recipe r;
    load_recipe(r, write("r.ini", text));
    return r;
  }
};

// Text as typed survives a save and a load whole, also what GBK cannot hold; a run then
// writes it in each file's code page.
TEST_F(RecipeFile, TextOutsideGbkRoundTrips) {
  Recipe r;
  choose_operation(r, "4");
  set_control(r, "Edit_th1", "文件", ValueForm::Unicode);
  set_control(r, "Edit_th2", "😀 \"x\"\n", ValueForm::Unicode);
  set_control(r, "Edit_hy1", "✓", ValueForm::Unicode);
  r.encoding = EncodingChoice::Utf8;
  r.eol = EolPolicy::Lf;
  const Recipe back = load(recipe_text(r));
  EXPECT_EQ(back.values.unicode_text("Edit_th2"), "😀 \"x\"\n");
  EXPECT_EQ(back.values.form("Edit_th2"), ValueForm::Unicode);
  EXPECT_EQ(back.scope.unicode_text("Edit_hy1"), "✓");
  EXPECT_EQ(back.encoding, EncodingChoice::Utf8);
  EXPECT_EQ(back.eol, EolPolicy::Lf);
  EXPECT_FALSE(back.binary.has_value());

  ParamValues v = back.values;
  v.use_page(&utf8_code_page());
  EXPECT_EQ(v.text("Edit_th1"), "文件");
  v.use_page(nullptr);
  EXPECT_EQ(v.text("Edit_th1"), gbk_code_page().from_utf8("文件"));
  ParamValues emoji;
  emoji.set_text("Edit_th2", "😀");
  EXPECT_THROW(emoji.use_page(&gbk_code_page()), ParamEncodeError);
}

// A recipe written before files had code pages reads exactly as it did: GBK bytes.
TEST_F(RecipeFile, OldRecipesReadAsBefore) {
  const Recipe r = load(
      "[scope]\nRadioButton_hy1=1\nEdit_hy1=中\n[operation]\nop=TControlForm_th\n"
      "Edit_th1=旧\nEdit_th2=\"\\xB0\\xA1\\x00z\"\n");
  EXPECT_EQ(r.values.text("Edit_th1"), gbk_code_page().from_utf8("旧"));
  EXPECT_EQ(r.values.text("Edit_th2"), std::string("\xB0\xA1\0z", 4));
  EXPECT_EQ(r.values.form("Edit_th2"), ValueForm::Program);
  EXPECT_EQ(r.scope.text("Edit_hy1"), gbk_code_page().from_utf8("中"));
  EXPECT_EQ(r.scope.mode(), 4);
  // Bytes written with escapes come back as the same bytes.
  EXPECT_EQ(load(recipe_text(r)).values.text("Edit_th2"), std::string("\xB0\xA1\0z", 4));
}

// Group references in [4]'s replacement are off in a recipe that does not say, as in every
// recipe written before the box; a recipe that ticks it keeps it.
TEST_F(RecipeFile, GroupReferencesBoxRoundTrips) {
  const Recipe old = load("[operation]\nop=TControlForm_th\nEdit_th2=$1\nCheckBox_th_r2=1\n");
  EXPECT_EQ(old.values.text("CheckBox_th_groups"), "0");
  Recipe r = old;
  set_control(r, "CheckBox_th_groups", "1", ValueForm::Program);
  const Recipe back = load(recipe_text(r));
  EXPECT_EQ(back.values.text("CheckBox_th_groups"), "1");
  EXPECT_EQ(back.values.text("CheckBox_th_r2"), "1");
  EXPECT_EQ(back.values.text("Edit_th2"), "$1");
}

// The conversion list of [20]/[21]: an item number; a recipe without it converts by the
// tables as before.
TEST_F(RecipeFile, ConversionChoiceIsAnItemNumber) {
  EXPECT_EQ(load("[operation]\nop=TControlForm_ft2gb\nRadioButton_gb2ft=1\n")
                .values.text("ComboBox_ft2gb1"),
            "0");
  for (const char* item : {"2", "4"}) {
    const Recipe r = load(std::string("[operation]\nop=21\nComboBox_ft2gb1=") + item + "\n");
    EXPECT_EQ(load(recipe_text(r)).values.text("ComboBox_ft2gb1"), item);
  }
  for (const char* bad : {"5", "-1", "x", ""})
    EXPECT_THROW(load(std::string("[operation]\nop=21\nComboBox_ft2gb1=") + bad + "\n"),
                 RecipeError)
        << bad;
}

TEST_F(RecipeFile, FileSectionRefusesWhatItDoesNotKnow) {
  EXPECT_EQ(load("[file]\nencoding=GBK\nbinary=1\n").binary, true);
  for (const char* bad : {"[file]\nencoding=latin1\n", "[file]\neol=cr\n", "[file]\nbinary=yes\n",
                          "[file]\ncolour=red\n"})
    EXPECT_THROW(load(bad), RecipeError) << bad;
  // The message for a bad code page lists every one there is.
  try {
    load("[file]\nencoding=big-5\n");
    ADD_FAILURE();
  } catch (const RecipeError& e) {
    EXPECT_NE(std::string(e.what()).find(
                  "auto, gb18030, gbk, big5, utf-8, utf-16le or utf-16be, got 'big-5'"),
              std::string::npos)
        << e.what();
  }
}

// Every code page choice is written by its name and read back, in any letter case.
TEST_F(RecipeFile, EveryEncodingChoiceRoundTrips) {
  for (EncodingChoice c : kEncodingChoices) {
    Recipe r;
    r.encoding = c;
    const std::string text = recipe_text(r);
    EXPECT_NE(text.find(std::string("encoding=") + encoding_choice_name(c) + "\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(load(text).encoding, c) << text;
  }
  EXPECT_EQ(load("[file]\nencoding=UTF-16LE\n").encoding, EncodingChoice::Utf16Le);
  EXPECT_EQ(load("[file]\nencoding=Big5\n").encoding, EncodingChoice::Big5);
}

}  // namespace
}  // namespace lq
