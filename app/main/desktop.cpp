// The Linux desktop build: the player on the Qt + GStreamer backend.
#include <cstdio>

#include "app/command_line.h"
#include "app/program.h"
#include "platform/desktop/desktop_application.h"

namespace {

// What the backend says for the player when it cannot run on this desktop.
const desktop::ProgramTexts kTexts{
    .noDisplay =
        "sonvel: cannot open the display. Sonvel lives in the notification area of a "
        "graphical desktop session; start it from one (DISPLAY or WAYLAND_DISPLAY must "
        "be set).",
    .noTrayTitle = "Sonvel",
    .noTray =
        "Sonvel cannot show its icon: this desktop has no notification area (system tray).\n\n"
        "Install and start a StatusNotifierItem host, then start Sonvel again: on GNOME the "
        "extension \"AppIndicator and KStatusNotifierItem Support\" (Debian: "
        "gnome-shell-extension-appindicator), elsewhere a panel with a status tray or a "
        "system tray.\n\n"
        "Media keys and MPRIS controls reach Sonvel only while it runs, and it ends now.",
};

}  // namespace

int main(int argc, char** argv) {
  // The usage needs no display.
  if (sonvel::helpAsked(argc, argv)) {
    std::puts(sonvel::usageText().c_str());
    return 0;
  }
  return desktop::runApplication(argc, argv, kTexts, sonvel::startProgram);
}
