/*
 * Runs weston as a child process and reports when clients can connect. start() writes a config
 * into the runtime folder, launches weston with that folder as its XDG_RUNTIME_DIR and waits for
 * the socket to appear there; on failure it returns a reason. The destructor asks weston to end
 * and kills it if it is still running after three seconds.
 */
#include "tests/desktop/wayland_compositor.h"

#include <fstream>
#include <iterator>

#include "tests/desktop/desktop_session.h"
#include "tests/desktop/media_files.h"

namespace desktop_test {

WaylandCompositor::WaylandCompositor(const std::filesystem::path& runtimeFolder)
    : runtime_(runtimeFolder) {}

WaylandCompositor::~WaylandCompositor() {
  if (weston_.state() == QProcess::NotRunning) return;
  weston_.terminate();  // by its own process id
  if (!weston_.waitForFinished(3000)) {
    weston_.kill();
    weston_.waitForFinished(3000);
  }
}

std::string WaylandCompositor::start() {
  if (!haveTool("weston")) return "weston is not installed";
  // The kiosk shell starts no helper programs of its own (the desktop shell
  // starts its panel, and the input method its keyboard).
  const std::filesystem::path config = runtime_ / "weston.ini";
  // The temporary stream closes with this statement, so the config is on disk before weston
  // starts.
  std::ofstream(config) << "[core]\nshell=kiosk-shell.so\nidle-time=0\n[input-method]\npath=\n";
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime_.string()));
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  weston_.setProcessEnvironment(env);
  const QString log = QString::fromStdString((runtime_ / "weston.log").string());
  weston_.setStandardOutputFile(log);
  weston_.setStandardErrorFile(log);
  endWithParent(weston_);
  weston_.start("weston", {"--backend=headless-backend.so", "--width=1024", "--height=768",
                           QString::fromStdString("--socket=" + socket_),
                           QString::fromStdString("--config=" + config.string())});
  if (!weston_.waitForStarted(5000)) return "weston did not start";
  const std::filesystem::path socket = runtime_ / socket_;
  // Up to 200 waits of 25 ms, about five seconds. waitForFinished() serves as the pause and also
  // notices an early exit, which ends the loop and leads to the log below.
  for (int i = 0; i < 200 && weston_.state() == QProcess::Running; ++i) {
    if (std::filesystem::exists(socket)) return {};
    weston_.waitForFinished(25);
  }
  std::ifstream in(runtime_ / "weston.log");
  return "weston did not listen: " +
         std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace desktop_test
