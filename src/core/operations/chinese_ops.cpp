// operation [7] GB2312 -> Big5, operation [8] Big5 -> GB2312, and operation [20]/[21] traditional
// <-> simplified. A conversion that fails leaves the piece as it was; nothing is reported.
//
// operation [7] takes a file of a GB page (GBK or GB18030) and operation [8] a Big5 file; the file
// is then in the other page (Big5, or GB18030 with only GBK's characters written), which the run
// writes and every later step reads. A file already in the target page, or in UTF-8 or
// UTF-16, is left alone and named in the run's summary.
//
// operation [20]/[21] convert character by character through the pair tables ("逐字 (经典)", the
// panel's first choice), or phrase by phrase through the phrase converter of the chosen
// traditional standard. The tables are of GBK characters: text of any other page is
// converted on its code points, each character GBK can hold going through the table and
// every other one staying, as does each character whose converted form the page lacks.
#include <cstdint>
#include <exception>
#include <optional>

#include "core/encoding/code_page.h"
#include "core/encoding/gb_big5.h"
#include "core/encoding/phrase_convert.h"
#include "core/encoding/simp_trad.h"
#include "core/operations/line_operations.h"
#include "core/operations/panel_class_names.h"
#include "core/operations/panel_operation.h"
#include "core/run/run_context.h"
#include "core/run_error.h"
#include "core/textsvc/messages.h"
#include "core/textsvc/str_helpers.h"

namespace lq {
namespace {

template <class Convert>
void convert_or_keep(std::string& s, Convert convert) {
  try {
    s = convert(s);
  } catch (const std::exception&) {
    // The piece stays unchanged.
  }
}

// Runs `convert` (GBK bytes in and out) over the characters of UTF-8 text that GBK holds.
template <class Convert>
std::string through_gbk(std::string_view utf8, Convert convert) {
  const CodePage& gbk = gbk_code_page();
  const CodePage& u8 = utf8_code_page();
  std::string bytes, missing;
  if (gbk.from_utf8_exact(utf8, bytes, missing)) return gbk.to_utf8(convert(bytes));
  // Some characters GBK lacks (or bytes that are no UTF-8): convert the runs between them.
  std::string out, run;
  auto flush = [&] {
    if (run.empty()) return;
    std::string b;
    gbk.from_utf8_exact(run, b, missing);
    out += gbk.to_utf8(convert(b));
    run.clear();
  };
  for (size_t i = 0; i < utf8.size();) {
    const size_t len = u8.char_len_at(utf8, i);
    const std::string_view c = utf8.substr(i, len);
    std::string b;
    if (gbk.from_utf8_exact(c, b, missing)) {
      run += c;
    } else {
      flush();
      out += c;
    }
    i += len;
  }
  flush();
  return out;
}

// Runs `convert` (GBK bytes in and out) over each character of text in a byte page other
// than GBK's family (Big5) that GBK holds. Only a character the conversion changes is
// written anew, so that every other one keeps its bytes, even where the page has two codes
// for one character.
template <class Convert>
std::string through_gbk_chars(std::string_view text, const CodePage& page, Convert convert) {
  const CodePage& gbk = gbk_code_page();
  std::string out, bytes, back, missing;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t len = page.char_len_at(text, i);
    const std::string_view c = text.substr(i, len);
    i += len;
    if (len == 1 || !gbk.from_utf8_exact(page.to_utf8(c), bytes, missing)) {
      out += c;
      continue;
    }
    const std::string converted = convert(bytes);
    if (converted == bytes || !page.from_utf8_exact(gbk.to_utf8(converted), back, missing))
      out += c;
    else
      out += back;
  }
  return out;
}

template <class Convert>
void simp_trad(const Operation& op, std::string& s, Convert convert) {
  const CodePage& page = op.text_page();
  if (page.holds_utf8())
    convert_or_keep(s, [&](std::string_view t) { return through_gbk(t, convert); });
  else if (is_gb_page(page))
    convert_or_keep(s, convert);  // four-byte characters hold no pair and pass
  else
    convert_or_keep(s, [&](std::string_view t) { return through_gbk_chars(t, page, convert); });
}

// What a character of `from` that the pair table does not cover becomes in `to`: its own
// form where `gbk` (or `to` itself) holds it, else two blanks, as the table writes a
// character without counterpart.
void put_through_unicode(std::string_view c, const CodePage& from, const CodePage& to,
                         std::string& out) {
  std::string bytes, missing;
  if (to.from_utf8_exact(from.to_utf8(c), bytes, missing))
    out += bytes;
  else
    out += "  ";
}

// GB text (GBK or GB18030) as Big5: pairs by the table, GB18030's four-byte characters by
// their code points.
std::string gb_to_big5(std::string_view text, const CodePage& from) {
  if (from.low_bytes_stand_alone()) return GBToBig5(text);
  std::string out;
  size_t run = 0;  // where the text not yet converted starts
  for (size_t i = 0; i < text.size();) {
    const size_t len = from.char_len_at(text, i);
    if (len == 4) {
      out += GBToBig5(text.substr(run, i - run));
      put_through_unicode(text.substr(i, 4), from, big5_code_page(), out);
      run = i + 4;
    }
    i += len;
  }
  out += GBToBig5(text.substr(run));
  return out;
}

// Big5 text as GBK: pairs the table covers (leads 0xA1 up) by the table, the others (the
// Hong Kong characters below) by their code points, where GBK holds them.
std::string big5_to_gb(std::string_view text, const CodePage& from) {
  std::string out;
  size_t run = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t len = from.char_len_at(text, i);
    if (len == 2 && static_cast<unsigned char>(text[i]) < 0xA1) {
      out += Big5ToGB(text.substr(run, i - run));
      put_through_unicode(text.substr(i, 2), from, gbk_code_page(), out);
      run = i + 2;
    }
    i += len;
  }
  out += Big5ToGB(text.substr(run));
  return out;
}

