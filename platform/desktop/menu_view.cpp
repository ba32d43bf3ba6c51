#include "platform/desktop/menu_view.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <map>
#include <utility>

namespace desktop {

namespace {

// Menus this long are laid out ahead of their first showing, and filled once
// their menu is on screen.
constexpr std::size_t kBigMenu = 300;
constexpr int kFillAfterMs = 30;

// A shown menu lays all its entries out anew after any change of one. A check
// mark that moves changes no entry's size as long as some entry of the menu
// stays checkable, so such a change only repaints.
class ShownMenu : public QMenu {
 public:
  using QMenu::QMenu;
  bool sizesKept = false;

 protected:
  void actionEvent(QActionEvent* event) override {
    if (sizesKept && event->type() == QEvent::ActionChanged) {
      if (isVisible()) update();
      return;
    }
    QMenu::actionEvent(event);
  }
};

using Kind = MenuEntry::Kind;

bool hasImages(const MenuEntry& e) { return e.unchecked || e.checked; }
platform::Bitmap shownImage(const MenuEntry& e) { return e.isChecked ? e.checked : e.unchecked; }
bool shownCheckable(const MenuEntry& e) { return !hasImages(e) && e.isChecked; }

// What a change from `was` to `now` does to the entry's size: only its text and
// whether it has an image take room (images are all of one size; the check
// column is the menu's).
bool sizeChanges(const MenuEntry& was, const MenuEntry& now) {
  return was.caption != now.caption || hasImages(was) != hasImages(now);
}

bool anyCheckable(const std::vector<MenuEntry>& entries) {
  for (const MenuEntry& e : entries)
    if (e.kind == Kind::String && shownCheckable(e)) return true;
  return false;
}

const std::vector<MenuEntry>& submenuEntries(const MenuTable& table, const MenuEntry& entry) {
  static const std::vector<MenuEntry> none;
  const std::vector<MenuEntry>* inner = table.entries(platform::Menu{entry.id});
  return inner ? *inner : none;
}

std::uint64_t actionKey(std::size_t level, std::size_t position) {
  return (static_cast<std::uint64_t>(level) << 32) | static_cast<std::uint64_t>(position);
}

}  // namespace

struct MenuView::Level {
  QMenu* menu = nullptr;
  std::size_t number = 0;        // its place in levels_
  std::vector<MenuEntry> shown;  // what each action shows now
  std::vector<QAction*> actions;
  std::vector<std::uint32_t> ids;                    // the command id of each string entry
  std::map<std::size_t, platform::Bitmap> pictures;  // what the entries with images show
  bool laidOut = false;                              // laid out since its last change of sizes
  platform::Menu pending;  // a big submenu, first filled when it is about to show
};

MenuView::MenuView(const MenuTable& table) : table_(table) {}

MenuView::~MenuView() {
  // Submenus are children of the root and go with it.
  if (!levels_.empty()) delete levels_.front()->menu;
}

QMenu* MenuView::root() { return levelAt(0, nullptr).menu; }

MenuView::Level& MenuView::levelAt(std::size_t index, QMenu* parent) {
  while (levels_.size() <= index) {
    auto level = std::make_unique<Level>();
    QMenu* owner = levels_.empty() ? parent : levels_.front()->menu;
    level->menu = new ShownMenu(owner);
    level->number = levels_.size();
    const std::size_t number = level->number;
    QObject::connect(level->menu, &QMenu::aboutToShow, level->menu,
                     [this, number] { fillPending(*levels_[number]); });
    levels_.push_back(std::move(level));
  }
  return *levels_[index];
}

QString MenuView::text(const std::string& caption) const {
  QString plain = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
  return plain;
}

// The system's rule: an item with images shows its unchecked image while
// unchecked and its checked image (none here) while checked; an item without
// images shows the standard check mark. Check marks are never radio dots.
void MenuView::applyLook(Level& level, std::size_t i, const MenuEntry& e) {
  QAction* a = level.actions[i];
  a->setEnabled(e.enabled);
  if (hasImages(e)) {
    a->setCheckable(false);
    const platform::Bitmap picture = shownImage(e);
    auto [shown, first] = level.pictures.try_emplace(i, picture);
    if (first || shown->second != picture) {
      shown->second = picture;
      std::optional<MenuPicture> found = picture ? table_.bitmaps()(picture) : std::nullopt;
      a->setIcon(found ? found->icon : QIcon());
    }
  } else {
    if (level.pictures.erase(i)) a->setIcon(QIcon());
    a->setCheckable(e.isChecked);
    a->setChecked(e.isChecked);
  }
}

void MenuView::rebuild(Level& level, const std::vector<MenuEntry>& entries,
                       std::size_t& nextLevel) {
  level.menu->clear();
  level.pictures.clear();
  level.actions.assign(entries.size(), nullptr);
  level.ids.assign(entries.size(), 0);
  level.shown = entries;
  level.laidOut = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const MenuEntry& e = entries[i];
    QAction* a = nullptr;
    if (e.kind == Kind::Separator) {
      a = level.menu->addSeparator();
    } else if (e.kind == Kind::Popup) {
      const std::size_t child = nextLevel++;
      Level& sub = levelAt(child, level.menu);
      sub.menu->setTitle(text(e.caption));
      fillSubmenu(sub, e, nextLevel);
      a = level.menu->addMenu(sub.menu);
    } else {
      a = level.menu->addAction(text(e.caption));
      a->setData(QVariant::fromValue<qulonglong>(actionKey(level.number, i)));
      level.ids[i] = static_cast<std::uint32_t>(e.id & 0xFFFF);
    }
    level.actions[i] = a;
    if (e.kind != Kind::Separator) applyLook(level, i, e);
  }
}

