// Dispatcher branches that serve control kinds and form variants this build does not
// carry (MDI, split boxes, status bars, toolbars, grids, drag lists). Each is an
// entry point that answers as the dispatcher needs and does nothing more: no
// form of the player has such a control. The form's own scroll, help and drop
// branches are whole (form_requests.cpp).
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace tvx::branches {

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;

LResult mdiCreate(Window window);
void resizeFormParts(int formSlot, WParam wParam, LParam lParam);  // split box, status bar, MDI
void rescaleControls(int formSlot);
void autosizeToolbars(int formSlot);
LResult nextDialogControl(Window window, WParam wParam);
LResult drawControl(Window window, WParam wParam, LParam lParam);  // owner-drawn buttons, tabs
LResult notify(Window window, WParam wParam, LParam lParam);
LResult help(Window window, LParam lParam);
LResult ncActivate(Window window, WParam wParam, LParam lParam);
LResult scroll(Window window, std::uint32_t message, WParam wParam, LParam lParam);
LResult controlColour(Window window, std::uint32_t message, WParam wParam, LParam lParam);
LResult mouseWheel(Window window, WParam wParam, LParam lParam);
LResult dropFiles(Window window, WParam wParam);
LResult dragList(Window window, WParam wParam, LParam lParam);
// WM_COMMAND steps 2 to 4 for kinds whose actions live in kind-specific fields.
void controlNotification(int controlSlot, std::uint32_t commandId, std::uint32_t code);
void radioGroupCommand(Window form, std::uint32_t code, LParam lParam);
void enterKey(Window form);

}  // namespace tvx::branches
