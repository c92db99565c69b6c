/*
 * Reads and writes a layout's two keys in an IniFile and lists the layouts a user can pick.
 * write_layout suspends write-through so that both keys reach the file in one update.
 * layout_entries puts the user's files first, then each ready layout that no file shadows.
 * delete_layout removes only names that pass layout_name_usable.
 */
#include "core/settings/layout_store.h"

#include <cstdio>

#include "core/operations/panel_class_names.h"
#include "core/settings/sys_settings.h"
#include "core/textsvc/file_services.h"
#include "core/textsvc/str_helpers.h"

namespace lq {

namespace {

constexpr const char* kScrollSection = "ScrollBox_fw1";
constexpr const char* kScrollKey = "Position";
constexpr const char* kListSection = "com_list";
constexpr const char* kListKey = "list";

}  // namespace

std::string layout_file_path(std::string_view file_name) {
  if (is_blank(file_name)) return sys_ini_path();
  return app_path() + std::string(file_name);
}

int read_scroll_position(const IniFile& ini, int current) {
  const int v = ini.read_integer(kScrollSection, kScrollKey, current);
  // A stored -5 with current 40 yields 40, and a missing key yields current through read_integer's
  // default.
  return v < 0 ? current : v;
}

LineList read_panel_list(const IniFile& ini) {
  LineList pieces;
  split_str(ini.read_string(kListSection, kListKey), pieces, ";");
  LineList names;
  for (const std::string& piece : pieces) {
    std::string name = trim(piece);
    if (name.empty()) continue;
    bool seen = false;
    // Repeats are checked against the names kept so far, so the first spelling wins: " Find ; find
    // ;;" gives just "Find".
    for (const std::string& n : names) seen = seen || same_text(n, name);
    if (!seen) names.push_back(std::move(name));
  }
  return names;
}

std::string panel_list_text(const LineList& class_names) {
  std::string text;
  // The trailing ";" after the last name leaves an empty piece that read_panel_list drops, so the
  // written names read back unchanged.
  for (const std::string& n : class_names) text += n + ";";
  return text;
}

void write_layout(IniFile& ini, int scroll_position, const LineList& class_names) {
  const bool was = ini.write_through();
  ini.set_write_through(false);
  try {
    ini.write_integer(kScrollSection, kScrollKey, scroll_position);
    ini.write_string(kListSection, kListKey, panel_list_text(class_names));
    ini.set_write_through(was);
    // Only a file that was in write-through mode is saved here; otherwise the keys wait for the
    // caller's own update.
    if (was) ini.update_file();
  } catch (...) {
    ini.set_write_through(was);
    throw;
  }
}

LineList layout_names(const std::string& dir) {
  LineList files;
  list_dir(dir, files, false, "file");
  filter_by_masks(files, kLayoutExt);
  LineList names;
  for (const std::string& f : files) {
    // With no '/', npos + 1 wraps to 0 and the whole name is kept. Only the last dot is cut, so
    // "a.b.dsk" gives "a.b".
    std::string name = f.substr(f.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

bool layout_name_usable(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// Built on the first call and kept for the whole run, so the pointers that find_ready_layout
// returns stay valid.
const std::vector<ReadyLayout>& ready_layouts() {
  // The common tasks first; the first one is what a first start shows.
  static const std::vector<ReadyLayout> layouts = {
      {"常用",
       {panel_class::kReplace, panel_class::kFind, panel_class::kTradSimp, panel_class::kUnicode}},
      {"替换", {panel_class::kReplace}},
      {"查找", {panel_class::kFind}},
      {"繁简转换", {panel_class::kTradSimp}},
      {"编码转换", {panel_class::kUnicode}},
      {"行首行尾加字符", {panel_class::kAddAtLineStart, panel_class::kAddAtLineEnd}},
      {"空行与重复行",
       {panel_class::kDeleteBlankLines, panel_class::kBlankRunLimit,
        panel_class::kDeleteDuplicates}},
  };
  return layouts;
}

const ReadyLayout* find_ready_layout(std::string_view name) {
  for (const ReadyLayout& l : ready_layouts())
    if (l.name == name) return &l;
  return nullptr;
}

const ReadyLayout& first_start_layout() {
  return ready_layouts().front();
}

bool holds_panel_list(const IniFile& ini) {
  return ini.value_exists(kListSection, kListKey);
}

std::vector<LayoutEntry> layout_entries(const std::string& dir) {
  std::vector<LayoutEntry> out;
  for (std::string& name : layout_names(dir)) out.push_back({std::move(name), false});
  // own marks the end of the user's entries, so each ready layout is checked only against file
  // names, byte for byte.
  const size_t own = out.size();
  for (const ReadyLayout& l : ready_layouts()) {
    bool taken = false;
    for (size_t i = 0; i < own && !taken; ++i) taken = out[i].name == l.name;
    if (!taken) out.push_back({l.name, true});
  }
  return out;
}

bool delete_layout(const std::string& dir, std::string_view name) {
  const std::string n = trim(name);
  if (!layout_name_usable(n)) return false;
  // dir, the name and ".dsk" are joined as they are. std::remove returns nonzero for a missing
  // file, which yields false.
  return std::remove((dir + n + kLayoutExt).c_str()) == 0;
}

}  // namespace lq
