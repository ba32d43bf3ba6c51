// The copy of the program that runs already, on Windows: a second start finds
// its main window by class and sends it WM_COPYDATA; the data names the
// single-instance lock, so that only a copy of this very program takes it.
#pragma once

#include <optional>
#include <string>

#include "platform/win32/system.h"

namespace win32 {

// The lock as this process found it (held, or taken by another copy).
void rememberLock(const std::string& name, bool held);

// The second start's side.
std::optional<platform::LResult> sendToCopyHoldingLock(const std::string& windowClass,
                                                       std::uintptr_t kind,
                                                       const std::string& payload);

// The running copy's side, for a WM_COPYDATA that reached a form window: the
// data, once checked (this program's lock, its size, a sender on this desktop),
// goes to `proc` as a platform::CopyData without the lock's name.
LRESULT copyDataFromAnotherCopy(HWND h, WPARAM wp, LPARAM lp, platform::WindowProc proc);

}  // namespace win32
