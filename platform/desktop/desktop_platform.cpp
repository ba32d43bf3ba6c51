// The desktop backend as a whole: its parts made in order, and the end of the
// session. Each area's entries are in the file of that area (windows, queue,
// menus, tray, images, media, dialogs, process, running copy).
#include "platform/desktop/desktop_platform.h"

#include <cstdlib>

#include "platform/desktop/desktop_state.h"
#include "platform/desktop/session_end.h"
#include "platform/portable/session_end.h"

namespace desktop {

DesktopPlatform::DesktopPlatform() : impl_(std::make_unique<Impl>(*this)) {
  if (const char* wait = std::getenv("SONVEL_TRAY_WAIT_MS")) setTrayWaitMs(std::atoi(wait));
}

DesktopPlatform::~DesktopPlatform() = default;

void DesktopPlatform::endWithTheSession() {
  desktop::endWithTheSession([this] { endSessionNow(); });
}

void DesktopPlatform::endSessionNow() {
  if (impl_->endingWithoutTray) exitProcess(1);  // nothing was started yet
  if (impl_->endingSession) return;              // the release is already running
  impl_->endingSession = true;
  portable::sendEndOfSession(*this, endOfSessionWindows(impl_->thread.id));
  exitProcess(0);
}

}  // namespace desktop
