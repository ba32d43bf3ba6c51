// The desktop's colour scheme for Qt's own windows (menus, dialogs, boxes).
#pragma once

#include <optional>

namespace desktop {

// True for a desktop that prefers dark, false for light, nothing where it says
// neither: the portal's appearance setting, else GTK's theme settings.
std::optional<bool> desktopPrefersDark();

// A desktop that prefers dark gets dark windows where Qt's palette is light
// (Qt follows it on its own under KDE and where a platform theme does).
void followDesktopColourScheme();

}  // namespace desktop
