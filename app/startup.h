// The player's start: MAIN prepares the state and the main form, ONINIT runs at its activation.
#pragma once

#include <string>
#include <vector>

namespace sonvel {

void MAIN(const std::vector<std::string>& arguments);
void ONINIT(const std::vector<std::string>& arguments, const std::string& programFolder,
            std::string startFolder);

}  // namespace sonvel
