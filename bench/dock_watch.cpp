/*
 * Counts the mapped windows under tint2's panel by walking the X window tree, and sleeps on the
 * connection's socket between walks. findPanel looks the panel up and keeps it in panel_, on which
 * docked, iconCentre and waitFor build. Each counting walk also asks for events from the windows
 * it passes, so that a later change deeper in the tree wakes waitFor. The connection belongs to
 * this object alone, so waitFor may discard its events once they have woken it.
 */
#include "bench/dock_watch.h"

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "bench/xcb_reply.h"

namespace bench {

DockWatch::DockWatch(const std::string& display) {
  x_ = xcb_connect(display.c_str(), nullptr);
  // After a failed connection root_ stays 0, which makes findPanel return false and docked return
  // 0. xcb_connect never returns null, so the destructor can disconnect in either case.
  if (xcb_connection_has_error(x_)) return;
  root_ = xcb_setup_roots_iterator(xcb_get_setup(x_)).data->root;
}

DockWatch::~DockWatch() { xcb_disconnect(x_); }

bool DockWatch::findPanel() {
  if (panel_) return true;
  if (!root_) return false;
  auto tree = reply(xcb_query_tree_reply(x_, xcb_query_tree(x_, root_), nullptr));
  if (!tree) return false;
  xcb_window_t* children = xcb_query_tree_children(tree.get());
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
    auto name = reply(xcb_get_property_reply(
        x_, xcb_get_property(x_, 0, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 64),
        nullptr));
    // The property is not null-terminated, so the length is checked before the bytes: only the
    // exact five-byte name matches, not a longer one that begins with it.
    if (name && xcb_get_property_value_length(name.get()) == 5 &&
        std::memcmp(xcb_get_property_value(name.get()), "tint2", 5) == 0) {
      panel_ = children[i];
      watch(panel_);
      return true;
    }
  }
  return false;
}

bool DockWatch::waitForTray(int boundMs) {
  using Clock = std::chrono::steady_clock;
  if (xcb_connection_has_error(x_)) return false;
  const char name[] = "_NET_SYSTEM_TRAY_S0";
  auto atom =
      reply(xcb_intern_atom_reply(x_, xcb_intern_atom(x_, 0, sizeof name - 1, name), nullptr));
  if (!atom) return false;
  auto deadline = Clock::now() + std::chrono::milliseconds(boundMs);
  // The selection's owner changes without an event to this client: ask again.
  while (Clock::now() < deadline) {
    auto owner =
        reply(xcb_get_selection_owner_reply(x_, xcb_get_selection_owner(x_, atom->atom), nullptr));
    if (owner && owner->owner != XCB_NONE) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Creations, reparentings and mappings anywhere under the panel wake the wait.
void DockWatch::watch(xcb_window_t window) {
  std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(x_, window, XCB_CW_EVENT_MASK, &mask);
}

// Counts at every depth but leaves out `window` itself: a mapped wrapper holding one mapped icon
// gives 2. Viewable requires mapped ancestors too, so an icon in an unmapped wrapper adds nothing.
// A window destroyed during the walk yields no reply and is passed over.
int DockWatch::countViewable(xcb_window_t window) {
  auto tree = reply(xcb_query_tree_reply(x_, xcb_query_tree(x_, window), nullptr));
  if (!tree) return 0;
  int n = 0;
  xcb_window_t* children = xcb_query_tree_children(tree.get());
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
    // Must come before the child's own children are listed: a window created after that listing
    // then raises an event instead of going unnoticed.
    watch(children[i]);
    auto attributes = reply(
        xcb_get_window_attributes_reply(x_, xcb_get_window_attributes(x_, children[i]), nullptr));
    if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE) ++n;
    n += countViewable(children[i]);
  }
  return n;
}

bool DockWatch::iconCentre(int& x, int& y) {
  if (!findPanel()) return false;
  auto tree = reply(xcb_query_tree_reply(x_, xcb_query_tree(x_, panel_), nullptr));
  if (!tree) return false;
  xcb_window_t* children = xcb_query_tree_children(tree.get());
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
    auto attributes = reply(
        xcb_get_window_attributes_reply(x_, xcb_get_window_attributes(x_, children[i]), nullptr));
    auto geometry = reply(xcb_get_geometry_reply(x_, xcb_get_geometry(x_, children[i]), nullptr));
    // Only the panel's direct children are tried, and one that is unmapped or already gone is
    // skipped.
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !geometry) continue;
    // Turns the middle of the child into root coordinates: a 24 by 24 window asks for its point
    // (12, 12). x and y are written only on success.
    auto at = reply(xcb_translate_coordinates_reply(
        x_,
        xcb_translate_coordinates(x_, children[i], root_,
                                  static_cast<std::int16_t>(geometry->width / 2),
                                  static_cast<std::int16_t>(geometry->height / 2)),
        nullptr));
    if (!at) continue;
    x = at->dst_x;
    y = at->dst_y;
    return true;
  }
  return false;
}

int DockWatch::docked() { return findPanel() ? countViewable(panel_) : 0; }

// The count is tested before the deadline, so a condition already met returns true even with a
// bound of 0. Without a panel docked() is 0, which satisfies `atMost` at once.
bool DockWatch::waitFor(int count, int boundMs, bool atMost) {
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(boundMs);
  auto met = [&] {
    int n = docked();
    return atMost ? n <= count : n >= count;
  };
  while (!met()) {
    // Worked out anew each round, so a stream of unrelated events cannot stretch the wait past
    // `boundMs`.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    // poll() does not send what xcb still holds in its output buffer, so this has to go out before
    // sleeping.
    xcb_flush(x_);
    // The walk's replies may have pulled events off the socket into xcb's
    // queue: those are news already, and poll() would not see them.
    bool queued = false;
    while (xcb_generic_event_t* e = xcb_poll_for_queued_event(x_)) {
      queued = true;
      std::free(e);
    }
    if (queued) continue;
    // Until the panel exists there is nothing to be told about: look again soon.
    pollfd fd{xcb_get_file_descriptor(x_), POLLIN, 0};
    ::poll(&fd, 1, panel_ ? static_cast<int>(left.count()) : 50);
    while (xcb_generic_event_t* e = xcb_poll_for_event(x_)) std::free(e);
    // A closed socket makes poll() return immediately; without this check the loop would spin
    // until the deadline.
    if (xcb_connection_has_error(x_)) return false;
  }
  return true;
}

}  // namespace bench
