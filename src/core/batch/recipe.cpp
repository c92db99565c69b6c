/*
 * Reads and writes recipe files and applies their settings to a Recipe. choose_operation picks the
 * panel and resets its controls to their defaults. set_control then sends each name to a scope
 * control or to one of that panel's controls, checking the value by the control's kind. Values go
 * through a two-way notation: GBK bytes become plain UTF-8 or quoted text with \xHH escapes, and
 * on reading, escapes decide whether a value comes back as bytes or as typed text. load_recipe
 * holds operation controls back until every line is read, so an op= line anywhere in [operation]
 * resets the values before they are applied.
 */
#include "core/batch/recipe.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "core/encoding/code_page.h"
#include "core/textsvc/messages.h"
#include "core/textsvc/str_helpers.h"

namespace lq {
namespace {

// Program-form values pass through this page in both directions: GBK to UTF-8 when saved, and back
// when loaded.
const CodePage& gbk() {
  return gbk_code_page();
}

// The declared name that `name` means: exact, else the one equal ignoring ASCII case.
template <typename Names>
std::string resolve(const Names& names, std::string_view name) {
  // An exact match returns at once. Otherwise the last case-blind match wins, because found is
  // overwritten each time. An empty result means no match: for names {"Edit_a", "edit_A"}, the
  // name "EDIT_A" gives "edit_A".
  std::string found;
  for (const std::string& n : names) {
    if (n == name) return n;
    if (same_text(n, name)) found = n;
  }
  return found;
}

// Each declaration adds its own name and, when it has one, its updown name, so both resolve as
// scope controls.
std::vector<std::string> scope_names() {
  std::vector<std::string> names;
  for (const auto& d : ScopeSettings::decls()) {
    names.push_back(d.name);
    if (!d.updown.empty()) names.push_back(d.updown);
  }
  return names;
}

// Only these exact strings count, so " 1" or "true" is rejected.
bool is_flag(std::string_view v) {
  return v == "1" || v == "0";
}

// Returns -1 for any byte that is not a hex digit, and callers test for that.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void choose_operation(Recipe& recipe, std::string_view op) {
  const PanelClassRegistry& reg = PanelClassRegistry::instance();
  const PanelClass* cls = nullptr;
  int number = 0;
  // Only one to three digits select by number, so stoi cannot overflow. An empty op or "1234" goes
  // to the name lookup instead.
  if (!op.empty() && op.find_first_not_of("0123456789") == std::string_view::npos &&
      op.size() < 4) {
    number = std::stoi(std::string(op));
    cls = reg.find_number(number);
    if (!cls)
      throw RecipeError(format_message(tr("--op takes a number from 1 to 28, got '%s'"),
                                       std::string(op).c_str()));
  } else {
    cls = reg.find(op);
    if (!cls)
      throw RecipeError(format_message(
          tr("unknown operation '%s' (give its number 1..28 or its panel class name)"),
          std::string(op).c_str()));
  }
  recipe.op = cls;
  // Resets every control to the panel's defaults and drops anything set before, which is why
  // load_recipe applies operation controls only after all lines are read.
  recipe.values = ParamValues(cls->params);
  // Operations 20 and 21 share one panel, and this radio button tells them apart; set_control also
  // clears the panel's other radio buttons.
  if (number == 20) set_control(recipe, "RadioButton_ft2gb", "1");
  if (number == 21) set_control(recipe, "RadioButton_gb2ft", "1");
}

void set_control(Recipe& recipe, std::string_view name, std::string value, ValueForm form) {
  // Scope names come first: a name that resolves among them never reaches the operation panel,
  // even if the panel has a control with the same name.
  if (std::string n = resolve(scope_names(), name); !n.empty()) {
    const bool ok = form == ValueForm::Unicode ? recipe.scope.set_text(n, value)
                    : form == ValueForm::Bytes ? recipe.scope.set_bytes(n, value)
                                               : recipe.scope.set(n, value);
    if (!ok) {
      // The scope refused the value; controls whose names start with UpDown want a number, and the
      // rest want a flag.
      throw RecipeError(format_message(n.starts_with("UpDown")
                                           ? tr("control %s takes a number, got '%s'")
                                           : tr("control %s takes 1 or 0, got '%s'"),
                                       n.c_str(), value.c_str()));
    }
    return;
  }
  if (!recipe.op)
    throw RecipeError(format_message(
        tr("unknown control '%s' (not a scope control; operation controls need --op)"),
        std::string(name).c_str()));
  std::vector<std::string> names;
  for (const auto& d : recipe.op->params) names.push_back(d.name);
  const std::string n = resolve(names, name);
  if (n.empty())
    throw RecipeError(
        format_message(tr("unknown control '%s' (neither a scope control nor one of %s)"),
                       std::string(name).c_str(), recipe.op->class_name.c_str()));
  // decl is always found, because n was resolved from this same params list.
  const ParamDecl* decl = nullptr;
  for (const auto& d : recipe.op->params)
    if (d.name == n) decl = &d;
  if (decl->kind == ParamKind::Check || decl->kind == ParamKind::Radio) {
    if (!is_flag(value))
      throw RecipeError(
          format_message(tr("control %s takes 1 or 0, got '%s'"), n.c_str(), value.c_str()));
    // Every radio button on the panel, this one included, is cleared first; the final set below
    // then stores this one's "1".
    if (decl->kind == ParamKind::Radio && value == "1")
      for (const auto& d : recipe.op->params)
        if (d.kind == ParamKind::Radio) recipe.values.set(d.name, "0");
  }
  if (decl->kind == ParamKind::Choice) {
    int item = -1;
    if (!parse_int(value, item) || item < decl->min || item > decl->max)
      throw RecipeError(format_message(tr("control %s takes a number from %d to %d, got '%s'"),
                                       n.c_str(), decl->min, decl->max, value.c_str()));
    // Stores the parsed number through std::to_string, so what is saved is the number itself
    // rather than the text as typed.
    value = std::to_string(item);
  }
  if (form == ValueForm::Unicode)
    recipe.values.set_text(n, value);
  else if (form == ValueForm::Bytes)
    recipe.values.set_bytes(n, std::move(value));
  else
    recipe.values.set(n, std::move(value));
}

std::string encoding_choice_names() {
  std::string names;
  // The first name gets no separator, the last gets the "or" separator and the others get a comma,
  // so choices a, b and c give "a, b or c".
  const size_t n = std::size(kEncodingChoices);
  for (size_t k = 0; k < n; ++k)
    names += std::string(k == 0       ? ""
                         : k + 1 == n ? trc("before the last choice", " or ")
                                      : trc("between choices", ", ")) +
             encoding_choice_name(kEncodingChoices[k]);
  return names;
}

void set_file_option(Recipe& recipe, std::string_view key, std::string_view value) {
  // Keys are matched without regard to ASCII case; values must parse, or the error lists what is
  // accepted.
  const std::string k = lower_ascii(key);
  if (k == "encoding") {
    EncodingChoice c;
    if (!parse_encoding_choice(value, c))
      throw RecipeError(format_message(tr("encoding takes %s, got '%s'"),
                                       encoding_choice_names().c_str(),
                                       std::string(value).c_str()));
    recipe.encoding = c;
  } else if (k == "eol") {
    EolPolicy p;
    if (!parse_eol_policy(value, p))
      throw RecipeError(
          format_message(tr("eol takes keep, crlf or lf, got '%s'"), std::string(value).c_str()));
    recipe.eol = p;
  } else if (k == "binary") {
    if (!is_flag(value))
      throw RecipeError(
          format_message(tr("binary takes 1 or 0, got '%s'"), std::string(value).c_str()));
    recipe.binary = value == "1";
  } else {
    throw RecipeError(format_message(tr("unknown key '%s' in [file]"), std::string(key).c_str()));
  }
}

namespace {

// Whether a value can stand in the file as it is, without quotes.
bool plain_value(std::string_view v) {
  // A value needs quotes when it is empty, has a blank or control byte at either end, starts with
  // a quote (which would read as quoted), or holds any control byte or DEL.
  bool plain = !v.empty() && v.front() > ' ' && v.back() > ' ' && v.front() != '"';
  for (unsigned char c : v)
    if (c < 0x20 || c == 0x7F) plain = false;
  return plain;
}

// The value in double quotes with C escapes; with hex_bytes every byte that is not
// printable ASCII becomes \xHH (bytes of the program's code page), else it stays as text.
std::string quoted_value(std::string_view v, bool hex_bytes) {
  std::string out = "\"";
  static const char* hex = "0123456789ABCDEF";
  for (unsigned char c : v) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // With hex_bytes, bytes below 0x20 or from 0x7F up are written as two uppercase hex
        // digits: byte 0xB0 becomes \xB0.
        if (hex_bytes && (c < 0x20 || c >= 0x7F)) {
          out += "\\x";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += static_cast<char>(c);  // other control characters are text too
        }
    }
  }
  return out + "\"";
}

}  // namespace

