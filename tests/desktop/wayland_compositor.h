// A Wayland compositor for end-to-end tests: weston's headless backend (it runs
// as root too), started by the test and ended by its process id.
#pragma once

#include <QProcess>
#include <filesystem>
#include <string>

namespace desktop_test {

class WaylandCompositor {
 public:
  // `runtimeFolder` is the XDG_RUNTIME_DIR its clients share with it.
  explicit WaylandCompositor(const std::filesystem::path& runtimeFolder);
  ~WaylandCompositor();
  WaylandCompositor(const WaylandCompositor&) = delete;
  WaylandCompositor& operator=(const WaylandCompositor&) = delete;

  // Empty once it listens, else why not.
  std::string start();
  // The socket's name, for WAYLAND_DISPLAY.
  const std::string& display() const { return socket_; }

 private:
  std::filesystem::path runtime_;
  std::string socket_ = "wayland-sonvel-test";
  QProcess weston_;
};

}  // namespace desktop_test
