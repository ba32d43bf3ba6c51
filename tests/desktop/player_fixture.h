// The whole program on the desktop backend: a private X server and session bus,
// our test tray host, and the sound captured through SONVEL_AUDIO_SINK.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/desktop/desktop_session.h"
#include "tests/desktop/media_files.h"
#include "tests/desktop/sni_host.h"
#include "tests/desktop/xembed_tray.h"
#include "tests/support/scratch_folder.h"

namespace desktop_test {

namespace fs = std::filesystem;

inline constexpr int kCaptureRate = 8000;
// Made by main(); none when Xvfb or dbus-daemon cannot run here.
inline DesktopSession* session = nullptr;
inline std::string sessionProblem;

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!session) GTEST_SKIP() << sessionProblem;
    if (!haveTool("sox")) GTEST_SKIP() << "sox makes the test media";
    fs::create_directories(folder / "run");
    fs::permissions(folder / "run", fs::perms::owner_all);
    install(folder);
    host = std::make_unique<SniHost>(QDBusConnection::sessionBus());
    ASSERT_TRUE(host->start());
  }
  void TearDown() override {
    for (auto& p : players)
      if (p->state() != QProcess::NotRunning) {
        p->kill();  // by its own process id
        p->waitForFinished(3000);
      }
    tray.reset();
    host.reset();
    QDBusConnection::sessionBus().unregisterService(
        QStringLiteral("org.kde.StatusNotifierWatcher"));
    QDBusConnection::sessionBus().unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
  }

  // A copy of the build's program with its module beside it, in `where`; startPlayer
  // starts the last one installed.
  void install(const fs::path& where) {
    fs::create_directories(where);
    fs::copy_file(SONVEL_EXE, where / "sonvel");
    fs::copy_file(SONVEL_MEDIA_MODULE, where / fs::path(SONVEL_MEDIA_MODULE).filename());
    program = where / "sonvel";
  }

  // No watcher on the bus: Qt looks for an XEmbed tray.
  void withoutStatusNotifierHost() {
    host.reset();
    QDBusConnection::sessionBus().unregisterService(
        QStringLiteral("org.kde.StatusNotifierWatcher"));
    QDBusConnection::sessionBus().unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
  }

  // An XEmbed tray instead of the StatusNotifierItem host. Empty when it runs,
  // else why not.
  std::string useXEmbedTray() {
    std::string missing = XEmbedTray::missingTool();
    if (!missing.empty()) return missing + " is needed for the XEmbed tray";
    withoutStatusNotifierHost();
    tray = std::make_unique<XEmbedTray>(session->display(), folder);
    if (!tray->started()) return "tint2 did not start";
    trayWaitMs = "40000";  // tint2 takes about 15 s to take the tray here
    return {};
  }

  std::string tone(const std::string& name, double hz, double seconds = 1.0) {
    std::string path = (folder / name).string();
    EXPECT_TRUE(run("sox -n -r 22050 -c 1 -b 16 '" + path + "' synth " + std::to_string(seconds) +
                    " sine " + std::to_string(hz) + " vol 0.5"));
    return path;
  }

  // A real-time output plays as long as the sound lasts; the other runs ahead.
  QProcess& startPlayer(const std::vector<std::string>& files, bool realTime = false) {
    auto p = std::make_unique<QProcess>();
    endWithParent(*p);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!extraPath.empty())
      env.insert("PATH", QString::fromStdString(extraPath) + ":" + env.value("PATH"));
    env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString(session->busAddress()));
    if (waylandDisplay.empty()) {
      env.insert("DISPLAY", QString::fromStdString(session->display()));
      env.insert("QT_QPA_PLATFORM", "xcb");
    } else {
      env.remove("DISPLAY");
      env.insert("WAYLAND_DISPLAY", QString::fromStdString(waylandDisplay));
      env.insert("QT_QPA_PLATFORM", "wayland");
    }
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString((folder / "run").string()));
    env.insert("SONVEL_TRAY_WAIT_MS", QString::fromStdString(trayWaitMs));
    env.insert("SONVEL_AUDIO_SINK",
               QString::fromStdString("audioconvert ! audioresample ! audio/x-raw,format=S16LE,"
                                      "channels=1,rate=" +
                                      std::to_string(kCaptureRate) +
                                      (realTime ? " ! identity sync=true" : "") +
                                      " ! filesink buffer-mode=unbuffered append=true location=\"" +
                                      (folder / "sound.raw").string() + "\""));
    for (const auto& [name, value] : extraEnv)
      env.insert(QString::fromStdString(name), QString::fromStdString(value));
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(QString::fromStdString(folder.string()));
    p->setProcessChannelMode(captureErrors || !errorsFile.empty() ? QProcess::ForwardedOutputChannel
                                                                  : QProcess::ForwardedChannels);
    if (!errorsFile.empty()) p->setStandardErrorFile(QString::fromStdString(errorsFile.string()));
    QStringList args;
    for (const auto& f : files) args << QString::fromStdString(f);
    p->start(QString::fromStdString(program.string()), args);
    EXPECT_TRUE(p->waitForStarted(5000));
    players.push_back(std::move(p));
    return *players.back();
  }

  bool waitForItem() {
    bool ok = host->waitFor([&] { return !host->items().isEmpty() && host->menu().has_value(); });
    if (!ok)
      ADD_FAILURE() << "items: " << host->items().join(' ').toStdString()
                    << " menu: " << host->menuPath()
                    << " running: " << (players.back()->state() == QProcess::Running)
                    << " exit: " << players.back()->exitStatus() << "/"
                    << players.back()->exitCode();
    return ok;
  }

  std::vector<std::int16_t> sound() {
    std::ifstream in(folder / "sound.raw", std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> s(b.size() / 2);
    std::memcpy(s.data(), b.data(), s.size() * 2);
    return s;
  }

  // The tones heard: a frequency every eighth of a second, kept when two windows
  // in a row agree (a window across a change of track hears a mixture).
  std::vector<int> tonesHeard() {
    auto s = sound();
    std::vector<int> windows;
    const std::size_t window = kCaptureRate / 8;
    for (std::size_t a = 0; a + window <= s.size(); a += window) {
      int crossings = 0, loud = 0;
      for (std::size_t i = a + 1; i < a + window; ++i) {
        if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
        if (std::abs(s[i]) > 1000) ++loud;
      }
      bool heard = loud >= static_cast<int>(window / 4);
      windows.push_back(heard ? static_cast<int>(std::lround(crossings * 4.0 / 110.0)) * 110 : 0);
    }
    std::vector<int> tones;
    for (std::size_t i = 1; i < windows.size(); ++i)
      if (windows[i] && windows[i] == windows[i - 1] &&
          (tones.empty() || tones.back() != windows[i]))
        tones.push_back(windows[i]);
    return tones;
  }

  bool waitForSoundOf(double seconds) {
    auto want = static_cast<std::size_t>(seconds * kCaptureRate * 0.95);
    return host->waitFor([&] { return sound().size() >= want; });
  }

  std::string file(const char* name) {
    std::ifstream in(folder / name);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  bool chooseMenuItem(const std::vector<std::string>& labels) {
    for (const auto& l : labels)
      if (auto e = host->findEntry(l)) return host->clickMenuItem(e->id);
    return false;
  }

  int exitThroughMenu(QProcess& p) {
    EXPECT_TRUE(chooseMenuItem({"E_xit", "E&xit", "Exit"}));
    host->waitFor([&] { return p.state() == QProcess::NotRunning; });
    return p.state() == QProcess::NotRunning ? p.exitCode() : -1;
  }

  testing_support::ScratchFolder scratch{"sonvel-e2e"};
  const fs::path folder = scratch.path();
  fs::path program;  // a copy of the build's program with its module beside it
  std::string trayWaitMs = "3000";
  bool captureErrors = false;  // the player's stderr is kept for the test to read
  fs::path errorsFile;         // or written to this file, when it may say much
  std::string waylandDisplay;  // the player runs on this Wayland display instead of X
  std::string extraPath;       // a folder searched first for programs the player starts
  std::vector<std::pair<std::string, std::string>> extraEnv;  // set last: it may replace the sink
  std::unique_ptr<SniHost> host;
  std::unique_ptr<XEmbedTray> tray;               // when the test asked for one
  SniHost waiter{QDBusConnection::sessionBus()};  // only its waiting is used
  std::vector<std::unique_ptr<QProcess>> players;
};

}  // namespace desktop_test
