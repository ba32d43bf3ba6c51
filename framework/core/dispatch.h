// The dispatcher's branches, one routine per message family (used by EVENTS).
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace tvx::dispatch {

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;

LResult onDestroy(Window window);
LResult onClose(Window window, LParam lParam);
LResult onEndSession(Window window, WParam wParam);
LResult onActivate(Window window, WParam wParam);
LResult onSetFocus(Window window);
LResult onCommand(Window window, WParam wParam, LParam lParam);
LResult onTimer(WParam wParam);
LResult onHotKey(WParam wParam);

}  // namespace tvx::dispatch
