// The figures of the desktop build, each measured the same way for the peers
// that are installed.
#pragma once

#include <string>
#include <vector>

namespace bench {

double median(std::vector<double> samples);

struct Figure {
  std::string name;
  std::string unit;
  std::vector<double> samples;    // sonvel
  std::vector<double> audacious;  // the same figure for Audacious, when installed
  double median() const { return bench::median(samples); }
};

// Audacious (GTK interface, its status icon, SDL's dummy output) when installed.
bool haveAudacious();

struct Environment {
  std::string display;
  std::string bus;
  std::string folder;  // scratch space
  int runs = 5;
  int cpuSeconds = 10;
  int lengthFiles = 1000;
};

Figure startToRegistration(const Environment& env);
Figure idleMemory(const Environment& env);
std::vector<Figure> playingMemoryAndCpu(const Environment& env);
std::vector<Figure> lengthsPerSecond(const Environment& env);
Figure trackChange(const Environment& env);
// Starts tint2 (and leaves the StatusNotifierItem host): run it last.
Figure startToXEmbedIcon(const Environment& env);

}  // namespace bench
