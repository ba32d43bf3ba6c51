/*
 * Keeps a table of routines per process; registering and finding both upper-case the name, so
 * ASCII case does not matter and a repeated name replaces the earlier routine.
 */
#include "runtime/routines.h"

#include <unordered_map>

#include "runtime/process.h"
#include "runtime/text.h"

namespace runtime {
namespace {
struct RoutineTable {
  std::unordered_map<std::string, Routine> byName;  // keys upper-cased
};

}  // namespace

void registerRoutine(const std::string& name, Routine routine) {
  processLocal<RoutineTable>().byName[upperAscii(name)] = std::move(routine);
}

const Routine* findRoutine(const std::string& name) {
  auto& table = processLocal<RoutineTable>().byName;
  auto it = table.find(upperAscii(name));
  // An empty routine counts as not found.
  if (it == table.end() || !it->second) return nullptr;
  return &it->second;
}

}  // namespace runtime
