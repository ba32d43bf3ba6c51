/*
 * Cuts the stored playlist down to the files that still exist and keeps the current item inside
 * what is left.
 */
#include "app/stored_playlist.h"

namespace sonvel {

using runtime::List;
using runtime::Value;

std::vector<KeptEntry> keptEntries(const List& storedFiles, const List& storedLengths,
                                   const std::function<bool(const std::string&)>& exists) {
  std::vector<KeptEntry> kept;
  for (std::size_t i = 0; i < storedFiles.size(); ++i) {
    const Value& file = storedFiles[i];
    if (!file.isText() || !exists(file.text())) continue;
    KeptEntry entry{file.text(), std::nullopt};
    // Looked up by the stored position, so a dropped file does not shift the lengths after it.
    if (i < storedLengths.size() && storedLengths[i].isText())
      entry.length = storedLengths[i].text();
    kept.push_back(std::move(entry));
  }
  return kept;
}

std::int64_t restoredItem(std::int64_t storedItem, std::size_t keptCount) {
  // Items count from 1: with three files kept, 3 stays, while 0 and 4 become 1.
  if (storedItem < 1 || storedItem > static_cast<std::int64_t>(keptCount)) return 1;
  return storedItem;
}

}  // namespace sonvel
