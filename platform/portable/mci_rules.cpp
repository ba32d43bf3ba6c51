#include "platform/portable/mci_rules.h"

#include <array>
#include <utility>

#include "platform/constants.h"

namespace portable {

std::string mediaExtension(std::string_view path, platform::PathStyle style) {
  const std::string_view separators =
      style == platform::PathStyle::Windows ? std::string_view("\\/:") : std::string_view("/");
  const auto nameStart = path.find_last_of(separators);
  const std::string_view name =
      nameStart == std::string_view::npos ? path : path.substr(nameStart + 1);
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string extension(name.substr(dot + 1));
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

std::string mciDeviceForExtension(std::string_view extension) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> table{{
      {"mp3", "mpegvideo"},
      {"wma", "mpegvideo"},
      {"wav", "waveaudio"},
      {"mid", "sequencer"},
      {"midi", "sequencer"},
      {"rmi", "sequencer"},
  }};
  std::string lower(extension);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const auto& [ext, device] : table) {
    if (ext == lower) return std::string(device);
  }
  return {};
}

std::string mciDeviceForFile(std::string_view path, platform::PathStyle style) {
  return mciDeviceForExtension(mediaExtension(path, style));
}

std::optional<std::uint32_t> notificationOnClose(bool notifyPending) {
  if (notifyPending) return platform::MCI_NOTIFY_ABORTED;
  return std::nullopt;
}

}  // namespace portable
