// The Windows program: the real Win32 backend, then the player.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/win32/win32_platform.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // The C runtime has already split the command line by the system's rules, in
  // the ANSI code page; the program's name is not an argument.
  std::vector<std::string> arguments;
  for (int i = 1; i < __argc; ++i) arguments.emplace_back(__argv[i]);

  static win32::Win32Platform backend;
  platform::install(&backend);
  sonvel::startProgram(arguments);
  return 0;
}
