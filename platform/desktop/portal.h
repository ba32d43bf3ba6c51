// The XDG desktop portal on the session bus: the desktop's own file chooser
// and its colour scheme, where a portal is there.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace desktop {

struct PortalFileRequest {
  QString title;
  QString folder;                                        // where it opens; empty for its own choice
  std::vector<std::pair<QString, QStringList>> filters;  // name, patterns ("*.mp3")
  std::size_t currentFilter = 0;
  bool multiple = false;
};

// The files chosen in the portal's file chooser, empty when the user cancelled;
// nothing when no portal on the bus offers a file chooser (the caller shows its
// own dialog). Serves the program's queue while it waits, as a modal loop.
std::optional<QStringList> portalOpenFiles(const PortalFileRequest& request);

// The desktop's colour scheme as the running portal tells it: true for dark,
// false for light; nothing without a running portal or a preference.
std::optional<bool> portalPrefersDark();

}  // namespace desktop
