// The backend's tests need a Qt application; without a display they run on
// Qt's offscreen platform, and GStreamer keeps its registry in the build.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  auto registry = std::filesystem::read_symlink("/proc/self/exe").parent_path() /
                  "sonvel-test-gst-registry.bin";
  ::setenv("GST_REGISTRY_1_0", registry.c_str(), 0);
  // Qt makes a runtime folder of its own in /tmp when none is set, and leaves it there.
  std::filesystem::path runtime;
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    std::string pattern = (std::filesystem::temp_directory_path() / "sonvel-run.XXXXXX").string();
    if (::mkdtemp(pattern.data())) {
      runtime = pattern;
      ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
  }
  int result = 0;
  {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  std::error_code ignored;
  if (!runtime.empty()) std::filesystem::remove_all(runtime, ignored);
  return result;
}
