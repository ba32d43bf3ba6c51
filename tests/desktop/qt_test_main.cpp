// The backend's tests need a Qt application; without a display they run on
// Qt's offscreen platform, and GStreamer keeps its registry in the build.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>

#include "tests/desktop/private_runtime.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  auto registry = std::filesystem::read_symlink("/proc/self/exe").parent_path() /
                  "sonvel-test-gst-registry.bin";
  ::setenv("GST_REGISTRY_1_0", registry.c_str(), 0);
  desktop_test::PrivateRuntimeFolder runtime;
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
