// The end-to-end tests' main(): one private desktop session (Xvfb and a session
// bus) for all tests of the process, or none with the reason when it cannot run.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>

#include "tests/desktop/player_fixture.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  auto registry = std::filesystem::read_symlink("/proc/self/exe").parent_path() /
                  "sonvel-test-gst-registry.bin";
  ::setenv("GST_REGISTRY_1_0", registry.c_str(), 0);
  desktop_test::DesktopSession s;
  if (s.start(desktop_test::sessionProblem)) {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", s.busAddress().c_str(), 1);
    desktop_test::session = &s;
  }
  QCoreApplication app(argc, argv);
  int result = RUN_ALL_TESTS();
  desktop_test::session = nullptr;
  return result;
}