// operation [7] and [8]: one direction each. The page of the file is the one it was read in (the
// pieces converted before change the run's page as they go).
class GbBig5Operation final : public PanelOperation {
 public:
  GbBig5Operation(std::string_view class_name, bool to_big5)
      : PanelOperation(class_name), to_big5_(to_big5) {}

  void set_text_page(const CodePage* page) override {
    PanelOperation::set_text_page(page);
    file_page_ = page;
  }

  void line_step(std::string& s) override {
    if (!enabled()) return;
    const CodePage& from = file_page_ ? *file_page_ : text_page();
    const bool applies = to_big5_ ? is_gb_page(from) : &from == &big5_code_page();
    RunContext* context = env().context;
    if (!applies) {
      if (context) context->not_applicable = true;
      return;
    }
    convert_or_keep(s, [&](std::string_view t) {
      return to_big5_ ? gb_to_big5(t, from) : big5_to_gb(t, from);
    });
    if (context) context->page = to_big5_ ? &big5_code_page() : &gb18030_code_page();
  }

 private:
  bool to_big5_;
  const CodePage* file_page_ = nullptr;
};

}  // namespace

std::unique_ptr<Operation> make_gb_to_big5() {
  return std::make_unique<GbBig5Operation>(panel_class::kGbToBig5, true);
}

std::unique_ptr<Operation> make_big5_to_gb() {
  return std::make_unique<GbBig5Operation>(panel_class::kBig5ToGb, false);
}

namespace {

// The choices of ComboBox_ft2gb1, by index: the pair tables, then phrases in the common,
// Taiwan and Hong Kong standards, then Taiwan's with its words. Stored recipes and journals
// hold these numbers, so a new choice only ever goes at the end.
std::optional<TradStandard> phrase_standard(std::string_view choice) {
  if (choice == "1") return TradStandard::Common;
  if (choice == "2") return TradStandard::Taiwan;
  if (choice == "3") return TradStandard::HongKong;
  if (choice == "4") return TradStandard::TaiwanWords;
  return std::nullopt;
}

// One panel, two choices: with neither selected the enabled panel changes nothing.
class TradSimpOperation final : public PanelOperation {
 public:
  TradSimpOperation() : PanelOperation(panel_class::kTradSimp) {}

  void line_step(std::string& s) override {
    if (!enabled()) return;
    const bool to_simplified = params().checked("RadioButton_ft2gb");
    if (!to_simplified && !params().checked("RadioButton_gb2ft")) return;
    if (to_simplified && is_blank(s)) return;
    const std::optional<TradStandard> standard = phrase_standard(params().text("ComboBox_ft2gb1"));
    if (!standard) {
      if (to_simplified)
        simp_trad(*this, s, [](std::string_view t) { return trad_to_simp(t); });
      else
        simp_trad(*this, s, [](std::string_view t) { return simp_to_trad(t); });
      return;
    }
    const PhraseConverter& converter = phrase(!to_simplified, *standard);
    std::int64_t kept = 0;
    convert_or_keep(s, [&](std::string_view t) { return converter.convert(t, text_page(), kept); });
    if (env().context) env().context->unconverted_chars += kept;
  }

 private:
  // The converter of the current choice, kept between pieces; a missing dictionary ends
  // the run with a message rather than leaving every piece unchanged in silence.
  const PhraseConverter& phrase(bool to_traditional, TradStandard standard) {
    if (converter_ && to_traditional_ == to_traditional && standard_ == standard)
      return *converter_;
    try {
      converter_ = &PhraseConverter::get(to_traditional, standard);
    } catch (const PhraseDataError& e) {
      throw RunError(format_message(tr("The phrase conversion data %s cannot be read; please "
                                       "install OpenCC's data files (%s)"),
                                    e.config.c_str(), e.what()));
    }
    to_traditional_ = to_traditional;
    standard_ = standard;
    return *converter_;
  }

  const PhraseConverter* converter_ = nullptr;
  bool to_traditional_ = false;
  TradStandard standard_ = TradStandard::Common;
};

}  // namespace

std::unique_ptr<Operation> make_trad_simp() {
  return std::make_unique<TradSimpOperation>();
}

}  // namespace lq
