// A second start hands what it is given to the copy that runs already. That
// copy takes the files as it takes the Open dialog's choice, in the order the
// second start gave them, or adds them after its list.
#pragma once

#include <cstdint>
#include <string>

#include "app/command_line.h"
#include "platform/constants.h"
#include "platform/platform.h"

namespace sonvel {

// The second start's part: the names found as a start finds them (folders and
// playlists expanded), handed over; what was not taken is said on the console.
void handToRunningCopy(const CommandLine& line, const std::string& programFolder);

// The running copy's part, for WM_COPYDATA: 1 when the files were taken (they
// name at least one file it can play), else 0. The list follows from
// kHandedListMessage, in the order the files came.
platform::LResult takeHandedFiles(platform::LParam lParam);

// Posted to the main window when a list that was handed over can be made.
inline constexpr std::uint32_t kHandedListMessage = platform::WM_APP + 1;
void makeHandedLists();

// The start's own list is there: what was handed over meanwhile follows.
void startListed();

}  // namespace sonvel
