// The player on the session bus as a media player: the desktop's media applets,
// the lock screen and playerctl see it and send it their commands, which reach
// the player as WM_APPCOMMAND like the media keys on Windows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/desktop/copy_data_mailbox.h"
#include "platform/desktop/media/track_tags.h"
#include "platform/platform.h"

namespace desktop {

class MediaPlayerService {
 public:
  struct Sources {
    // Where a device's sound is heard now (ms), from any thread.
    std::function<std::optional<std::int64_t>(platform::DeviceId)> position;
    // A file's own tags, read once its track is the player's.
    std::function<TrackTags(const std::string& path)> tags;
    std::string artFolder;  // where covers become files
  };
  // OpenUri hands the address to the player's window through `mailbox`.
  MediaPlayerService(platform::Platform& os, CopyDataMailbox& mailbox, Sources sources);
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
