// The dispatcher: window messages become calls of the actions in the records.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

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
  // The shell's task bar was made anew: the window's tray icon must be added again.
  std::function<platform::LResult(platform::Window)> taskbarCreated;
};
DispatcherSeams& dispatcherSeams();

// The dispatcher's menu-open flag (set by WM_INITMENUPOPUP, cleared by WM_UNINITMENUPOPUP).
bool menuOpen();

// The system's size-limit structure that WM_GETMINMAXINFO's lParam points to
// (five points of two 32-bit numbers, in the system's order).
struct MinMaxInfoBlock {
  platform::Point reserved;
  platform::Point maxSize;
  platform::Point maxPosition;
  platform::Point minTrackSize;
  platform::Point maxTrackSize;
};
static_assert(sizeof(MinMaxInfoBlock) == 40, "the system's MINMAXINFO is ten 32-bit numbers");

// The system's HELPINFO, which WM_HELP's lParam points to.
struct HelpInfoBlock {
  std::uint32_t size = 0;
  int contextType = 0;  // HELPINFO_WINDOW: a control; else a menu item
  int controlId = 0;
  std::uintptr_t item = 0;  // the control's window
  std::uintptr_t contextId = 0;
  platform::Point mouse;
};

// The message boxes the dispatcher shows: MSGSTOP ("Stop", stop icon, system-modal,
// topmost) and MSGYESNO (Yes and No, question icon, Yes the default, topmost; true on Yes).
void MSGSTOP(const std::string& text);
bool MSGYESNO(const std::string& text, const std::string& title);

}  // namespace tvx
