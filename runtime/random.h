// RANDOM's generator: seeded once from the platform's clock at first use, or
// scripted by tests.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace runtime {

// A number r in [0, 1): the pseudo-random integer 0..32767 divided by 32767.001.
double nextRandomFraction();

// A scripted source: when it returns a number n for the bound, the draw is n.
using ScriptedDraw = std::function<std::optional<std::int64_t>(std::int64_t bound)>;
void setScriptedDraws(ScriptedDraw source);
std::optional<std::int64_t> scriptedDraw(std::int64_t bound);

void seedRandom(std::uint32_t seed);

}  // namespace runtime
