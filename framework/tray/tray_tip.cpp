#include "framework/tray/tray_tip.h"

#include "platform/wide_text.h"

namespace tvx {
namespace {
bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::string fitTrayTip(const std::string& tip, platform::PathStyle style) {
  if (tip.size() <= kTrayTipLimit) return tip;
  std::size_t cut = kTrayTipLimit;
  if (style == platform::PathStyle::Windows && platform::hasWideEscape(tip)) {
    // Such a tip goes to the wide call, whose field holds 127 characters.
    cut = platform::ansiCharactersEnd(tip, kTrayTipLimit);
  } else if (style == platform::PathStyle::Posix) {
    // tip[cut] is the first byte left out: while it continues a character,
    // that character started inside the kept part and must go as a whole.
    while (cut > 0 && isUtf8Continuation(tip[cut])) --cut;
  }
  return tip.substr(0, cut);
}

}  // namespace tvx
