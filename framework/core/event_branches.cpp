/*
 * Answers the messages routed here with a constant 0 or an empty body, so the dispatcher can call
 * each branch without a check. No state is read or changed, and a returned zero becomes the result
 * of EVENTS.
 */
#include "framework/core/event_branches.h"

namespace tvx::branches {

LResult mdiCreate(Window) { return 0; }
void resizeFormParts(int, WParam, LParam) {}
void rescaleControls(int) {}
void autosizeToolbars(int) {}
LResult nextDialogControl(Window, WParam) { return 0; }
LResult drawControl(Window, WParam, LParam) { return 0; }
LResult notify(Window, WParam, LParam) { return 0; }
LResult ncActivate(Window, WParam, LParam) { return 0; }
LResult controlColour(Window, std::uint32_t, WParam, LParam) { return 0; }
LResult mouseWheel(Window, WParam, LParam) { return 0; }
LResult dragList(Window, WParam, LParam) { return 0; }
void controlNotification(int, std::uint32_t, std::uint32_t) {}
void radioGroupCommand(Window, std::uint32_t, LParam) {}
void enterKey(Window) {}

}  // namespace tvx::branches
