#include "platform/desktop/menus.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <algorithm>
#include <deque>
#include <vector>

#include "platform/constants.h"
#include "platform/desktop/desktop_state.h"
#include "platform/desktop/exported_label.h"
#include "platform/desktop/heap_trim.h"
#include "platform/desktop/menu_view.h"
#include "platform/desktop/wayland_menu.h"

namespace desktop {

namespace {
constexpr std::uint32_t kByPosition = 0x0400;
constexpr std::int32_t kNone = -1;
// A menu shown from the tray is laid out once the program has left it alone
// this long after a change, so that it opens at once.
constexpr int kPrepareAfterMs = 400;
// A menu this long built again leaves the heap worth trimming once things are quiet.
constexpr std::size_t kLongMenu = 1000;
constexpr int kTrimAfterMs = 1000;

// A picture's place with nothing in it, for labels to line up.
const std::shared_ptr<const ExportedIcon>& blankPicture() {
  static const std::shared_ptr<const ExportedIcon> icon = [] {
    QImage blank(16, 16, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    blank.save(&buffer, "PNG");
    return std::make_shared<const ExportedIcon>(ExportedIcon{QString(), bytes});
  }();
  return icon;
}
}  // namespace

using Kind = MenuEntry::Kind;

struct MenuTable::Record {
  bool popup = true;
  std::uint64_t order = 0;
  platform::Menu attachedTo;  // the menu that holds it as a submenu
  std::vector<MenuEntry> items;
  int exportedFirst = -1;  // the id of its first item in the exported picture
};

MenuTable::MenuTable(BitmapSource bitmaps) : bitmaps_(std::move(bitmaps)) {
  prepare_.setSingleShot(true);
  prepare_.setInterval(kPrepareAfterMs);
  QObject::connect(&prepare_, &QTimer::timeout, [this] { prepareShownMenu(); });
  trim_.setSingleShot(true);
  trim_.setInterval(kTrimAfterMs);
  QObject::connect(&trim_, &QTimer::timeout, [] { returnFreeHeap(); });
}

MenuTable::~MenuTable() = default;

void MenuTable::setChangeListener(std::function<void()> listener) {
  listener_ = std::move(listener);
}

// A StatusNotifierItem host draws the exported picture: the widgets, thousands
// for a long list, wait until the host asks for the program's own menu.
void MenuTable::setPreparedAhead(bool ahead) {
  preparedAhead_ = ahead;
  if (!ahead) prepare_.stop();
}

// A whole rebuild is hundreds of changes: the listener and the view hear of
// them once, when the program is back in its loop.
void MenuTable::changed(bool layout) {
  if (layout) {
    exportStale_ = true;
    rebuilt_ = true;
  }
  if (settling_) return;
  settling_ = true;
  QTimer::singleShot(0, &prepare_, [this] { settle(); });
}

void MenuTable::settle() {
  settling_ = false;
  if (listener_) listener_();
  // The menu on screen shows its changes; one the program replaced (it
  // rebuilds its menu when the list changes) gives way to the new one in
  // place.
  if (tracking_ > 0 && view_) {
    const platform::Menu followed = view_->following();
    const platform::Menu newest = newestRootPopup();
    view_->follow(record(followed) || !newest ? followed : newest);
  }
  if (tracking_ == 0 && preparedAhead_) prepare_.start();
  if (rebuilt_) {
    rebuilt_ = false;
    for (const auto& [m, r] : menus_)
      if (r->items.size() >= kLongMenu) {
        trim_.start();
        break;
      }
  }
}

void MenuTable::prepareShownMenu() {
  const platform::Menu root = newestRootPopup();
  if (tracking_ > 0 || !root) return;
  if (!view_) view_ = std::make_unique<MenuView>(*this);
  view_->follow(root);
  view_->prepare();
}

MenuTable::Record* MenuTable::record(platform::Menu m) {
  auto it = menus_.find(m);
  return it == menus_.end() ? nullptr : it->second.get();
}

const MenuTable::Record* MenuTable::record(platform::Menu m) const {
  auto it = menus_.find(m);
  return it == menus_.end() ? nullptr : it->second.get();
}

const std::vector<MenuEntry>* MenuTable::entries(platform::Menu m) const {
  const Record* r = record(m);
  return r ? &r->items : nullptr;
}

platform::Menu MenuTable::create(bool popup) {
  next_ += 4;
  platform::Menu handle{next_};
  auto r = std::make_unique<Record>();
  r->popup = popup;
  r->order = ++createdCount_;
  menus_.emplace(handle, std::move(r));
  return handle;
}

platform::Menu MenuTable::newestRootPopup() const {
  const Record* best = nullptr;
  platform::Menu handle;
  for (const auto& [m, r] : menus_)
    if (r->popup && !r->attachedTo && !r->items.empty() && (!best || r->order > best->order)) {
      best = r.get();
      handle = m;
    }
  return handle;
}

// A check mark or an enabled state that changes leaves the exported layout as
// it is, unless the item's picture changes with it; a few of them are sent to
// the host as they are.
void MenuTable::itemChanged(platform::Menu holder, const MenuEntry* item) {
  constexpr std::size_t kMostInPlace = 64;
  const Record* r = record(holder);
  if (!r || item->unchecked || item->checked || itemsChanged_.size() >= kMostInPlace) {
    changed();
    return;
  }
  itemsChanged_.emplace_back(holder, static_cast<std::size_t>(item - r->items.data()));
  changed(false);
}

std::optional<std::vector<ExportedItemState>> MenuTable::exportedChanges() {
  if (exportStale_) return std::nullopt;
  std::vector<ExportedItemState> out;
  for (const auto& [m, index] : itemsChanged_) {
    const Record* r = record(m);
    if (!r || r->exportedFirst < 0) continue;  // not in the picture
    const MenuEntry& item = r->items[index];
    if (item.kind == Kind::Separator) continue;
    out.push_back({r->exportedFirst + static_cast<int>(index), item.enabled, item.isChecked});
  }
  itemsChanged_.clear();
  return out;
}

std::shared_ptr<ExportedMenu> MenuTable::exportedMenu() {
  using ExportedKind = ExportedMenuEntry::Kind;
  exportStale_ = false;
  itemsChanged_.clear();
  for (auto& [m, r] : menus_) r->exportedFirst = -1;
  auto out = std::make_shared<ExportedMenu>();
  std::vector<ExportedMenuEntry>& entries = out->entries;
  entries.emplace_back().kind = ExportedKind::Submenu;
  // Level by level: the root's items keep their ids whatever a submenu holds.
  std::deque<std::pair<Record*, std::size_t>> pending;
  if (Record* root = record(newestRootPopup())) pending.emplace_back(root, 0);
  while (!pending.empty()) {
    auto [menu, parent] = pending.front();
    pending.pop_front();
    bool pictures = false;
    const std::size_t first = entries.size();
    menu->exportedFirst = static_cast<int>(first);
    entries[parent].firstChild = static_cast<int>(first);
    entries[parent].childCount = static_cast<int>(menu->items.size());
    // Room for the menu at once: its entries are taken by reference below.
    if (entries.capacity() < first + menu->items.size())
      entries.reserve(std::max(first + menu->items.size(), 2 * entries.capacity()));
    for (const MenuEntry& item : menu->items) {
      ExportedMenuEntry& e = entries.emplace_back();
      e.enabled = item.enabled;
      if (item.kind == Kind::Separator) {
        e.kind = ExportedKind::Separator;
      } else {
        e.labelled = true;
        e.label = dbusMenuLabel(QString::fromUtf8(item.caption.data(),
                                                  static_cast<qsizetype>(item.caption.size())))
                      .toStdString();
        if (item.kind == Kind::Popup) {
          e.kind = ExportedKind::Submenu;
        } else {
          e.command = static_cast<std::uint32_t>(item.id & 0xFFFF);
          if (item.unchecked || item.checked) {
            platform::Bitmap shown = item.isChecked ? item.checked : item.unchecked;
            if (auto picture = shown ? bitmaps_(shown) : std::nullopt)
              if (!picture->themeName.isEmpty() || !picture->png.isEmpty())
                e.icon = std::make_shared<const ExportedIcon>(
                    ExportedIcon{picture->themeName, picture->png});
          } else {
            e.toggle = true;
            e.checked = item.isChecked;
          }
        }
      }
      pictures = pictures || e.icon;
      if (item.kind == Kind::Popup)
        if (Record* sub = record(platform::Menu{item.id}))
          pending.emplace_back(sub, entries.size() - 1);
    }
    if (pictures)
      for (std::size_t i = first; i < entries.size(); ++i)
        if (entries[i].kind != ExportedKind::Separator && !entries[i].icon)
          entries[i].icon = blankPicture();
  }
  return out;
}

void MenuTable::destroyTree(platform::Menu m) {
  auto it = menus_.find(m);
  if (it == menus_.end()) return;
  std::unique_ptr<Record> r = std::move(it->second);
  menus_.erase(it);
  for (const MenuEntry& item : r->items)
    if (item.kind == Kind::Popup) destroyTree(platform::Menu{item.id});
}

// A menu on screen stays as it is until its tracking call returns: the view
// shows what it showed, and nothing follows the menu's handle any more.
bool MenuTable::destroy(platform::Menu m) {
  Record* r = record(m);
  if (!r) return false;
  if (r->attachedTo) {
    if (Record* holder = record(r->attachedTo)) {
      std::erase_if(holder->items, [&](const MenuEntry& item) {
        return item.kind == Kind::Popup && item.id == m.value;
      });
    }
  }
  destroyTree(m);
  changed();
  return true;
}

bool MenuTable::append(platform::Menu m, std::uint32_t flags, std::uintptr_t idOrSubmenu,
                       const std::optional<std::string>& caption) {
  Record* r = record(m);
  if (!r) return false;
  MenuEntry item;
  if (flags & platform::MF_SEPARATOR) {
    item.kind = Kind::Separator;
  } else if (flags & platform::MF_POPUP) {
    platform::Menu sub{idOrSubmenu};
    Record* s = record(sub);
    if (!s || s->attachedTo || sub == m) return false;
    item.kind = Kind::Popup;
    s->attachedTo = m;
  } else {
    item.kind = Kind::String;
  }
  if (item.kind != Kind::Separator) item.caption = caption.value_or("");
  item.id = idOrSubmenu;
  item.enabled = !(flags & (platform::MF_GRAYED | platform::MF_DISABLED));
  item.isChecked = (flags & platform::MF_CHECKED) != 0;
  r->items.push_back(std::move(item));
  changed();
  return true;
}

MenuEntry* MenuTable::findItem(platform::Menu m, std::uint32_t id, std::uint32_t flags,
                               platform::Menu* holder) {
  Record* menu = record(m);
  if (!menu) return nullptr;
  if (holder) *holder = m;
  if (flags & kByPosition) return id < menu->items.size() ? &menu->items[id] : nullptr;
  for (MenuEntry& item : menu->items) {
    if (item.kind == Kind::String && (item.id & 0xFFFF) == id) return &item;
    if (item.kind == Kind::Popup && item.id == id) return &item;
  }
  // By command the search goes down into the submenus, as on Windows.
  for (MenuEntry& item : menu->items) {
    if (item.kind != Kind::Popup) continue;
    if (MenuEntry* found = findItem(platform::Menu{item.id}, id, flags, holder)) return found;
  }
  return nullptr;
}

std::int32_t MenuTable::check(platform::Menu m, std::uint32_t id, std::uint32_t flags) {
  platform::Menu holder;
  MenuEntry* item = findItem(m, id, flags, &holder);
  if (!item) return kNone;
  std::int32_t previous = item->isChecked ? platform::MF_CHECKED : platform::MF_UNCHECKED;
  item->isChecked = (flags & platform::MF_CHECKED) != 0;
  if (item->isChecked != (previous == platform::MF_CHECKED))
    itemChanged(holder, item);
  else
    changed(false);
  return previous;
}

std::int32_t MenuTable::enable(platform::Menu m, std::uint32_t id, std::uint32_t flags) {
  platform::Menu holder;
  MenuEntry* item = findItem(m, id, flags, &holder);
  if (!item) return kNone;
  std::int32_t previous = item->enabled ? platform::MF_ENABLED : platform::MF_GRAYED;
  item->enabled = !(flags & (platform::MF_GRAYED | platform::MF_DISABLED));
  if (item->enabled != (previous == platform::MF_ENABLED))
    itemChanged(holder, item);
  else
    changed(false);
  return previous;
}

std::int32_t MenuTable::state(platform::Menu m, std::uint32_t id, std::uint32_t flags) {
  MenuEntry* item = findItem(m, id, flags);
  if (!item) return kNone;
  std::int32_t s = 0;
  if (item->isChecked) s |= platform::MF_CHECKED;
  if (!item->enabled) s |= platform::MF_GRAYED;
  if (item->kind == Kind::Separator) s |= platform::MF_SEPARATOR;
  if (item->kind == Kind::Popup) {
    s |= platform::MF_POPUP;
    if (Record* sub = record(platform::Menu{item->id}))
      s |= static_cast<std::int32_t>(sub->items.size() & 0xFF) << 8;
  }
  return s;
}

bool MenuTable::setBitmaps(platform::Menu m, std::uint32_t id, std::uint32_t flags,
                           platform::Bitmap unchecked, platform::Bitmap checked) {
  MenuEntry* item = findItem(m, id, flags);
  if (!item) return false;
  item->unchecked = unchecked;
  item->checked = checked;
  changed();
  return true;
}

QMenu* MenuTable::shown(platform::Menu m) {
  if (!record(m)) return nullptr;
  if (!view_) view_ = std::make_unique<MenuView>(*this);
  view_->follow(m);
  return view_->root();
}

std::optional<std::uint32_t> MenuTable::track(platform::Menu m, int x, int y) {
  // One popup menu at a time, as on Windows: a second track while one is shown fails.
  if (!record(m) || tracking_ > 0) return std::nullopt;
  QPointer<QMenu> menu = shown(m);
  prepare_.stop();
  ++tracking_;
  prepareStandAloneMenu(*menu);
  QAction* chosen = menu->exec(QPoint(x, y));
  --tracking_;
  const std::uint32_t id = view_->idOf(chosen);
  // A submenu that was not opened is still to be laid out.
  if (preparedAhead_) prepare_.start();
  return id;
}

bool MenuTable::endMenu() { return view_ && view_->close(); }

// ---- Menus --------------------------------------------------------------------

platform::Menu DesktopPlatform::createMenu() { return impl_->menus.create(false); }
platform::Menu DesktopPlatform::createPopupMenu() { return impl_->menus.create(true); }
bool DesktopPlatform::destroyMenu(platform::Menu m) { return impl_->menus.destroy(m); }

bool DesktopPlatform::appendMenu(platform::Menu m, std::uint32_t flags, std::uintptr_t idOrSubmenu,
                                 const std::optional<std::string>& caption) {
  return impl_->menus.append(m, flags, idOrSubmenu, caption);
}

std::int32_t DesktopPlatform::checkMenuItem(platform::Menu m, std::uint32_t id,
                                            std::uint32_t flags) {
  return impl_->menus.check(m, id, flags);
}

std::int32_t DesktopPlatform::enableMenuItem(platform::Menu m, std::uint32_t id,
                                             std::uint32_t flags) {
  return impl_->menus.enable(m, id, flags);
}

std::int32_t DesktopPlatform::menuState(platform::Menu m, std::uint32_t id, std::uint32_t flags) {
  return impl_->menus.state(m, id, flags);
}

bool DesktopPlatform::setMenuItemBitmaps(platform::Menu m, std::uint32_t id, std::uint32_t flags,
                                         platform::Bitmap unchecked, platform::Bitmap checked) {
  return impl_->menus.setBitmaps(m, id, flags, unchecked, checked);
}

// Returns when the menu closes; the chosen item follows as a posted WM_COMMAND.
bool DesktopPlatform::trackPopupMenu(platform::Menu m, std::uint32_t, int x, int y,
                                     platform::Window owner) {
  auto chosen = impl_->menus.track(m, x, y);
  if (!chosen) return false;
  if (*chosen != 0 && owner) postMessage(owner, platform::WM_COMMAND, *chosen, 0);
  return true;
}

bool DesktopPlatform::endMenu() { return impl_->menus.endMenu(); }

}  // namespace desktop
