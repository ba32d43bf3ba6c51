// Track changes as a desktop's media controls make them (Next on the media
// player object), thousands in a row: how much the resident memory grows, and
// whether one change takes longer after many.
#include <QString>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "bench/figures.h"
#include "bench/players.h"
#include "tests/desktop/desktop_session.h"
#include "tests/desktop/mpris_client.h"

namespace fs = std::filesystem;

namespace bench {

namespace {
constexpr int kWarmUp = 100;  // changes before the first reading
constexpr int kTimed = 100;   // changes timed at the start and at the end

// One MP3 under as many names as the list has entries (hard links).
QStringList playlistOf(const Environment& env, int entries) {
  std::string mp3 = makeMp3(env, env.cpuSeconds + 10.0);
  fs::path folder = fs::path(env.folder) / ("list-" + std::to_string(entries));
  fs::create_directories(folder);
  QStringList files;
  for (int i = 0; i < entries; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "t%04d.mp3", i);
    fs::path link = folder / name;
    if (!fs::exists(link)) fs::create_hard_link(mp3, link);
    files << QString::fromStdString(link.string());
  }
  return files;
}

struct ChangeRun {
  double growthPerThousand = 0;  // MiB
  double msEarly = 0, msLate = 0;
};

// Next after Next to the end of the list, then Previous after Previous back to
// its start, and so on (the peers stop at the ends of a list); each change is
// waited for until the player names another track.
std::optional<ChangeRun> driveChanges(qint64 pid, const QString& service, int entries,
                                      int changes) {
  desktop_test::MprisClient player;
  player.service = service;
  auto url = [&] {
    return desktop_test::asMap(player.property(desktop_test::kMprisPlayer, "Metadata"))
        .value(QStringLiteral("xesam:url"))
        .toString();
  };
  // qmmp takes half a minute and more to take in 2 000 files.
  if (!host().waitFor([&] { return !url().isEmpty(); }, 120000)) return std::nullopt;
  int made = 0;
  auto change = [&] {
    bool forward = (made++ / (entries - 1)) % 2 == 0;
    QString before = url();
    if (!player.command(forward ? "Next" : "Previous")) return false;
    return host().waitFor(
        [&] {
          QString now = url();
          return !now.isEmpty() && now != before;
        },
        10000);
  };
  auto changeMany = [&](int n) {
    for (int i = 0; i < n; ++i)
      if (!change()) return false;
    return true;
  };
  auto timed = [&](int n) -> std::optional<double> {
    auto t = Clock::now();
    if (!changeMany(n)) return std::nullopt;
    return msSince(t) / n;
  };
  if (!changeMany(kWarmUp)) return std::nullopt;
  double before = desktop_test::residentMiB(pid);
  auto early = timed(kTimed);
  if (!early || !changeMany(changes - 2 * kTimed)) return std::nullopt;
  auto late = timed(kTimed);
  if (!late) return std::nullopt;
  return ChangeRun{(desktop_test::residentMiB(pid) - before) * 1000.0 / changes, *early, *late};
}

void record(const std::optional<ChangeRun>& run, std::vector<double>& growth,
            std::vector<double>& early, std::vector<double>& late) {
  if (!run) return;
  growth.push_back(run->growthPerThousand);
  early.push_back(run->msEarly);
  late.push_back(run->msLate);
}

const QString& serviceOf(const std::string& peer) {
  static const std::map<std::string, QString> names{
      {"audacious", QStringLiteral("org.mpris.MediaPlayer2.audacious")},
      {"qmmp", QStringLiteral("org.mpris.MediaPlayer2.qmmp")}};
  return names.at(peer);
}
}  // namespace

std::vector<Figure> trackChangeMemory(const Environment& env, const std::string& tray) {
  std::vector<Figure> out;
  for (int entries : {40, 2000}) {
    std::string list = std::to_string(entries) + " files" + tray;
    Figure growth{"RSS growth per 1 000 track changes (" + list + ")", "MiB", {}, {}};
    Figure early{
        "  one track change after " + std::to_string(kWarmUp) + " (" + list + ")", "ms", {}, {}};
    Figure late{"  one track change after " + std::to_string(env.trackChanges) + " (" + list + ")",
                "ms",
                {},
                {}};
    QStringList files = playlistOf(env, entries);
    for (int r = 0; r < std::min(env.runs, 3); ++r) {
      auto p = launch(env, "changes", files, "fakesink sync=true");
      record(driveChanges(p->processId(), desktop_test::kMprisName, entries, env.trackChanges),
             growth.samples, early.samples, late.samples);
      end(*p);
      for (const auto& peer : installedPeers()) {
        auto a = launchPeer(env, peer, "changes", files);
        record(driveChanges(a->processId(), serviceOf(peer), entries, env.trackChanges),
               growth.peers[peer], early.peers[peer], late.peers[peer]);
        end(*a);
      }
    }
    out.insert(out.end(), {growth, early, late});
  }
  return out;
}

}  // namespace bench
