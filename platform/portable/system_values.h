// The system's colours and frame metrics where no system provides them: fixed values
// of a standard desktop theme, so every build reports the same.
#pragma once

#include <cstdint>

namespace portable {

// A metric; the screen size comes from the caller, which knows the screen.
int systemMetric(int index, int screenWidth, int screenHeight);
std::uint32_t systemColor(int index);  // 0x00BBGGRR

}  // namespace portable
