// Native menus as trees, and the modal tracking of a popup menu.
#include <algorithm>

#include "platform/constants.h"
#include "platform/sim/sim_state.h"

namespace sim {
namespace {

constexpr std::uint32_t kByPosition = 0x0400;  // MF_BYPOSITION
constexpr std::uint32_t kStateFlags =
    platform::MF_GRAYED | platform::MF_DISABLED | platform::MF_CHECKED | platform::MF_HILITE;

struct Found {
  MenuRec* holder = nullptr;
  std::size_t index = 0;
  MenuItem* item() const { return &holder->items[index]; }
};

// Searches `menu` and its submenus for the item with the command id, as the
// system does: a submenu's items before the submenu entry itself.
std::optional<Found> findByCommand(SimPlatform::State& s, MenuRec& menu, std::uint32_t id,
                                   int depth = 0) {
  if (depth > 64) return std::nullopt;  // a menu hung into itself
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    MenuItem& item = menu.items[i];
    if (item.submenu) {
      if (MenuRec* sub = s.anyMenu(item.submenu)) {
        if (auto found = findByCommand(s, *sub, id, depth + 1)) return found;
      }
    }
    // A submenu entry can match too, by the low 32 bits of its menu's handle, which appendMenu()
    // stores as its id.
    if (!(item.flags & platform::MF_SEPARATOR) && item.id == id) return Found{&menu, i};
  }
  return std::nullopt;
}

// By position looks in this menu alone, counted from 0; by command id goes down into the submenus.
// A position past the end gives none.
std::optional<Found> findItem(SimPlatform::State& s, Menu m, std::uint32_t id,
                              std::uint32_t flags) {
  MenuRec* menu = s.menu(m);
  if (!menu) return std::nullopt;
  if (flags & kByPosition) {
    if (id >= menu->items.size()) return std::nullopt;
    return Found{menu, id};
  }
  return findByCommand(s, *menu, id);
}

// Copies the item and what hangs below it, so the view does not change with the menu later. At 64
// levels down a submenu is shown without children, which ends a menu hung into itself.
MenuItemView viewOf(SimPlatform& os, SimPlatform::State& s, const MenuItem& item, int depth) {
  MenuItemView v;
  v.id = item.id;
  v.caption = item.caption;
  v.checked = item.flags & platform::MF_CHECKED;
  v.grayed = item.flags & platform::MF_GRAYED;
  v.disabled = item.flags & platform::MF_DISABLED;
  v.uncheckedBitmap = item.unchecked;
  v.checkedBitmap = item.checked;
  v.uncheckedImage = os.imageName(item.unchecked.value);
  v.checkedImage = os.imageName(item.checked.value);
  if (item.flags & platform::MF_SEPARATOR) {
    v.kind = MenuItemView::Kind::Separator;
  } else if (item.submenu) {
    v.kind = MenuItemView::Kind::Submenu;
    v.submenu = item.submenu;
    if (MenuRec* sub = s.anyMenu(item.submenu); sub && depth < 64) {
      for (const MenuItem& child : sub->items)
        v.children.push_back(viewOf(os, s, child, depth + 1));
    }
  }
  return v;
}

MenuView treeOf(SimPlatform& os, SimPlatform::State& s, const MenuRec& menu) {
  MenuView view{menu.handle, menu.popup, menu.destroyed, {}};
  for (const MenuItem& item : menu.items) view.items.push_back(viewOf(os, s, item, 0));
  return view;
}

// The path of submenus (menu, index of the entry) that leads to the chosen item.
struct Step {
  Menu menu;
  std::size_t index;
};

bool choose(const MenuItemView& item, const MenuChoice& choice) {
  // Separators and submenu entries cannot be chosen, even when the id or caption fits.
  if (item.kind != MenuItemView::Kind::String) return false;
  switch (choice.kind) {
    case MenuChoice::Kind::ById:
      return item.id == choice.id;
    case MenuChoice::Kind::ByCaption:
      return item.caption == choice.caption;
    case MenuChoice::Kind::ByPredicate:
      return choice.predicate && choice.predicate(item);
    case MenuChoice::Kind::Dismiss:
      return false;
  }
  return false;
}

// Goes depth first and returns the first match. The path holds a step per open level and is undone
// on the way back: the third item of a submenu at index 1 gives steps 1 and 2. `chosen` points
// into `items`, so the view must outlive its use.
bool findChoice(const std::vector<MenuItemView>& items, Menu holder, const MenuChoice& choice,
                std::vector<Step>& path, const MenuItemView*& chosen) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const MenuItemView& item = items[i];
    if (choose(item, choice)) {
      path.push_back({holder, i});
      chosen = &item;
      return true;
    }
    if (item.kind == MenuItemView::Kind::Submenu) {
      path.push_back({holder, i});
      if (findChoice(item.children, item.submenu, choice, path, chosen)) return true;
      path.pop_back();
    }
  }
  return false;
}

