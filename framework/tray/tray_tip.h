// Fitting a tooltip text into the shell record's tip field.
#pragma once

#include <cstddef>
#include <string>

#include "platform/platform.h"

namespace tvx {

// The tip field holds 127 bytes and a terminating zero.
inline constexpr std::size_t kTrayTipLimit = 127;

// The first 127 bytes of the text. On POSIX builds texts are UTF-8, so the cut
// moves back to the start of a character rather than split one. A Windows text
// with characters carried for the wide calls keeps its first 127 characters.
std::string fitTrayTip(const std::string& tip, platform::PathStyle style);

}  // namespace tvx
