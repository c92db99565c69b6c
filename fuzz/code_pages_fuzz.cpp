// Every code page over arbitrary bytes. Detection answers for every choice, and a start
// that settles it answers for the whole text. Each page's character walk covers the text
// exactly; the matching form maps back whole, also from any character boundary; the
// streaming decode gives the same in two pieces as in one; UTF-16 is read and written back
// byte for byte.
#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/encoding/byte_scan.h"
#include "core/encoding/code_page.h"
#include "core/encoding/file_text.h"
#include "core/encoding/text_detect.h"
#include "fuzz_support.h"

namespace {

using lq::CodePage;

void check_detection(std::string_view bytes, size_t cut) {
  for (lq::EncodingChoice choice : lq::kEncodingChoices) {
    const lq::DetectedText d = lq::detect_code_page(bytes, choice);
    FUZZ_CHECK(d.page != nullptr);
    FUZZ_CHECK(d.bom_len == 0 || d.bom_len == 2 || d.bom_len == 3);
    FUZZ_CHECK(d.bom_len <= bytes.size());
    if (choice != lq::EncodingChoice::Auto) FUZZ_CHECK(d.page == lq::chosen_code_page(choice));
  }
  const std::string_view head = bytes.substr(0, cut);
  if (lq::detection_settled_by(head)) {
    const lq::DetectedText whole = lq::detect_code_page(bytes, lq::EncodingChoice::Auto);
    const lq::DetectedText start = lq::detect_code_page(head, lq::EncodingChoice::Auto);
    FUZZ_CHECK(whole.page == start.page);
    FUZZ_CHECK(whole.bom_len == start.bom_len);
  }
}

// The character starts of s by char_len_at, and s.size() last.
std::vector<size_t> walk(const CodePage& page, std::string_view s) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < s.size();) {
    starts.push_back(i);
    const size_t len = page.char_len_at(s, i);
    FUZZ_CHECK(len >= 1 && len <= s.size() - i);
    i += len;
  }
  starts.push_back(s.size());
  return starts;
}

std::string match_form(const CodePage& page, std::string_view s) {
  std::string form;
  page.append_match_form(s, form);
  return form;
}

void check_page(const CodePage& page, std::string_view s, size_t seed) {
  const std::vector<size_t> starts = walk(page, s);

  const std::vector<std::string_view> pieces = page.split_chars(s);
  FUZZ_CHECK(pieces.size() + 1 == starts.size());
  std::string joined;
  for (size_t k = 0; k < pieces.size(); ++k) {
    FUZZ_CHECK(pieces[k].data() == s.data() + starts[k]);
    FUZZ_CHECK(pieces[k].size() == starts[k + 1] - starts[k]);
    joined.append(pieces[k]);
  }
  FUZZ_CHECK(joined == s);

  // A few character boundaries (the first, the last, one chosen by the input).
  const size_t picks[] = {0, starts.size() - 1, seed % starts.size()};

  const std::string form = match_form(page, s);
  FUZZ_CHECK(lq::is_utf8_text(form));
  FUZZ_CHECK(page.skip_match_form(s, 0, form.size()) == s.size());
  for (size_t k : picks) {
    const std::string head = match_form(page, s.substr(0, starts[k]));
    FUZZ_CHECK(form.compare(0, head.size(), head) == 0);
    FUZZ_CHECK(page.skip_match_form(s, 0, head.size()) == starts[k]);
    FUZZ_CHECK(page.skip_match_form(s, starts[k], form.size() - head.size()) == s.size());
  }

  // The first start at or after min(pos, size), and `from` itself when pos is not beyond it.
  const size_t positions[] = {0, seed % (s.size() + 1), s.size(), s.size() + 3};
  for (size_t k : picks) {
    const size_t from = starts[k];
    for (size_t pos : positions) {
      size_t want = from;
      if (from < pos) {
        size_t m = k;
        while (starts[m] < std::min(pos, s.size())) ++m;
        want = starts[m];
      }
      FUZZ_CHECK(page.char_start_at_or_after(s, from, pos) == want);
    }
  }

  // The streaming decode: the whole at once, or cut anywhere and continued.
  std::string whole;
  FUZZ_CHECK(page.append_utf8_keeping(s, true, whole) == s.size());
  const size_t cut = seed % (s.size() + 1);
  std::string pieces_out;
  const size_t taken = page.append_utf8_keeping(s.substr(0, cut), false, pieces_out);
  FUZZ_CHECK(taken <= cut);
  FUZZ_CHECK(page.append_utf8_keeping(s.substr(taken), true, pieces_out) == s.size() - taken);
  FUZZ_CHECK(pieces_out == whole);
}

void check_file_text(const CodePage& page, std::string_view bytes) {
  std::string text;
  const bool read = lq::decode_file_text(page, bytes, text);
  if (lq::transcodes_file(page) && bytes.size() % 2 != 0) {
    FUZZ_CHECK(!read);
    return;
  }
  FUZZ_CHECK(read);
  std::string back;
  lq::encode_file_text(page, text, back);
  FUZZ_CHECK(back == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lq::fuzz::FuzzInput in(data, size);
  const size_t seed = in.in_range<size_t>(0, 0xFFFF);
  const std::string bytes = in.rest();
  check_detection(bytes, seed % (bytes.size() + 1));
  const CodePage* pages[] = {&lq::gb18030_code_page(), &lq::gbk_code_page(),
                             &lq::big5_code_page(),    &lq::utf8_code_page(),
                             &lq::utf16le_code_page(), &lq::utf16be_code_page()};
  for (const CodePage* page : pages) {
    check_page(*page, bytes, seed);
    check_file_text(*page, bytes);
  }
  return 0;
}