void destroyTree(SimPlatform::State& s, std::uintptr_t handle, int depth) {
  auto it = s.menus.find(handle);
  if (it == s.menus.end() || it->second.destroyed || depth > 64) return;
  // Marked before going down, so a menu that contains itself is met as destroyed and the descent
  // ends.
  it->second.destroyed = true;
  const std::vector<MenuItem> items = it->second.items;
  for (const MenuItem& item : items) {
    if (item.submenu) destroyTree(s, item.submenu.value, depth + 1);
  }
  // While a menu is shown, destroyed menus stay readable until tracking returns.
  if (s.trackingDepth == 0) s.menus.erase(handle);
}

}  // namespace

Menu SimPlatform::createMenu() {
  State& s = *state_;
  const Menu handle{s.nextMenu};
  s.nextMenu += 0x10;
  s.menus.emplace(handle.value, MenuRec{handle, s.current->id, false, false, {}});
  return handle;
}

Menu SimPlatform::createPopupMenu() {
  const Menu handle = createMenu();
  state_->menus.at(handle.value).popup = true;
  return handle;
}

bool SimPlatform::destroyMenu(Menu m) {
  State& s = *state_;
  if (!s.menu(m)) return false;
  // Windows that carry this menu as their bar lose it, or they would keep a handle to a menu that
  // is gone.
  std::erase_if(s.menuBars, [&](const auto& bar) { return bar.second == m; });
  destroyTree(s, m.value, 0);
  return true;
}

bool SimPlatform::appendMenu(Menu m, std::uint32_t flags, std::uintptr_t idOrSubmenu,
                             const std::optional<std::string>& caption) {
  State& s = *state_;
  MenuRec* menu = s.menu(m);
  if (!menu) return false;
  MenuItem item;
  item.flags = flags;
  if (flags & platform::MF_SEPARATOR) {
    item.flags = platform::MF_SEPARATOR;
  } else if (flags & platform::MF_POPUP) {
    const Menu sub{idOrSubmenu};
    // The submenu must exist and must not be the menu itself. Longer loops are not looked for
    // here, which is why the walks over menus count their depth.
    if (!s.menu(sub) || sub == m) return false;
    item.submenu = sub;
    item.id = static_cast<std::uint32_t>(idOrSubmenu);
    item.caption = caption.value_or("");
  } else {
    // WM_COMMAND carries 16 bits of id, so the rest is cut here: 0x12345 becomes 0x2345.
    item.id = static_cast<std::uint32_t>(idOrSubmenu & 0xFFFF);
    item.caption = caption.value_or("");
  }
  menu->items.push_back(std::move(item));
  return true;
}

std::int32_t SimPlatform::checkMenuItem(Menu m, std::uint32_t id, std::uint32_t flags) {
  auto found = findItem(*state_, m, id, flags);
  if (!found) return -1;
  MenuItem* item = found->item();
  const std::int32_t previous = (item->flags & platform::MF_CHECKED) ? platform::MF_CHECKED : 0;
  item->flags = (item->flags & ~platform::MF_CHECKED) | (flags & platform::MF_CHECKED);
  return previous;
}

