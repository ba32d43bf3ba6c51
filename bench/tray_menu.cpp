#include "bench/tray_menu.h"

#include <cstdio>
#include <map>
#include <optional>

#include "bench/bench_media.h"
#include "bench/menu_driver.h"
#include "bench/players.h"
#include "bench/thread_cpu.h"
#include "bench/xembed_tray.h"

namespace bench {

namespace {
// From the top of the player's tray menu to its Playlist entry: Exit, About,
// Mail, Shuffle, Playlist (the separators are passed over).
constexpr int kDownsToPlaylist = 5;

double msBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

class MenuRuns {
 public:
  MenuRuns(const Environment& env, XEmbedTray& tray) : env_(env), tray_(tray), x_(env.display) {}
  bool ok() const { return tray_.ready() && x_.ok(); }

  // Starts `program`, right-clicks its icon once docked and waits for the
  // menu: exec -> menu mapped into `mapped`; then (the player) the menu once
  // more and the time from the key that opens Playlist to its window mapped
  // into `submenu`.
  void run(const std::string& program, const QStringList& files, std::vector<double>* mapped,
           std::vector<double>* submenu) {
    DockWatch& dock = tray_.dock();
    dock.waitFor(0, 5000, true);
    idleFor(1000);  // a quiet session, as for the other starts
    x_.drain();
    Clock::time_point exec;
    auto p = launchProgram(env_, program, "menu", files, "fakesink sync=true", &exec);
    int x = 0, y = 0;
    std::optional<Clock::time_point> shown;
    if (dock.waitFor(2, 30000) && dock.iconCentre(x, y)) shown = clickUntilMenu(*p, x, y);
    if (!shown) std::fprintf(stderr, "bench: %s showed no tray menu\n", program.c_str());
    if (shown && mapped) mapped->push_back(msBetween(exec, *shown));
    if (shown && submenu) {
      // The clicks queued while it started are taken first.
      waitUntilSettled(p->processId(), 0.1, 1000, 20000);
      closeMenus();
      if (openOnce(x, y)) {
        for (int i = 0; i < kDownsToPlaylist; ++i) x_.key(MenuDriver::kDown);
        idleFor(300);  // the keys are taken before the timed one
        x_.drain();
        auto pressed = Clock::now();
        x_.key(MenuDriver::kRight);
        if (auto opened = x_.waitForMenu(20000))
          submenu->push_back(msBetween(pressed, *opened));
        else
          std::fprintf(stderr, "bench: the Playlist submenu did not open\n");
      }
    }
    closeMenus();
    end(*p);
  }

 private:
  // A click while the program starts can be lost (the player's are): like a
  // user, the bench clicks again, every 20 ms while the program sits idle
  // without showing its menu. A busy one has the click queued and is left
  // alone. The first map counts.
  std::optional<Clock::time_point> clickUntilMenu(QProcess& p, int x, int y) {
    constexpr int kClickEveryMs = 20;
    ThreadCpu used(p.processId());
    auto start = Clock::now(), window = start;
    double cpuThen = used.seconds();
    x_.rightClick(x, y);
    while (msSince(start) < 60000) {
      if (auto shown = x_.waitForMenu(5)) return shown;
      if (msSince(window) < kClickEveryMs) continue;
      double cpu = used.seconds();
      if ((cpu - cpuThen) * 1000 < 0.1 * msSince(window)) x_.rightClick(x, y);
      window = Clock::now();
      cpuThen = cpu;
    }
    return std::nullopt;
  }

  // The menu of an idle program, opened by one click at a time and left open.
  bool openOnce(int x, int y) {
    for (int tries = 0; tries < 5; ++tries) {
      x_.rightClick(x, y);
      if (x_.waitForMenu(2000)) {
        idleFor(300);
        if (x_.openMenus() == 1) return true;
      }
      closeMenus();
    }
    std::fprintf(stderr, "bench: the tray menu did not open again\n");

    return false;
  }

  void closeMenus() {
    for (int tries = 0; tries < 10 && x_.openMenus() > 0; ++tries) {
      x_.key(MenuDriver::kEscape);
      idleFor(200);
    }
    idleFor(300);
    x_.drain();
  }

  const Environment& env_;
  XEmbedTray& tray_;
  MenuDriver x_;
};

QStringList firstOf(const std::vector<std::string>& files, int n) {
  QStringList list;
  for (int i = 0; i < n && i < static_cast<int>(files.size()); ++i)
    list << QString::fromStdString(files[static_cast<std::size_t>(i)]);
  return list;
}
}  // namespace

std::vector<Figure> trayMenus(const Environment& env, XEmbedTray& tray) {
  MenuRuns runs(env, tray);
  std::vector<std::string> files = smallMp3s(env.bigList);
  if (!runs.ok() || files.empty()) return {};
  warm(files);
  int big = static_cast<int>(files.size());
  Figure mapped{
      "exec -> tray menu mapped, " + std::to_string(big) + " entries (XEmbed)", "ms", {}, {}};
  std::map<int, Figure> submenus;
  for (int n : {100, 1000, big})
    submenus[n] = Figure{"Playlist submenu opens, " + std::to_string(n) + " entries", "ms", {}, {}};
  QStringList all = firstOf(files, big);
  runs.run("sonvel", firstOf(files, 1), nullptr, nullptr);  // untimed: the tray settles
  for (int r = 0; r < env.runs; ++r)
    for (const auto& program : programs())
      runs.run(program, all, &samplesOf(mapped, program),
               program == "sonvel" ? &submenus[big].samples : nullptr);
  for (int n : {100, 1000})
    if (n < big)
      for (int r = 0; r < env.runs; ++r)
        runs.run("sonvel", firstOf(files, n), nullptr, &submenus[n].samples);
  std::vector<Figure> out{mapped};
  for (auto& [n, f] : submenus)
    if (!f.samples.empty()) out.push_back(f);
  return out;
}

}  // namespace bench
