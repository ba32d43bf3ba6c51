// The dispatcher: window messages become calls of the actions in the records.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/platform.h"

namespace tvx {

// EVENTS(windowHandle, message, wParam, lParam): the result goes back to the system.
platform::LResult EVENTS(platform::Window window, std::uint32_t message, platform::WParam wParam,
                         platform::LParam lParam);

// The branches that the tray and menu code fill in. Each defaults to doing nothing.
struct DispatcherSeams {
  // The tray callback message (2067).
  std::function<platform::LResult(platform::Window, platform::WParam, platform::LParam)> tray;
  // WM_MENUSELECT, WM_CONTEXTMENU, WM_MEASUREITEM, WM_DRAWITEM, WM_MENUCHAR.
  std::function<platform::LResult(platform::Window, std::uint32_t, platform::WParam,
                                  platform::LParam)>
      menuMessage;
};
DispatcherSeams& dispatcherSeams();

// The dispatcher's menu-open flag (set by WM_INITMENUPOPUP, cleared by WM_UNINITMENUPOPUP).
bool menuOpen();

}  // namespace tvx
