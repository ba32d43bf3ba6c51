// MCI rules that Windows applies and the other systems lack.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace portable {

// The part after the last "." of the file-name part, in lower case; "" when the
// name has no "." (".mp3" has the extension "mp3").
std::string mediaExtension(std::string_view path, platform::PathStyle style);

// The device the system's extension table names: "mpegvideo" (mp3, wma),
// "waveaudio" (wav), "sequencer" (mid, midi, rmi); "" when there is none.
std::string mciDeviceForExtension(std::string_view extension);
std::string mciDeviceForFile(std::string_view path, platform::PathStyle style);

// What closing a device posts to the callback window of its last notified
// command: MCI_NOTIFY_ABORTED while that command still runs, nothing after it ended.
std::optional<std::uint32_t> notificationOnClose(bool notifyPending);

}  // namespace portable
