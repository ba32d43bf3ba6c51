// The program's images, embedded in the build: the icons MAIN, PAUSE and STOP
// (.ico, and PNGs for the desktop's trays) and the menu bitmaps BACK, EXIT,
// INFO, MAIL, NEXT and OPEN (13 px .bmp, and 16 and 32 px PNG pictures on a
// transparent ground for the desktop's menus). Backends load them by resource name.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace resources {

enum class Kind { Icon, Bitmap, Png };

struct Entry {
  std::string_view name;  // the resource name, upper case
  Kind kind;
  int size;  // PNG edge in pixels; 0 for icons and bitmaps
  std::span<const unsigned char> bytes;
};

// The file's bytes. Names compare without regard to letter case, as resource
// names do. For PNGs, `size` picks the edge (icons 16, 22, 24, 32, 48; menu
// pictures 16, 32); 0 means 32.
std::optional<std::span<const unsigned char>> find(std::string_view name, Kind kind, int size = 0);

// Every embedded file, and the names of one kind.
std::span<const Entry> entries();
std::vector<std::string_view> names(Kind kind);

}  // namespace resources
