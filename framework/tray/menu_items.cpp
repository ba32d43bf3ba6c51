// Menu item operations by name: check marks, enabling, images.
#include "framework/tray/menus.h"
#include "platform/constants.h"

namespace tvx {
namespace {

// The menu that holds an entry and the entry's id in it: items by their
// command id, submenus by their own handle.
struct Entry {
  platform::Menu menu;
  std::uint32_t id = 0;
};

Entry entryOf(const Value& item, const Value& formName) {
  const ControlRecord& record = control(GETCONTROLINDEX(item, formName));
  Entry entry;
  entry.menu = platform::Menu{static_cast<std::uintptr_t>(record.PageMap.whole())};
  entry.id = record.Type == "POPUP" ? static_cast<std::uint32_t>(record.SubmenuHandle.value)
                                    : static_cast<std::uint32_t>(record.Id);
  return entry;
}

std::int32_t stateOf(const Value& item, const Value& formName) {
  const Entry entry = entryOf(item, formName);
  return platform::os().menuState(entry.menu, entry.id, platform::MF_BYCOMMAND);
}

void checkEntry(const Value& item, const Value& formName, std::uint32_t mark) {
  const Entry entry = entryOf(item, formName);
  platform::os().checkMenuItem(entry.menu, entry.id, platform::MF_BYCOMMAND | mark);
}

void enableEntry(const Value& item, const Value& formName, std::uint32_t state) {
  const Entry entry = entryOf(item, formName);
  platform::os().enableMenuItem(entry.menu, entry.id, platform::MF_BYCOMMAND | state);
}

}  // namespace

void CHECKMENUITEM(const Value& item, const Value& formName) {
  checkEntry(item, formName, platform::MF_CHECKED);
}

void UNCHECKMENUITEM(const Value& item, const Value& formName) {
  checkEntry(item, formName, platform::MF_UNCHECKED);
}

bool ISMENUITEMCHECKED(const Value& item, const Value& formName) {
  const std::int32_t state = stateOf(item, formName);
  return state != -1 && (state & platform::MF_CHECKED) != 0;
}

void ENABLEMENUITEM(const Value& item, const Value& formName) {
  enableEntry(item, formName, platform::MF_ENABLED);
}

void DISABLEMENUITEM(const Value& item, const Value& formName) {
  enableEntry(item, formName, platform::MF_GRAYED);
}

bool ISMENUITEMENABLED(const Value& item, const Value& formName) {
  const std::int32_t state = stateOf(item, formName);
  return state != -1 && (state & (platform::MF_GRAYED | platform::MF_DISABLED)) == 0;
}

void SETMENUITEMBITMAP(const Value& item, const Value& formName, const Value& image) {
  const Entry entry = entryOf(item, formName);
  MENUITEM_SETBITMAPS(entry.menu, entry.id, image, Value(""));
}

void SHOWCONTROLCONTEXTMENU(const Value& controlName, const Value& formName, const Value& shown) {
  const int slot = GETCONTROLINDEX(controlName, formName);
  for (MenuContext::ControlContextMenu& entry : registry().Menus.ControlContextMenus) {
    if (entry.controlIndex == slot) entry.shown = shown.isTrue();
  }
}

// Captions and fonts are owner-drawn business; the standard style keeps neither.
Value GETMENUITEMCAPTION(const Value&, const Value&) { return Value(); }
void SETMENUITEMCAPTION(const Value&, const Value&, const Value&) {}
void SETMENUITEMFONT(const Value&, const Value&, const Value&) {}

}  // namespace tvx
