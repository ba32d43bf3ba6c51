#include "framework/core/control_book.h"

#include <algorithm>

#include "framework/core/registry.h"

namespace tvx {
namespace {
// Slots read again at every question about an id: a definition fills its
// record right after it took the slot, long before this many more are taken.
constexpr std::size_t kRecentSlots = 8;
// Ids from 1 to this are counted in a table; the rest (never drawn) in a map.
constexpr int kTabledIds = 1 << 17;
// Records the table has room for at first.
constexpr std::size_t kFirstRoom = 64;
}  // namespace

int& ControlBook::holders(int id) {
  if (id >= 1 && id <= kTabledIds) {
    if (holders_.size() <= static_cast<std::size_t>(id)) {
      holders_.resize(std::max<std::size_t>(static_cast<std::size_t>(id) + 1, 65536), 0);
    }
    return holders_[static_cast<std::size_t>(id)];
  }
  return otherHolders_[id];
}

void ControlBook::count(int slot, int id) {
  counted_[static_cast<std::size_t>(slot) - 1] = id;
  if (id != 0) ++holders(id);
}

void ControlBook::uncount(int slot) {
  int& id = counted_[static_cast<std::size_t>(slot) - 1];
  if (id != 0) --holders(id);
  id = 0;
}

void ControlBook::readAnew(const std::vector<ControlRecord>& table) {
  free_.clear();
  counted_.clear();
  std::fill(holders_.begin(), holders_.end(), 0);
  otherHolders_.clear();
  recent_.clear();
  follow(table);
}

// Slots added by hand are read as they are; a table that shrank is read anew.
void ControlBook::follow(const std::vector<ControlRecord>& table) {
  if (table.size() < counted_.size()) return readAnew(table);
  while (counted_.size() < table.size()) {
    counted_.push_back(0);
    const int slot = static_cast<int>(counted_.size());
    const ControlRecord& record = table[counted_.size() - 1];
    if (record.Deleted) free_.insert(slot);
    count(slot, record.Id);
  }
}

void ControlBook::handedOut(const std::vector<ControlRecord>& table, int slot) {
  if (std::find(recent_.begin(), recent_.end(), slot) != recent_.end()) return;
  uncount(slot);
  recent_.push_back(slot);
  if (recent_.size() <= kRecentSlots) return;
  const int oldest = recent_.front();
  recent_.erase(recent_.begin());
  count(oldest, table[static_cast<std::size_t>(oldest) - 1].Id);
}

int ControlBook::lowestFree(std::vector<ControlRecord>& table) {
  follow(table);
  // Slots taken since they were freed leave the set when it is next asked.
  while (!free_.empty() && !table[static_cast<std::size_t>(*free_.begin()) - 1].Deleted) {
    free_.erase(free_.begin());
  }
  int slot = 0;
  if (free_.empty()) {
    // A long run of definitions (a playlist's menu) moves the records in few steps.
    if (table.size() == table.capacity()) table.reserve(std::max(kFirstRoom, table.size() * 4));
    table.emplace_back();
    // The new record is handed out at once: it never joins the free slots.
    counted_.push_back(0);
    slot = static_cast<int>(table.size());
  } else {
    slot = *free_.begin();
  }
  handedOut(table, slot);
  return slot;
}

bool ControlBook::idInUse(const std::vector<ControlRecord>& table, int id) {
  follow(table);
  for (int slot : recent_) {
    if (table[static_cast<std::size_t>(slot) - 1].Id == id) return true;
  }
  if (id >= 1 && id <= kTabledIds) {
    return static_cast<std::size_t>(id) < holders_.size() &&
           holders_[static_cast<std::size_t>(id)] > 0;
  }
  auto found = otherHolders_.find(id);
  return found != otherHolders_.end() && found->second > 0;
}

void ControlBook::erased(const std::vector<ControlRecord>& table, int slot) {
  follow(table);
  std::erase(recent_, slot);
  uncount(slot);
  count(slot, table[static_cast<std::size_t>(slot) - 1].Id);
  free_.insert(slot);
}

}  // namespace tvx
