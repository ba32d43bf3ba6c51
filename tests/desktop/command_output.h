// What a shell command prints, for tests that ask the tools of the desktop
// (xdotool, xprop, playerctl, ffprobe) about what they see.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace desktop_test {

// Everything the command writes to stdout; empty when it cannot be started.
inline std::string commandOutput(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> out(::popen(command.c_str(), "r"), &::pclose);
  std::string text;
  char buffer[512];
  while (out && std::fgets(buffer, sizeof buffer, out.get())) text += buffer;
  return text;
}

}  // namespace desktop_test
