// The player on the session bus as a media player: the desktop's media applets,
// the lock screen and playerctl see it and send it their commands, which reach
// the player as WM_APPCOMMAND like the media keys on Windows.
#pragma once

#include <memory>

#include "platform/desktop/copy_data_mailbox.h"
#include "platform/platform.h"

namespace desktop {

class MediaPlayerService {
 public:
  // OpenUri hands the address to the player's window through `mailbox`.
  MediaPlayerService(platform::Platform& os, CopyDataMailbox& mailbox);
  ~MediaPlayerService();
  MediaPlayerService(const MediaPlayerService&) = delete;
  MediaPlayerService& operator=(const MediaPlayerService&) = delete;

  // Registers on the first status that names a window (when there is a session
  // bus), then tells the bus every change.
  void update(const platform::PlayerStatus& status);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace desktop
