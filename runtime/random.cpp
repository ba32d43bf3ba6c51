#include "runtime/random.h"

#include <chrono>
#include <random>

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
    auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    s.engine.seed(static_cast<std::uint32_t>(ticks ^ (ticks >> 32)));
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
