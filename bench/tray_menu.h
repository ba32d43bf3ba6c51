// The tray menu with a big list, on tint2's XEmbed tray: exec -> the menu of a
// right click on the icon mapped, and the Playlist submenu opened from the
// keyboard (the player's own; the peers' tray menus hold no playlist).
#pragma once

#include <vector>

#include "bench/figures.h"

namespace bench {

class XEmbedTray;

std::vector<Figure> trayMenus(const Environment& env, XEmbedTray& tray);

}  // namespace bench
