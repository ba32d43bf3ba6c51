#include "platform/desktop/desktop_application.h"

#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/desktop/colour_scheme.h"
#include "platform/desktop/desktop_platform.h"
#include "platform/desktop/images.h"
#include "platform/platform.h"

namespace desktop {

namespace {
// Read by the message handler, which Qt calls without a context of ours.
std::string noDisplayLine;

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
    std::fprintf(stderr, "%s\n", noDisplayLine.c_str());
    std::fprintf(stderr, "sonvel: %s\n", text.toLocal8Bit().constData());
    ::_exit(1);
  }
  if (type != QtDebugMsg && type != QtInfoMsg)
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}
}  // namespace

int runApplication(int argc, char** argv, const ProgramTexts& texts, const Program& program) {
  noDisplayLine = texts.noDisplay;
  if (!hasDisplay()) {
    std::fprintf(stderr, "%s\n", noDisplayLine.c_str());
    return 1;
  }
  QtMessageHandler previous = qInstallMessageHandler(onStartMessage);
  QApplication app(argc, argv);
  qInstallMessageHandler(previous);
  QApplication::setApplicationName(QStringLiteral("sonvel"));
  QApplication::setDesktopFileName(QStringLiteral("sonvel"));
  QApplication::setQuitOnLastWindowClosed(false);
  // Every window of ours (dialogs, boxes) carries the program's icon.
  QApplication::setWindowIcon(programIcon());

  DesktopPlatform backend;
  // The tray's question and the colour scheme's go to the bus together.
  backend.askForTrayAhead();
  followDesktopColourScheme();
  backend.setProgramTexts(texts);
  platform::install(&backend);
  backend.endWithTheSession();
  // Qt has taken its own options out of argv by now.
  program(std::vector<std::string>(argv + 1, argv + argc));
  backend.exitProcess(0);
}

}  // namespace desktop
