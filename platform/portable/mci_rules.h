// MCI rules that Windows applies and the other systems lack.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace portable {

// The device the system's extension table names for the file (the Windows
// build's rows of the media formats): "mpegvideo" (mp3, wma), "waveaudio" (wav),
// "sequencer" (mid, midi, rmi); "" when there is none.
std::string mciDeviceForFile(std::string_view path, platform::PathStyle style);

// What closing a device posts to the callback window of its last notified
// command: MCI_NOTIFY_ABORTED while that command still runs, nothing after it ended.
std::optional<std::uint32_t> notificationOnClose(bool notifyPending);

}  // namespace portable