void MenuView::fill(Level& level, const std::vector<MenuEntry>& entries, std::size_t& nextLevel) {
  bool sameShape = level.shown.size() == entries.size();
  for (std::size_t i = 0; sameShape && i < entries.size(); ++i)
    sameShape = level.shown[i].kind == entries[i].kind;
  if (!sameShape) return rebuild(level, entries, nextLevel);

  bool sizes = false;
  for (std::size_t i = 0; i < entries.size() && !sizes; ++i)
    sizes = entries[i].kind != Kind::Separator && sizeChanges(level.shown[i], entries[i]);
  const bool keepSizes = !sizes && anyCheckable(level.shown) == anyCheckable(entries);
  if (!keepSizes) level.laidOut = false;
  static_cast<ShownMenu*>(level.menu)->sizesKept = keepSizes;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const MenuEntry& e = entries[i];
    MenuEntry& was = level.shown[i];
    QAction* a = level.actions[i];
    if (e.kind == Kind::Separator) continue;
    if (e.kind == Kind::Popup) {
      Level& sub = levelAt(nextLevel++, level.menu);
      if (was.caption != e.caption) sub.menu->setTitle(text(e.caption));
      fillSubmenu(sub, e, nextLevel);
    } else {
      level.ids[i] = static_cast<std::uint32_t>(e.id & 0xFFFF);
      if (was.caption != e.caption) a->setText(text(e.caption));
    }
    if (hasImages(was) || hasImages(e) || was.enabled != e.enabled ||
        shownCheckable(was) != shownCheckable(e))
      applyLook(level, i, e);
    was = e;
  }
  static_cast<ShownMenu*>(level.menu)->sizesKept = false;
}

// A big submenu of a shown menu that was never filled waits until it is about to
// show or the program is idle: its menu then opens without waiting for the
// thousands of actions (Qt adds each in time that grows with the menu's).
void MenuView::fillSubmenu(Level& sub, const MenuEntry& e, std::size_t& nextLevel) {
  const std::vector<MenuEntry>& entries = submenuEntries(table_, e);
  const bool flat = std::none_of(entries.begin(), entries.end(),
                                 [](const MenuEntry& inner) { return inner.kind == Kind::Popup; });
  if (sub.shown.empty() && entries.size() >= kBigMenu && flat) {
    if (!sub.pending) QTimer::singleShot(kFillAfterMs, sub.menu, [this] { fillAllPending(); });
    sub.pending = platform::Menu{e.id};
    return;
  }
  sub.pending = platform::Menu{};
  fill(sub, entries, nextLevel);
}

void MenuView::fillPending(Level& level) {
  if (!level.pending) return;
  const platform::Menu source = std::exchange(level.pending, platform::Menu{});
  const std::vector<MenuEntry>* entries = table_.entries(source);
  if (!entries) return;
  std::size_t noMoreLevels = levels_.size();  // a pending submenu holds none
  fill(level, *entries, noMoreLevels);
}

void MenuView::fillAllPending() {
  for (const auto& level : levels_) fillPending(*level);
}

void MenuView::follow(platform::Menu m) {
  const std::vector<MenuEntry>* entries = table_.entries(m);
  if (!entries) return;
  following_ = m;
  show(*entries);
}

void MenuView::showNothing() {
  following_ = platform::Menu{};
  show({});
}

void MenuView::show(const std::vector<MenuEntry>& entries) {
  std::size_t nextLevel = 1;
  fill(levelAt(0, nullptr), entries, nextLevel);
  // Submenus no longer used let go of what they showed.
  for (std::size_t i = nextLevel; i < levels_.size(); ++i) {
    Level& unused = *levels_[i];
    unused.pending = platform::Menu{};
    if (unused.shown.empty()) continue;
    unused.menu->clear();
    unused.shown.clear();
    unused.actions.clear();
    unused.ids.clear();
  }
}

std::uint32_t MenuView::idOf(const QAction* action) const {
  if (!action || !action->data().isValid()) return 0;
  const std::uint64_t key = action->data().toULongLong();
  const std::size_t level = static_cast<std::size_t>(key >> 32);
  const std::size_t position = static_cast<std::size_t>(key & 0xFFFFFFFFu);
  if (level >= levels_.size() || position >= levels_[level]->ids.size()) return 0;
  if (levels_[level]->actions[position] != action) return 0;
  return levels_[level]->ids[position];
}

std::size_t MenuView::entryCount() const {
  std::size_t n = 0;
  for (const auto& level : levels_) n += level->shown.size();
  return n;
}

bool MenuView::close() {
  bool any = false;
  for (const auto& level : levels_) {
    if (!level->menu->isVisible()) continue;
    level->menu->close();
    any = true;
  }
  return any;
}

void MenuView::prepare() {
  if (QApplication::activePopupWidget() || QApplication::activeModalWidget()) return;
  fillAllPending();
  for (const auto& level : levels_) {
    if (level->laidOut || level->actions.size() < kBigMenu) continue;
    QMenu* menu = level->menu;
    menu->setAttribute(Qt::WA_DontShowOnScreen, true);
    menu->popup(QPoint(0, 0));
    menu->hide();
    menu->setAttribute(Qt::WA_DontShowOnScreen, false);
    level->laidOut = true;
  }
}

}  // namespace desktop
