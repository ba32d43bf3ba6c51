// What the player says when its settings could not be saved: one box (and a line
// on the console, for a desktop session's log), naming the file and the reason.
#pragma once

#include <string>

namespace sonvel {

std::string saveFailureText(const std::string& file, const std::string& reason);
void tellSaveFailure(const std::string& file, const std::string& reason);

}  // namespace sonvel
