#include "runtime/routines.h"

#include <cctype>
#include <unordered_map>

#include "runtime/process.h"

namespace runtime {
namespace {
struct RoutineTable {
  std::unordered_map<std::string, Routine> byName;  // keys upper-cased
};

std::string upper(const std::string& name) {
  std::string key = name;
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}
}  // namespace

void registerRoutine(const std::string& name, Routine routine) {
  processLocal<RoutineTable>().byName[upper(name)] = std::move(routine);
}

const Routine* findRoutine(const std::string& name) {
  auto& table = processLocal<RoutineTable>().byName;
  auto it = table.find(upper(name));
  if (it == table.end() || !it->second) return nullptr;
  return &it->second;
}

}  // namespace runtime
