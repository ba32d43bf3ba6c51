#include "runtime/random.h"

#include <random>

#include "platform/platform.h"
#include "runtime/process.h"

namespace runtime {
namespace {
struct RandomState {
  bool seeded = false;
  std::mt19937 engine;
  ScriptedDraw script;
};

RandomState& state() { return processLocal<RandomState>(); }
}  // namespace

double nextRandomFraction() {
  auto& s = state();
  if (!s.seeded) {
    // The platform's clock: the real one varies from run to run, the simulated
    // one makes a run repeatable.
    auto& os = platform::os();
    const platform::LocalTime now = os.localTime();
    const std::uint64_t ticks = os.tickCount();
    const auto clock = static_cast<std::uint32_t>(
        ((now.hour * 60 + now.minute) * 60 + now.second) * 100 + now.hundredths);
    s.engine.seed(static_cast<std::uint32_t>(ticks ^ (ticks >> 32)) ^ (clock * 2654435761u));
    s.seeded = true;
  }
  // 2^32 is a multiple of 32768, so the low 15 bits are uniform.
  auto n = static_cast<int>(s.engine() & 0x7FFF);
  return n / 32767.001;
}

void setScriptedDraws(ScriptedDraw source) { state().script = std::move(source); }

std::optional<std::int64_t> scriptedDraw(std::int64_t bound) {
  auto& s = state();
  if (!s.script) return std::nullopt;
  return s.script(bound);
}

void seedRandom(std::uint32_t seed) {
  auto& s = state();
  s.engine.seed(seed);
  s.seeded = true;
}

}  // namespace runtime
