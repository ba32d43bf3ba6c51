// Runs the desktop build's benchmarks in a private session (Xvfb, a D-Bus session
// bus and a test StatusNotifierItem host) and prints each figure as a median.
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "bench/figures.h"
#include "bench/first_sound.h"
#include "bench/track_change.h"
#include "bench/tray_menu.h"
#include "bench/xembed_tray.h"
#include "tests/desktop/desktop_session.h"
#include "tests/desktop/private_runtime.h"

namespace {
int envNumber(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// Sonvel's median, each peer's beside it and the ratio to it; with more than
// one peer, the ratio to the fastest (lowest) as well.
void print(const bench::Figure& f) {
  std::printf("%-56s %10.2f %-8s (median of %zu)", f.name.c_str(), f.median(), f.unit.c_str(),
              f.samples.size());
  double lowest = 0;
  for (const auto& [name, samples] : f.peers) {
    if (samples.empty()) continue;
    double peer = bench::median(samples);
    std::printf("  %s %.2f (of %zu)", name.c_str(), peer, samples.size());
    if (peer > 0) std::printf(" ratio %.2f", f.median() / peer);
    if (peer > 0 && (lowest == 0 || peer < lowest)) lowest = peer;
  }
  if (f.peers.size() > 1 && lowest > 0)
    std::printf("  ratio to the lowest %.2f", f.median() / lowest);
  std::printf("\n");
  std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
  desktop_test::DesktopSession session;
  std::string why;
  if (!session.start(why)) {
    std::fprintf(stderr, "bench: %s\n", why.c_str());
    return 1;
  }
  ::setenv("DBUS_SESSION_BUS_ADDRESS", session.busAddress().c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  desktop_test::PrivateRuntimeFolder runtime;
  QApplication app(argc, argv);

  bench::Environment env;
  env.display = session.display();
  env.bus = session.busAddress();
  // A folder of this run's own: two runs on one machine must not share one.
  env.folder =
      (std::filesystem::temp_directory_path() / ("sonvel-bench-" + std::to_string(::getpid())))
          .string();
  std::filesystem::remove_all(env.folder);
  std::filesystem::create_directories(env.folder);
  env.runs = envNumber("SONVEL_BENCH_RUNS", 5);
  env.cpuSeconds = envNumber("SONVEL_BENCH_CPU_SECONDS", 30);
  env.lengthFiles = envNumber("SONVEL_BENCH_FILES", 1000);
  // At least the changes timed at the start and at the end.
  env.trackChanges = std::max(200, envNumber("SONVEL_BENCH_CHANGES", 2000));
  env.bigList = envNumber("SONVEL_BENCH_ENTRIES", 10000);

  // SONVEL_BENCH_ONLY=xembed (say) runs one group, for profiling it.
  const char* only = std::getenv("SONVEL_BENCH_ONLY");
  auto wanted = [&](const char* group) { return !only || !*only || std::strcmp(only, group) == 0; };
  if (wanted("start")) print(bench::startToRegistration(env));
  if (wanted("idle")) print(bench::idleMemory(env));
  if (wanted("play"))
    for (const auto& f : bench::playingMemoryAndCpu(env)) print(f);
  if (wanted("lengths"))
    for (const auto& f : bench::lengthsPerSecond(env)) print(f);
  if (wanted("track")) {
    for (const auto& f : bench::trackChange(env)) print(f);
    for (const auto& f : bench::trackChangesInPlayer(env)) print(f);
  }
  if (wanted("gap"))
    for (const auto& f : bench::gapBetweenTracks(env)) print(f);
  if (wanted("changes"))
    for (const auto& f : bench::trackChangeMemory(env, "")) print(f);
  if (wanted("first"))
    for (const auto& f : bench::realSizeStarts(env)) print(f);
  if (wanted("many"))
    for (const auto& f : bench::bigListStarts(env)) print(f);
  // Last: tint2's tray takes the StatusNotifierItem host away.
  std::unique_ptr<bench::XEmbedTray> tray;
  if (wanted("xembed") || wanted("menu")) tray = std::make_unique<bench::XEmbedTray>(env);
  if (wanted("xembed"))
    for (const auto& f : bench::xembedFigures(env, *tray)) print(f);
  if (wanted("menu"))
    for (const auto& f : bench::trayMenus(env, *tray)) print(f);
  tray.reset();
  std::filesystem::remove_all(env.folder);
  return 0;
}