// Both bits are replaced together, so flags without either of them enable the item. The state
// before the change is returned, and -1 when there is no such item, as in checkMenuItem().
std::int32_t SimPlatform::enableMenuItem(Menu m, std::uint32_t id, std::uint32_t flags) {
  auto found = findItem(*state_, m, id, flags);
  if (!found) return -1;
  MenuItem* item = found->item();
  constexpr std::uint32_t mask = platform::MF_GRAYED | platform::MF_DISABLED;
  const std::int32_t previous = static_cast<std::int32_t>(item->flags & mask);
  item->flags = (item->flags & ~mask) | (flags & mask);
  return previous;
}

std::int32_t SimPlatform::menuState(Menu m, std::uint32_t id, std::uint32_t flags) {
  State& s = *state_;
  auto found = findItem(s, m, id, flags);
  if (!found) return -1;
  const MenuItem* item = found->item();
  if (item->flags & platform::MF_SEPARATOR) return platform::MF_SEPARATOR;
  std::uint32_t result = item->flags & kStateFlags;
  if (item->submenu) {
    const MenuRec* sub = s.anyMenu(item->submenu);
    const std::uint32_t count = sub ? static_cast<std::uint32_t>(sub->items.size()) : 0;
    // A submenu's item count goes in bits 8 to 15: with no state bits set, three entries give
    // 0x0310, MF_POPUP included. The count is cut to a byte, so 256 entries read as 0.
    result |= platform::MF_POPUP | ((count & 0xFF) << 8);
  }
  return static_cast<std::int32_t>(result);
}

bool SimPlatform::setMenuItemBitmaps(Menu m, std::uint32_t id, std::uint32_t flags,
                                     Bitmap unchecked, Bitmap checked) {
  auto found = findItem(*state_, m, id, flags);
  if (!found) return false;
  found->item()->unchecked = unchecked;
  found->item()->checked = checked;
  return true;
}

// A null menu takes the bar away; the menu that was there is not destroyed.
bool SimPlatform::setMenu(Window w, Menu m) {
  State& s = *state_;
  if (!windowRecord(w) || (m && !s.menu(m))) return false;
  if (m) {
    s.menuBars[w.value] = m;
  } else {
    s.menuBars.erase(w.value);
  }
  return true;
}

bool SimPlatform::endMenu() {
  // Read by the loop in trackPopupMenu(), which stops at it; with no menu shown the call changes
  // nothing and still returns true.
  if (state_->trackingDepth > 0) state_->endMenuRequested = true;
  return true;
}