// A plain value is written as bare UTF-8 only if converting it back gives the same GBK bytes. Any
// other value is quoted with \xHH escapes, so bytes that are not valid GBK text come back exactly.
std::string encode_recipe_value(std::string_view v) {
  if (plain_value(v)) {
    const std::string utf8 = gbk().to_utf8(v);
    if (gbk().from_utf8(utf8) == v) return utf8;
  }
  // An empty value is written as nothing after "=", and read_recipe_value returns it as empty
  // Unicode text.
  if (v.empty()) return "";
  return quoted_value(v, true);
}

std::string encode_recipe_text(std::string_view v) {
  // Typed text is never escaped to bytes, so it reads back in Unicode form; quotes are added only
  // for blanks and control bytes.
  if (plain_value(v) || v.empty()) return std::string(v);
  return quoted_value(v, false);
}

RecipeValue read_recipe_value(std::string_view text) {
  // A value counts as quoted only if it has at least two characters and both ends are double
  // quotes.
  const bool quoted = text.size() >= 2 && text.front() == '"' && text.back() == '"';
  if (quoted) {
    // \xHH stands for a byte: then the value is bytes of the program's code page.
    std::string_view inner = text.substr(1, text.size() - 2);
    // Any \x escape makes the whole value bytes. An escaped character is skipped by the extra ++k,
    // so in the inner text \\x41 the x follows an escaped backslash and does not count.
    for (size_t k = 0; k + 1 < inner.size(); ++k) {
      if (inner[k] != '\\') continue;
      if (inner[k + 1] == 'x') return {decode_recipe_value(text), ValueForm::Program};
      ++k;
    }
  }
  // No byte escapes: the text as typed, in UTF-8 (the GBK conversion undone).
  std::string utf8;
  if (!quoted) return {std::string(text), ValueForm::Unicode};
  // Removes the outer quotes and undoes \n, \r and \t; any other escaped character stands for
  // itself, and a backslash just before the closing quote is kept as it is.
  for (size_t k = 1; k + 1 < text.size(); ++k) {
    if (text[k] != '\\' || k + 2 == text.size()) {
      utf8 += text[k];
      continue;
    }
    const char e = text[++k];
    utf8 += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
  }
  return {utf8, ValueForm::Unicode};
}

