// The event context stack: every action runner saves the context around its action.
#include "framework/core/registry.h"

namespace tvx {

void PUSHEVENTINFO() {
  auto& sys = registry();
  sys.EventInfoStack.push_back(sys.Event);
}

void POPEVENTINFO() {
  auto& sys = registry();
  if (sys.EventInfoStack.empty()) {
    sys.Event = EventInfo{};
    return;
  }
  sys.Event = std::move(sys.EventInfoStack.back());
  sys.EventInfoStack.pop_back();
}

}  // namespace tvx