bool SimPlatform::trackPopupMenu(Menu m, std::uint32_t flags, int x, int y, Window owner) {
  State& s = *state_;
  if (!s.menu(m) || !windowRecord(owner)) return false;
  // Raised before the first message, because from here on handlers may destroy menus, and while
  // the depth is above 0 their records stay in the table.
  ++s.trackingDepth;
  s.endMenuRequested = false;
  // The view is taken before WM_INITMENUPOPUP, so `shown` is the menu as the caller passed it,
  // without what that message's handler adds.
  MenuTracking record{m, owner, x, y, flags, treeOf(*this, s, *s.menu(m)), 0, false};

  sendMessage(owner, platform::WM_INITMENUPOPUP, m.value, 0);
  // The menu's modal loop hands on what is already queued.
  runModalLoop(*this, [&] { return s.endMenuRequested; });

  MenuChoice choice;
  if (!s.menuChoices.empty()) {
    choice = std::move(s.menuChoices.front());
    s.menuChoices.erase(s.menuChoices.begin());
  }
  std::vector<Step> path;
  const MenuItemView* chosen = nullptr;
  if (!s.endMenuRequested && choice.kind != MenuChoice::Kind::Dismiss) {
    // The menu as it is now: a handler above may have changed it while it was open.
    const MenuRec* now = s.anyMenu(m);
    const MenuView current = now ? treeOf(*this, s, *now) : record.shown;
    std::vector<Step> steps;
    const MenuItemView* item = nullptr;
    // A grayed or disabled item counts as not found, since the user could not pick it.
    if (findChoice(current.items, m, choice, steps, item) && !item->grayed && !item->disabled) {
      path = steps;
      // The id is copied into the record, because `item` points into `current`, which ends with
      // this block.
      record.chosen = item->id;
      chosen = item;
    } else {
      record.choiceNotFound = true;
    }
  }

  // The user opens the submenus on the way to the item, selects it, and the menu closes.
  std::vector<Menu> opened;
  // The last step is the item itself, so a choice in the top menu opens nothing. The holder is
  // looked up again each time, as a handler may have rebuilt the menu in the meantime.
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    const MenuRec* holder = s.anyMenu(path[i].menu);
    if (!holder || path[i].index >= holder->items.size()) break;
    const Menu sub = holder->items[path[i].index].submenu;
    sendMessage(owner, platform::WM_INITMENUPOPUP, sub.value, static_cast<LParam>(path[i].index));
    opened.push_back(sub);
  }
  if (chosen) {
    const Menu holder = path.back().menu;
    // The low word is the item's id and the high word its flags: id 105 gives 0x00800069.
    sendMessage(owner, platform::WM_MENUSELECT,
                (static_cast<WParam>(platform::MF_HILITE) << 16) | (record.chosen & 0xFFFF),
                static_cast<LParam>(holder.value));
  }
  for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
    sendMessage(owner, platform::WM_UNINITMENUPOPUP, it->value, 0);
  }
  sendMessage(owner, platform::WM_UNINITMENUPOPUP, m.value, 0);
  // A high word of 0xFFFF with no menu is the system's sign that the menu has closed.
  sendMessage(owner, platform::WM_MENUSELECT, 0xFFFF0000u, 0);

  s.trackings.push(std::move(record));
  s.record(s.trackings.back());
  s.endMenuRequested = false;
  // With menus tracked inside each other, just the outermost return clears the destroyed ones, as
  // an outer menu may still read them.
  if (--s.trackingDepth == 0) {
    std::erase_if(s.menus, [](const auto& entry) { return entry.second.destroyed; });
  }
  // Posted, not sent, so the owner handles the command from its queue after this call has closed
  // the menu and cleaned up.
  if (chosen) postMessage(owner, platform::WM_COMMAND, s.trackings.back().chosen & 0xFFFF, 0);
  return true;
}

// Runs until `stop` is true or the queue is empty. It does not wait for new messages, so a `stop`
// that keeps returning false simply drains the queue.
void runModalLoop(SimPlatform& os, const std::function<bool()>& stop) {
  platform::Message m;
  while (!stop() && os.peekMessage(m, false)) {
    if (m.message == platform::WM_QUIT) break;  // the quit request stays for the caller's loop
    os.peekMessage(m, true);
    os.translateMessage(m);
    os.dispatchMessage(m);
  }
}

// ---- Inspection -------------------------------------------------------------

std::optional<MenuView> SimPlatform::menuTree(Menu m) const {
  State& s = *state_;
  const MenuRec* menu = s.anyMenu(m);
  if (!menu) return std::nullopt;
  // treeOf() takes a non-const object but uses it just for imageName(), which is const, so the
  // cast changes nothing.
  return treeOf(const_cast<SimPlatform&>(*this), s, *menu);
}

void SimPlatform::scriptMenuChoice(MenuChoice choice) {
  state_->menuChoices.push_back(std::move(choice));
}
void SimPlatform::clearMenuChoices() { state_->menuChoices.clear(); }
std::vector<MenuTracking> SimPlatform::trackings() const { return state_->trackings.all(); }
void SimPlatform::clearTrackings() { state_->trackings.clear(); }
bool SimPlatform::trackingMenu() const { return state_->trackingDepth > 0; }

}  // namespace sim
