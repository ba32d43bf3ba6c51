// A tooltip that shows for a while (the volume after a turn of the wheel) and
// then gives way to the one it covered, or to what that one became meanwhile.
#pragma once

#include <cstdint>
#include <string>

namespace sonvel {

inline constexpr std::uintptr_t kPassingTipTimer = 65100;  // no control's id (those end at 65000)
inline constexpr std::uint32_t kPassingTipMs = 1500;

// Shows `text` for kPassingTipMs from now, where the platform has timers.
void showPassingTip(const std::string& text);
// While a passing tip shows, the tooltip under it becomes `tooltip`, and true.
bool coveredByPassingTip(const std::string& tooltip);
// The timer's turn: the covered tooltip comes back.
void passingTipEnded();

}  // namespace sonvel
