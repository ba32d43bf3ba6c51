// MCI devices over GStreamer: open by element, play with an end notification,
// pause, resume, stop, seek and close. Each device decodes its file; what it
// decodes sounds through the one output that all devices share.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/desktop/media/media_module.h"
#include "platform/desktop/media/shared_output.h"
#include "platform/platform.h"

namespace desktop {

class MciDevices : public MediaDevices {
 public:
  using Poster = MediaPoster;
  explicit MciDevices(Poster post);
  ~MciDevices() override;
  MciDevices(const MciDevices&) = delete;
  MciDevices& operator=(const MciDevices&) = delete;

  std::uint32_t command(platform::DeviceId device, std::uint32_t command, std::uint32_t flags,
                        void* params) override;
  void closeAll() override;
  void playOut() override;
  void setVolume(double level) override;
  std::optional<std::int64_t> positionMs(platform::DeviceId device) override;

 private:
  struct Device;
  std::uint32_t open(std::uint32_t flags, platform::MciOpenParams* params);
  std::uint32_t play(Device& d, std::uint32_t flags, platform::MciPlayParams* params);
  std::uint32_t close(platform::DeviceId id);
  void dropFeed(Device& d);
  void rewind(Device& d, std::int64_t target);

  SharedOutput output_;  // outlives every device: they feed it
  Poster post_;
  std::map<platform::DeviceId, std::unique_ptr<Device>> devices_;
  std::mutex devicesMutex_;  // the map's changes, against positionMs
  platform::DeviceId next_ = 0;
};

}  // namespace desktop
