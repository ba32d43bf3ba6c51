// The Linux desktop build: the player on the Qt + GStreamer backend.
#include "app/program.h"
#include "platform/desktop/desktop_application.h"

int main(int argc, char** argv) {
  return desktop::runApplication(argc, argv, sonvel::startProgram);
}
