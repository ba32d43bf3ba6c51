/*
 * Turns a media command's name into its number and posts that number to the player's window. Both
 * lookups search one table, by exact, case-sensitive match, and give nullopt for an unlisted name;
 * the number then goes to postMediaCommand, which packs it into lParam.
 */
#include "platform/portable/media_commands.h"

#include <array>
#include <utility>

#include "platform/constants.h"

namespace portable {
namespace {

struct Named {
  std::string_view name;
  std::string_view method;
  int command;
};

constexpr std::array<Named, 6> kCommands{{
    {"play-pause", "PlayPause", platform::APPCOMMAND_MEDIA_PLAY_PAUSE},
    {"next", "Next", platform::APPCOMMAND_MEDIA_NEXTTRACK},
    {"previous", "Previous", platform::APPCOMMAND_MEDIA_PREVIOUSTRACK},
    {"stop", "Stop", platform::APPCOMMAND_MEDIA_STOP},
    {"play", "Play", platform::APPCOMMAND_MEDIA_PLAY},
    {"pause", "Pause", platform::APPCOMMAND_MEDIA_PAUSE},
}};

}  // namespace

std::optional<int> mediaCommandNamed(std::string_view name) {
  for (const Named& n : kCommands)
    if (n.name == name) return n.command;
  return std::nullopt;
}

std::optional<int> mediaCommandForMethod(std::string_view method) {
  for (const Named& n : kCommands)
    if (n.method == method) return n.command;
  return std::nullopt;
}

platform::LParam appCommandLParam(int command) {
  // The mask keeps the low 12 bits, so the top four bits of the high word stay clear: command 14
  // gives 0x000E0000.
  return static_cast<platform::LParam>(static_cast<std::uint32_t>(command & 0x0FFF) << 16);
}

bool postMediaCommand(platform::Platform& os, const platform::PlayerStatus& status, int command) {
  if (!status.window) return false;
  // The window is both the receiver and the wParam.
  return os.postMessage(status.window, platform::WM_APPCOMMAND, status.window.value,
                        appCommandLParam(command));
}

}  // namespace portable
