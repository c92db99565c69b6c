// The operations as a list to pick from: one entry per catalogue number (operation [20] and [21]
// are two entries of one panel class), with a caption that reads on its own, and the search that
// narrows the list as the user types a caption, a number or pinyin initials.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lq {

struct OperationEntry {
  int number = 0;
  std::string class_name;
  std::string caption;   // UTF-8, without the number and the "启用" of the panel caption
  std::string initials;  // lower-case pinyin initials of the caption, ASCII kept as it is
};

// All 28, in number order.
const std::vector<OperationEntry>& operation_entries();

// The entries the query names, best first: the number itself, a number starting with the
// query, a caption starting with it or holding it, then initials starting with it or
// holding it; ties in number order. Blanks and "[" "]" around the query are ignored,
// ASCII letters match either case. An empty query gives every entry.
std::vector<const OperationEntry*> find_operations(std::string_view query);

// The pinyin initial of every Chinese character of text that the captions use, ASCII
// letters and digits lower-cased, everything else left out.
std::string pinyin_initials(std::string_view text);

// Characters of text that pinyin_initials does not know (for keeping the table complete).
std::vector<std::string> unknown_initials(std::string_view text);

}  // namespace lq
