/*
 * Default answers for messages, with every action going back through the given Platform so that
 * the backend's own rules apply.
 */
#include "platform/portable/default_window_proc.h"

#include "platform/constants.h"

namespace portable {

platform::LResult defaultWindowProc(platform::Platform& os, platform::Window window,
                                    std::uint32_t message, platform::WParam wParam,
                                    platform::LParam lParam) {
  (void)lParam;
  switch (message) {
    case platform::WM_CLOSE:
      os.destroyWindow(window);
      return 0;
    case platform::WM_SYSCOMMAND:
      // The low four bits are the system's own, so 0xF063 still matches SC_CLOSE (0xF060). Sending
      // WM_CLOSE lets the window's procedure refuse before anything is destroyed.
      if ((wParam & 0xFFF0) == platform::SC_CLOSE) os.sendMessage(window, platform::WM_CLOSE, 0, 0);
      return 0;
    case platform::WM_ACTIVATE:
      // Activated and not minimized: the window itself takes the focus.
      if (platform::loWord(wParam) != 0 && platform::hiWord(wParam) == 0) os.setFocus(window);
      return 0;
    case platform::WM_QUERYENDSESSION:
    case platform::WM_NCACTIVATE:
      return 1;
    default:
      return 0;
  }
}

}  // namespace portable
