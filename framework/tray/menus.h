// Menus and menu items: definition calls, item operations and native primitives.
#pragma once

#include <string>

#include "framework/core/registry.h"

namespace tvx {

struct MenuItemDefinition {
  Value caption{};        // 1
  Value action{};         // 2
  Value name{};           // 3
  Value image{};          // 4
  Value checked{};        // 5
  Value disabled{};       // 6
  Value hint{};           // 7
  Value font{};           // 8
  Value checkMarkImage{}; // 9
};

void DEFINEMAINMENU(const Value& form = Value());
void DEFINECONTEXTMENU(const Value& form = Value());
void DEFINENOTIFYMENU(const Value& form = Value());
void DEFINEDROPDOWNMENU(const Value& control, const Value& form = Value());
void DEFINECONTROLCONTEXTMENU(const Value& controls, const Value& form = Value());
void DEFINEMENUPOPUP(const Value& caption, const Value& name = Value(), const Value& image = Value());
void ENDMENUPOPUP();
void DEFINEMENUITEM(const MenuItemDefinition& item);
void DEFINESEPARATOR();
void ENDMENU();

void CHECKMENUITEM(const Value& item, const Value& form);
void UNCHECKMENUITEM(const Value& item, const Value& form);
bool ISMENUITEMCHECKED(const Value& item, const Value& form);
void ENABLEMENUITEM(const Value& item, const Value& form);
void DISABLEMENUITEM(const Value& item, const Value& form);
bool ISMENUITEMENABLED(const Value& item, const Value& form);
void SETMENUITEMBITMAP(const Value& item, const Value& form, const Value& image);

// Native primitives.
platform::Menu CREATEMENU();
platform::Menu CREATEPOPUPMENU(const Value& kind = Value());
bool APPENDMENUSTRING(platform::Menu menu, int id, const std::string& caption);
bool APPENDMENUPOPUP(platform::Menu parent, platform::Menu submenu, const std::string& caption);
bool APPENDMENUSEPARATOR(platform::Menu menu);
void MENUITEM_SETBITMAPS(platform::Menu menu, std::uintptr_t id, const Value& image,
                         const Value& checkedImage);
void SETMENU(platform::Window window, platform::Menu menu);
bool CLOSEMENU();

// The menu branches of the dispatcher.
platform::LResult menuMessage(platform::Window window, std::uint32_t message,
                              platform::WParam wParam, platform::LParam lParam);

}  // namespace tvx
