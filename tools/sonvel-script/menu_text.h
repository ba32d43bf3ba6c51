// The tray menu as the driver prints it: one entry a line, two blanks per submenu level.
#pragma once

#include <string>
#include <vector>

#include "platform/sim/sim_platform.h"

namespace script {

std::vector<std::string> menuLines(const std::vector<sim::MenuItemView>& items, int depth = 0);

}  // namespace script
