/*
 * Tests the operation catalogue and the query search over it. `operation_entries` must hold
 * entries numbered 1 to 28 with registered panel classes and captions fit for listing.
 * `find_operations` ranks entries by number, number prefix, caption text or pinyin initials, and
 * `pinyin_initials` and `unknown_initials` feed that search.
 */
#include "core/operations/operation_finder.h"

#include <gtest/gtest.h>

#include "core/operations/catalogue.h"

namespace lq {
namespace {

// Turns the matched entries into their numbers, keeping the ranking order.
std::vector<int> numbers(std::string_view query) {
  std::vector<int> out;
  for (const OperationEntry* e : find_operations(query)) out.push_back(e->number);
  return out;
}

// Entry i must carry number i + 1, so the list is the numbers 1 to 28 in order with none missing
// or repeated.
TEST(OperationFinder, EveryNumberOnceWithACaptionThatReadsAlone) {
  const std::vector<OperationEntry>& all = operation_entries();
  ASSERT_EQ(all.size(), 28u);
  for (int i = 0; i < 28; ++i) {
    const OperationEntry& e = all[i];
    EXPECT_EQ(e.number, i + 1);
    EXPECT_TRUE(PanelClassRegistry::instance().find(e.class_name)) << e.class_name;
    EXPECT_FALSE(e.caption.empty()) << e.number;
    EXPECT_EQ(e.caption.find("启用"), std::string::npos) << e.caption;
    EXPECT_EQ(e.caption.find('['), std::string::npos) << e.caption;
    EXPECT_FALSE(e.caption.ends_with("..")) << e.caption;
    // A caption the initials table does not cover would be found by its caption only.
    EXPECT_TRUE(unknown_initials(e.caption).empty()) << e.caption;
  }
  // Entries 20 and 21 share one panel class, so 28 entries map to 27 panel classes.
  EXPECT_EQ(all[19].class_name, all[20].class_name);  // [20] and [21] share a panel
  EXPECT_EQ(all[16].caption, "模板功能/宏替换");
}

struct Case {
  const char* name;
  const char* query;
  std::vector<int> first;  // the entries the list starts with, in this order
};

class OperationFinderQuery : public testing::TestWithParam<Case> {};

// Only the head of the ranked list is pinned; later entries may follow in any order.
TEST_P(OperationFinderQuery, BestMatchesComeFirst) {
  const Case& c = GetParam();
  const std::vector<int> got = numbers(c.query);
  ASSERT_GE(got.size(), c.first.size()) << c.query;
  EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + c.first.size()), c.first) << c.query;
}

// For example, the query "2" gives entry 2 first by exact number, then 20 to 28 as number
// prefixes. A bracketed " [21] " is read as the number 21.
INSTANTIATE_TEST_SUITE_P(
    Queries, OperationFinderQuery,
    testing::Values(Case{"caption", "替换", {4, 17}}, Case{"caption_inside", "空行", {11, 27}},
                    Case{"number", "4", {4}}, Case{"bracketed_number", " [21] ", {21}},
                    Case{"number_prefix", "2", {2, 20, 21, 22, 23, 24, 25, 26, 27, 28}},
                    Case{"initials", "th", {4}}, Case{"initials_upper", "CZ", {6}},
                    Case{"initials_inside", "jt", {21, 20}},
                    Case{"ascii_caption_any_case", "BASE64", {14, 15}}, Case{"md5", "md5", {25}},
                    Case{"big5_either_way", "big5", {8, 7}}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// A blank query matches all 28 entries. Entry "29" is past the last number, and the other queries
// match no caption or initials.
TEST(OperationFinder, EmptyQueryListsAllAndNonsenseNothing) {
  EXPECT_EQ(find_operations("").size(), 28u);
  EXPECT_EQ(find_operations("   ").size(), 28u);
  EXPECT_TRUE(find_operations("29").empty());
  EXPECT_TRUE(find_operations("qqqq").empty());
  EXPECT_TRUE(find_operations("鑫").empty());
  // A cut character reads nothing past the end.
  EXPECT_EQ(pinyin_initials("\xE6"), "");
}

// ASCII letters are lowercased and digits kept, while "-", ">" and the brackets give nothing, so
// "GB->BIG5(大陆)" gives "gbbig5dl". Only the character missing from the initials table is reported,
// not the punctuation.
TEST(OperationFinder, InitialsOfMixedText) {
  EXPECT_EQ(pinyin_initials("删除重复行"), "sccfh");
  EXPECT_EQ(pinyin_initials("GB->BIG5(大陆)"), "gbbig5dl");
  EXPECT_EQ(unknown_initials("替换鑫，"), std::vector<std::string>{"鑫"});
}

}  // namespace
}  // namespace lq
