// Every message box of the framework and the player goes through here.
//
// While the session ends (logout, shutdown, a termination signal) nobody is left
// to answer a box and the system waits only moments for the process: a box is
// then not shown but said on the console and written to the error log, and its
// default answer comes back at once, so that nothing holds the end of the process.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace tvx {

struct BoxOptions {
  bool alsoOnConsole = false;  // said on the console even when the box is shown
  bool logged = false;         // its text is in the error log already
};

int showBox(platform::Window owner, const std::string& text, const std::string& title,
            std::uint32_t style, BoxOptions options = {});

// From now on until the process ends, boxes are reported instead of shown.
void endingWithTheSession();
bool sessionEnding();

}  // namespace tvx
