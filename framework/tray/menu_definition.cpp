// The menu definition calls: begin a menu, add items, separators and submenus, finish.
#include <string>

#include "framework/errors/error_system.h"
#include "framework/tray/menu_lifetime.h"
#include "framework/tray/menus.h"
#include "platform/constants.h"
#include "runtime/errors.h"

namespace tvx {
namespace {

MenuContext& context() { return registry().Menus; }

bool isMainKind() { return context().MenuKind == "MAIN"; }

Value menuNumber(platform::Menu menu) { return Value(menu.value); }

std::string formNameOr(const Value& name) {
  return name.isNil() ? registry().ActiveFormName : name.text();
}

// The stacks of open submenus hold 255 places, numbered from 1; anything
// outside them is the framework's run-time error, not an overrun.
[[noreturn]] void stackBoundError() {
  runtime::ErrorRecord record;
  record.severity = 2;
  record.genCode = runtime::EG_BOUND;
  record.subsystem = "BASE";
  record.subCode = 1132;
  record.description = "Bound error";
  record.operation = "array access";
  runtime::raiseFatal(record);
}

constexpr int kStackPlaces = 255;

platform::Menu stackPlace(const std::array<platform::Menu, 256>& stack, int place) {
  if (place < 1 || place > kStackPlaces) stackBoundError();
  return stack[place];
}

// The menu that takes the next item or separator.
platform::Menu holdingMenu() {
  const MenuContext& menus = context();
  if (isMainKind()) return stackPlace(menus.MainPopupHandles, menus.MainPopupDepth);
  if (menus.PopupDepth > 0) return stackPlace(menus.PopupHandles, menus.PopupDepth);
  return menus.PopupMenuHandle;
}

platform::Menu rootMenu() {
  return isMainKind() ? context().MainMenuHandle : context().PopupMenuHandle;
}

platform::Window contextFormWindow() {
  return isMainKind() ? context().MainMenuFormHandle : context().PopupMenuFormHandle;
}

const std::string& contextFormName() {
  return isMainKind() ? context().MainMenuFormName : context().PopupMenuFormName;
}

void bindName(const std::string& name, int slot) {
  if (!name.empty()) indexControl(contextFormName(), name, slot);
}

void beginPopupKind(const std::string& kind, const Value& formName) {
  menus::definitionBegun();
  MenuContext& menus = context();
  menus.PopupMenuHandle = platform::Menu{};
  menus.PopupMenuFormHandle = platform::Window{};
  menus.PopupDepth = 0;
  menus.PopupMenuFormName.clear();
  menus.MenuKind = kind;
  const std::string name = formNameOr(formName);
  menus.PopupMenuFormHandle = GETFORMHANDLE(Value(name));
  menus.PopupMenuFormName = name;
}

void createRootPopup() {
  const platform::Menu root = CREATEPOPUPMENU();
  context().PopupMenuHandle = root;
  menus::rootCreated(root);
}

bool allowsSubmenus(const std::string& kind) {
  return kind == "MAIN" || kind == "CONTEXT" || kind == "NOTIFY" || kind == "DROPDOWN";
}

[[noreturn]] void menuTypeIncorrect() { MSGTAVRIXERROR("Menu type incorrect."); }

void handToOwner(platform::Menu FormRecord::*slotField) {
  MenuContext& menus = context();
  FormRecord& owner = form(GETFORMINDEX(Value(menus.PopupMenuFormName)));
  const platform::Menu previous = owner.*slotField;
  owner.*slotField = menus.PopupMenuHandle;
  menus::ownerReplaced(previous, menus.PopupMenuHandle);
}

void attachControlContextMenu(int controlSlot) {
  MenuContext& menus = context();
  const ControlRecord& record = control(controlSlot);
  std::vector<platform::Window> windows = record.details().Handles;
  if (windows.empty()) windows.push_back(record.Handle);
  for (platform::Window window : windows) {
    menus.ControlContextMenus.push_back({window, menus.PopupMenuHandle, controlSlot, true});
  }
}

}  // namespace

void DEFINEMAINMENU(const Value& formName) {
  menus::definitionBegun();
  MenuContext& menus = context();
  menus.MainMenuHandle = platform::Menu{};
  menus.MainMenuFormHandle = platform::Window{};
  menus.MainPopupDepth = 0;
  menus.MainMenuFormName.clear();
  menus.MenuKind = "MAIN";
  const std::string name = formNameOr(formName);
  menus.MainMenuFormHandle = GETFORMHANDLE(Value(name));
  menus.MainMenuFormName = name;
  menus.MainMenuHandle = CREATEMENU();
  menus::rootCreated(menus.MainMenuHandle);
}

void DEFINECONTEXTMENU(const Value& formName) {
  beginPopupKind("CONTEXT", formName);
  createRootPopup();
}

void DEFINENOTIFYMENU(const Value& formName) {
  beginPopupKind("NOTIFY", formName);
  createRootPopup();
}

void DEFINEDROPDOWNMENU(const Value& controlName, const Value& formName) {
  beginPopupKind("DROPDOWN", formName);
  context().PopupMenuControl =
      Value(GETCONTROLINDEX(controlName, Value(context().PopupMenuFormName)));
  createRootPopup();
}

void DEFINECONTROLCONTEXTMENU(const Value& controls, const Value& formName) {
  beginPopupKind("OWNCONTEXT", formName);
  const Value form(context().PopupMenuFormName);
  if (controls.isList()) {
    Value slots{List{}};
    for (const Value& name : controls.list()) {
      const int slot = GETCONTROLINDEX(name, form);
      slots.list().emplace_back(slot);
    }
    context().PopupMenuControl = slots;
  } else {
    context().PopupMenuControl = Value(GETCONTROLINDEX(controls, form));
  }
  createRootPopup();
}

void DEFINEMENUPOPUP(const Value& caption, const Value& name, const Value& image) {
  MenuContext& menus = context();
  if (!allowsSubmenus(menus.MenuKind)) menuTypeIncorrect();
  const bool main = isMainKind();
  int& depth = main ? menus.MainPopupDepth : menus.PopupDepth;
  auto& handles = main ? menus.MainPopupHandles : menus.PopupHandles;
  auto& captions = main ? menus.MainPopupCaptions : menus.PopupCaptions;
  const int place = depth + 1;
  if (place < 1 || place > kStackPlaces) stackBoundError();
  depth = place;
  const platform::Menu submenu = CREATEPOPUPMENU();
  menus::submenuCreated(rootMenu(), submenu);
  handles[place] = submenu;
  captions[place] = caption.text();
  // Deeper submenus hang in their parent at once; a first-level one waits for its end.
  if (place > 1 && APPENDMENUPOPUP(handles[place - 1], submenu, caption.text())) {
    menus::submenuAttached(submenu);
  }

  const int slot = GETCONTROLFREE();
  bindName(name.text(), slot);
  ControlRecord& record = control(slot);
  record = ControlRecord{};
  record.Deleted = false;
  record.Type = "POPUP";
  record.Name = name.text();
  record.ParentHandle = contextFormWindow();
  record.Id = place;
  record.PageMap = menuNumber(rootMenu());
  record.SubmenuHandle = submenu;
  if (!image.isNil()) record.changeDetails().Picture = image;
  record.Caption = caption.text();
  record.Enabled = true;
}

void ENDMENUPOPUP() {
  MenuContext& menus = context();
  const std::string& kind = menus.MenuKind;
  if (kind == "MAIN") {
    if (--menus.MainPopupDepth == 0 &&
        APPENDMENUPOPUP(menus.MainMenuHandle, menus.MainPopupHandles[1],
                        menus.MainPopupCaptions[1])) {
      menus::submenuAttached(menus.MainPopupHandles[1]);
    }
  } else if (kind == "CONTEXT" || kind == "NOTIFY" || kind == "DROPDOWN") {
    if (--menus.PopupDepth == 0 &&
        APPENDMENUPOPUP(menus.PopupMenuHandle, menus.PopupHandles[1], menus.PopupCaptions[1])) {
      menus::submenuAttached(menus.PopupHandles[1]);
    }
  } else {
    menuTypeIncorrect();
  }
}

void DEFINEMENUITEM(const MenuItemDefinition& item) {
  const int id = GETID();
  const platform::Menu holding = holdingMenu();
  const std::string& caption = item.caption.text();
  if (caption != "-") APPENDMENUSTRING(holding, id, caption);
  if (item.image.isText() && !item.image.text().empty()) {
    MENUITEM_SETBITMAPS(holding, static_cast<std::uintptr_t>(id), item.image, Value(""));
  }

  const int slot = GETCONTROLFREE();
  const std::string& name = item.name.text();
  bindName(name, slot);
  ControlRecord& record = control(slot);
  record = ControlRecord{};
  record.Deleted = false;
  record.Type = "MENU";
  record.Name = name;
  record.ParentHandle = contextFormWindow();
  record.Id = id;
  record.Action = item.action.action();
  record.PageMap = menuNumber(isMainKind() ? holding : rootMenu());
  if (!item.hint.isNil()) record.changeDetails().Value = item.hint;
  record.Caption = caption;
  record.Enabled = true;

  platform::Platform& os = platform::os();
  const auto entry = static_cast<std::uint32_t>(id);
  if (item.checked.isTrue()) {
    os.checkMenuItem(holding, entry, platform::MF_BYCOMMAND | platform::MF_CHECKED);
  }
  if (item.disabled.isTrue()) {
    os.enableMenuItem(holding, entry, platform::MF_BYCOMMAND | platform::MF_GRAYED);
    control(slot).Enabled = false;
  }
}

void DEFINESEPARATOR() { APPENDMENUSEPARATOR(holdingMenu()); }

void ENDMENU() {
  MenuContext& menus = context();
  switch (menus.MenuKind.empty() ? '\0' : menus.MenuKind.front()) {
    case 'M':
      SETMENU(menus.MainMenuFormHandle, menus.MainMenuHandle);
      break;
    case 'C':
      handToOwner(&FormRecord::ContextMenuHandle);
      break;
    case 'N':
      handToOwner(&FormRecord::NotifyMenuHandle);
      break;
    case 'D':
      menus::setDropDownMenu(static_cast<int>(menus.PopupMenuControl.whole()),
                             menus.PopupMenuHandle);
      break;
    case 'O':
      if (menus.PopupMenuControl.isList()) {
        for (const Value& slot : menus.PopupMenuControl.list()) {
          attachControlContextMenu(static_cast<int>(slot.whole()));
        }
      } else {
        attachControlContextMenu(static_cast<int>(menus.PopupMenuControl.whole()));
      }
      break;
    default:
      break;
  }
  // Submenu entries show their images once they hang in their parents.
  const std::vector<ControlRecord>& controls = registry().Controls;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const ControlRecord& record = controls[i];
    if (record.Deleted || record.Type != "POPUP") continue;
    const Value& image = record.details().Picture;
    if (!image.isText() || image.text().empty()) continue;
    const Value picture = image;
    const auto menu = platform::Menu{static_cast<std::uintptr_t>(record.PageMap.whole())};
    // A replaced menu is gone; its handle may already belong to another.
    if (!menus::isLive(menu)) continue;
    MENUITEM_SETBITMAPS(menu, record.SubmenuHandle.value, picture, Value(""));
  }
}

}  // namespace tvx
