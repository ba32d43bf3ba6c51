// The Linux desktop build: the player on the Qt + GStreamer backend.
#include <cstdio>

#include "app/command_line.h"
#include "app/program.h"
#include "platform/desktop/desktop_application.h"

int main(int argc, char** argv) {
  // The usage needs no display.
  if (sonvel::readCommandLine({argv + 1, argv + argc}).help) {
    std::puts(sonvel::usageText().c_str());
    return 0;
  }
  return desktop::runApplication(argc, argv, sonvel::startProgram);
}
