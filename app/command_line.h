// The options of the command line, read before the names.
#pragma once

#include <string>
#include <vector>

namespace sonvel {

struct CommandLine {
  bool help = false;     // --help
  bool enqueue = false;  // --enqueue or -e as the first argument
  std::vector<std::string> names;
};

// "--enqueue" (or "-e") counts as the first argument only, "--help" before the
// first name; "--" ends the options, so that a file named "-e" can be given.
// Everything else is a name.
CommandLine readCommandLine(const std::vector<std::string>& arguments);
// The same rules on the program's own argv (its name first): is the usage asked
// for? The names are not copied.
bool helpAsked(int argc, const char* const* argv);

// The short usage "--help" shows.
std::string usageText();

// Shows the usage where the build has a standard output, else in a box.
void showUsage();

}  // namespace sonvel
