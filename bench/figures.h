// The figures of the desktop build, each measured the same way for the peers
// that are installed.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace bench {

double median(std::vector<double> samples);

struct Figure {
  std::string name;
  std::string unit;
  std::vector<double> samples;                       // sonvel
  std::map<std::string, std::vector<double>> peers;  // the same figure for each installed peer
  double median() const { return bench::median(samples); }
};

// The players measured beside sonvel that are installed here: Audacious (GTK
// interface, its status icon, SDL's dummy output) and qmmp (skinned interface
// started hidden, its status icon, null output); while a figure listens to a
// PulseAudio server, both play to it.
std::vector<std::string> installedPeers();

struct Environment {
  std::string display;
  std::string bus;
  std::string folder;  // scratch space
  int runs = 5;
  int cpuSeconds = 30;
  int lengthFiles = 1000;   // real-size MP3s for the lengths and the start from disk
  int trackChanges = 2000;  // of each run of the track change figures
  int bigList = 10000;      // entries of the big list
};

class XEmbedTray;

Figure startToRegistration(const Environment& env);
Figure idleMemory(const Environment& env);
std::vector<Figure> playingMemoryAndCpu(const Environment& env);
// Lengths of real-size MP3s read in process, cold and warm, in wall time beside
// ffprobe; and how many lengths are wrong.
std::vector<Figure> lengthsPerSecond(const Environment& env);
// In the bench's own process, the media layer alone (no menu rebuild, no
// player around it): the end notification to the next track's play, and how
// early the end is told. The player's own track changes: track_change.h.
std::vector<Figure> trackChange(const Environment& env);
// Two tracks played one after the other through a private PulseAudio server:
// the silence recorded between them, for WAV, for MP3, from MP3 to WAV of
// another rate, and at a Next while the first plays.
std::vector<Figure> gapBetweenTracks(const Environment& env);
// The resident memory's growth over env.trackChanges changes made through the
// media player object, and the time of one change after a hundred and after
// all of them, with 40 and with 2 000 files in the list. `tray` names the tray
// in the figures' names.
std::vector<Figure> trackChangeMemory(const Environment& env, const std::string& tray);
// On tint2's tray (the StatusNotifierItem host has gone: run it last): the time
// to the embedded icon, then the track change figures on the XEmbed tray.
std::vector<Figure> xembedFigures(const Environment& env, XEmbedTray& tray);

}  // namespace bench
