// The program's start: the runtime's start-up (error system, framework) and then MAIN.
#pragma once

#include <string>
#include <vector>

namespace sonvel {

// Runs the program with its command-line arguments (without the program name).
// It returns only if the program's main routine returns; the program normally
// ends through the platform's process exit.
void startProgram(const std::vector<std::string>& arguments);

}  // namespace sonvel
