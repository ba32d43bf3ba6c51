// The GStreamer half of the desktop backend is a module of its own, loaded at
// the first media command: a start with nothing to play maps none of
// GStreamer's libraries. This is what the module and its loader share.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/desktop/media/track_tags.h"
#include "platform/platform.h"

namespace desktop {

using MediaPoster = std::function<void(const platform::Message&)>;

// MCI devices: open by element, play with an end notification, pause, resume,
// stop, seek and close.
class MediaDevices {
 public:
  virtual ~MediaDevices() = default;
  virtual std::uint32_t command(platform::DeviceId device, std::uint32_t command,
                                std::uint32_t flags, void* params) = 0;
  virtual void closeAll() = 0;  // at process end: the output stops at once
  // Waits until the output has sounded everything it holds, and closes it.
  virtual void playOut() = 0;
  // The level of everything the devices play, 0 to 1 of the files' own.
  virtual void setVolume(double level) = 0;
  // Where the device's sound is heard now, in ms from the file's start; none
  // for no such device. From any thread.
  virtual std::optional<std::int64_t> positionMs(platform::DeviceId device) = 0;
};

struct MediaModule {
  std::unique_ptr<MediaDevices> (*makeDevices)(MediaPoster post);
  // GStreamer's discovery, for files whose own headers do not give the length.
  std::int64_t (*discoveredLengthMs)(const std::string& path);
  // The file's own tags (TagLib), read when its track starts.
  TrackTags (*readTags)(const std::string& path);
  // GStreamer started and the plug-ins of a play loaded, from any thread:
  // the first play then costs only its own pipeline.
  void (*prepare)();
};

// The module's file and the C function in it that answers its MediaModule.
inline constexpr const char* kMediaModuleFile = "sonvel-gstreamer.so";
inline constexpr const char* kMediaModuleEntry = "sonvel_media_module";
using MediaModuleEntry = const MediaModule* (*)();

}  // namespace desktop
