/*
 * Claims the media keys system-wide for one window and turns a pressed hot key back into its media
 * command. A key's place in the table gives its id, so registering, releasing and looking up
 * depend on the same order. The current window is shared state, updated by each player status.
 */
#include "platform/win32/media_keys.h"

#include <array>

#include "platform/win32/win32_platform.h"

namespace win32 {
namespace {

struct MediaKey {
  UINT virtualKey;
  int command;
};

constexpr std::array<MediaKey, 4> kMediaKeys = {{
    {VK_MEDIA_PLAY_PAUSE, APPCOMMAND_MEDIA_PLAY_PAUSE},
    {VK_MEDIA_NEXT_TRACK, APPCOMMAND_MEDIA_NEXTTRACK},
    {VK_MEDIA_PREV_TRACK, APPCOMMAND_MEDIA_PREVIOUSTRACK},
    {VK_MEDIA_STOP, APPCOMMAND_MEDIA_STOP},
}};

// Hot key ids of a program lie below 0xC000; ours are the top of that range.
constexpr int kFirstId = 0xBF00;

HWND holder = nullptr;

}  // namespace

void holdMediaKeys(HWND window) {
  if (window == holder) return;
  for (std::size_t i = 0; holder && i < kMediaKeys.size(); ++i) {
    UnregisterHotKey(holder, kFirstId + static_cast<int>(i));
  }
  holder = window;
  for (std::size_t i = 0; holder && i < kMediaKeys.size(); ++i) {
    RegisterHotKey(holder, kFirstId + static_cast<int>(i), 0, kMediaKeys[i].virtualKey);
  }
}

std::optional<int> mediaCommandOfHotKey(WPARAM id) {
  // Id 0xBF02 gives index 2, the previous-track command.
  if (!holder || id < kFirstId || id >= kFirstId + kMediaKeys.size()) return std::nullopt;
  return kMediaKeys[id - kFirstId].command;
}

void Win32Platform::playerStatus(const platform::PlayerStatus& status) {
  holdMediaKeys(hwnd(status.window));
}

}  // namespace win32
