/*
 * Checks how panel layouts are written to and read from ini files, how layout names map to .dsk
 * files in a directory, and how the built-in ready layouts combine with the user's own files. The
 * TempDirTest cases create and read files through dir(), path(), write() and read(). The last test
 * appends random bytes after known section heads and requires every reader to return a usable
 * value instead of failing.
 */
#include "core/settings/layout_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/operations/catalogue.h"
#include "core/settings/sys_settings.h"
#include "core/settings/window_geometry.h"
#include "support/temp_dir.h"

namespace lq {
namespace {

class LayoutStore : public test::TempDirTest {};

TEST_F(LayoutStore, SaveThenReadGivesTheSamePanelsInOrder) {
  IniFile ini(path("work.dsk"));
  // A key unrelated to the layout is written first; reading it back at the end shows write_layout
  // keeps the file's other content.
  ini.write_string("keep", "me", "1");
  write_layout(ini, 42, {"TControlForm_LAdd", "TControlForm_th"});
  const IniFile back(path("work.dsk"));
  // Each stored name is followed by ';', the last one included.
  EXPECT_EQ(back.read_string("com_list", "list"), "TControlForm_LAdd;TControlForm_th;");
  EXPECT_EQ(read_panel_list(back), (LineList{"TControlForm_LAdd", "TControlForm_th"}));
  EXPECT_EQ(read_scroll_position(back, 0), 42);
  EXPECT_EQ(back.read_string("keep", "me"), "1");
}

TEST_F(LayoutStore, PanelListDropsEmptyPiecesAndRepeats) {
  const IniFile ini =
      IniFile::from_text("[com_list]\r\nlist=;; TControlForm_th ;X;tcontrolform_TH;;x;Y\r\n");
  // Pieces are trimmed, empty ones dropped, and repeats are compared without case, keeping the
  // first spelling: 'tcontrolform_TH' and 'x' are dropped as repeats of earlier pieces.
  EXPECT_EQ(read_panel_list(ini), (LineList{"TControlForm_th", "X", "Y"}));
  EXPECT_TRUE(read_panel_list(IniFile()).empty());
  // A negative scroll position is not used; the given default, 9, comes back instead.
  EXPECT_EQ(read_scroll_position(IniFile::from_text("[ScrollBox_fw1]\r\nPosition=-3\r\n"), 9), 9);
}

TEST_F(LayoutStore, BlankNameMeansTheSettingsFile) {
  test::ScopedEnv home("LEXOQUILL_HOME", dir());
  // A name that is blank after trimming gives sys_ini_path(); any other name is joined to the
  // directory set in LEXOQUILL_HOME.
  EXPECT_EQ(layout_file_path("  "), sys_ini_path());
  EXPECT_EQ(layout_file_path("work.dsk"), dir() + "work.dsk");
}

TEST_F(LayoutStore, NamesOfTheDskFilesOnly) {
  write("a.dsk", "");
  write("B.DSK", "");
  write("c.ini", "");
  write(".dsk", "");
  write("sub/d.dsk", "");
  LineList names = layout_names(dir());
  std::sort(names.begin(), names.end());
  // Only .dsk files directly in the directory are listed, matched without case and with the
  // extension removed. '.dsk', which would give an empty name, and sub/d.dsk are not listed.
  EXPECT_EQ(names, (LineList{"B", "a"}));
}

TEST_F(LayoutStore, NamesThatCouldLeaveTheDirectoryAreRefused) {
  for (const char* bad : {"", ".", "..", "../x", "a/b", "/etc/x"})
    EXPECT_FALSE(layout_name_usable(bad)) << bad;
  for (const char* good : {"work", "我的 方案", "a.b", "..."})
    EXPECT_TRUE(layout_name_usable(good));

  write("keep.dsk", "");
  write("sub/x.dsk", "");
  // 'sub/x' is refused as a name even though sub/x.dsk exists, and a missing layout reports false.
  // ' keep ' is trimmed before the delete, leaving no layouts behind.
  EXPECT_FALSE(delete_layout(dir(), "sub/x"));
  EXPECT_FALSE(delete_layout(dir(), "missing"));
  EXPECT_TRUE(delete_layout(dir(), " keep "));
  EXPECT_TRUE(layout_names(dir()).empty());
}

// The ready layouts stand behind the user's own: a user file of the same name takes the
// ready one's place, and the user's layouts come first in the list.
TEST_F(LayoutStore, ReadyLayoutsFollowTheUsersAndGiveWayToTheSameName) {
  auto names = [](const std::vector<LayoutEntry>& entries, bool ready) {
    LineList out;
    for (const LayoutEntry& e : entries)
      if (e.ready == ready) out.push_back(e.name);
    return out;
  };
  LineList all_ready;
  for (const ReadyLayout& l : ready_layouts()) all_ready.push_back(l.name);
  EXPECT_EQ(names(layout_entries(dir()), true), all_ready);
  EXPECT_TRUE(names(layout_entries(dir()), false).empty());

  write("替换.dsk", "[com_list]\r\nlist=TControlForm_del;\r\n");
  write("mine.dsk", "");
  const std::vector<LayoutEntry> entries = layout_entries(dir());
  LineList own = names(entries, false);
  std::sort(own.begin(), own.end());
  EXPECT_EQ(own, (LineList{"mine", "替换"}));
  LineList ready = all_ready;
  std::erase(ready, std::string("替换"));
  EXPECT_EQ(names(entries, true), ready);
  // The user's two files are first in the list, ahead of every ready layout.
  EXPECT_FALSE(entries[0].ready);
  EXPECT_FALSE(entries[1].ready);
  // The user's file is left exactly as it was.
  EXPECT_EQ(read_panel_list(IniFile(path("替换.dsk"))), (LineList{"TControlForm_del"}));
}

TEST(ReadyLayouts, NameOnlyRegisteredPanelsAndAFirstStartHasOne) {
  for (const ReadyLayout& l : ready_layouts()) {
    EXPECT_TRUE(layout_name_usable(l.name)) << l.name;
    EXPECT_FALSE(l.class_names.empty()) << l.name;
    for (const std::string& c : l.class_names)
      EXPECT_TRUE(PanelClassRegistry::instance().find(c)) << l.name << ": " << c;
    // The pointer must be the address of the entry being iterated, so the lookup returns an entry
    // of the same list that ready_layouts() gives.
    EXPECT_EQ(find_ready_layout(l.name), &l);
  }
  EXPECT_EQ(find_ready_layout("nosuch"), nullptr);
  EXPECT_FALSE(first_start_layout().class_names.empty());
  // A list that was ever saved, even an empty one, is the user's choice.
  EXPECT_FALSE(holds_panel_list(IniFile::from_text("[edit]\r\nfont_size=9\r\n")));
  EXPECT_TRUE(holds_panel_list(IniFile::from_text("[com_list]\r\nlist=\r\n")));
}

// Whatever a damaged file holds, every read answers a usable value.
TEST(LayoutAndGeometry, RandomBytesGiveUsableValues) {
  // Seed 7 makes the 300 rounds repeat. Each round starts with one of the four heads, so the
  // random bytes, up to 3999 of them, land in a value the readers actually parse.
  std::mt19937 rng(7);
  const std::string heads[] = {"[com_list]\r\nlist=", "[ScrollBox_fw1]\r\nPosition=",
                               "[TForm1 Position]\r\nWidth=", "[edit]\r\nfont_size="};
  for (int round = 0; round < 300; ++round) {
    std::string bytes = heads[round % 4];
    const int n = static_cast<int>(rng() % 4000);
    for (int i = 0; i < n; ++i) bytes += static_cast<char>(rng() & 0xFF);
    const IniFile ini = IniFile::from_text(bytes);
    for (const std::string& name : read_panel_list(ini)) EXPECT_FALSE(name.empty());
    EXPECT_GE(read_scroll_position(ini, 0), 0);
    // Whatever the bytes say, the width must stay between 1 and 32767 and the height at least 1.
    const Bounds b = read_window_bounds(ini, "TForm1", {0, 0, 800, 600});
    EXPECT_GE(b.width, 1);
    EXPECT_LE(b.width, 32767);
    EXPECT_GE(b.height, 1);
    const SysSettings s = read_sys_settings(ini);
    EXPECT_GE(s.edit_font.charset, 0);
  }
}

}  // namespace
}  // namespace lq
