#include "framework/tray/menu_lifetime.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "framework/core/registry.h"
#include "framework/tray/properties.h"
#include "runtime/process.h"

namespace tvx::menus {
namespace {

using Handle = std::uintptr_t;

// A record of a retired family, with what identified it when it was retired,
// so that a slot erased and reused meanwhile is left alone.
struct KeptRecord {
  int slot = 0;
  std::string type;
  int id = 0;
  Value pageMap;
  platform::Window parent;
};

struct Family {
  std::vector<Handle> menus;  // the root first, then the submenus
  std::set<Handle> attached;  // submenus freed along with their parent
  int onScreen = 0;
  bool retired = false;
  bool nativesFreed = false;
  std::vector<KeptRecord> records;  // of a retired family
};

// Families are numbered, not keyed by their root: a freed handle may come back
// for a new menu while the old family's records are still kept.
struct Book {
  std::uint64_t lastNumber = 0;
  std::map<std::uint64_t, Family> families;
  std::map<Handle, std::uint64_t> familyOf;  // every live menu of a family -> its number
  std::map<std::pair<Handle, std::uint32_t>, std::pair<platform::Bitmap, platform::Bitmap>>
      entryBitmaps;
  std::map<int, platform::Menu> dropDowns;
};

// One book per process, like the registry.
Book& book() { return runtime::processLocal<Book>(); }

void deleteBitmap(platform::Bitmap bitmap) {
  if (bitmap) platform::os().deleteObject(bitmap.value);
}

bool ownsMenu(const Family& family, Handle menu) {
  return std::find(family.menus.begin(), family.menus.end(), menu) != family.menus.end();
}

bool isMenuRecord(const ControlRecord& record) {
  return !record.Deleted && (record.Type == "MENU" || record.Type == "POPUP");
}

std::vector<KeptRecord> recordsOf(const Family& family) {
  std::vector<KeptRecord> kept;
  const std::vector<ControlRecord>& controls = registry().Controls;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const ControlRecord& record = controls[i];
    if (!isMenuRecord(record) || !record.PageMap.isNumber()) continue;
    if (!ownsMenu(family, static_cast<Handle>(record.PageMap.whole()))) continue;
    kept.push_back(
        {static_cast<int>(i) + 1, record.Type, record.Id, record.PageMap, record.ParentHandle});
  }
  return kept;
}

void eraseKept(const KeptRecord& kept) {
  if (kept.slot > static_cast<int>(registry().Controls.size())) return;
  const ControlRecord& record = control(kept.slot);
  if (!isMenuRecord(record) || record.Type != kept.type || record.Id != kept.id ||
      !(record.PageMap == kept.pageMap) || record.ParentHandle != kept.parent) {
    return;
  }
  ERASECONTROL(kept.slot, findFormByHandle(record.ParentHandle));
}

void freeNatives(Family& family) {
  if (family.nativesFreed) return;
  family.nativesFreed = true;
  Book& b = book();
  platform::Platform& os = platform::os();
  // The root frees every submenu that hangs in it; the rest go one by one.
  os.destroyMenu(platform::Menu{family.menus.front()});
  for (std::size_t i = 1; i < family.menus.size(); ++i) {
    if (!family.attached.count(family.menus[i])) os.destroyMenu(platform::Menu{family.menus[i]});
  }
  for (auto it = b.entryBitmaps.begin(); it != b.entryBitmaps.end();) {
    if (ownsMenu(family, it->first.first)) {
      deleteBitmap(it->second.first);
      deleteBitmap(it->second.second);
      it = b.entryBitmaps.erase(it);
    } else {
      ++it;
    }
  }
  // The handles may come back for new menus from now on.
  for (Handle menu : family.menus) b.familyOf.erase(menu);
}

// Erases the records of families retired earlier that are no longer on screen.
void purgeRetired() {
  Book& b = book();
  std::vector<std::uint64_t> done;
  for (auto& [number, family] : b.families) {
    if (family.retired && family.onScreen == 0) done.push_back(number);
  }
  for (std::uint64_t number : done) {
    Family family = std::move(b.families.at(number));
    b.families.erase(number);
    freeNatives(family);
    for (const KeptRecord& kept : family.records) eraseKept(kept);
  }
}

bool stillOwned(platform::Menu menu) {
  for (const FormRecord& record : registry().Forms) {
    if (record.Deleted) continue;
    if (record.NotifyMenuHandle == menu || record.ContextMenuHandle == menu) return true;
  }
  return false;
}

}  // namespace

void definitionBegun() { purgeRetired(); }

void rootCreated(platform::Menu root) {
  if (!root) return;
  Book& b = book();
  const std::uint64_t number = ++b.lastNumber;
  b.families[number].menus.push_back(root.value);
  b.familyOf[root.value] = number;
}

void submenuCreated(platform::Menu root, platform::Menu submenu) {
  Book& b = book();
  auto family = b.familyOf.find(root.value);
  if (!submenu || family == b.familyOf.end()) return;
  b.families.at(family->second).menus.push_back(submenu.value);
  b.familyOf[submenu.value] = family->second;
}

void submenuAttached(platform::Menu submenu) {
  Book& b = book();
  auto family = b.familyOf.find(submenu.value);
  if (family == b.familyOf.end()) return;
  b.families.at(family->second).attached.insert(submenu.value);
}

void bitmapsSet(platform::Menu menu, std::uint32_t id, platform::Bitmap unchecked,
                platform::Bitmap checked) {
  auto& entry = book().entryBitmaps[{menu.value, id}];
  const auto previous = entry;
  entry = {unchecked, checked};
  if (previous.first != unchecked) deleteBitmap(previous.first);
  if (previous.second != checked) deleteBitmap(previous.second);
}

void ownerReplaced(platform::Menu previous, platform::Menu current) {
  if (!previous || previous == current || stillOwned(previous)) return;
  Book& b = book();
  auto found = b.familyOf.find(previous.value);
  // Only whole families are retired, by their root.
  if (found == b.familyOf.end() || b.families.at(found->second).menus.front() != previous.value) {
    return;
  }
  const std::uint64_t number = found->second;
  if (b.families.at(number).retired) return;
  purgeRetired();
  Family& family = b.families.at(number);
  family.retired = true;
  family.records = recordsOf(family);
  if (family.onScreen == 0) freeNatives(family);
}

OnScreen::OnScreen(platform::Menu menu) {
  Book& b = book();
  auto family = b.familyOf.find(menu.value);
  if (family == b.familyOf.end()) return;
  family_ = family->second;
  ++b.families.at(family_).onScreen;
}

OnScreen::~OnScreen() {
  if (family_ == 0) return;
  auto found = book().families.find(family_);
  if (found == book().families.end()) return;
  Family& family = found->second;
  --family.onScreen;
  if (family.retired && family.onScreen == 0) freeNatives(family);
}

bool isLive(platform::Menu menu) { return book().familyOf.count(menu.value) != 0; }

void setDropDownMenu(int controlSlot, platform::Menu menu) { book().dropDowns[controlSlot] = menu; }

platform::Menu dropDownMenu(int controlSlot) {
  auto found = book().dropDowns.find(controlSlot);
  return found == book().dropDowns.end() ? platform::Menu{} : found->second;
}

void forgetControl(int controlSlot) { book().dropDowns.erase(controlSlot); }

std::size_t liveFamilies() {
  std::size_t live = 0;
  for (const auto& entry : book().families) live += entry.second.nativesFreed ? 0 : 1;
  return live;
}

void forgetAll() { runtime::currentProcess().reset<Book>(); }

}  // namespace tvx::menus
