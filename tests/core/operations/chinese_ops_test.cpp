#include <gtest/gtest.h>

#include "core/operations/op_test_support.h"

namespace lq {
namespace {

using namespace lq::testing;

struct ChineseCase {
  const char* name;
  int op;
  Params params;
  std::string in;
  std::string out;
  const CodePage* page = nullptr;  // the file's; null for the program's own (GB18030)
};

// A piece of a file in `page`, converted as a run does; the characters kept unconverted.
std::int64_t apply_in_page(Operation& op, std::string& piece, const CodePage& page,
                           RunContext* seen = nullptr) {
  RunContext context;
  context.page = &page;
  OperationEnv env;
  env.context = &context;
  op.set_env(env);
  piece = apply_line(op, piece);
  op.set_env({});
  if (seen) *seen = context;
  return context.unconverted_chars;
}

// Big5 bytes of a UTF-8 literal.
std::string big5(std::string_view utf8) {
  return big5_code_page().from_utf8(utf8);
}

const Params kToSimplified = {{"RadioButton_ft2gb", "1"}};
const Params kToTraditional = {{"RadioButton_gb2ft", "1"}};
const Params kPhraseToTraditional = {{"RadioButton_gb2ft", "1"}, {"ComboBox_ft2gb1", "1"}};
const Params kPhraseToHongKong = {{"RadioButton_gb2ft", "1"}, {"ComboBox_ft2gb1", "3"}};
const Params kPhraseToSimplified = {{"RadioButton_ft2gb", "1"}, {"ComboBox_ft2gb1", "1"}};
const Params kPhraseToTaiwan = {{"RadioButton_gb2ft", "1"}, {"ComboBox_ft2gb1", "2"}};
const Params kWordsToTaiwan = {{"RadioButton_gb2ft", "1"}, {"ComboBox_ft2gb1", "4"}};
const Params kWordsFromTaiwan = {{"RadioButton_ft2gb", "1"}, {"ComboBox_ft2gb1", "4"}};

const std::vector<ChineseCase>& chinese_cases() {
  static const std::vector<ChineseCase> cases = {
      {"GbToBig5", 7, {}, gbk("中文 a1"), "\xA4\xA4\xA4\xE5 a1"},
      {"GbToBig5Traditional", 7, {}, gbk("国"), "\xB0\xEA"},
      {"Big5ToGb", 8, {}, "\xA4\xA4\xA4\xE5 a1", gbk("中文 a1"), &big5_code_page()},
      {"Big5ToGbSimplified", 8, {}, "\xB0\xEA", gbk("国"), &big5_code_page()},
      // GB18030's four-byte characters by their code points: Big5 holds ╴ (A1 5A), not 😀.
      {"GbToBig5FourByte", 7, {}, code_page().from_utf8("中╴😀1"), big5("中╴") + "  1"},
      // Big5: 後 and 裡 have simplified forms Big5 holds; 爱, 来 and 湾 it lacks, so 愛, 來
      // and 灣 stay. The
      // trail bytes of 兀 (A4 61) and 么 (A4 5C) are never read as characters.
      {"ToSimplifiedInBig5", 20, kToSimplified, big5("後裡愛兀么"), big5("后里愛兀么"),
       &big5_code_page()},
      {"ToTraditionalInBig5", 21, kToTraditional, big5("后台"), big5("後台"), &big5_code_page()},
      {"PhraseToSimplifiedInBig5", 20, kPhraseToSimplified, big5("後來 台灣"), big5("后來 台灣"),
       &big5_code_page()},
      // GB18030: four-byte characters pass, the others convert.
      {"ToTraditionalBeside4Byte", 21, kToTraditional, code_page().from_utf8("㐀爱😀国"),
       code_page().from_utf8("㐀愛😀國")},
      {"ToSimplifiedInUtf16", 20, kToSimplified, "愛國𠮷", "爱国𠮷", &utf16le_code_page()},
      {"ToTraditional", 20, kToTraditional, gbk("爱国 ok"), gbk("愛國 ok")},
      {"ToTraditionalOneFormEverywhere", 21, kToTraditional, gbk("头发"), gbk("頭發")},
      {"ToSimplified", 20, kToSimplified, gbk("愛國"), gbk("爱国")},
      {"ToSimplifiedHou", 20, kToSimplified, gbk("後"), gbk("后")},
      {"NoEntryUnchanged", 21, kToTraditional, gbk("只台面"), gbk("只台面")},
      {"ToSimplifiedBlankPiece", 20, kToSimplified, " \t", " \t"},
      {"NeitherChoiceChangesNothing", 20, {}, gbk("爱國"), gbk("爱國")},
      // Big5 lacks 爲, 啓, 麽 and 着: the next traditional form it holds.
      {"GbToBig5NextForm", 7, {}, gbk("为启么着"), "\xAC\xB0\xB1\xD2\xBB\xF2\xB5\xDB"},
      // 儲 (GBK outside GB2312) converts whole; 。中文 after it keeps its step.
      {"GbToBig5GbkCharacterWhole",
       7,
       {},
       gbk("儲存。中文"),
       "\xC0\x78\xA6\x73\xA1\x43\xA4\xA4\xA4\xE5"},
      {"ToSimplifiedEveryForm", 20, kToSimplified, gbk("為爲啟裡製"), gbk("为为启里制")},
      {"ClassicOneFormForFu", 21, kToTraditional, gbk("复杂 恢复"), gbk("復雜 恢復")},
      {"PhraseFu", 21, kPhraseToTraditional, gbk("复杂 恢复"), gbk("複雜 恢復")},
      {"PhraseTaiwanCommon", 21, kPhraseToTraditional, gbk("台湾"), gbk("臺灣")},
      {"PhraseHongKongStandard", 21, kPhraseToHongKong, gbk("台湾"), gbk("台灣")},
      {"PhraseToSimplified", 20, kPhraseToSimplified, gbk("複雜 恢復 臺灣"), gbk("复杂 恢复 台湾")},
      // Taiwan's characters alone keep the mainland's words; with Taiwan's words they change,
      // both ways, in GBK and in UTF-8. The dictionaries take 預設 back to 缺省, the
      // mainland's other word for 默认.
      {"PhraseTaiwanKeepsWords", 21, kPhraseToTaiwan, gbk("文件 软件 默认"), gbk("文件 軟件 默認")},
      {"TaiwanWords", 21, kWordsToTaiwan, gbk("文件 软件 默认 台湾"), gbk("檔案 軟體 預設 臺灣")},
      {"TaiwanWordsBack", 20, kWordsFromTaiwan, gbk("檔案 軟體 預設 臺灣"),
       gbk("文件 软件 缺省 台湾")},
      {"TaiwanWordsUtf8", 21, kWordsToTaiwan, "打开文件", "開啟檔案", &utf8_code_page()},
      {"TaiwanWordsBackUtf8", 20, kWordsFromTaiwan, "開啟檔案", "打开文件", &utf8_code_page()},
      // Bytes that are no GBK character pass as they are, the text around them converts.
      {"PhraseKeepsBadBytes", 21, kPhraseToTraditional,
       "\xFF" + gbk("复杂") + std::string(1, '\0') + "\x81",
       "\xFF" + gbk("複雜") + std::string(1, '\0') + "\x81"},
  };
  return cases;
}

class ChineseOperations : public ::testing::TestWithParam<ChineseCase> {};

TEST_P(ChineseOperations, ConvertPiece) {
  const ChineseCase& c = GetParam();
  auto op = make_op(c.op, c.params);
  ASSERT_NE(op, nullptr);
  std::string got = c.in;
  if (c.page)
    apply_in_page(*op, got, *c.page);
  else
    got = apply_line(*op, c.in);
  EXPECT_EQ(got, c.out) << hex(got) << " != " << hex(c.out);
}

TEST_P(ChineseOperations, DisabledChangesNothing) {
  const ChineseCase& c = GetParam();
  auto op = make_op(c.op, c.params, false);
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(apply_line(*op, c.in), c.in);
}

TEST(ChinesePhrases, Utf8TextConvertsWithoutGbk) {
  // 𠮷 has no GBK form and stays; the phrase around it still converts.
  auto op = make_op(21, kPhraseToTraditional);
  std::string piece = "复杂𠮷恢复";
  EXPECT_EQ(apply_in_page(*op, piece, utf8_code_page()), 0);
  EXPECT_EQ(piece, "複雜𠮷恢復");
}

TEST(ChinesePhrases, GbkKeepsWhatItCannotHoldAndCountsIt) {
  // 鳚's traditional form 䲁 is not in GBK: 鳚 stays, 鱼 becomes 魚.
  auto op = make_op(21, kPhraseToTraditional);
  std::string piece = gbk("鳚鱼 复杂");
  EXPECT_EQ(apply_in_page(*op, piece, gbk_code_page()), 1);
  EXPECT_EQ(piece, gbk("鳚魚 複雜"));
}

// [7] and [8] leave the file in the other page; a file already in the target page, or in
// UTF-8 or UTF-16, stays as it is and is named.
TEST(GbBig5, ConvertsIntoTheOtherPage) {
  struct Case {
    int op;
    const CodePage* from;
    std::string in, out;
    const CodePage* page;  // after; null: left alone
  };
  const Case cases[] = {
      {7, &gbk_code_page(), gbk("中文"), big5("中文"), &big5_code_page()},
      {7, &gb18030_code_page(), gbk("中文"), big5("中文"), &big5_code_page()},
      {8, &big5_code_page(), big5("中文"), gbk("中文"), &gb18030_code_page()},
      {7, &big5_code_page(), big5("中文"), big5("中文"), nullptr},
      {8, &gb18030_code_page(), gbk("中文"), gbk("中文"), nullptr},
      {8, &gbk_code_page(), gbk("中文"), gbk("中文"), nullptr},
      {7, &utf8_code_page(), "中文", "中文", nullptr},
      {8, &utf16be_code_page(), "中文", "中文", nullptr},
  };
  for (const Case& c : cases) {
    auto op = make_op(c.op);
    op->set_text_page(c.from);
    RunContext after;
    std::string piece = c.in;
    apply_in_page(*op, piece, *c.from, &after);
    SCOPED_TRACE(std::to_string(c.op) + " from " + c.from->name());
    EXPECT_EQ(piece, c.out) << hex(piece);
    EXPECT_EQ(after.not_applicable, c.page == nullptr);
    EXPECT_EQ(after.page, c.page ? c.page : c.from);
  }
}

// A pair below the table's leads (Hong Kong characters, 爥 is 87 5F) is never copied as it
// is: GBK would read another character there. It becomes the character the Big5 page reads,
// or, where GBK lacks that, the two blanks of a character without counterpart.
TEST(GbBig5, HongKongPairsGoByTheirCharacter) {
  auto op = make_op(8);
  std::string piece =
      "\x87\x5F"
      "a";
  apply_in_page(*op, piece, big5_code_page());
  std::string want, missing;
  if (!gbk_code_page().from_utf8_exact(big5_code_page().to_utf8("\x87\x5F"), want, missing))
    want = "  ";
  EXPECT_EQ(piece, want + "a") << hex(piece);
}

// After a first piece the run's page is the target's, yet the next pieces of the file are
// still in the page it was read in.
TEST(GbBig5, EveryPieceOfAFileConverts) {
  auto op = make_op(7);
  op->set_text_page(&gbk_code_page());
  RunContext context;
  context.page = &gbk_code_page();
  OperationEnv env;
  env.context = &context;
  op->set_env(env);
  EXPECT_EQ(apply_line(*op, gbk("中")), big5("中"));
  EXPECT_EQ(context.page, &big5_code_page());
  EXPECT_EQ(apply_line(*op, gbk("国")), big5("國"));
  EXPECT_FALSE(context.not_applicable);
  op->set_env({});
}

TEST(ChinesePhrases, ClassicIsTheDefault) {
  auto op = make_op(21, kToTraditional);
  EXPECT_EQ(op->params().text("ComboBox_ft2gb1"), "0");
}

INSTANTIATE_TEST_SUITE_P(Table, ChineseOperations, ::testing::ValuesIn(chinese_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lq
