/*
 * Sorts paths into media kinds by extension alone, without looking at the contents; an extension
 * not listed, or none, gives None.
 */
#include "platform/desktop/media/extensions.h"

#include "platform/portable/mci_rules.h"

namespace desktop {

MediaKind mediaKindOf(const std::string& path) {
  std::string ext = portable::mediaExtension(path, platform::PathStyle::Posix);
  if (ext == "mp3") return MediaKind::Mp3;
  if (ext == "wma") return MediaKind::Wma;
  if (ext == "wav") return MediaKind::Wav;
  if (ext == "mid" || ext == "midi" || ext == "rmi") return MediaKind::Midi;
  return MediaKind::None;
}

}  // namespace desktop
