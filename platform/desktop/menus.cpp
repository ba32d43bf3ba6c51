#include "platform/desktop/menus.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <vector>

#include "platform/constants.h"
#include "platform/desktop/desktop_state.h"
#include "platform/desktop/exported_label.h"
#include "platform/desktop/wayland_menu.h"

namespace desktop {

namespace {
constexpr std::uint32_t kByPosition = 0x0400;
constexpr std::int32_t kNone = -1;

// A picture's place with nothing in it, for labels to line up.
const QByteArray& blankPicture() {
  static const QByteArray png = [] {
    QImage blank(16, 16, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    blank.save(&buffer, "PNG");
    return bytes;
  }();
  return png;
}
}  // namespace

struct MenuTable::Item {
  enum class Kind { String, Popup, Separator } kind = Kind::String;
  std::uintptr_t id = 0;  // command id, or the submenu handle of a popup entry
  QString caption;        // in the menu syntax: "&" before the access key, "&&" for "&"
  QPointer<QAction> action;
  platform::Bitmap unchecked, checked;
  bool isChecked = false;
  bool enabled = true;
};

struct MenuTable::Record {
  QPointer<QMenu> menu;
  bool popup = true;
  std::uint64_t order = 0;
  platform::Menu attachedTo;  // the menu that holds it as a submenu
  std::vector<Item> items;
};

MenuTable::MenuTable(BitmapSource bitmaps) : bitmaps_(std::move(bitmaps)) {}

MenuTable::~MenuTable() {
  for (auto& [handle, r] : menus_)
    if (r->menu) r->menu->deleteLater();
}

void MenuTable::setChangeListener(std::function<void()> listener) {
  listener_ = std::move(listener);
}

void MenuTable::changed() {
  followReplacement();
  if (listener_) listener_();
}

// A menu on screen that the program replaced (it rebuilds its menu when the
// track changes) gives way to the new one, shown at the same place: the check
// mark follows the track. Looked at once the rebuild is over.
void MenuTable::followReplacement() {
  if (tracking_ == 0 || !tracked_ || followPending_) return;
  followPending_ = true;
  QTimer::singleShot(0, tracked_.data(), [this] {
    followPending_ = false;
    if (tracking_ == 0 || !tracked_ || !tracked_->isVisible()) return;
    for (auto& [handle, r] : menus_)
      if (r->menu == tracked_) return;  // still the program's
    QMenu* next = newestRootPopup();
    if (!next || next == tracked_) return;
    followed_ = true;
    tracked_->close();
  });
}

MenuTable::Record* MenuTable::record(platform::Menu m) {
  auto it = menus_.find(m);
  return it == menus_.end() ? nullptr : it->second.get();
}

QMenu* MenuTable::qmenu(platform::Menu m) {
  Record* r = record(m);
  return r ? r->menu.data() : nullptr;
}

platform::Menu MenuTable::create(bool popup) {
  next_ += 4;
  platform::Menu handle{next_};
  auto r = std::make_unique<Record>();
  r->menu = new QMenu();
  r->popup = popup;
  r->order = ++createdCount_;
  menus_.emplace(handle, std::move(r));
  return handle;
}

MenuTable::Record* MenuTable::newestRootRecord() {
  Record* best = nullptr;
  for (auto& [handle, r] : menus_)
    if (r->popup && !r->attachedTo && !r->items.empty() && r->menu &&
        (!best || r->order > best->order))
      best = r.get();
  return best;
}

QMenu* MenuTable::newestRootPopup() {
  Record* best = newestRootRecord();
  return best ? best->menu.data() : nullptr;
}

std::shared_ptr<const ExportedMenu> MenuTable::exportedMenu() {
  using Kind = ExportedMenuEntry::Kind;
  auto out = std::make_shared<ExportedMenu>();
  std::vector<ExportedMenuEntry>& entries = out->entries;
  entries.emplace_back().kind = Kind::Submenu;
  // Level by level: the root's items keep their ids whatever a submenu holds.
  std::deque<std::pair<Record*, std::size_t>> pending;
  if (Record* root = newestRootRecord()) pending.emplace_back(root, 0);
  while (!pending.empty()) {
    auto [menu, parent] = pending.front();
    pending.pop_front();
    bool pictures = false;
    const std::size_t first = entries.size();
    for (const Item& item : menu->items) {
      ExportedMenuEntry e;
      e.enabled = item.enabled;
      if (item.kind == Item::Kind::Separator) {
        e.kind = Kind::Separator;
      } else {
        e.label = dbusMenuLabel(item.caption);
        if (item.kind == Item::Kind::Popup) {
          e.kind = Kind::Submenu;
        } else {
          e.command = static_cast<std::uint32_t>(item.id & 0xFFFF);
          if (item.unchecked || item.checked) {
            platform::Bitmap shown = item.isChecked ? item.checked : item.unchecked;
            if (auto picture = shown ? bitmaps_(shown) : std::nullopt) {
              e.iconName = picture->themeName;
              e.iconPng = picture->png;
            }
          } else {
            e.toggle = true;
            e.checked = item.isChecked;
          }
        }
      }
      pictures = pictures || !e.iconName.isEmpty() || !e.iconPng.isEmpty();
      entries[parent].children.push_back(static_cast<int>(entries.size()));
      entries.push_back(std::move(e));
      if (item.kind == Item::Kind::Popup)
        if (Record* sub = record(platform::Menu{item.id}))
          pending.emplace_back(sub, entries.size() - 1);
    }
    if (pictures)
      for (std::size_t i = first; i < entries.size(); ++i)
        if (entries[i].kind != Kind::Separator && entries[i].iconName.isEmpty() &&
            entries[i].iconPng.isEmpty())
          entries[i].iconPng = blankPicture();
  }
  return out;
}

void MenuTable::destroyTree(platform::Menu m) {
  auto it = menus_.find(m);
  if (it == menus_.end()) return;
  std::unique_ptr<Record> r = std::move(it->second);
  menus_.erase(it);
  for (const Item& item : r->items)
    if (item.kind == Item::Kind::Popup) destroyTree(platform::Menu{item.id});
  if (r->menu) doomed_.push_back(r->menu);
}

// A menu on screen stays valid until its tracking call returns: the QMenu goes
// only when no menu is tracked, and always through deleteLater.
void MenuTable::flushDoomed() {
  if (tracking_ > 0) return;
  for (auto& menu : doomed_)
    if (menu) menu->deleteLater();
  doomed_.clear();
}

bool MenuTable::destroy(platform::Menu m) {
  Record* r = record(m);
  if (!r) return false;
  if (r->attachedTo) {
    if (Record* holder = record(r->attachedTo)) {
      std::erase_if(holder->items, [&](const Item& item) {
        return item.kind == Item::Kind::Popup && item.id == m.value;
      });
    }
  }
  destroyTree(m);
  changed();  // the tray lets go of a doomed menu before it is deleted
  flushDoomed();
  return true;
}

bool MenuTable::append(platform::Menu m, std::uint32_t flags, std::uintptr_t idOrSubmenu,
                       const std::optional<std::string>& caption) {
  Record* r = record(m);
  if (!r || !r->menu) return false;
  Item item;
  QString text = QString::fromUtf8(caption.value_or("").c_str());
  if (flags & platform::MF_SEPARATOR) {
    item.kind = Item::Kind::Separator;
    item.action = r->menu->addSeparator();
  } else if (flags & platform::MF_POPUP) {
    platform::Menu sub{idOrSubmenu};
    Record* s = record(sub);
    if (!s || !s->menu || s->attachedTo || sub == m) return false;
    item.kind = Item::Kind::Popup;
    s->menu->setTitle(text);
    item.action = r->menu->addMenu(s->menu);
    s->attachedTo = m;
  } else {
    item.kind = Item::Kind::String;
    item.action = r->menu->addAction(text);
    auto id = static_cast<std::uint32_t>(idOrSubmenu & 0xFFFF);
    item.action->setData(id);
  }
  item.id = idOrSubmenu;
  item.caption = text;
  item.enabled = !(flags & (platform::MF_GRAYED | platform::MF_DISABLED));
  item.isChecked = (flags & platform::MF_CHECKED) != 0;
  r->items.push_back(item);
  applyLook(r->items.back());
  changed();
  return true;
}

MenuTable::Item* MenuTable::findItem(platform::Menu m, std::uint32_t id, std::uint32_t flags) {
  Record* menu = record(m);
  if (!menu) return nullptr;
  if (flags & kByPosition) return id < menu->items.size() ? &menu->items[id] : nullptr;
  for (Item& item : menu->items) {
    if (item.kind == Item::Kind::String && (item.id & 0xFFFF) == id) return &item;
    if (item.kind == Item::Kind::Popup && item.id == id) return &item;
  }
  // By command the search goes down into the submenus, as on Windows.
  for (Item& item : menu->items) {
    if (item.kind != Item::Kind::Popup) continue;
    if (Item* found = findItem(platform::Menu{item.id}, id, flags)) return found;
  }
  return nullptr;
}

// The system's rule: an item with images shows its unchecked image while
// unchecked and its checked image (none here) while checked; an item without
// images shows the standard check mark. Check marks are never radio dots.
void MenuTable::applyLook(Item& item) {
  QAction* a = item.action;
  if (!a || item.kind == Item::Kind::Separator) return;
  a->setEnabled(item.enabled);
  bool hasImages = item.unchecked || item.checked;
  if (hasImages) {
    a->setCheckable(false);
    platform::Bitmap shown = item.isChecked ? item.checked : item.unchecked;
    std::optional<MenuPicture> picture = shown ? bitmaps_(shown) : std::nullopt;
    a->setIcon(picture ? picture->icon : QIcon());
  } else {
    a->setIcon(QIcon());
    a->setCheckable(item.isChecked);
    a->setChecked(item.isChecked);
  }
}

std::int32_t MenuTable::check(platform::Menu m, std::uint32_t id, std::uint32_t flags) {
  Item* item = findItem(m, id, flags);
  if (!item) return kNone;
  std::int32_t previous = item->isChecked ? platform::MF_CHECKED : platform::MF_UNCHECKED;
  item->isChecked = (flags & platform::MF_CHECKED) != 0;
  applyLook(*item);
  changed();
  return previous;
}

std::int32_t MenuTable::enable(platform::Menu m, std::uint32_t id, std::uint32_t flags) {
  Item* item = findItem(m, id, flags);
  if (!item) return kNone;
  std::int32_t previous = item->enabled ? platform::MF_ENABLED : platform::MF_GRAYED;
  item->enabled = !(flags & (platform::MF_GRAYED | platform::MF_DISABLED));
  applyLook(*item);
  changed();
  return previous;
}

std::int32_t MenuTable::state(platform::Menu m, std::uint32_t id, std::uint32_t flags) {
  Item* item = findItem(m, id, flags);
  if (!item) return kNone;
  std::int32_t s = 0;
  if (item->isChecked) s |= platform::MF_CHECKED;
  if (!item->enabled) s |= platform::MF_GRAYED;
  if (item->kind == Item::Kind::Separator) s |= platform::MF_SEPARATOR;
  if (item->kind == Item::Kind::Popup) {
    s |= platform::MF_POPUP;
    if (Record* sub = record(platform::Menu{item->id}))
      s |= static_cast<std::int32_t>(sub->items.size() & 0xFF) << 8;
  }
  return s;
}

bool MenuTable::setBitmaps(platform::Menu m, std::uint32_t id, std::uint32_t flags,
                           platform::Bitmap unchecked, platform::Bitmap checked) {
  Item* item = findItem(m, id, flags);
  if (!item) return false;
  item->unchecked = unchecked;
  item->checked = checked;
  applyLook(*item);
  changed();
  return true;
}

std::optional<std::uint32_t> MenuTable::track(platform::Menu m, int x, int y) {
  Record* r = record(m);
  // One popup menu at a time, as on Windows: a second track while one is shown fails.
  if (!r || !r->menu || tracking_ > 0) return std::nullopt;
  QPointer<QMenu> menu = r->menu;
  ++tracking_;
  QAction* chosen = nullptr;
  for (;;) {
    tracked_ = menu;
    followed_ = false;
    prepareStandAloneMenu(*menu);
    chosen = menu->exec(QPoint(x, y));
    if (!followed_) break;
    menu = newestRootPopup();
    if (!menu) break;
  }
  tracked_ = nullptr;
  --tracking_;
  std::uint32_t id = 0;
  if (chosen && chosen->data().isValid()) id = chosen->data().toUInt();
  flushDoomed();
  return id;
}

bool MenuTable::endMenu() {
  bool any = false;
  for (auto& [handle, r] : menus_)
    if (r->menu && r->menu->isVisible()) {
      r->menu->close();
      any = true;
    }
  for (auto& menu : doomed_)
    if (menu && menu->isVisible()) {
      menu->close();
      any = true;
    }
  return any;
}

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
