// What stands behind DesktopPlatform: the thread of windows and its waker, the
// images, menus, tray, media, media controls and the running copy's mailbox.
// Private to platform/desktop.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/desktop/copy_data_mailbox.h"
#include "platform/desktop/desktop_platform.h"
#include "platform/desktop/files_ahead.h"
#include "platform/desktop/images.h"
#include "platform/desktop/media/media_loader.h"
#include "platform/desktop/menus.h"
#include "platform/desktop/mpris.h"
#include "platform/desktop/queue.h"
#include "platform/desktop/running_copy.h"
#include "platform/desktop/timers.h"
#include "platform/desktop/tray.h"

namespace desktop {

// A message of the thread, never a window's: the session bus has handed something over.
inline constexpr std::uint32_t kCopyDataMessage = 0xBFFF;

struct DesktopPlatform::Impl {
  explicit Impl(DesktopPlatform& self)
      : waker(thread.queue, [&self](const platform::Message& m) { self.dispatchMessage(m); }),
        menus([this](platform::Bitmap b) { return images.menuPicture(b.value); }),
        tray([this](const platform::Message& m) { thread.queue.post(m); }, menus),
        media([this](const platform::Message& m) { thread.queue.post(m); }),
        mailbox([this] {
          thread.queue.post({platform::Window{}, kCopyDataMessage, 0, 0});
        }) {}

  portable::WindowThread thread;  // the program's only thread of windows
  QueueWaker waker;
  ImageTable images;
  MenuTable menus;
  Tray tray;
  LazyMediaDevices media;
  // What the session bus hands over, delivered when kCopyDataMessage is dispatched.
  CopyDataMailbox mailbox;
  std::string heldLock, takenLock;                  // the single-instance lock as it was found
  std::unique_ptr<RunningCopyService> runningCopy;  // made with the media controls
  FilesAhead ahead;                                 // files the program asks about next
  std::map<platform::Window, std::int64_t> mediaLengths;  // media windows and what they opened
  ProgramTexts texts;
  // The first look-up in the icon theme reads the theme's index files: a start
  // shows the tray icon's own pictures and names it once the program waits.
  bool trayIconNamedLater = true;
  platform::Icon unnamedTrayIcon;  // the icon shown meanwhile
  bool endingWithoutTray = false;
  bool endingSession = false;
  std::unique_ptr<MediaPlayerService> mediaPlayer;  // made on the first status with a window
  TimerTable timers;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

}  // namespace desktop
