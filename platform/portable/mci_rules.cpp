/*
 * Answers from the format table and a flag alone, without calling MCI.
 */
#include "platform/portable/mci_rules.h"

#include "platform/constants.h"
#include "platform/portable/media_formats.h"

namespace portable {

std::string mciDeviceForFile(std::string_view path, platform::PathStyle style) {
  // Desktop-only rows are passed over, so "a.flac" gives "" just as an unknown extension does.
  const MediaFormat* format = mediaFormatOf(path, style, Build::Windows);
  return format ? std::string(format->mciDevice) : std::string();
}

std::optional<std::uint32_t> notificationOnClose(bool notifyPending) {
  if (notifyPending) return platform::MCI_NOTIFY_ABORTED;
  return std::nullopt;
}

}  // namespace portable
