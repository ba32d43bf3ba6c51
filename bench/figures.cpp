#include "bench/figures.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "bench/dock_watch.h"
#include "bench/players.h"
#include "bench/pulse_null_sink.h"
#include "bench/thread_cpu.h"
#include "bench/xembed_tray.h"
#include "platform/constants.h"
#include "platform/desktop/desktop_platform.h"
#include "tests/desktop/desktop_session.h"
#include "tests/desktop/media_files.h"
#include "tests/desktop/sni_host.h"

namespace fs = std::filesystem;

namespace bench {

double median(std::vector<double> s) {
  if (s.empty()) return 0;
  std::sort(s.begin(), s.end());
  return s.size() % 2 ? s[s.size() / 2] : (s[s.size() / 2 - 1] + s[s.size() / 2]) / 2;
}

Figure startToRegistration(const Environment& env) {
  Figure f{"exec -> StatusNotifierItem registered", "ms", {}, {}};
  for (int i = 0; i < env.runs; ++i) {
    int known = static_cast<int>(host().items().size());
    // Each start on a quiet session, as a user's is: straight after the last
    // one ended, the X server and the bus are still busy with its leaving.
    idleFor(1000);
    Clock::time_point t;
    auto p = launch(env, "start", {}, "fakesink", &t);
    if (waitForItem(known)) f.samples.push_back(msSince(t));
    end(*p);
  }
  return f;
}

Figure idleMemory(const Environment& env) {
  Figure f{"memory after 5 s idle (RSS)", "MiB", {}, {}};
  for (int i = 0; i < std::min(env.runs, 3); ++i) {
    int known = static_cast<int>(host().items().size());
    auto p = launch(env, "idle", {}, "fakesink");
    if (waitForItem(known)) {
      idleFor(5000);
      f.samples.push_back(desktop_test::residentMiB(p->processId()));
    }
    end(*p);
    for (const auto& peer : installedPeers()) {
      auto a = launchPeer(env, peer, "idle", {});
      idleFor(5000);
      f.peers[peer].push_back(desktop_test::residentMiB(a->processId()));
      end(*a);
    }
  }
  return f;
}

namespace {
// From 2 s after the start: the memory at 5 s, the CPU over cpuSeconds.
void measurePlaying(const Environment& env, QProcess& p, std::vector<double>& memory,
                    std::vector<double>& cpu) {
  idleFor(2000);
  ThreadCpu used(p.processId());
  auto t = Clock::now();
  idleSampling(used, 3000);
  double rss = desktop_test::residentMiB(p.processId());
  idleSampling(used, env.cpuSeconds * 1000 - 3000);
  double seconds = used.seconds();
  // It ended before the measurement did.
  if (rss <= 0 || desktop_test::residentMiB(p.processId()) <= 0) return;
  memory.push_back(rss);
  cpu.push_back(100.0 * seconds / (msSince(t) / 1000.0));
}
}  // namespace

std::vector<Figure> playingMemoryAndCpu(const Environment& env) {
  Figure memory{"memory while playing MP3 (RSS, at 5 s)", "MiB", {}, {}};
  Figure cpu{
      "CPU while playing MP3 (" + std::to_string(env.cpuSeconds) + " s from 2 s)", "%", {}, {}};
  std::string mp3 = makeMp3(env, env.cpuSeconds + 10.0);
  for (int i = 0; i < std::min(env.runs, 3); ++i) {
    int known = static_cast<int>(host().items().size());
    auto p = launch(env, "play", {QString::fromStdString(mp3)}, "fakesink sync=true");
    if (waitForItem(known)) measurePlaying(env, *p, memory.samples, cpu.samples);
    end(*p);
    for (const auto& peer : installedPeers()) {
      auto a = launchPeer(env, peer, "play", {QString::fromStdString(mp3)});
      measurePlaying(env, *a, memory.peers[peer], cpu.peers[peer]);
      end(*a);
    }
  }
  return {memory, cpu};
}

// From the end notification of one track to the next track's play command
// having returned (its open prerolled it): the silence the player adds between
// two tracks on top of the output's own latency.
std::vector<Figure> trackChange(const Environment& env) {
  Figure f{"track change: end notification -> next playing", "ms", {}, {}};
  Figure early{"  end told before the track's sound ends", "ms", {}, {}};
  std::string folder = env.folder + "/lengths";  // the media made for the lengths
  fs::create_directories(folder);
  desktop_test::mediaCases(folder);
  ::setenv("SONVEL_AUDIO_SINK", "fakesink sync=true", 1);
  desktop::DesktopPlatform os;
  platform::install(&os);
  os.registerClass({"BenchWindow",
                    0,
                    [](platform::Window, std::uint32_t, platform::WParam,
                       platform::LParam) -> platform::LResult { return 0; },
                    {},
                    {}});
  platform::Window w = os.createWindow({0, "BenchWindow", "", 0, 0, 0, 0, 0, {}});
  auto openAndPlay = [&](const std::string& path) {
    platform::MciOpenParams o;
    o.elementName = path.c_str();
    os.mciSendCommand(0, platform::MCI_OPEN, platform::MCI_OPEN_ELEMENT, &o);
    platform::MciPlayParams p;
    p.callback = w.value;
    os.mciSendCommand(o.deviceId, platform::MCI_PLAY, platform::MCI_NOTIFY, &p);
    return o.deviceId;
  };
  auto awaitEnd = [&] {
    platform::Message m;
    while (os.getMessage(m) > 0 && m.message != platform::MM_MCINOTIFY) {
    }
  };
  const std::string track = folder + "/u8-mono-odd.wav";
  platform::DeviceId device = openAndPlay(track);
  for (int i = 0; i < env.runs; ++i) {
    awaitEnd();
    auto t = Clock::now();
    os.mciSendCommand(device, platform::MCI_CLOSE, 0, nullptr);
    device = openAndPlay(track);
    f.samples.push_back(msSince(t));
  }
  awaitEnd();
  os.mciSendCommand(device, platform::MCI_CLOSE, 0, nullptr);
  // The last track alone: from its end notification to its sound's end.
  for (int i = 0; i < env.runs; ++i) {
    device = openAndPlay(track);
    awaitEnd();
    auto t = Clock::now();
    os.mciSendCommand(device, platform::MCI_CLOSE, 0, nullptr);
    os.playOutSound();
    early.samples.push_back(msSince(t));
  }
  return {f, early};
}

namespace {
// A tone as a file: "wav" or LAME-tagged "mp3" (its encoder delay and padding
// are in the tag, for a gapless decoder to drop), made once.
QString toneFile(const Environment& env, const std::string& hz, const std::string& kind, int rate,
                 double seconds) {
  std::string stem = env.folder + "/tone" + hz + "-" + std::to_string(rate) + "-" +
                     std::to_string(static_cast<int>(seconds * 1000));
  std::string wav = stem + ".wav", file = stem + "." + kind;
  if (!fs::exists(file)) {
    desktop_test::run("sox -n -r " + std::to_string(rate) + " -c 2 -b 16 '" + wav + "' synth " +
                      std::to_string(seconds) + " sine " + hz + " vol 0.5");
    if (kind == "mp3") desktop_test::run("lame --quiet -b 192 '" + wav + "' '" + file + "'");
  }
  return QString::fromStdString(file);
}

bool holdsTheChange(const desktop_test::Sound& s) {
  auto loud = [](std::int16_t v) { return std::abs(v) > 512; };
  auto first = std::find_if(s.samples.begin(), s.samples.end(), loud);
  auto last = std::find_if(s.samples.rbegin(), s.samples.rend(), loud);
  if (first == s.samples.end() || !s.rate) return false;
  double from = static_cast<double>(first - s.samples.begin()) / s.rate;
  double to = static_cast<double>(s.samples.rend() - last) / s.rate;
  auto near = [](double hz, double want) { return std::abs(hz - want) < 10; };
  return to - from > 1.2 && near(desktop_test::toneFrequency(s, from + 0.1, from + 0.5), 440) &&
         near(desktop_test::toneFrequency(s, to - 0.2, to), 660);
}

// Nothing unless the recording holds the first tone at the start of its
// sound and the second at the end: only then is the change in it. `midway`
// runs 1.5 s after the start (a change of track while playing).
std::optional<double> recordedGap(const PulseNullSink& pulse, const std::string& wav,
                                  const std::function<std::unique_ptr<QProcess>()>& start,
                                  const std::function<void()>& midway = {}) {
  auto recorder = pulse.record(wav);
  idleFor(300);  // the recorder connected
  auto p = start();
  if (midway) {
    idleFor(1500);
    midway();
    idleFor(1500);
  } else {
    idleFor(3000);
  }
  end(*recorder);
  end(*p);
  auto sound = desktop_test::readCapturedWav(wav);
  if (!sound || !holdsTheChange(*sound)) return std::nullopt;
  return longestInnerSilenceMs(*sound);
}

// "Next" as each player takes it from the desktop: MPRIS for the player,
// Audacious's own remote control for it.
void nextTrack(const Environment& env, const std::string& peer) {
  if (peer.empty()) {
    desktop_test::run("DBUS_SESSION_BUS_ADDRESS='" + env.bus +
                      "' dbus-send --session --type=method_call"
                      " --dest=org.mpris.MediaPlayer2.sonvel /org/mpris/MediaPlayer2"
                      " org.mpris.MediaPlayer2.Player.Next");
  } else {
    desktop_test::run("DBUS_SESSION_BUS_ADDRESS='" + env.bus + "' audtool playlist-advance");
  }
}
}  // namespace

std::vector<Figure> gapBetweenTracks(const Environment& env) {
  std::vector<Figure> out;
  if (!desktop_test::haveTool("pulseaudio") || !desktop_test::haveTool("parec")) return out;
  PulseNullSink pulse(env.folder + "/pulse");
  if (!pulse.ok()) return out;
  idleFor(1000);  // the sink settles on the silent stream's short latency
  ::setenv("PULSE_SERVER", pulse.address().c_str(), 1);
  ::setenv("PULSE_SINK", PulseNullSink::kSink, 1);
  struct Pair {
    std::string name;
    QStringList files;
    bool next;  // the second track chosen while the first plays
  };
  const int r = PulseNullSink::kRate;
  std::vector<Pair> pairs{
      {"wav", {toneFile(env, "440", "wav", r, 1), toneFile(env, "660", "wav", r, 1)}, false},
      {"mp3", {toneFile(env, "440", "mp3", r, 1), toneFile(env, "660", "mp3", r, 1)}, false},
      {"mp3 44.1 kHz -> wav 48 kHz",
       {toneFile(env, "440", "mp3", 44100, 1), toneFile(env, "660", "wav", 48000, 1)},
       false},
      {"wav, Next after 1 s",
       {toneFile(env, "440", "wav", r, 3), toneFile(env, "660", "wav", r, 3)},
       true},
  };
  for (const Pair& pair : pairs) {
    Figure f{"silence between two tracks (" + pair.name + ", recorded output)", "ms", {}, {}};
    std::string wav = env.folder + "/recorded.wav";
    for (int i = 0; i < std::min(env.runs, 3); ++i) {
      auto midway = [&](const std::string& peer) -> std::function<void()> {
        if (!pair.next) return {};
        return [&env, peer] { nextTrack(env, peer); };
      };
      if (auto gap = recordedGap(
              pulse, wav, [&] { return launch(env, "gap", pair.files, ""); }, midway("")))
        f.samples.push_back(*gap);
      for (const auto& peer : installedPeers())
        if (peer == "audacious")  // qmmp's profile keeps its null output
          if (auto gap = recordedGap(
                  pulse, wav, [&] { return launchPeer(env, peer, "gap", pair.files); },
                  midway(peer)))
            f.peers[peer].push_back(*gap);
    }
    out.push_back(f);
  }
  ::unsetenv("PULSE_SERVER");
  ::unsetenv("PULSE_SINK");
  return out;
}

namespace {
void timeToDocked(DockWatch& dock, std::vector<double>& samples,
                  const std::function<std::unique_ptr<QProcess>(Clock::time_point*)>& start) {
  idleFor(1000);  // a quiet session, as for the registration figure
  Clock::time_point t;
  auto p = start(&t);
  if (dock.waitFor(2, 20000)) samples.push_back(msSince(t));
  end(*p);
  dock.waitFor(0, 5000, true);
}
}  // namespace

std::vector<Figure> xembedFigures(const Environment& env, XEmbedTray& tray) {
  Figure f{"exec -> tray icon embedded (XEmbed, tint2)", "ms", {}, {}};
  std::vector<Figure> out;
  if (!tray.ready()) return out;
  DockWatch& dock = tray.dock();
  // One round: the player, then each peer, alternately.
  auto round = [&](Figure& into) {
    timeToDocked(dock, into.samples,
                 [&](Clock::time_point* t) { return launch(env, "xembed", {}, "fakesink", t); });
    for (const auto& peer : installedPeers())
      timeToDocked(dock, into.peers[peer],
                   [&](Clock::time_point* t) { return launchPeer(env, peer, "xembed", {}, t); });
  };
  Figure untimed;
  round(untimed);  // so that every timed start finds the tray settled
  for (int i = 0; i < env.runs; ++i) round(f);
  out.push_back(f);
  for (Figure& changes : trackChangeMemory(env, ", XEmbed")) out.push_back(std::move(changes));
  return out;
}

}  // namespace bench
