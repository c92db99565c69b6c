#include "core/operations/operation_name.h"

#include "core/operations/panel_class_names.h"
#include "core/scope/scope_settings.h"
#include "core/textsvc/str_helpers.h"

namespace lq {
namespace {

// Values are shown on one line and not too long: a list row is no place for a script.
std::string shown_value(const std::string& utf8) {
  constexpr size_t kMaxChars = 24;
  std::string out;
  size_t chars = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if ((c & 0xC0) != 0x80 && chars++ == kMaxChars) return out + "…";
    out += c < 0x20 ? ' ' : utf8[i];
  }
  return out;
}

// "[4]替换.." → "替换"; "启用  [10]全部转为大写" → "全部转为大写"; notes in brackets go.
std::string bare_caption(std::string caption) {
  if (caption.starts_with("启用")) caption = caption.substr(std::string("启用").size());
  caption = trim_left(caption);
  if (caption.starts_with('[')) {
    const size_t close = caption.find(']');
    if (close != std::string::npos) caption = caption.substr(close + 1);
  }
  if (caption.ends_with(')')) {
    const size_t open = caption.rfind('(');
    if (open != std::string::npos && open > 0) caption.erase(open);
  }
  while (caption.ends_with('.')) caption.pop_back();
  return trim(caption);
}

int caption_number(const std::string& caption) {
  const size_t open = caption.find('[');
  int n = 0;
  if (open == std::string::npos ||
      !parse_int(caption.substr(open + 1, caption.find(']') - open - 1), n))
    return 0;
  return n;
}

}  // namespace

std::string operation_name(const PanelClass& panel, const ParamValues& values) {
  if (panel.entries.empty()) return {};
  std::string number = std::to_string(panel.entries.front().number);
  std::string caption = bare_caption(panel.entries.front().caption);
  if (panel.entries.size() > 1) {
    // A shared panel names its operation by the choice made on it (below).
    number.clear();
    for (const OperationInfo& e : panel.entries)
      number += (number.empty() ? "" : "]/[") + std::to_string(e.number);
    caption = "未选择";
  }
  std::vector<std::string> details;
  for (const ParamDecl& p : panel.params) {
    const std::string value = values.unicode_text(p.name);
    switch (p.kind) {
      case ParamKind::Radio:
        if (value != "1") break;
        // The shared panel of operation [20]/[21]: the choice is the operation itself.
        if (const int n = caption_number(p.caption)) {
          number = std::to_string(n);
          caption = bare_caption(p.caption);
        } else {
          details.push_back(p.caption);
        }
        break;
      case ParamKind::Choice: {
        int index = 0;
        if (parse_int(value, index) && index >= 0 && index < static_cast<int>(p.items.size()))
          details.push_back(p.items[static_cast<size_t>(index)]);
        break;
      }
      case ParamKind::Check:
        if (value == "1") details.push_back(p.caption);
        break;
      default:
        break;
    }
  }
  const auto text = [&](const char* name) { return shown_value(values.unicode_text(name)); };
  if (panel.class_name == panel_class::kReplace) {
    caption += " " + text("Edit_th1") + " → " + text("Edit_th2");
  } else if (panel.params.size() == 1 && panel.params.front().kind == ParamKind::Text &&
             panel.params.front().caption.empty()) {
    // One unnamed box: what the operation adds, finds or joins with.
    caption += " " + text(panel.params.front().name.c_str());
  }
  std::string name = trim("[" + number + "] " + caption);
  for (const std::string& d : details) name += "，" + d;
  return name;
}

std::string param_label(std::string_view name) {
  for (const PanelClass& panel : PanelClassRegistry::instance().classes()) {
    for (const ParamDecl& p : panel.params) {
      if (p.name != name) continue;
      const std::string op =
          panel.entries.empty() ? std::string() : bare_caption(panel.entries.front().caption);
      std::string caption = p.caption;
      while (caption.ends_with('.')) caption.pop_back();
      // A box without a caption is the operation's own; a one-word caption ("为", "加")
      // reads only after it.
      if (caption.empty()) return op;
      return caption.size() <= 3 ? op + caption : caption;
    }
  }
  if (const int mode = ScopeSettings::mode_of_control(name))
    return "作用范围 [" + std::to_string(mode) + "]";
  return std::string(name);
}

}  // namespace lq
