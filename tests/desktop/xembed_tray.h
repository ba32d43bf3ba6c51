// An XEmbed system tray for end-to-end tests: tint2 on the test's X server,
// started by the test and ended by its process id.
#pragma once

#include <QProcess>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/desktop/command_output.h"
#include "tests/desktop/desktop_session.h"
#include "tests/desktop/media_files.h"

namespace desktop_test {

class XEmbedTray {
 public:
  // The tools it needs; empty when all are there.
  static std::string missingTool() {
    for (const char* tool : {"tint2", "xprop", "xdotool"})
      if (!haveTool(tool)) return tool;
    return {};
  }

  // `position` is tint2's panel_position.
  XEmbedTray(std::string display, const std::filesystem::path& folder,
             const std::string& position = "bottom center horizontal")
      : display_(std::move(display)) {
    // tint2 starts only on a root window that tells desktops and work area.
    std::string xprop = "DISPLAY=" + display_ + " xprop -root -f ";
    run(xprop + "_NET_NUMBER_OF_DESKTOPS 32c -set _NET_NUMBER_OF_DESKTOPS 1");
    run(xprop + "_NET_CURRENT_DESKTOP 32c -set _NET_CURRENT_DESKTOP 0");
    run(xprop + "_NET_WORKAREA 32c -set _NET_WORKAREA '0, 0, 1024, 768'");
    std::ofstream(folder / "tint2rc") << "panel_items = S\npanel_size = 100% 30\n"
                                         "panel_position = "
                                      << position << "\nsystray_icon_size = 24\n";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(display_));
    tray_.setProcessEnvironment(env);
    endWithParent(tray_);
    tray_.start("tint2", {"-c", QString::fromStdString((folder / "tint2rc").string())});
  }
  ~XEmbedTray() {
    tray_.kill();  // by its own process id
    tray_.waitForFinished(3000);
  }
  XEmbedTray(const XEmbedTray&) = delete;
  XEmbedTray& operator=(const XEmbedTray&) = delete;

  bool started() { return tray_.waitForStarted(5000); }

  // The player's windows on screen: its tray icon, and a menu while one shows.
  int visibleWindows() {
    std::string count =
        "DISPLAY=" + display_ + " xdotool search --onlyvisible --class sonvel 2>/dev/null | wc -l";
    const std::string n = commandOutput(count);
    return n.empty() ? -1 : std::atoi(n.c_str());
  }

 private:
  std::string display_;
  QProcess tray_;
};

}  // namespace desktop_test
