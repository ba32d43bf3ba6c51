// The two message boxes the dispatcher asks with.
#include "framework/core/events.h"
#include "platform/constants.h"

namespace tvx {

void MSGSTOP(const std::string& text) {
  platform::os().messageBox(
      platform::Window(), text, "Stop",
      platform::MB_ICONSTOP | platform::MB_SYSTEMMODAL | platform::MB_TOPMOST);
}

bool MSGYESNO(const std::string& text, const std::string& title) {
  const int answer = platform::os().messageBox(platform::Window(), text, title,
                                               platform::MB_YESNO | platform::MB_ICONQUESTION |
                                                   platform::MB_DEFBUTTON1 | platform::MB_TOPMOST);
  return answer == platform::IDYES;
}

}  // namespace tvx
