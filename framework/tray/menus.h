// Menus and menu items: definition calls, item operations and native primitives.
#pragma once

#include <string>

#include "framework/core/registry.h"

namespace tvx {

struct MenuItemDefinition {
  Value caption{};         // 1
  Value action{};          // 2
  Value name{};            // 3
  Value image{};           // 4
  Value checked{};         // 5
  Value disabled{};        // 6
  Value hint{};            // 7
  Value font{};            // 8
  Value checkMarkImage{};  // 9
};

void DEFINEMAINMENU(const Value& form = Value());
void DEFINECONTEXTMENU(const Value& form = Value());
void DEFINENOTIFYMENU(const Value& form = Value());
void DEFINEDROPDOWNMENU(const Value& control, const Value& form = Value());
void DEFINECONTROLCONTEXTMENU(const Value& controls, const Value& form = Value());
void DEFINEMENUPOPUP(const Value& caption, const Value& name = Value(),
                     const Value& image = Value());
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
void SHOWCONTROLCONTEXTMENU(const Value& control, const Value& form, const Value& shown);
// Owner-drawn style only: without it these keep nothing (the getter gives no value).
Value GETMENUITEMCAPTION(const Value& item, const Value& form);
void SETMENUITEMCAPTION(const Value& item, const Value& form, const Value& caption);
void SETMENUITEMFONT(const Value& item, const Value& form, const Value& font);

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

// The status-bar text shown for highlighted items without a hint of their own
// (used only when it is a text; none is set by default). Returns the old one.
Value SETDEFAULTMENUHINT(const Value& hint);

// The menu branches of the dispatcher: WM_MENUSELECT, WM_CONTEXTMENU,
// WM_MEASUREITEM, WM_DRAWITEM and WM_MENUCHAR. Every one ends with 0.
platform::LResult menuMessage(platform::Window window, std::uint32_t message,
                              platform::WParam wParam, platform::LParam lParam);

}  // namespace tvx
