// Message boxes: the one way every box is shown, and the two the dispatcher asks with.
#include <array>

#include "framework/core/boxes.h"
#include "framework/core/core_state.h"
#include "framework/core/events.h"
#include "framework/errors/error_state.h"
#include "platform/constants.h"
#include "runtime/text.h"

namespace tvx {
namespace {

// The answer of the box's default button: its buttons by type (the low four
// bits of the style), the default one by MB_DEFBUTTONn (bits 8 to 11).
int defaultAnswer(std::uint32_t style) {
  constexpr int ok = 1, cancel = 2, abort = 3, retry = 4, ignore = 5, yes = 6, no = 7;
  static constexpr std::array<std::array<int, 3>, 6> kButtons = {{
      {ok, 0, 0},
      {ok, cancel, 0},
      {abort, retry, ignore},
      {yes, no, cancel},
      {yes, no, 0},
      {retry, cancel, 0},
  }};
  const std::size_t type = style & 0xF;
  const std::size_t index = (style >> 8) & 0xF;
  const auto& buttons = kButtons[type < kButtons.size() ? type : 0];
  return index < buttons.size() && buttons[index] != 0 ? buttons[index] : buttons[0];
}

// A console line starts with the program's name, as a terminal's tools say theirs,
// then the box's title unless that is the name again.
std::string onConsole(const std::string& title, const std::string& text) {
  std::string name = platform::os().exeFileName();
  const auto cut = name.find_last_of("/\\");
  if (cut != std::string::npos) name.erase(0, cut + 1);
  if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  std::string line = name.empty() ? std::string() : name + ": ";
  if (!title.empty() && !runtime::equalIgnoringAsciiCase(title, name)) line += title + ": ";
  return line + text;
}

}  // namespace

int showBox(platform::Window owner, const std::string& text, const std::string& title,
            std::uint32_t style, BoxOptions options) {
  auto& os = platform::os();
  auto& core = detail::coreState();
  if (core.sessionEnding) {
    os.consoleLine(onConsole(title, text));
    // The log may have a box of its own to tell; that one goes to the console only.
    if (!options.logged && !core.reportingBox) {
      core.reportingBox = true;
      errors::logBox(title, text);
      core.reportingBox = false;
    }
    return defaultAnswer(style);
  }
  if (options.alsoOnConsole) os.consoleLine(onConsole(title, text));
  return os.messageBox(owner, text, title, style);
}

void endingWithTheSession() { detail::coreState().sessionEnding = true; }

bool sessionEnding() { return detail::coreState().sessionEnding; }

void MSGSTOP(const std::string& text) {
  showBox(platform::Window(), text, "Stop",
          platform::MB_ICONSTOP | platform::MB_SYSTEMMODAL | platform::MB_TOPMOST);
}

bool MSGYESNO(const std::string& text, const std::string& title) {
  const int answer = showBox(platform::Window(), text, title,
                             platform::MB_YESNO | platform::MB_ICONQUESTION |
                                 platform::MB_DEFBUTTON1 | platform::MB_TOPMOST);
  return answer == platform::IDYES;
}

}  // namespace tvx
