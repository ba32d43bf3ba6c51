// The Windows program: the real Win32 backend, then the player.
#include <windows.h>
// windows.h first: shellapi.h relies on its types.
#include <shellapi.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "platform/win32/text_codec.h"
#include "platform/win32/win32_platform.h"

namespace {

// The arguments as the system splits the command line. They are read wide, so
// that a file name the ANSI code page cannot hold still names its file; the
// program's name is not an argument.
std::vector<std::string> commandLineArguments() {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!words) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(win32::textFromWide(words[i]));
  LocalFree(words);
  return arguments;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::vector<std::string> arguments = commandLineArguments();
  static win32::Win32Platform backend;
  platform::install(&backend);
  sonvel::startProgram(arguments);
  return 0;
}
