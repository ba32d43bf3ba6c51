// Runs the desktop build's benchmarks in a private session (Xvfb, a D-Bus session
// bus and a test StatusNotifierItem host) and prints each figure as a median.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "bench/figures.h"
#include "tests/desktop/desktop_session.h"

namespace {
int envNumber(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// Sonvel's median, Audacious's beside it and the ratio of the two.
void print(const bench::Figure& f) {
  std::printf("%-44s %10.2f %-8s (median of %zu)", f.name.c_str(), f.median(), f.unit.c_str(),
              f.samples.size());
  if (!f.audacious.empty()) {
    double peer = bench::median(f.audacious);
    std::printf("  audacious %10.2f (of %zu)", peer, f.audacious.size());
    if (peer > 0) std::printf("  ratio %.2f", f.median() / peer);
  }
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
  QApplication app(argc, argv);

  bench::Environment env;
  env.display = session.display();
  env.bus = session.busAddress();
  env.folder = (std::filesystem::temp_directory_path() / "sonvel-bench").string();
  std::filesystem::remove_all(env.folder);
  std::filesystem::create_directories(env.folder);
  env.runs = envNumber("SONVEL_BENCH_RUNS", 5);
  env.cpuSeconds = envNumber("SONVEL_BENCH_CPU_SECONDS", 10);
  env.lengthFiles = envNumber("SONVEL_BENCH_FILES", 1000);

  // SONVEL_BENCH_ONLY=xembed (say) runs one group, for profiling it.
  const char* only = std::getenv("SONVEL_BENCH_ONLY");
  auto wanted = [&](const char* group) { return !only || !*only || std::strcmp(only, group) == 0; };
  if (wanted("start")) print(bench::startToRegistration(env));
  if (wanted("idle")) print(bench::idleMemory(env));
  if (wanted("play"))
    for (const auto& f : bench::playingMemoryAndCpu(env)) print(f);
  if (wanted("lengths"))
    for (const auto& f : bench::lengthsPerSecond(env)) print(f);
  if (wanted("track")) print(bench::trackChange(env));
  if (wanted("xembed")) print(bench::startToXEmbedIcon(env));
  std::filesystem::remove_all(env.folder);
  return 0;
}
