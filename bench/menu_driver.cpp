#include "bench/menu_driver.h"

#include <xcb/xtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "bench/players.h"
#include "bench/xcb_reply.h"
#include "tests/desktop/sni_host.h"

namespace bench {

MenuDriver::MenuDriver(const std::string& display) {
  x_ = xcb_connect(display.c_str(), nullptr);
  if (xcb_connection_has_error(x_)) return;
  root_ = xcb_setup_roots_iterator(xcb_get_setup(x_)).data->root;
  type_ = atom("_NET_WM_WINDOW_TYPE");
  tooltip_ = atom("_NET_WM_WINDOW_TYPE_TOOLTIP");
  std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(x_, root_, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(x_);
  wake_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(x_), QSocketNotifier::Read);
}

MenuDriver::~MenuDriver() { xcb_disconnect(x_); }

bool MenuDriver::ok() const { return root_ && !xcb_connection_has_error(x_); }

xcb_atom_t MenuDriver::atom(const char* name) {
  auto r = reply(xcb_intern_atom_reply(
      x_, xcb_intern_atom(x_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

void MenuDriver::rightClick(int x, int y) {
  // Down-left, then up-right: below a panel at the top of the screen a menu
  // opens down and right of the pointer, so it never covers the other spot,
  // where a click queued meanwhile lands.
  left_ = !left_;
  int beside = left_ ? -kBeside : kBeside;
  xcb_test_fake_input(x_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_,
                      static_cast<std::int16_t>(x + beside), static_cast<std::int16_t>(y - beside),
                      0);
  xcb_test_fake_input(x_, XCB_BUTTON_PRESS, 3, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_test_fake_input(x_, XCB_BUTTON_RELEASE, 3, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_flush(x_);
}

void MenuDriver::key(std::uint32_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(x_);
  int count = setup->max_keycode - setup->min_keycode + 1;
  auto map = reply(xcb_get_keyboard_mapping_reply(
      x_, xcb_get_keyboard_mapping(x_, setup->min_keycode, static_cast<std::uint8_t>(count)),
      nullptr));
  if (!map) return;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
  for (int i = 0; i < count; ++i)
    if (syms[i * map->keysyms_per_keycode] == keysym) {
      auto code = static_cast<std::uint8_t>(setup->min_keycode + i);
      xcb_test_fake_input(x_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
      xcb_test_fake_input(x_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
      xcb_flush(x_);
      return;
    }
}

void MenuDriver::drain() {
  std::free(xcb_get_input_focus_reply(x_, xcb_get_input_focus(x_), nullptr));  // a round trip
  read();
  mapped_.reset();
}

int MenuDriver::openMenus() {
  drain();
  return static_cast<int>(open_.size());
}

void MenuDriver::read() {
  // Replies can pull events into xcb's queue: those come first.
  while (xcb_generic_event_t* e = xcb_poll_for_queued_event(x_) ?: xcb_poll_for_event(x_)) {
    auto now = Clock::now();
    switch (e->response_type & 0x7f) {
      case XCB_MAP_NOTIFY: {
        auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
        if (map->override_redirect && isMenu(map->window)) {
          open_.insert(map->window);
          if (!mapped_) mapped_ = now;
        }
        break;
      }
      case XCB_UNMAP_NOTIFY:
        open_.erase(reinterpret_cast<xcb_unmap_notify_event_t*>(e)->window);
        break;
      case XCB_DESTROY_NOTIFY:
        open_.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(e)->window);
        break;
      default:
        break;
    }
    std::free(e);
  }
}

// An override-redirect window of a menu's size that is not a tooltip: GTK
// marks its menus as popup menus, while Qt's may carry the normal type.
bool MenuDriver::isMenu(xcb_window_t window) {
  auto geometry = reply(xcb_get_geometry_reply(x_, xcb_get_geometry(x_, window), nullptr));
  if (!geometry || geometry->width < kMenuSize || geometry->height < kMenuSize) return false;
  auto r = reply(xcb_get_property_reply(
      x_, xcb_get_property(x_, 0, window, type_, XCB_ATOM_ATOM, 0, 8), nullptr));
  if (!r) return true;
  auto* types = static_cast<xcb_atom_t*>(xcb_get_property_value(r.get()));
  int n = xcb_get_property_value_length(r.get()) / static_cast<int>(sizeof(xcb_atom_t));
  for (int i = 0; i < n; ++i)
    if (types[i] == tooltip_) return false;
  return true;
}

std::optional<MenuDriver::Clock::time_point> MenuDriver::waitForMenu(int boundMs) {
  // The bench's loop runs meanwhile: the programs may be waiting on its bus
  // objects. X data wakes it at once.
  host().waitFor(
      [&] {
        read();
        return mapped_.has_value() || !ok();
      },
      boundMs);
  auto mapped = mapped_;
  mapped_.reset();
  return mapped;
}

}  // namespace bench
