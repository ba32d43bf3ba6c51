// What a restore keeps of the lists stored in the settings file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/value.h"

namespace sonvel {

// What a restore keeps of the stored lists: the files that still exist, in
// stored order, each with the stored length at its position, or none when the
// stored length list is too short (or holds no text there).
struct KeptEntry {
  std::string file;
  std::optional<std::string> length;
};
std::vector<KeptEntry> keptEntries(const runtime::List& storedFiles,
                                   const runtime::List& storedLengths,
                                   const std::function<bool(const std::string&)>& exists);

// The stored current item, or 1 when it lies outside the kept list.
std::int64_t restoredItem(std::int64_t storedItem, std::size_t keptCount);

}  // namespace sonvel
