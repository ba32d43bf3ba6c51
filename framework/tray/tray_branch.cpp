// The dispatcher's branch for the tray callback message.
#include "framework/core/forms.h"
#include "framework/tray/tray_icon.h"
#include "platform/constants.h"

namespace tvx {
namespace {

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

platform::LResult trayNotification(platform::Window window, platform::WParam wParam,
                                   platform::LParam lParam) {
  // One icon per window: only icon id 0 is ours.
  if (wParam != 0) return 0;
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
