// The dispatcher's branch for the tray callback message.
#include "framework/core/forms.h"
#include "framework/tray/tray_icon.h"
#include "platform/constants.h"
#include "runtime/process.h"

namespace tvx {
namespace {

struct WheelSlot {
  TrayWheelHandler handler;
};

TrayWheelHandler& wheelHandler() { return runtime::processLocal<WheelSlot>().handler; }

void runTrayAction(platform::Window window, Action FormRecord::*which) {
  const int slot = findFormByHandle(window);
  if (slot == 0) return;
  // A copy: the action may define forms and move the records.
  const Value action(form(slot).*which);
  DOWINDOWEVENTPROCEDURE(action, slot);
}

void showTrayMenu(platform::Window window) {
  if (!registry().ShowContextMenus) return;
  const List cursor = GETCURSORPOS();  // {y, x}
  const int slot = findFormByHandle(window);
  if (slot == 0) return;
  const platform::Menu menu = form(slot).NotifyMenuHandle;
  if (!menu) return;
  TRACKPOPUPMENU(menu, static_cast<int>(cursor[1].whole()), static_cast<int>(cursor[0].whole()),
                 window);
}

}  // namespace

void setTrayWheelHandler(TrayWheelHandler handler) { wheelHandler() = std::move(handler); }

platform::LResult trayNotification(platform::Window window, platform::WParam wParam,
                                   platform::LParam lParam) {
  // One icon per window: only icon id 0 is ours.
  if (wParam != 0) return 0;
  if ((lParam & 0xFFFF) == platform::WM_MOUSEWHEEL) {
    const auto delta =
        static_cast<std::int16_t>((static_cast<std::uint32_t>(lParam) >> 16) & 0xFFFF);
    // A copy: the handler may set another one.
    if (TrayWheelHandler handler = wheelHandler(); handler && delta != 0) handler(window, delta);
    return 0;
  }
  switch (lParam) {
    case platform::WM_LBUTTONDOWN:
      runTrayAction(window, &FormRecord::NotifyClickAction);
      break;
    case platform::WM_LBUTTONDBLCLK:
      runTrayAction(window, &FormRecord::NotifyDblClickAction);
      break;
    case platform::WM_RBUTTONDOWN:
      showTrayMenu(window);
      break;
    default:  // movement, releases, other buttons
      break;
  }
  return 0;
}

}  // namespace tvx
