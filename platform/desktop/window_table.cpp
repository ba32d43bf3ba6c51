/*
 * Holds window classes and window records in two maps behind one mutex. Look-ups return copies, so
 * editing a result leaves the table as it was; changes go through update, which edits the record
 * in place under the lock. The maps are independent: add does not check that the record's class is
 * registered.
 */
#include "platform/desktop/window_table.h"

#include <functional>
#include <vector>

#include "runtime/text.h"

namespace desktop {

namespace {
// Class names are compared without regard to case, as the system does.
std::string classKey(const std::string& name) { return runtime::upperAscii(name); }
}  // namespace

bool WindowTable::registerClass(const platform::WindowClass& cls) {
  if (cls.name.empty()) return false;
  std::lock_guard lock(mutex_);
  // emplace keeps an existing entry: after "Main", registering "MAIN" returns false and changes
  // nothing.
  return classes_.emplace(classKey(cls.name), cls).second;
}

bool WindowTable::unregisterClass(const std::string& name) {
  std::lock_guard lock(mutex_);
  return classes_.erase(classKey(name)) > 0;
}

std::optional<platform::WindowClass> WindowTable::windowClass(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto it = classes_.find(classKey(name));
  if (it == classes_.end()) return std::nullopt;
  return it->second;
}

platform::Window WindowTable::add(WindowRecord record) {
  std::lock_guard lock(mutex_);
  // Handles are never reused, so a stale handle never reaches a new window.
  next_ += 4;
  // The step comes before the use, so the first handle is 0x10014.
  platform::Window w{next_};
  windows_.emplace(w, std::move(record));
  return w;
}

bool WindowTable::remove(platform::Window w) {
  std::lock_guard lock(mutex_);
  return windows_.erase(w) > 0;
}

bool WindowTable::exists(platform::Window w) const {
  std::lock_guard lock(mutex_);
  return windows_.count(w) > 0;
}

std::optional<WindowRecord> WindowTable::find(platform::Window w) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(w);
  if (it == windows_.end()) return std::nullopt;
  return it->second;
}

bool WindowTable::update(platform::Window w, const std::function<void(WindowRecord&)>& change) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(w);
  if (it == windows_.end()) return false;
  // Runs with the mutex held, and that mutex is not recursive: a change that calls back into this
  // table would deadlock.
  change(it->second);
  return true;
}

std::vector<platform::Window> WindowTable::children(platform::Window parent) const {
  std::lock_guard lock(mutex_);
  std::vector<platform::Window> out;
  // Finds direct children only; a grandchild's record names its own parent.
  for (const auto& [w, r] : windows_)
    if (r.parent == parent) out.push_back(w);
  return out;
}

}  // namespace desktop
