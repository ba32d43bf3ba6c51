// The dispatcher's menu branches other than commands.
#include "framework/tray/menus.h"
#include "framework/tray/properties.h"
#include "framework/tray/tray_icon.h"
#include "platform/constants.h"
#include "runtime/process.h"

namespace tvx {
namespace {

struct MenuHint {
  Value text;
};

Value& defaultHint() { return runtime::processLocal<MenuHint>().text; }

// The item under the highlight shows its hint in the form's status bar.
void showHint(platform::WParam wParam) {
  if ((platform::hiWord(wParam) & platform::MF_HILITE) == 0) return;
  const int slot = findControlById(static_cast<int>(platform::loWord(wParam)));
  if (slot == 0) return;
  const int formSlot = findFormByHandle(control(slot).ParentHandle);
  if (formSlot == 0) return;
  const Value formName(form(formSlot).Name);
  if (!ISCONTROLDEFINED(Value("StatusBar"), formName)) return;
  const Value hint = control(slot).details().Value;
  if (!hint.isNil()) {
    SETPROPERTY(formName, Value("StatusBar"), Value("Item"), Value(1), hint);
  } else if (defaultHint().isText()) {
    SETPROPERTY(formName, Value("StatusBar"), Value("Item"), Value(1), defaultHint());
  }
}

// Screen coordinates travel as signed words.
int signedWord(std::uint32_t word) { return static_cast<std::int16_t>(word); }

void showContextMenu(platform::Window window, platform::WParam wParam, platform::LParam lParam) {
  SysData& data = registry();
  const platform::Window target{static_cast<std::uintptr_t>(wParam)};
  const auto bits = static_cast<std::uintptr_t>(lParam);
  const int x = signedWord(platform::loWord(bits));
  const int y = signedWord(platform::hiWord(bits));
  data.MouseCol = x;
  data.MouseRow = y;
  for (const MenuContext::ControlContextMenu& entry : data.Menus.ControlContextMenus) {
    if (entry.control != target || !entry.shown) continue;
    const platform::Menu menu = entry.menu;
    platform::os().setFocus(target);
    data.Menus.ContextMenuControl = entry.controlIndex;
    TRACKPOPUPMENU(menu, x, y, window);
    return;
  }
  if (!data.ShowContextMenus) return;
  platform::os().setFocus(target);
  const int formSlot = findFormByHandle(window);
  if (formSlot == 0) return;
  const platform::Menu menu = form(formSlot).ContextMenuHandle;
  if (menu) TRACKPOPUPMENU(menu, x, y, window);
}

}  // namespace

Value SETDEFAULTMENUHINT(const Value& hint) {
  Value old = defaultHint();
  defaultHint() = hint;
  return old;
}

platform::LResult menuMessage(platform::Window window, std::uint32_t message,
                              platform::WParam wParam, platform::LParam lParam) {
  switch (message) {
    case platform::WM_MENUSELECT:
      showHint(wParam);
      break;
    case platform::WM_CONTEXTMENU:
      showContextMenu(window, wParam, lParam);
      break;
    default:  // measuring, drawing and menu characters belong to the owner-drawn style
      break;
  }
  return 0;
}

}  // namespace tvx
