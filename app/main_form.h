// The player's one form: the hidden main window that holds the tray icon, its
// menu and the media player control that measures tracks.
#pragma once

namespace sonvel {

inline constexpr const char* kMainForm = "Form_1";

}  // namespace sonvel
