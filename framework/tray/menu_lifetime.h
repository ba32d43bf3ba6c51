// What the menu definitions create, and when it is given back.
//
// Every root menu begun by a definition call starts a family: the root, its
// submenus, the bitmaps set on their entries and the records of its items.
// When a form's tray or context menu is replaced, the old family is retired:
// its native menus and bitmaps are freed at once, or, when the menu is on
// screen, as soon as its tracking call returns. Its records stay until the
// next definition begins, so that a command chosen in the old menu and still
// queued finds its item; then they are erased. A program that rebuilds its
// menu at every change therefore keeps at most two generations of records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace tvx::menus {

// A new menu definition begins: records of retired families that are no
// longer on screen go now, so that the new menu can take their slots.
void definitionBegun();

void rootCreated(platform::Menu root);
void submenuCreated(platform::Menu root, platform::Menu submenu);
// The submenu now hangs in its parent, which frees it along with itself.
void submenuAttached(platform::Menu submenu);

// Bitmaps the framework loaded and set on an entry. Bitmaps they replace on
// that entry are deleted.
void bitmapsSet(platform::Menu menu, std::uint32_t id, platform::Bitmap unchecked,
                platform::Bitmap checked);

// An owner (a form's tray or context menu) now holds `current` instead of `previous`.
void ownerReplaced(platform::Menu previous, platform::Menu current);

// Marks a menu as on screen for the scope of a tracking call.
class OnScreen {
 public:
  explicit OnScreen(platform::Menu menu);
  ~OnScreen();
  OnScreen(const OnScreen&) = delete;
  OnScreen& operator=(const OnScreen&) = delete;

 private:
  std::uint64_t family_ = 0;  // 0: not a menu of the definitions
};

// The menu is one that a definition made and that has not been freed.
bool isLive(platform::Menu menu);

// Drop-down menus handed to their controls, by control slot.
void setDropDownMenu(int controlSlot, platform::Menu menu);
platform::Menu dropDownMenu(int controlSlot);
// The control's record is being erased.
void forgetControl(int controlSlot);

// Families whose native menus still exist (for tests and diagnostics).
std::size_t liveFamilies();
// Forgets every family without touching the platform (a fresh registry).
void forgetAll();

}  // namespace tvx::menus
