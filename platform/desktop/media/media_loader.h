// Finds and loads the GStreamer module once, beside the executable or where
// it is installed relative to it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/desktop/media/media_module.h"

namespace desktop {

// Null, after one message on stderr, when the module cannot be loaded.
const MediaModule* mediaModule();

// Loads the module and prepares GStreamer on a thread of its own, once, while
// the program's thread goes on: for a start that is about to play.
void prepareMediaAhead();

// Media devices that load the module at the first open: until then no device
// can exist, and the other commands answer as for an unknown device.
class LazyMediaDevices {
 public:
  explicit LazyMediaDevices(MediaPoster post) : post_(std::move(post)) {}
  std::uint32_t command(platform::DeviceId device, std::uint32_t command, std::uint32_t flags,
                        void* params);
  void closeAll();
  void playOut();
  // Kept for the devices made later.
  void setVolume(double level);
  // From any thread.
  std::optional<std::int64_t> positionMs(platform::DeviceId device);

 private:
  MediaPoster post_;
  std::unique_ptr<MediaDevices> devices_;
  std::atomic<MediaDevices*> made_{nullptr};  // devices_, for the other threads
  double volume_ = 1.0;
};

}  // namespace desktop
