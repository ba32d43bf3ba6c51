#include "platform/desktop/desktop_application.h"

#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/desktop/desktop_platform.h"
#include "platform/platform.h"

namespace desktop {

namespace {
const char* const kNoDisplay =
    "sonvel: cannot open the display. Sonvel lives in the notification area of a graphical "
    "desktop session; start it from one (DISPLAY or WAYLAND_DISPLAY must be set).\n";

bool hasDisplay() {
  const char* platformName = std::getenv("QT_QPA_PLATFORM");
  if (platformName && *platformName && std::string(platformName).rfind("xcb", 0) != 0 &&
      std::string(platformName).rfind("wayland", 0) != 0)
    return true;  // a platform of its own choosing (offscreen)
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// Qt ends with a fatal message when no platform plugin starts (a display that is
// named but does not answer): say it in our words, with a plain exit code.
void onStartMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtFatalMsg) {
    std::fputs(kNoDisplay, stderr);
    std::fprintf(stderr, "sonvel: %s\n", text.toLocal8Bit().constData());
    ::_exit(1);
  }
  if (type != QtDebugMsg && type != QtInfoMsg)
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}
}  // namespace

int runApplication(int argc, char** argv, const Program& program) {
  if (!hasDisplay()) {
    std::fputs(kNoDisplay, stderr);
    return 1;
  }
  QtMessageHandler previous = qInstallMessageHandler(onStartMessage);
  QApplication app(argc, argv);
  qInstallMessageHandler(previous);
  QApplication::setApplicationName(QStringLiteral("sonvel"));
  QApplication::setDesktopFileName(QStringLiteral("sonvel"));
  QApplication::setQuitOnLastWindowClosed(false);

  DesktopPlatform backend;
  platform::install(&backend);
  backend.endWithTheSession();
  // Qt has taken its own options out of argv by now.
  program(std::vector<std::string>(argv + 1, argv + argc));
  backend.exitProcess(0);
}

}  // namespace desktop
