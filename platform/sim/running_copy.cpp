// A second start hands its files to the copy that already runs.
#include "platform/constants.h"
#include "platform/sim/sim_state.h"
#include "runtime/text.h"

namespace sim {

// Gives nullopt when this process found no lock taken or no holder has a matching window;
// otherwise the answer of the window that got the message.
std::optional<platform::LResult> SimPlatform::sendToRunningCopy(const std::string& windowClass,
                                                                std::uintptr_t kind,
                                                                const std::string& payload) {
  State& s = *state_;
  const Context& self = *s.current;
  auto holders = s.locks.find(self.takenLock);
  if (self.takenLock.empty() || holders == s.locks.end()) return std::nullopt;
  const std::string wanted = runtime::lowerAscii(windowClass);
  for (ProcessId holder : holders->second) {  // oldest first
    // createNamedLock() made this process a holder too, so it must skip itself.
    if (holder == self.id || !running(holder)) continue;
    for (const auto& [value, rec] : windowTable()) {
      if (rec.thread != holder || rec.parent || runtime::lowerAscii(rec.className) != wanted)
        continue;
      // Both the struct and the payload are only borrowed, which works because sendMessage()
      // returns after the message is handled. The size leaves out the terminating zero: "a.mp3"
      // counts 5.
      platform::CopyData data{kind, static_cast<std::uint32_t>(payload.size()), payload.data()};
      return sendMessage(rec.handle, platform::WM_COPYDATA, 0,
                         reinterpret_cast<platform::LParam>(&data));
    }
  }
  return std::nullopt;
}

}  // namespace sim
