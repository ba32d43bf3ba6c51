// Window timers on Qt's loop: each posts WM_TIMER to its window's queue, as the
// system's timers do.
#pragma once

#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "platform/platform.h"

namespace desktop {

class TimerTable {
 public:
  using Poster = std::function<void(const platform::Message&)>;
  bool set(platform::Window w, std::uintptr_t id, std::uint32_t ms, Poster post);
  bool kill(platform::Window w, std::uintptr_t id);

 private:
  std::map<std::pair<platform::Window, std::uintptr_t>, std::unique_ptr<QTimer>> timers_;
};

}  // namespace desktop
