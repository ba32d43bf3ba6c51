// The thread's message queue.
#include "platform/win32/system.h"
#include "platform/win32/win32_platform.h"

namespace win32 {
namespace {

// The last message taken from the queue, so that dispatching it again hands the
// system the original record (time and cursor position included).
MSG lastTaken{};

platform::Message fromMsg(const MSG& msg) {
  return platform::Message{window(msg.hwnd), msg.message, msg.wParam, msg.lParam};
}

// A message equal in window, number and both parameters to the last one taken gets that whole
// record back; anything else, such as a message the caller altered or made up, is rebuilt from its
// four fields.
MSG toMsg(const platform::Message& m) {
  if (lastTaken.hwnd == hwnd(m.window) && lastTaken.message == m.message &&
      lastTaken.wParam == m.wParam && lastTaken.lParam == m.lParam) {
    return lastTaken;
  }
  MSG msg{};
  msg.hwnd = hwnd(m.window);
  msg.message = m.message;
  msg.wParam = m.wParam;
  msg.lParam = m.lParam;
  // Time and position come from the last message this thread retrieved with GetMessageA, since
  // platform::Message carries neither.
  msg.time = static_cast<DWORD>(GetMessageTime());
  const DWORD pos = GetMessagePos();
  // Each half is a signed coordinate: x = -10, on a monitor left of the primary one, arrives as
  // 0xFFF6 and would read as 65526 without the cast to short.
  msg.pt.x = static_cast<short>(LOWORD(pos));
  msg.pt.y = static_cast<short>(HIWORD(pos));
  return msg;
}

}  // namespace

platform::LResult Win32Platform::defWindowProc(platform::Window w, std::uint32_t message,
                                               platform::WParam wp, platform::LParam lp) {
  return DefWindowProcA(hwnd(w), message, wp, lp);
}
platform::LResult Win32Platform::sendMessage(platform::Window w, std::uint32_t message,
                                             platform::WParam wp, platform::LParam lp) {
  return SendMessageA(hwnd(w), message, wp, lp);
}
bool Win32Platform::postMessage(platform::Window w, std::uint32_t message, platform::WParam wp,
                                platform::LParam lp) {
  return PostMessageA(hwnd(w), message, wp, lp);
}
void Win32Platform::postQuitMessage(int exitCode) { PostQuitMessage(exitCode); }

bool Win32Platform::setTimer(platform::Window w, std::uintptr_t id, std::uint32_t ms) {
  return SetTimer(hwnd(w), id, ms, nullptr) != 0;
}
bool Win32Platform::killTimer(platform::Window w, std::uintptr_t id) {
  return KillTimer(hwnd(w), id) != 0;
}

int Win32Platform::getMessage(platform::Message& out) {
  MSG msg{};
  const BOOL result = GetMessageA(&msg, nullptr, 0, 0);
  // On an error msg holds nothing usable, so lastTaken and `out` keep their former contents.
  if (result == -1) return -1;
  lastTaken = msg;
  out = fromMsg(msg);
  // WM_QUIT yields 0, but `out` is filled by then and its wParam holds the exit code.
  return result ? 1 : 0;
}

bool Win32Platform::peekMessage(platform::Message& out, bool remove) {
  MSG msg{};
  if (!PeekMessageA(&msg, nullptr, 0, 0, remove ? PM_REMOVE : PM_NOREMOVE)) return false;
  // A message merely looked at stays in the queue, so it must not displace the record of the one
  // being dispatched.
  if (remove) lastTaken = msg;
  out = fromMsg(msg);
  return true;
}

bool Win32Platform::translateMessage(const platform::Message& m) {
  const MSG msg = toMsg(m);
  return TranslateMessage(&msg);
}

platform::LResult Win32Platform::dispatchMessage(const platform::Message& m) {
  const MSG msg = toMsg(m);
  return DispatchMessageA(&msg);
}

bool Win32Platform::isDialogMessage(platform::Window dialog, const platform::Message& m) {
  MSG msg = toMsg(m);
  return IsDialogMessageA(hwnd(dialog), &msg);
}

}  // namespace win32
