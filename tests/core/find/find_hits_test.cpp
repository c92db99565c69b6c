#include "core/find/find_hits.h"

#include <gtest/gtest.h>

#include "core/batch/run_driver.h"
#include "core/encoding/code_page.h"
#include "core/operations/op_test_support.h"
#include "support/temp_dir.h"

namespace lq {
namespace {

using namespace lq::testing;
using lq::test::TempDirTest;

// Takes the results of a run as data, as the window does.
struct HitsHost : RunHost {
  FindHits all;
  int handed = 0;
  bool takes_hits() const override { return true; }
  void found_hits(FindHits& more) override {
    ++handed;
    all.append(std::move(more));
  }
};

std::string utf16le(std::u16string_view s) {
  std::string out;
  for (char16_t u : s) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  return out;
}

class FindHitsRun : public TempDirTest {
 protected:
  // A tree of every code page, a file without the word, and one listed twice.
  std::vector<std::string> tree() {
    const std::string utf8 = "说明：中文 and 中文\n无关\n中文在行首\n";
    return {write("gbk.txt", gbk("第一行\r\n他说中文，写中文\r\n")),
            write("sub/utf8.txt", utf8),
            write("none.txt", gbk("没有\n")),
            write("utf16.txt", "\xFF\xFE" + utf16le(u"\U0001F600中文\r\n")),
            write("big5.txt", big5_code_page().from_utf8("這是繁體中文的檔案\n")),
            path("gbk.txt")};
  }

  static std::function<WorkerOperations()> finder(const std::string& query) {
    return [query] {
      WorkerOperations w;
      w.owned.push_back(make_op(6, {{"Edit_find1", query}}));
      w.chain.append(w.owned.back().get());
      return w;
    };
  }

  RunResult run(const std::vector<std::string>& files, RunHost& host, FindResults& results,
                int jobs) {
    RunContext context;
    WorkerOperations ops = finder(gbk("中文"))();
    RunRequest r;
    r.files = files;
    r.chain = ops.chain;
    r.jobs = jobs;
    r.make_operations = finder(gbk("中文"));
    return RunDriver(context, results, host).run(std::move(r));
  }
};

// The data a window shows gives, occurrence by occurrence, exactly the lines the run
// stores as text, for every code page, one job or several.
TEST_F(FindHitsRun, GivesTheStoredLines) {
  const std::vector<std::string> files = tree();
  FindResults stored;
  RunHost text_host;
  ASSERT_EQ(run(files, text_host, stored, 1).status, RunStatus::Done);
  ASSERT_EQ(stored.size(), 9u);
  for (int jobs : {1, 3}) {
    HitsHost host;
    FindResults unused;
    ASSERT_EQ(run(files, host, unused, jobs).status, RunStatus::Done);
    EXPECT_TRUE(unused.empty());
    ASSERT_EQ(host.all.size(), stored.size()) << jobs;
    for (size_t i = 0; i < stored.size(); ++i) {
      std::string line;
      host.all.append_result_line(line, i);
      EXPECT_EQ(line, stored[i]) << jobs << " " << i;
    }
    // One file per entry that found something, in list order, each with its own page.
    std::vector<std::pair<std::string, std::string>> got;
    for (const HitFile& f : host.all.files())
      got.emplace_back(f.path.substr(f.path.rfind('/') + 1), f.page->name());
    const std::vector<std::pair<std::string, std::string>> want = {{"gbk.txt", "GB18030"},
                                                                   {"utf8.txt", "UTF-8"},
                                                                   {"utf16.txt", "UTF-16LE"},
                                                                   {"big5.txt", "Big5"},
                                                                   {"gbk.txt", "GB18030"}};
    EXPECT_EQ(got, want) << jobs;
    EXPECT_EQ(host.all.files()[1].count, 3u);
    EXPECT_EQ(host.all.files().back().list_index, 5);
  }
}

// Columns in characters, whatever the bytes per character of the file's code page.
TEST_F(FindHitsRun, ColumnsInCharacters) {
  HitsHost host;
  FindResults unused;
  ASSERT_EQ(run(tree(), host, unused, 1).status, RunStatus::Done);
  std::vector<std::pair<int32_t, int32_t>> got;  // byte column, character column
  for (const Hit& h : host.all.hits()) got.emplace_back(h.column, host.all.char_column(h));
  const std::vector<std::pair<int32_t, int32_t>> want = {
      {5, 3},  {13, 7},           // 他说中文，写中文 in GBK
      {10, 4}, {21, 11}, {1, 1},  // UTF-8, the two on one line share it
      {5, 2},                     // 😀 is one character of four bytes
      {9, 5},                     // 這是繁體中文的檔案 in Big5
      {5, 3},  {13, 7}};
  EXPECT_EQ(got, want);
  // The occurrences of one line keep its text once.
  EXPECT_EQ(host.all.hits()[2].text, host.all.hits()[3].text);
  EXPECT_EQ(host.all.text(host.all.hits()[2]), "说明：中文 and 中文");
}

TEST(CharColumn, CountsCharactersOfThePage) {
  struct Row {
    const char* name;
    const CodePage& page;
    std::string text;
    int32_t column, want;
  };
  const Row rows[] = {
      {"ascii", utf8_code_page(), "abc", 3, 3},
      {"utf8_after_two", utf8_code_page(), "中文x", 7, 3},
      {"gbk_after_two", gbk_code_page(), gbk("中文x"), 5, 3},
      {"gb18030_four_bytes", gb18030_code_page(), gb18030_code_page().from_utf8("㐀x"), 5, 2},
      // Big5 second bytes may be ASCII ("功" is A5 5C): still one character.
      {"big5_ascii_trail", big5_code_page(),
       "\xA5\x5C"
       "x",
       3, 2},
      {"inside_a_character", utf8_code_page(), "中x", 2, 1},
      {"past_the_end", utf8_code_page(), "中", 6, 4},  // a byte a character beyond the end
      {"first", gbk_code_page(), gbk("中"), 1, 1},
  };
  for (const Row& r : rows) EXPECT_EQ(char_column(r.text, r.column, r.page), r.want) << r.name;
}

// Results handed over in parts join up: the same entry stays one file.
TEST(FindHits, AppendJoinsTheSameEntry) {
  FindHits a, b;
  a.add(0, "x", utf8_code_page(), "k", 0, 1, "k1");
  b.add(0, "x", utf8_code_page(), "k", 1, 1, "k2");
  b.add(1, "y", gbk_code_page(), "k", 0, 2, "-k");
  a.append(std::move(b));
  EXPECT_TRUE(b.empty());
  ASSERT_EQ(a.files().size(), 2u);
  EXPECT_EQ(a.files()[0].count, 2u);
  EXPECT_EQ(a.files()[1].first, 2u);
  EXPECT_EQ(a.text(a.hits()[1]), "k2");
  EXPECT_EQ(a.text(a.hits()[2]), "-k");
  EXPECT_EQ(a.file_of(a.hits()[2]).path, "y");
  EXPECT_EQ(a.texts(), "k1\nk2\n-k\n");
}

}  // namespace
}  // namespace lq
