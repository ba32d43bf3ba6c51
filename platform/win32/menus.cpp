// Menus: the system's own calls, ids and submenu handles travelling as one number.
#include "platform/wide_text.h"
#include "platform/win32/system.h"
#include "platform/win32/text_codec.h"
#include "platform/win32/win32_platform.h"

namespace win32 {

platform::Menu Win32Platform::createMenu() {
  return platform::Menu(reinterpret_cast<std::uintptr_t>(CreateMenu()));
}

platform::Menu Win32Platform::createPopupMenu() {
  return platform::Menu(reinterpret_cast<std::uintptr_t>(CreatePopupMenu()));
}

// Submenus go with their parent, so their handles are dead afterwards too.
bool Win32Platform::destroyMenu(platform::Menu m) { return DestroyMenu(hmenu(m)); }

// With MF_POPUP in the flags the number is a submenu's handle, and the submenu then belongs to
// this menu; otherwise it is the item's id.
bool Win32Platform::appendMenu(platform::Menu m, std::uint32_t flags, std::uintptr_t idOrSubmenu,
                               const std::optional<std::string>& caption) {
  if (caption && platform::hasWideEscape(*caption)) {
    return AppendMenuW(hmenu(m), flags, idOrSubmenu, wideFromText(*caption).c_str());
  }
  return AppendMenuA(hmenu(m), flags, idOrSubmenu, orNull(caption));
}

std::int32_t Win32Platform::checkMenuItem(platform::Menu m, std::uint32_t id, std::uint32_t flags) {
  return static_cast<std::int32_t>(CheckMenuItem(hmenu(m), id, flags));
}

std::int32_t Win32Platform::enableMenuItem(platform::Menu m, std::uint32_t id,
                                           std::uint32_t flags) {
  return EnableMenuItem(hmenu(m), id, flags);
}

// A missing item gives 0xFFFFFFFF, which the cast turns into -1. For an item that opens a submenu,
// the high byte of the low word holds its item count.
std::int32_t Win32Platform::menuState(platform::Menu m, std::uint32_t id, std::uint32_t flags) {
  return static_cast<std::int32_t>(GetMenuState(hmenu(m), id, flags));
}

// The menu only refers to the bitmaps: they must outlive their use here, and the caller still has
// to delete them.
bool Win32Platform::setMenuItemBitmaps(platform::Menu m, std::uint32_t id, std::uint32_t flags,
                                       platform::Bitmap unchecked, platform::Bitmap checked) {
  return SetMenuItemBitmaps(hmenu(m), id, flags, reinterpret_cast<HBITMAP>(unchecked.value),
                            reinterpret_cast<HBITMAP>(checked.value));
}

// Returns only once the menu has closed; unless the flags say otherwise, the choice reaches the
// owner as WM_COMMAND.
bool Win32Platform::trackPopupMenu(platform::Menu m, std::uint32_t flags, int x, int y,
                                   platform::Window owner) {
  return TrackPopupMenu(hmenu(m), flags, x, y, 0, hwnd(owner), nullptr);
}

// A null menu takes the bar away. The replaced menu is not destroyed, while the one attached dies
// with the window.
bool Win32Platform::setMenu(platform::Window w, platform::Menu m) {
  return SetMenu(hwnd(w), hmenu(m));
}

bool Win32Platform::endMenu() { return EndMenu(); }

}  // namespace win32
