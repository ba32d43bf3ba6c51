// Drives popup menus on the X display as a user does: right clicks and keys
// made through XTest, and, from X events on the root window, the moment a
// menu's window maps and which menus are open.
#pragma once

#include <xcb/xcb.h>

#include <QSocketNotifier>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace bench {

class MenuDriver {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::uint32_t kDown = 0xff54, kRight = 0xff53, kEscape = 0xff1b;  // keysyms

  explicit MenuDriver(const std::string& display);
  ~MenuDriver();
  MenuDriver(const MenuDriver&) = delete;
  MenuDriver& operator=(const MenuDriver&) = delete;

  bool ok() const;
  // Right clicks land a few pixels down-left and up-right of (x, y) in turn:
  // two at one spot would make a double click, which Qt's tray icon ignores.
  void rightClick(int x, int y);
  void key(std::uint32_t keysym);
  // Waits for a menu window to map (one that mapped since the last wait or
  // drain counts); its time, or nothing when `boundMs` passed first.
  std::optional<Clock::time_point> waitForMenu(int boundMs);
  // Forgets the menus mapped so far.
  void drain();
  int openMenus();

 private:
  static constexpr int kMenuSize = 40;  // px: smaller windows are no menu
  static constexpr int kBeside = 6;     // px: beyond a double click's reach

  void read();  // what the X server told so far
  bool isMenu(xcb_window_t window);
  xcb_atom_t atom(const char* name);

  xcb_connection_t* x_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_atom_t type_ = 0, tooltip_ = 0;
  std::unique_ptr<QSocketNotifier> wake_;  // X data wakes the bench's loop
  std::set<xcb_window_t> open_;
  std::optional<Clock::time_point> mapped_;
  bool left_ = false;
};

}  // namespace bench
