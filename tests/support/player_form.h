// The main form as the player defines it ("Form_1": hidden, main, tray icon "STOP"),
// without its actions, for tests that need a realistic main form.
#pragma once

#include <string>

#include "framework/core/forms.h"

namespace testing_support {

inline tvx::WindowDefinition playerMainForm(const std::string& name = "Form_1") {
  tvx::WindowDefinition d;
  d.name = name;
  d.title = "Sonvel";
  d.col = d.row = d.width = d.height = 0;
  d.noMinimize = d.noMaximize = d.noSize = d.noSysMenu = d.noCaption = false;
  d.minSize = runtime::List{runtime::Value(), runtime::Value()};
  d.maxSize = runtime::List{runtime::Value(), runtime::Value()};
  d.noShow = true;
  d.topmost = false;
  d.main = true;
  d.child = false;
  d.notifyIconName = "STOP";
  d.notifyIconTooltip = "Stop (nothing to play)";
  d.helpButton = false;
  d.noAutoRelease = false;
  d.mdi = d.palette = d.panel = false;
  return d;
}

}  // namespace testing_support