std::string decode_recipe_value(std::string_view text) {
  // An unquoted value is converted whole from UTF-8 to GBK.
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return gbk().from_utf8(text);
  text = text.substr(1, text.size() - 2);
  std::string out, pending;  // pending: literal UTF-8 text not yet converted
  // Literal text builds up in pending and is converted before each raw byte, so the escaped bytes
  // never go through the GBK conversion.
  auto flush = [&] {
    out += gbk().from_utf8(pending);
    pending.clear();
  };
  for (size_t k = 0; k < text.size(); ++k) {
    if (text[k] != '\\' || k + 1 == text.size()) {
      pending += text[k];
      continue;
    }
    const char e = text[++k];
    switch (e) {
      case 'n':
        pending += '\n';
        break;
      case 'r':
        pending += '\r';
        break;
      case 't':
        pending += '\t';
        break;
      case 'x':
        // Needs two hex digits after the x. Otherwise "\x" stays literal and the next characters
        // are read as text, so \xZ1 stays \xZ1.
        if (k + 2 < text.size() + 0 && hex_digit(text[k + 1]) >= 0 && hex_digit(text[k + 2]) >= 0) {
          flush();
          out += static_cast<char>(hex_digit(text[k + 1]) * 16 + hex_digit(text[k + 2]));
          k += 2;
        } else {
          pending += "\\x";
        }
        break;
      default:
        pending += e;  // \\ and \" and anything else stand for themselves
    }
  }
  flush();
  return out;
}

