/*
 * Splits a start's arguments into options and names, and shows the usage text. One template holds
 * the option rules, so the full reading and the quick look at argv for the help option cannot
 * disagree. It stops at the first argument that is no option, and what follows goes into the names
 * untouched.
 */
#include "app/command_line.h"

#include <string_view>

#include "platform/constants.h"
#include "platform/platform.h"

namespace sonvel {

namespace {

// Reads the options into `line`; answers where the names begin.
template <class Argument>
std::size_t readOptions(const std::vector<Argument>& arguments, CommandLine& line) {
  // {"-e", "--help", "a.mp3"} gives 2. {"--help", "-e"} gives 1, because "-e" is not first there
  // and so counts as a name.
  std::size_t at = 0;
  for (; at < arguments.size(); ++at) {
    const Argument& argument = arguments[at];
    // One past the "--", so that the marker itself does not become a name.
    if (argument == "--") return at + 1;
    if (argument == "--help") {
      line.help = true;
    } else if (at == 0 && (argument == "--enqueue" || argument == "-e")) {
      line.enqueue = true;
    } else {
      break;
    }
  }
  return at;
}

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  const std::size_t at = readOptions(arguments, line);
  line.names.assign(arguments.begin() + static_cast<std::ptrdiff_t>(at), arguments.end());
  return line;
}

bool helpAsked(int argc, const char* const* argv) {
  CommandLine line;
  // Needs argc to be at least 1. The views point into argv and are gone when the call returns.
  readOptions(std::vector<std::string_view>(argv + 1, argv + argc), line);
  return line.help;
}

std::string usageText() {
  return "Usage: sonvel [--enqueue | -e] [--] [FILE | FOLDER | PLAYLIST]...\n"
         "Plays the files given, the playable files of the folders given (their\n"
         "subfolders too) and the entries of the playlists given (.m3u, .m3u8, .pls);\n"
         "without any, the playlist of the last run. While Sonvel runs, a second start\n"
         "hands it what it is given: it takes the playlist's place and plays.\n"
         "  -e, --enqueue  add them after the playlist instead, without interrupting it\n"
         "  --             what follows are names, even those that begin with \"-\"\n"
         "  --help         show this text";
}

void showUsage() {
  auto& os = platform::os();
  if (!os.standardOutput(usageText())) {
    os.messageBox(platform::Window(), usageText(), "Sonvel",
                  platform::MB_OK | platform::MB_ICONINFORMATION);
  }
}

}  // namespace sonvel
