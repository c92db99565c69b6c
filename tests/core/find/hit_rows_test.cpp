#include "core/find/hit_rows.h"

#include <gtest/gtest.h>

#include "core/encoding/code_page.h"
#include "core/find/hit_excerpt.h"
#include "core/operations/op_test_support.h"

namespace lq {
namespace {

using lq::testing::gbk;
using Row = HitRows::Row;
constexpr int64_t F = HitRows::kFileRow;

// Three files: a GBK one with two occurrences, a UTF-8 one with one, a GBK one with three.
class HitRowsTest : public ::testing::Test {
 protected:
  FindHits hits;
  HitRows rows{hits};

  void SetUp() override {
    rows.set_folders({"/w/"});
    add_gbk(0, "/w/a.txt", 0, "甲 key 说", 3);
    add_gbk(0, "/w/a.txt", 4, "KEY alpha", 1);
    hits.add(1, "/w/sub/b.txt", utf8_code_page(), "key", 2, 5, "中文 key");
    add_gbk(2, "/other/c.txt", 0, "key one key", 1);
    add_gbk(2, "/other/c.txt", 0, "key one key", 9);
    add_gbk(2, "/other/c.txt", 1, "说key", 3);
    rows.reset();
  }
  void add_gbk(int32_t index, const char* path, int32_t line, const char* text, int32_t column) {
    hits.add(index, path, gbk_code_page(), "key", line, column, gbk(text));
  }
  // Every row as (shown file, index), top to bottom.
  std::vector<Row> all() const {
    std::vector<Row> out;
    for (uint64_t r = 0; r < rows.row_count(); ++r) {
      out.push_back(rows.at(r));
      EXPECT_EQ(rows.row_of(out.back()), r);
    }
    return out;
  }
  std::vector<uint32_t> shown_hits() const {
    std::vector<uint32_t> out;
    for (const Row& r : all())
      if (r.index != F) out.push_back(rows.hit(r));
    return out;
  }
};

TEST_F(HitRowsTest, FilesAndTheirOccurrences) {
  EXPECT_EQ(all(), (std::vector<Row>{
                       {0, F}, {0, 0}, {0, 1}, {1, F}, {1, 0}, {2, F}, {2, 0}, {2, 1}, {2, 2}}));
  EXPECT_EQ(rows.shown_hits(), 6u);
  EXPECT_EQ(rows.path_shown(0), "a.txt");
  EXPECT_EQ(rows.path_shown(1), "sub/b.txt");
  EXPECT_EQ(rows.path_shown(2), "/other/c.txt");

  rows.set_open(1, false);
  EXPECT_EQ(all(),
            (std::vector<Row>{{0, F}, {0, 0}, {0, 1}, {1, F}, {2, F}, {2, 0}, {2, 1}, {2, 2}}));
  rows.set_all_open(false);
  EXPECT_EQ(all(), (std::vector<Row>{{0, F}, {1, F}, {2, F}}));
  rows.set_all_open(true);
  EXPECT_EQ(rows.row_count(), 9u);
}

// Occurrences that come later only add rows at the end, a closed file's none.
TEST_F(HitRowsTest, LaterOccurrencesAddRowsAtTheEnd) {
  rows.set_open(2, false);
  add_gbk(2, "/other/c.txt", 7, "key", 1);
  rows.update();
  EXPECT_EQ(rows.count(2), 4u);
  EXPECT_EQ(rows.row_count(), 6u);
  rows.set_filter("one");
  add_gbk(3, "/w/d.txt", 0, "one key", 5);
  add_gbk(3, "/w/d.txt", 1, "no", 1);
  rows.update();
  EXPECT_EQ(shown_hits(), (std::vector<uint32_t>{7}));  // c.txt is closed
  rows.set_all_open(true);
  EXPECT_EQ(shown_hits(), (std::vector<uint32_t>{3, 4, 7}));
}

// A file whose occurrences come in two parts is searched whole, letters folded in both.
TEST_F(HitRowsTest, FilterTakesInMoreOfTheLastFile) {
  rows.set_filter("alpha");
  EXPECT_EQ(shown_hits(), (std::vector<uint32_t>{1}));
  add_gbk(2, "/other/c.txt", 9, "ALPHA key", 7);
  rows.update();
  EXPECT_EQ(shown_hits(), (std::vector<uint32_t>{1, 6}));
}

TEST_F(HitRowsTest, FilterByTextOrPath) {
  struct Case {
    const char* word;
    std::vector<uint32_t> hits;
  };
  const Case cases[] = {
      {"alpha", {1}},
      {"ALPHA", {}},            // a capital makes letter case count
      {"key alpha", {1}},       // "KEY alpha" with the case ignored
      {"中文", {2}},            // UTF-8 text, and GBK text with no such line
      {"说", {0, 5}},           // GBK text
      {"sub/", {2}},            // by the shown path
      {"w/", {}},               // the folder added is no part of the shown paths
      {"/other/c", {3, 4, 5}},  // a file outside it shows its whole path
      {"one", {3, 4}},          // one line, both of its occurrences
      {"y o", {3, 4}},
      {"\xE4\xB8", {}},  // half a character
      {"", {0, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    rows.set_filter(c.word);
    EXPECT_EQ(shown_hits(), c.hits) << c.word;
    EXPECT_EQ(rows.shown_hits(), c.hits.size()) << c.word;
  }
}

// A letter that is the second byte of a Chinese character is not found on its own: "f"
// is the second byte of 說 (D5 66) in GBK, "\" of 功 (A5 5C) in Big5.
TEST(HitRowsFilter, NeverInsideACharacter) {
  FindHits hits;
  hits.add(0, "/g", gbk_code_page(), "k", 0, 1, "k\xD5\x66");
  hits.add(1, "/b", big5_code_page(), "k", 0, 1, "k\xA5\x5C");
  hits.add(2, "/u", utf8_code_page(), "k", 0, 1, "k f\\");
  HitRows rows(hits);
  rows.reset();
  for (const char* word : {"f", "\\"}) {
    rows.set_filter(word);
    ASSERT_EQ(rows.shown_files(), 1u) << word;
    EXPECT_EQ(rows.file(0), 2u) << word;
  }
  // A word the file's code page cannot hold is in none of its lines.
  rows.set_filter("😀");
  EXPECT_EQ(rows.shown_files(), 0u);
}

TEST_F(HitRowsTest, StepsRoundTheFiles) {
  std::optional<Row> at;
  std::vector<Row> forward;
  for (int i = 0; i < 7; ++i) forward.push_back(*(at = rows.step(at, true)));
  EXPECT_EQ(forward, (std::vector<Row>{{0, 0}, {0, 1}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {0, 0}}));
  EXPECT_EQ(rows.step(Row{0, 0}, false), (Row{2, 2}));
  EXPECT_EQ(rows.step(Row{2, F}, false), (Row{1, 0}));
  EXPECT_EQ(rows.step(Row{1, F}, true), (Row{1, 0}));
  EXPECT_EQ(rows.step(std::nullopt, false), (Row{2, 2}));
  rows.set_filter("nothing");
  EXPECT_EQ(rows.step(std::nullopt, true), std::nullopt);
}

TEST_F(HitRowsTest, RemovedRowsStayRemoved) {
  rows.remove({Row{0, 1}, Row{2, F}});
  EXPECT_EQ(shown_hits(), (std::vector<uint32_t>{0, 2}));
  rows.set_filter("key");
  EXPECT_EQ(shown_hits(), (std::vector<uint32_t>{0, 2}));
  rows.set_filter("");
  EXPECT_EQ(shown_hits(), (std::vector<uint32_t>{0, 2}));
  add_gbk(3, "/w/d.txt", 0, "key", 1);
  rows.update();
  EXPECT_EQ(shown_hits(), (std::vector<uint32_t>{0, 2, 6}));
  rows.reset();
  EXPECT_EQ(rows.shown_hits(), 7u);
}

TEST(ShownPath, RelativeToTheLongestAddedFolder) {
  const std::vector<std::string> folders = {"/a", "/a/b/", "/c/"};
  EXPECT_EQ(shown_path("/a/x.txt", folders), "x.txt");
  EXPECT_EQ(shown_path("/a/b/y.txt", folders), "y.txt");
  EXPECT_EQ(shown_path("/ab/z.txt", folders), "/ab/z.txt");
  EXPECT_EQ(shown_path("/d/z.txt", folders), "/d/z.txt");
  EXPECT_EQ(shown_path("/c/", folders), "/c/");
}

TEST(Excerpt, CutsAroundTheOccurrence) {
  struct Case {
    const char* name;
    const CodePage& page;
    std::string text;
    size_t at, len, before, total;
    std::string want;  // the excerpt, with "<" / ">" where text was left out
  };
  const std::string long_gbk = gbk("一二三四五六七八九十");
  const Case cases[] = {
      {"whole", utf8_code_page(), "abc key def", 4, 3, 10, 100, "abc key def"},
      {"front_cut", utf8_code_page(), "0123456789key", 10, 3, 4, 100, "<6789key"},
      {"back_cut", utf8_code_page(), "key0123456789", 0, 3, 4, 6, "key012>"},
      {"both", gbk_code_page(), long_gbk, 8, 2, 2, 5, "<" + gbk("三四五六七") + ">"},
      {"occurrence_longer_than_total", utf8_code_page(), "xxkeyyy", 2, 3, 1, 2, "<xkey>"},
      {"utf8_characters", utf8_code_page(), "中文中文key中文", 12, 3, 1, 5, "<文key中>"},
  };
  for (const Case& c : cases) {
    const Excerpt e = excerpt(c.text, c.at, c.len, c.page, c.before, c.total);
    const std::string got =
        (e.cut_front ? "<" : "") + c.text.substr(e.from, e.to - e.from) + (e.cut_back ? ">" : "");
    EXPECT_EQ(got, c.want) << c.name;
  }
}

}  // namespace
}  // namespace lq