// Reads line by line and trims each line, skipping blanks and comments. Errors raised while
// applying a line are thrown again with the path and line number in front.
void load_recipe(Recipe& recipe, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw RecipeError(format_message(tr("cannot read recipe '%s'"), path.c_str()));
  std::string line, section;
  int number = 0;
  std::vector<std::pair<std::string, RecipeValue>> op_values;
  while (std::getline(in, line)) {
    ++number;
    auto where = [&] { return path + ":" + std::to_string(number) + ": "; };
    // Drops the UTF-8 byte order mark from the first line, so the first key or section name
    // matches.
    if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    const std::string t = trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '#') continue;
    // Section names are trimmed inside the brackets and matched without regard to case; only
    // scope, operation and file are accepted.
    if (t.front() == '[' && t.back() == ']') {
      section = lower_ascii(trim(t.substr(1, t.size() - 2)));
      if (section != "scope" && section != "operation" && section != "file")
        throw RecipeError(where() + format_message(tr("unknown section [%s]"), section.c_str()));
      continue;
    }
    const size_t eq = t.find('=');
    // A NAME=VALUE line before any section header is an error.
    if (eq == std::string::npos || section.empty())
      throw RecipeError(where() + tr("expected NAME=VALUE under [scope] or [operation]"));
    const std::string key = trim(t.substr(0, eq));
    // The value is trimmed before it is read, so outer blanks survive only inside quotes.
    RecipeValue v = read_recipe_value(trim(t.substr(eq + 1)));
    try {
      if (section == "file") {
        set_file_option(recipe, key, v.value);
      } else if (section == "operation" && same_text(key, "op")) {
        // An empty op= leaves the operation as it was.
        if (!v.value.empty()) choose_operation(recipe, v.value);
      } else if (section == "operation") {
        op_values.emplace_back(key, std::move(v));  // after the op= line, wherever it stands
      } else {
        // An unknown [scope] key is refused here, so it never falls through to set_control's
        // lookup among the operation's controls.
        if (!ScopeSettings::knows(resolve(scope_names(), key)))
          throw RecipeError(format_message(tr("unknown scope control '%s'"), key.c_str()));
        set_control(recipe, key, std::move(v.value), v.form);
      }
    } catch (const RecipeError& e) {
      throw RecipeError(where() + e.what());
    }
  }
  // Applied after every line is read, because choose_operation resets the values. Errors here
  // carry the path but no line number.
  for (auto& [key, value] : op_values) {
    try {
      set_control(recipe, key, std::move(value.value), value.form);
    } catch (const RecipeError& e) {
      throw RecipeError(path + ": " + e.what());
    }
  }
}

std::string recipe_text(const Recipe& recipe) {
  std::ostringstream out;
  out << "; lexoquill-batch recipe\n[scope]\n";
  // Text as typed is written as text; bytes of the program's code page as they always
  // were (as text when they convert back exactly, else with \xHH escapes).
  auto value_text = [](ValueForm form, const std::string& stored, const std::string& utf8) {
    // Typed text is written as its UTF-8; any other form is written from the stored GBK bytes.
    return form == ValueForm::Unicode ? encode_recipe_text(utf8) : encode_recipe_value(stored);
  };
  const auto unicode = recipe.scope.unicode_values();
  const auto stored = recipe.scope.values();
  // Pairs the two lists by index, which relies on both listing the same controls in the same
  // order.
  for (size_t i = 0; i < stored.size(); ++i)
    out << stored[i].first << "="
        << value_text(recipe.scope.form(stored[i].first), stored[i].second, unicode[i].second)
        << "\n";
  out << "\n[operation]\n";
  if (recipe.op) {
    out << "op=" << recipe.op->class_name << "\n";
    for (const auto& d : recipe.op->params)
      out << d.name << "="
          << value_text(recipe.values.form(d.name), recipe.values.text(d.name),
                        recipe.values.unicode_text(d.name))
          << "\n";
  }
  // [file] is written only when one of its keys is set, so loading the recipe back leaves the
  // others to the settings.
  if (recipe.encoding || recipe.eol || recipe.binary) {
    out << "\n[file]\n";
    if (recipe.encoding) out << "encoding=" << encoding_choice_name(*recipe.encoding) << "\n";
    if (recipe.eol) out << "eol=" << eol_policy_name(*recipe.eol) << "\n";
    if (recipe.binary) out << "binary=" << (*recipe.binary ? "1" : "0") << "\n";
  }
  return out.str();
}

}  // namespace lq
