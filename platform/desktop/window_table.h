// Windows as records: a class name, our window procedure, a title and a few
// states. The forms of this program are hidden, so no QWidget stands behind them.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace desktop {

struct WindowRecord {
  std::string className;
  std::string title;
  platform::WindowProc proc = nullptr;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  platform::Window parent;
  int x = 0, y = 0, width = 0, height = 0;
  bool visible = false;
  bool enabled = true;
  bool destroying = false;
};

class WindowTable {
 public:
  bool registerClass(const platform::WindowClass& cls);
  bool unregisterClass(const std::string& name);
  std::optional<platform::WindowClass> windowClass(const std::string& name) const;

  platform::Window add(WindowRecord record);
  bool remove(platform::Window w);
  bool exists(platform::Window w) const;  // any thread
  std::optional<WindowRecord> find(platform::Window w) const;
  bool update(platform::Window w, const std::function<void(WindowRecord&)>& change);
  std::vector<platform::Window> children(platform::Window parent) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, platform::WindowClass> classes_;  // key: upper-case name
  std::map<platform::Window, WindowRecord> windows_;
  std::uintptr_t next_ = 0x10010;
};

}  // namespace desktop
