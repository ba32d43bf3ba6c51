// tint2 as the screen's XEmbed tray, for the figures that dock icons there.
// The StatusNotifierItem watcher's name goes first, so that Qt programs
// dock in XEmbed trays: what follows in the run has no StatusNotifierItem host.
#pragma once

#include <memory>

#include "bench/dock_watch.h"
#include "bench/figures.h"
#include "tests/desktop/xembed_tray.h"

namespace bench {

class XEmbedTray {
 public:
  explicit XEmbedTray(const Environment& env);
  XEmbedTray(const XEmbedTray&) = delete;
  XEmbedTray& operator=(const XEmbedTray&) = delete;

  bool ready() const { return ready_; }  // tint2 owns the tray
  DockWatch& dock() { return dock_; }

 private:
  DockWatch dock_;
  std::unique_ptr<desktop_test::XEmbedTray> tint2_;  // ended by its process id
  bool ready_ = false;
};

}  // namespace bench
