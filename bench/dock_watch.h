// Watches tint2's panel through its own X connection and tells, as the X events
// arrive, how many windows are docked in it (mapped windows under the panel: a
// wrapper and the icon's own window for each icon).
#pragma once

#include <xcb/xcb.h>

#include <string>

namespace bench {

class DockWatch {
 public:
  explicit DockWatch(const std::string& display);
  ~DockWatch();
  DockWatch(const DockWatch&) = delete;
  DockWatch& operator=(const DockWatch&) = delete;

  // False until tint2's panel window exists.
  bool findPanel();
  // Waits until a tray owns the screen's system tray selection; false when
  // `boundMs` passed first.
  bool waitForTray(int boundMs);
  int docked();
  // Waits, reading X events, until at least (or, when `atMost`, at most) `count`
  // windows are docked; false when `boundMs` passed first.
  bool waitFor(int count, int boundMs, bool atMost = false);
  // The centre of the first docked icon, in screen coordinates; false when
  // none is docked.
  bool iconCentre(int& x, int& y);

 private:
  int countViewable(xcb_window_t window);
  void watch(xcb_window_t window);

  xcb_connection_t* x_ = nullptr;
  xcb_window_t root_ = 0, panel_ = 0;
};

}  // namespace bench
