// Taking and clearing slots, and drawing command identifiers.
#include <string>
#include <vector>

#include "framework/core/registry.h"
#include "framework/errors/error_system.h"
#include "framework/tray/properties.h"
#include "platform/constants.h"
#include "runtime/callchain.h"
#include "runtime/random.h"

namespace tvx {
namespace {

template <class Record>
int lowestFreeOrNew(std::vector<Record>& table) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].Deleted) return static_cast<int>(i) + 1;
  }
  table.emplace_back();
  return static_cast<int>(table.size());
}

// A whole number from 1 to limit, drawn the way RANDOM draws.
int drawId(int limit) {
  if (auto scripted = runtime::scriptedDraw(limit)) return static_cast<int>(*scripted);
  return static_cast<int>(runtime::nextRandomFraction() * limit) + 1;
}

bool idInUse(int id) {
  SysData& sys = registry();
  return sys.ControlAllocation.idInUse(sys.Controls, id);
}

// Random draws almost always find a free identifier at once; when they keep hitting
// taken ones, the free identifiers are listed and one of them is drawn, so the call
// ends even when the generator cannot reach every number of the range.
constexpr int kDrawsBeforeScan = 64;

}  // namespace

int GETCONTROLFREE() {
  TVX_ROUTINE("GETCONTROLFREE");
  SysData& sys = registry();
  return sys.ControlAllocation.lowestFree(sys.Controls);
}

int takeFormSlot() { return lowestFreeOrNew(registry().Forms); }

int GETID(std::optional<int> limit) {
  TVX_ROUTINE("GETID");
  const int range = limit.value_or(65000);
  for (int attempt = 0; attempt < kDrawsBeforeScan && range > 0; ++attempt) {
    int id = drawId(range);
    if (id >= 1 && id <= range && !idInUse(id)) return id;
  }
  std::vector<int> free;
  if (range > 0) {
    std::vector<bool> used(static_cast<std::size_t>(range) + 1, false);
    for (const auto& record : registry().Controls) {
      if (record.Id >= 1 && record.Id <= range) used[static_cast<std::size_t>(record.Id)] = true;
    }
    for (int id = 1; id <= range; ++id) {
      if (!used[static_cast<std::size_t>(id)]) free.push_back(id);
    }
  }
  if (free.empty()) {
    MSGTAVRIXERROR("No free command identifier: every identifier from 1 to " +
                   std::to_string(range) + " is in use.");
  }
  int pick = drawId(static_cast<int>(free.size()));
  if (pick < 1 || pick > static_cast<int>(free.size())) pick = 1;
  return free[static_cast<std::size_t>(pick) - 1];
}

void clearFormRecord(int slot) { form(slot) = FormRecord{}; }

// The control-release routine's erasing step, so that the menu code hears of it too.
void releaseControlRecord(int slot) {
  ERASECONTROL(slot, findFormByHandle(control(slot).ParentHandle));
}

}  // namespace tvx
