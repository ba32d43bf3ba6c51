// Runs the desktop build's benchmarks in a private session (Xvfb, a D-Bus session
// bus and a test StatusNotifierItem host) and prints each figure as a median.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/figures.h"
#include "tests/desktop/desktop_session.h"

namespace {
int envNumber(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

void print(const bench::Figure& f) {
  std::printf("%-44s %10.2f %-8s (median of %zu)\n", f.name.c_str(), f.median(), f.unit.c_str(),
              f.samples.size());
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

  print(bench::startToRegistration(env));
  print(bench::idleMemory(env));
  for (const auto& f : bench::playingMemoryAndCpu(env)) print(f);
  for (const auto& f : bench::lengthsPerSecond(env)) print(f);
  print(bench::trackChange(env));
  print(bench::startToXEmbedIcon(env));
  std::filesystem::remove_all(env.folder);
  return 0;
}
