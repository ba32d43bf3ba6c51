// Window classes, windows and the keyboard.
#include <unordered_map>

#include "platform/win32/media_keys.h"
#include "platform/win32/running_copy.h"
#include "platform/win32/system.h"
#include "platform/win32/win32_platform.h"

namespace win32 {
namespace {

// Our window procedure for each class we registered, by class atom.
std::unordered_map<ATOM, platform::WindowProc>& classProcs() {
  // Shared by all Win32Platform objects and built at first use, since formWindowProc is a plain
  // function that has no object to ask.
  static std::unordered_map<ATOM, platform::WindowProc> procs;
  return procs;
}

// The system calls window procedures with __stdcall; a lambda cannot be one on
// i686, so this named function carries every message to our procedure.
LRESULT CALLBACK formWindowProc(HWND h, UINT message, WPARAM wp, LPARAM lp) {
  // The class atom read from the window is the number RegisterClassA returned, so it leads to the
  // procedure without storing anything per window.
  const auto atom = static_cast<ATOM>(GetClassWord(h, GCW_ATOM));
  const auto found = classProcs().find(atom);
  // A class without an entry, or with an empty procedure, still gets the system's default handling
  // instead of a call through nothing.
  if (found == classProcs().end() || !found->second) return DefWindowProcA(h, message, wp, lp);
  // A media key reaches the window as the media command the system would send.
  if (message == WM_HOTKEY) {
    // For a hot key, `wp` is the id it was registered with. An id that is no media key gives no
    // command and falls through to the form as an ordinary WM_HOTKEY.
    if (const auto command = mediaCommandOfHotKey(wp)) {
      // WM_APPCOMMAND carries the command in the high word and the held keys in the low word, here
      // none. FAPPCOMMAND_KEY is 0, so play/pause, command 14, becomes 0x000E0000.
      const auto lParam = static_cast<LPARAM>(MAKELPARAM(0, *command | FAPPCOMMAND_KEY));
      return found->second(window(h), WM_APPCOMMAND, reinterpret_cast<WPARAM>(h), lParam);
    }
  }
  // What another copy of the program hands over, checked before the form sees it.
  if (message == WM_COPYDATA) return copyDataFromAnotherCopy(h, wp, lp, found->second);
  return found->second(window(h), message, wp, lp);
}

}  // namespace

bool Win32Platform::registerClass(const platform::WindowClass& cls) {
  WNDCLASSA wc{};
  wc.style = cls.style;
  // Each class gets the same system-side procedure; cls.proc is reached only through the map entry
  // made below.
  wc.lpfnWndProc = formWindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hIcon = reinterpret_cast<HICON>(cls.icon.value);
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(cls.background.value);
  wc.lpszClassName = cls.name.c_str();
  const ATOM atom = RegisterClassA(&wc);
  if (atom == 0) return false;
  // Stored only after a successful registration, and before a window of the class can be created,
  // so even the first creation messages find their procedure.
  classProcs()[atom] = cls.proc;
  return true;
}

bool Win32Platform::unregisterClass(const std::string& name) {
  // The atom's entry may stay: no window of a gone class can exist, and a class
  // registered later under the same atom replaces it.
  return UnregisterClassA(name.c_str(), GetModuleHandleA(nullptr));
}

platform::Window Win32Platform::createWindow(const platform::WindowCreation& c) {
  // CreateWindowExA sends messages such as WM_CREATE before it returns, so the class's procedure
  // already runs with a handle the caller has not received. No menu is given here; setMenu()
  // attaches one later. Failure yields a null handle.
  return window(CreateWindowExA(c.exStyle, c.className.c_str(), c.title.c_str(), c.style, c.x, c.y,
                                c.width, c.height, hwnd(c.parent), nullptr,
                                GetModuleHandleA(nullptr), nullptr));
}

bool Win32Platform::destroyWindow(platform::Window w) { return DestroyWindow(hwnd(w)); }
bool Win32Platform::isWindow(platform::Window w) { return IsWindow(hwnd(w)); }
bool Win32Platform::showWindow(platform::Window w, int command) {
  return ShowWindow(hwnd(w), command);
}
bool Win32Platform::isWindowVisible(platform::Window w) { return IsWindowVisible(hwnd(w)); }
bool Win32Platform::enableWindow(platform::Window w, bool enable) {
  return EnableWindow(hwnd(w), enable);
}
bool Win32Platform::moveWindow(platform::Window w, int x, int y, int width, int height,
                               bool repaint) {
  return MoveWindow(hwnd(w), x, y, width, height, repaint);
}
bool Win32Platform::updateWindow(platform::Window w) { return UpdateWindow(hwnd(w)); }
bool Win32Platform::setForegroundWindow(platform::Window w) { return SetForegroundWindow(hwnd(w)); }
platform::Window Win32Platform::activeWindow() { return window(GetActiveWindow()); }
platform::Window Win32Platform::focusWindow() { return window(GetFocus()); }
platform::Window Win32Platform::setFocus(platform::Window w) { return window(SetFocus(hwnd(w))); }
std::uint32_t Win32Platform::windowStyle(platform::Window w) {
  // GetWindowLongA returns a signed LONG. WS_POPUP is the top bit, 0x80000000, so such a style
  // would be negative without the cast.
  return static_cast<std::uint32_t>(GetWindowLongA(hwnd(w), GWL_STYLE));
}
platform::Window Win32Platform::nextTabItem(platform::Window dialog, platform::Window control,
                                            bool previous) {
  return window(GetNextDlgTabItem(hwnd(dialog), hwnd(control), previous));
}
bool Win32Platform::setScrollRange(platform::Window w, int bar, int minimum, int maximum,
                                   bool redraw) {
  return SetScrollRange(hwnd(w), bar, minimum, maximum, redraw);
}
void Win32Platform::dragAcceptFiles(platform::Window w, bool accept) {
  DragAcceptFiles(hwnd(w), accept);
}
std::uint32_t Win32Platform::registerWindowMessage(const std::string& name) {
  return RegisterWindowMessageA(name.c_str());
}
int Win32Platform::systemMetric(int index) { return GetSystemMetrics(index); }
std::uint32_t Win32Platform::systemColor(int index) { return GetSysColor(index); }
platform::Point Win32Platform::cursorPos() {
  POINT p{};
  // On failure the caller gets a default Point and no sign of the error.
  if (!GetCursorPos(&p)) return {};
  return {p.x, p.y};
}

// Reflects the keyboard as of the last message this thread took from its queue, not the present
// instant. A negative result means the key is down; the lowest bit is the toggle state.
std::int16_t Win32Platform::keyState(int virtualKey) { return GetKeyState(virtualKey); }
bool Win32Platform::keyboardState(std::array<std::uint8_t, 256>& state) {
  return GetKeyboardState(state.data());
}
bool Win32Platform::setKeyboardState(const std::array<std::uint8_t, 256>& state) {
  // SetKeyboardState takes a pointer to non-const bytes, so it is given a copy and not the
  // caller's array.
  std::array<std::uint8_t, 256> copy = state;
  return SetKeyboardState(copy.data());
}
bool Win32Platform::registerHotKey(platform::Window w, int id, std::uint32_t modifiers,
                                   std::uint32_t key) {
  return RegisterHotKey(hwnd(w), id, modifiers, key);
}
bool Win32Platform::unregisterHotKey(platform::Window w, int id) {
  return UnregisterHotKey(hwnd(w), id);
}

}  // namespace win32
