// What the main window keeps for its settings, geometry, layouts, options and help: the
// open "sys1.ini", the options read from it, and the windows created on first use.
#pragma once

#include <QPointer>

#include "core/settings/ini_file.h"
#include "core/settings/sys_settings.h"
#include "core/textsvc/record_table.h"

namespace lq::gui {

class WindowPlacement;
class HelpDialog;
class OptionsDialog;

struct MainWindowSettings {
  IniFile sys_ini;
  SysSettings sys;
  RecordTable help_texts = make_record_table();
  WindowPlacement* window_positions = nullptr;
  QPointer<OptionsDialog> options_dialog;
  QPointer<HelpDialog> help_dialog;
};

}  // namespace lq::gui
