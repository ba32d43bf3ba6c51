// The desktop program's start: the Qt application, the backend installed, then
// the program itself. Keeps Qt inside this library.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/desktop/desktop_platform.h"

namespace desktop {

using Program = std::function<void(const std::vector<std::string>& arguments)>;

// Returns only when there is no display (exit code 1, after texts.noDisplay on
// standard error); otherwise the process ends through the backend's process exit.
int runApplication(int argc, char** argv, const ProgramTexts& texts, const Program& program);

}  // namespace desktop
