// The notification-area icon of the main form.
#pragma once

#include <functional>
#include <string>

#include "framework/core/registry.h"

namespace tvx {

bool SHOWNOTIFYICON(platform::Window window, bool add, platform::Icon icon, const Value& tip);
bool CHANGENOTIFYICON(platform::Window window, platform::Icon icon, const Value& tip);
bool SETNOTIFYICONNAME(const Value& form, const Value& iconName);
bool SETNOTIFYICONTOOLTIP(const Value& form, const Value& tip);
std::string GETNOTIFYICONNAME(const Value& form);
std::string GETNOTIFYICONTOOLTIP(const Value& form);
List GETCURSORPOS();  // {row (y), column (x)}
void TRACKPOPUPMENU(platform::Menu menu, int x, int y, platform::Window window);

// The tray icon loader: the framework's default (resource at the standard size,
// else a file), which the application replaces with its own.
using TrayIconLoader =
    std::function<platform::Icon(std::uintptr_t instance, const std::string& name)>;
void setTrayIconLoader(TrayIconLoader loader);
platform::Icon LOADTRAYICON(std::uintptr_t instance, const std::string& name);

// The wheel turned over the icon of the form whose window this is. The desktop
// backends hand it in the tray callback as WM_MOUSEWHEEL in the low word of
// lParam with the distance above it (1/120 of a notch, away from the user
// positive); nothing acts on it until the application sets a handler.
using TrayWheelHandler = std::function<void(platform::Window window, int delta)>;
void setTrayWheelHandler(TrayWheelHandler handler);

// The shell's task bar was made anew (it restarted): the icon of the form whose
// window this is comes back with its current picture and tooltip.
platform::LResult addTrayIconAgain(platform::Window window);

// The dispatcher's tray branch (message 2067).
platform::LResult trayNotification(platform::Window window, platform::WParam wParam,
                                   platform::LParam lParam);

// Binds the tray and menu branches into the form code and the dispatcher.
void installTrayHandlers();

}  // namespace tvx
