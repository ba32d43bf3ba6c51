// What the player shows, handed to the platform for the desktop's media controls:
// one explicit channel, so that no backend has to guess from icons or tooltips.
#pragma once

#include <cstdint>
#include <string>

#include "app/player_state.h"
#include "platform/platform.h"

namespace sonvel {

// The status the player state stands for: PAUSE is paused, PLAY and PREVNEXT playing.
platform::PlayerStatus statusOf(const PlayerState& state, platform::PathStyle style);

// A length text ("3'07") in milliseconds; 0 when it is not one.
std::int64_t lengthMilliseconds(const std::string& lengthText);

// Tells the platform when the status differs from the one it was told last.
void publishStatus();

// The current track moved to another place within itself.
void countSeek();

}  // namespace sonvel
