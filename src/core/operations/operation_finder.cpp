#include "core/operations/operation_finder.h"

#include <algorithm>
#include <utility>

#include "core/operations/catalogue.h"
#include "core/textsvc/str_helpers.h"

namespace lq {

namespace {

// The initial of each character the captions use, as readers say it there (行 as in 每一行,
// 重 as in 重复). Captions are fixed, so a short table does; a test keeps it complete.
constexpr std::pair<const char*, char> kInitials[] = {
    {"每", 'm'}, {"一", 'y'}, {"行", 'h'}, {"前", 'q'}, {"加", 'j'}, {"上", 's'}, {"字", 'z'},
    {"符", 'f'}, {"后", 'h'}, {"填", 't'}, {"满", 'm'}, {"个", 'g'}, {"替", 't'}, {"换", 'h'},
    {"作", 'z'}, {"用", 'y'}, {"范", 'f'}, {"围", 'w'}, {"内", 'n'}, {"文", 'w'}, {"另", 'l'},
    {"存", 'c'}, {"为", 'w'}, {"件", 'j'}, {"生", 's'}, {"成", 'c'}, {"的", 'd'}, {"在", 'z'},
    {"查", 'c'}, {"找", 'z'}, {"启", 'q'}, {"大", 'd'}, {"陆", 'l'}, {"转", 'z'}, {"台", 't'},
    {"湾", 'w'}, {"全", 'q'}, {"部", 'b'}, {"小", 'x'}, {"写", 'x'}, {"删", 's'}, {"除", 'c'},
    {"空", 'k'}, {"不", 'b'}, {"受", 's'}, {"影", 'y'}, {"响", 'x'}, {"处", 'c'}, {"理", 'l'},
    {"从", 'c'}, {"网", 'w'}, {"页", 'y'}, {"中", 'z'}, {"复", 'f'}, {"制", 'z'}, {"粘", 'z'},
    {"贴", 't'}, {"来", 'l'}, {"特", 't'}, {"殊", 's'}, {"解", 'j'}, {"码", 'm'}, {"编", 'b'},
    {"多", 'd'}, {"合", 'h'}, {"数", 's'}, {"繁", 'f'}, {"体", 't'}, {"简", 'j'}, {"重", 'c'},
    {"列", 'l'}, {"按", 'a'}, {"自", 'z'}, {"定", 'd'}, {"义", 'y'}, {"分", 'f'}, {"割", 'g'},
    {"取", 'q'}, {"得", 'd'}, {"清", 'q'}, {"连", 'l'}, {"续", 'x'}, {"脚", 'j'}, {"本", 'b'},
    {"模", 'm'}, {"板", 'b'}, {"功", 'g'}, {"能", 'n'}, {"宏", 'h'}, {"减", 'j'},
};

// Panel captions that do not read on their own in a list: operation [17] shows only its number (its
// panel holds a button), operation [18]/[19] differ only in the label of their field, and operation
// [5] goes on into its field.
constexpr std::pair<int, const char*> kListCaptions[] = {
    {5, "作用范围内文字另存为文件"},
    {17, "模板功能/宏替换"},
    {18, "作用范围内文字作为数字 加"},
    {19, "作用范围内文字作为数字 减"},
};

size_t char_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;  // a stray continuation byte stands alone
}

// Calls each(c) for every character of UTF-8 text, as a view of its bytes.
template <typename Each>
void for_each_char(std::string_view text, Each each) {
  for (size_t i = 0; i < text.size();) {
    const size_t n = std::min(char_length(static_cast<unsigned char>(text[i])), text.size() - i);
    each(text.substr(i, n));
    i += n;
  }
}

const char* initial_of(std::string_view c) {
  for (const auto& [ch, initial] : kInitials)
    if (c == ch) return &initial;
  return nullptr;
}

bool is_ascii_alnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string list_caption(const OperationInfo& info) {
  for (const auto& [number, caption] : kListCaptions)
    if (number == info.number) return caption;
  std::string_view c = info.caption;
  const std::string tag = "[" + std::to_string(info.number) + "]";
  if (const size_t at = c.find(tag); at != std::string_view::npos) c.remove_prefix(at + tag.size());
  std::string out = trim(c);
  while (out.size() >= 2 && out.ends_with("..")) out.resize(out.size() - 2);
  return out;
}

std::vector<OperationEntry> build_entries() {
  std::vector<OperationEntry> out;
  for (const PanelClass& cls : PanelClassRegistry::instance().classes())
    for (const OperationInfo& info : cls.entries) {
      std::string caption = list_caption(info);
      std::string initials = pinyin_initials(caption);
      out.push_back({info.number, cls.class_name, std::move(caption), std::move(initials)});
    }
  std::stable_sort(out.begin(), out.end(), [](const OperationEntry& a, const OperationEntry& b) {
    return a.number < b.number;
  });
  return out;
}

// How well entry e answers the query (lower is better), or -1 for not at all.
int rank(const OperationEntry& e, const std::string& q, bool digits, bool ascii) {
  if (digits) {
    const std::string n = std::to_string(e.number);
    if (n == q) return 0;
    if (n.starts_with(q)) return 1;
  }
  const std::string caption = lower_ascii(e.caption);
  if (caption.starts_with(q)) return 2;
  if (caption.find(q) != std::string::npos) return 3;
  if (ascii && e.initials.starts_with(q)) return 4;
  if (ascii && e.initials.find(q) != std::string::npos) return 5;
  return -1;
}

}  // namespace

std::string pinyin_initials(std::string_view text) {
  std::string out;
  for_each_char(text, [&out](std::string_view c) {
    if (c.size() == 1) {
      if (is_ascii_alnum(c[0])) out += lower_ascii(c[0]);
    } else if (const char* initial = initial_of(c)) {
      out += *initial;
    }
  });
  return out;
}

std::vector<std::string> unknown_initials(std::string_view text) {
  std::vector<std::string> out;
  // Chinese punctuation (U+3000..U+303F, U+FF00..U+FFEF) has no initial to miss.
  for_each_char(text, [&out](std::string_view c) {
    const bool punctuation = c.starts_with("\xE3\x80") || c.starts_with("\xEF\xBC") ||
                             c.starts_with("\xEF\xBD") || c.starts_with("\xE2");
    if (c.size() > 1 && !punctuation && !initial_of(c)) out.emplace_back(c);
  });
  return out;
}

const std::vector<OperationEntry>& operation_entries() {
  static const std::vector<OperationEntry> entries = build_entries();
  return entries;
}

std::vector<const OperationEntry*> find_operations(std::string_view query) {
  std::string q = lower_ascii(trim(query));
  if (q.starts_with('[')) q.erase(0, 1);
  if (q.ends_with(']')) q.pop_back();
  q = trim(q);
  const bool digits =
      !q.empty() && std::all_of(q.begin(), q.end(), [](char c) { return c >= '0' && c <= '9'; });
  const bool ascii = std::all_of(q.begin(), q.end(), is_ascii_alnum);
  std::vector<std::pair<int, const OperationEntry*>> ranked;
  for (const OperationEntry& e : operation_entries()) {
    const int r = q.empty() ? 0 : rank(e, q, digits, ascii);
    if (r >= 0) ranked.emplace_back(r, &e);
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<const OperationEntry*> out;
  for (const auto& r : ranked) out.push_back(r.second);
  return out;
}

}  // namespace lq
