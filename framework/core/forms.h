// Form definition, activation, the message loop, the window procedure and release.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "framework/core/registry.h"

namespace tvx {

// The 55 positional arguments of a form definition, in their order. A field left
// as no value is an argument that was not passed.
struct WindowDefinition {
  Value name{};                    // 1
  Value title{};                   // 2
  Value col{};                     // 3
  Value row{};                     // 4
  Value width{};                   // 5
  Value height{};                  // 6
  Value noMinimize{};              // 7
  Value noMaximize{};              // 8
  Value noSize{};                  // 9
  Value noSysMenu{};               // 10
  Value noCaption{};               // 11
  Value minSize{};                 // 12 {width, height}
  Value maxSize{};                 // 13
  Value initAction{};              // 14
  Value releaseAction{};           // 15
  Value mouseDragAction{};         // 16
  Value sizeAction{};              // 17
  Value clickAction{};             // 18
  Value mouseMoveAction{};         // 19
  Value backColor{};               // 20 {r, g, b}
  Value paintAction{};             // 21
  Value noShow{};                  // 22
  Value topmost{};                 // 23
  Value main{};                    // 24 (required flag)
  Value icon{};                    // 25
  Value child{};                   // 26
  Value fontName{};                // 27
  Value fontSize{};                // 28
  Value notifyIconName{};          // 29
  Value notifyIconTooltip{};       // 30
  Value notifyClickAction{};       // 31
  Value gotFocusAction{};          // 32
  Value lostFocusAction{};         // 33
  Value virtualHeight{};           // 34
  Value virtualWidth{};            // 35
  Value scrollLeftAction{};        // 36
  Value scrollRightAction{};       // 37
  Value scrollUpAction{};          // 38
  Value scrollDownAction{};        // 39
  Value hScrollBoxAction{};        // 40
  Value vScrollBoxAction{};        // 41
  Value helpButton{};              // 42
  Value maximizeAction{};          // 43
  Value minimizeAction{};          // 44
  Value cursor{};                  // 45
  Value noAutoRelease{};           // 46 (required flag)
  Value interactiveCloseAction{};  // 47
  Value restoreAction{};           // 48
  Value moveAction{};              // 49
  Value dropFilesAction{};         // 50
  Value mdi{};                     // 51
  Value palette{};                 // 52
  Value notifyDblClickAction{};    // 53
  Value unused54{};                // 54
  Value panel{};                   // 55
};

platform::Window DEFINEWINDOW(const WindowDefinition& definition);

// The style and extended style of a form window, from the flags of its definition.
struct FormStyleFlags {
  bool noMinimize = false, noMaximize = false, noSize = false, noSysMenu = false, noCaption = false,
       topmost = false, vScroll = false, hScroll = false, helpButton = false, palette = false,
       panel = false;
};
struct FormStyles {
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
};
FormStyles formStyles(const FormStyleFlags& flags);

// Creates a form's window, hidden; none (after a "Window Creation Failed!" box) on failure.
platform::Window INITWINDOW(const std::string& title, int x, int y, int width, int height,
                            const FormStyleFlags& styleFlags, const std::string& className,
                            platform::Window parent);
void ENDWINDOW();
void ACTIVATEWINDOW(const Value& names, const Value& noWait = Value());
void ACTIVATEALLWINDOWS();
void DOMESSAGELOOP();
void PROCESSMESSAGES();
bool PROCESSMESS();
void SETEVENTSFUNC(const std::string& routineName);
platform::Brush REGISTERWINDOW(const Value& icon, const std::string& className,
                               const Value& colour);
void UNREGISTERWINDOW(const std::string& className);
void RELEASEWINDOW(const Value& name);
[[noreturn]] void RELEASEALLWINDOWS();
// The tray icons of every form that has one, removed (the end of the process
// takes them away however it comes, whatever failed before).
void removeAllTrayIcons();
namespace detail {
// The release of all forms without the check for a release action: the one the
// error system runs, which also comes from inside a failed release action.
[[noreturn]] void releaseAllForms();
}  // namespace detail
void SHOWWINDOW(const Value& name, const Value& pump = Value());
void HIDEWINDOW(const Value& name);
void TVX_ONHIDEFOCUSMANAGEMENT(int formSlot);

// The two action runners: every form or control action runs through one of them.
Value DOWINDOWEVENTPROCEDURE(const Value& action, int formSlot, const std::string& eventType = "");
bool DOCONTROLEVENTPROCEDURE(const Value& action, int controlSlot,
                             const std::string& eventType = "", const Value& argument = 0);

// Tooltip settings read by the form definition: each returns the old value.
bool SETTOOLTIPBALLOON(const Value& flag = Value());
int SETTOOLTIPMAXWIDTH(const Value& width = Value());
bool LSETTOOLTIP(const Value& flag = Value());

// Where the form code meets the tray code: filled in by the tray module at start-up
// (framework start-up installs it); empty seams do nothing.
struct FormSeams {
  // Adds the tray icon of a form that is being defined.
  std::function<void(platform::Window, const std::string& iconName, const Value& tooltip)>
      addTrayIcon;
  // Removes the tray icon of a form at the release of all forms.
  std::function<void(platform::Window)> removeTrayIcon;
};
FormSeams& formSeams();

// The one window procedure of every form window.
platform::LResult windowProcedure(platform::Window window, std::uint32_t message,
                                  platform::WParam wParam, platform::LParam lParam);

}  // namespace tvx
