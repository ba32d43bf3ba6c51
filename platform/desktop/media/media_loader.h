// Finds and loads the GStreamer module once, beside the executable or where
// it is installed relative to it.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/desktop/media/media_module.h"

namespace desktop {

// Null, after one message on stderr, when the module cannot be loaded.
const MediaModule* mediaModule();

// Media devices that load the module at the first open: until then no device
// can exist, and the other commands answer as for an unknown device.
class LazyMediaDevices {
 public:
  explicit LazyMediaDevices(MediaPoster post) : post_(std::move(post)) {}
  std::uint32_t command(platform::DeviceId device, std::uint32_t command, std::uint32_t flags,
                        void* params);
  void closeAll();
  void playOut();

 private:
  MediaPoster post_;
  std::unique_ptr<MediaDevices> devices_;
};

}  // namespace desktop
