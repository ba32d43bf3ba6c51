#include "bench/players.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDBusConnection>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/desktop/desktop_session.h"
#include "tests/desktop/media_files.h"

namespace fs = std::filesystem;

namespace bench {

namespace {
// Makes, once per run, the profile folder that each start of a peer copies.
using ProfileMaker = fs::path (*)(const Environment&);

// A profile of its own that enables the status icon, the media player object
// (MPRIS) and a real-time null output (SDL's dummy driver) and keeps the main
// window hidden, as a tray player runs; made once from the registry of a first
// start.
fs::path audaciousProfile(const Environment& env) {
  fs::path profile = fs::path(env.folder) / "audacious-profile";
  fs::path registry = profile / "audacious" / "plugin-registry";
  if (fs::exists(registry)) return profile;
  // It writes the registry as it ends; a busy machine may need more than one go.
  for (int seconds : {5, 10, 20})
    if (!fs::exists(registry))
      desktop_test::run("DISPLAY=" + env.display + " DBUS_SESSION_BUS_ADDRESS='" + env.bus +
                        "' XDG_CONFIG_HOME='" + profile.string() +
                        "' SDL_AUDIODRIVER=dummy timeout " + std::to_string(seconds) +
                        " audacious -G >/dev/null 2>&1");
  std::ifstream in(registry);
  std::ostringstream out;
  std::string line, plugin;
  while (std::getline(in, line)) {
    auto space = line.find(" /");
    if (space != std::string::npos && line.find(' ') == space) plugin = line.substr(space + 1);
    if (line.rfind("enabled ", 0) == 0) {
      auto is = [&](const char* name) {
        return plugin.size() > std::strlen(name) && plugin.ends_with(name);
      };
      if (is("/statusicon.so") || is("/sdlout.so") || is("/mpris2.so")) line = "enabled 1";
      if (is("/alsa.so") || is("/pulse_audio.so")) line = "enabled 0";
    }
    out << line << "\n";
  }
  in.close();
  std::ofstream(registry) << out.str();
  std::ofstream(profile / "audacious" / "config", std::ios::app)
      << "\n[audacious]\nshow_interface=FALSE\n";
  fs::remove_all(profile / "audacious" / "playlists");  // each start begins with its own files
  return profile;
}

// qmmp's single-instance socket is one per user and machine, whatever its
// profile: a qmmp that finds another (a second bench run's, say) hands its
// files over and ends. Its start waits until the socket is free.
void waitForQmmpSocket() {
  std::string path = "/tmp/qmmp.sock." + std::to_string(::getuid());
  auto taken = [&] {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    bool connected =
        fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);
    return connected;
  };
  if (!taken()) return;
  std::fprintf(stderr, "bench: another qmmp runs on this machine: waiting for it to end\n");
  for (int i = 0; i < 600 && taken(); ++i) idleFor(200);
}

// qmmp keeps its settings in ~/.qmmp/qmmprc; a first start writes the plugin
// cache, to which the status icon, the media player object (MPRIS), the null
// output and a hidden start are added.
fs::path qmmpProfile(const Environment& env) {
  fs::path home = fs::path(env.folder) / "qmmp-profile";
  fs::path rc = home / ".qmmp" / "qmmprc";
  if (fs::exists(home / "ready")) return home;
  fs::create_directories(home);
  waitForQmmpSocket();
  desktop_test::run("DISPLAY=" + env.display + " DBUS_SESSION_BUS_ADDRESS='" + env.bus +
                    "' HOME='" + home.string() + "' timeout 5 qmmp >/dev/null 2>&1");
  std::ifstream in(rc);
  std::ostringstream out;
  std::string line;
  while (std::getline(in, line)) {
    out << line << "\n";
    if (line == "[Skinned]") out << "start_hidden=true\n";
  }
  in.close();
  // QSettings writes its group "General" as "%General" ("General" is its top level).
  out << "\n[%General]\nenabled_plugins=status_icon, mpris\n\n[Output]\ncurrent_plugin=null\n";
  std::ofstream(rc) << out.str();
  std::ofstream(home / "ready") << "";
  return home;
}

// In a copy of qmmp's profile: its PulseAudio output instead of the null one.
void qmmpToPulse(const fs::path& home) {
  fs::path rc = home / ".qmmp" / "qmmprc";
  std::ifstream in(rc);
  std::ostringstream out;
  std::string line;
  while (std::getline(in, line))
    out << (line == "current_plugin=null" ? "current_plugin=pulseaudio" : line) << "\n";
  in.close();
  std::ofstream(rc) << out.str();
}

struct PeerRecipe {
  const char* command;
  ProfileMaker profile;
  const char* profileVariable;  // where the copy of the profile is named
  QStringList arguments;
  void (*toPulse)(const fs::path& profileCopy);  // none: the environment says it
  void (*beforeStart)();
};

const std::map<std::string, PeerRecipe>& recipes() {
  static const std::map<std::string, PeerRecipe> all{
      {"audacious", {"audacious", &audaciousProfile, "XDG_CONFIG_HOME", {"-G"}, nullptr, nullptr}},
      {"qmmp", {"qmmp", &qmmpProfile, "HOME", {}, &qmmpToPulse, &waitForQmmpSocket}},
  };
  return all;
}

}  // namespace

double msSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

desktop_test::SniHost& host() {
  static desktop_test::SniHost* h = [] {
    auto* made = new desktop_test::SniHost(QDBusConnection::sessionBus());
    made->start();
    return made;
  }();
  return *h;
}

// A copy of the program in a folder of its own (its mru.ini lives there).
std::unique_ptr<QProcess> launch(const Environment& env, const std::string& name,
                                 const QStringList& files, const std::string& sink,
                                 Clock::time_point* started) {
  fs::path folder = fs::path(env.folder) / name;
  fs::remove_all(folder);
  fs::create_directories(folder / "run");
  fs::permissions(folder / "run", fs::perms::owner_all);
  // SONVEL_BENCH_PLAYER=/other/build/bin/sonvel measures another build (its
  // media module beside it), to compare before and after a change.
  const char* other = std::getenv("SONVEL_BENCH_PLAYER");
  fs::path exe = other && *other ? fs::path(other) : fs::path(SONVEL_EXE);
  fs::path module = exe.parent_path() / fs::path(SONVEL_MEDIA_MODULE).filename();
  fs::copy_file(exe, folder / "sonvel");
  fs::copy_file(module, folder / module.filename());
  auto p = std::make_unique<QProcess>();
  desktop_test::endWithParent(*p);
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  e.insert("DISPLAY", QString::fromStdString(env.display));
  e.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString(env.bus));
  e.insert("QT_QPA_PLATFORM", "xcb");
  e.insert("XDG_RUNTIME_DIR", QString::fromStdString((folder / "run").string()));
  e.insert("SONVEL_AUDIO_SINK", QString::fromStdString(sink));
  p->setProcessEnvironment(e);
  p->setWorkingDirectory(QString::fromStdString(folder.string()));
  p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  if (started) *started = Clock::now();
  QString program = QString::fromStdString((folder / "sonvel").string());
  // SONVEL_BENCH_WRAP="strace -f -ttt -o /tmp/start.trace" (say) runs the player under a profiler.
  const char* wrap = std::getenv("SONVEL_BENCH_WRAP");
  if (wrap && *wrap) {
    QStringList words = QProcess::splitCommand(QString::fromLocal8Bit(wrap));
    QString tool = words.takeFirst();
    p->start(tool, words + QStringList{program} + files);
  } else {
    p->start(program, files);
  }
  p->waitForStarted(5000);
  return p;
}

std::unique_ptr<QProcess> launchPeer(const Environment& env, const std::string& peer,
                                     const std::string& name, const QStringList& files,
                                     Clock::time_point* started) {
  const PeerRecipe& recipe = recipes().at(peer);
  fs::path profile = recipe.profile(env);
  fs::path folder = fs::path(env.folder) / (peer + "-" + name);
  fs::remove_all(folder);
  fs::create_directories(folder / "run");
  fs::permissions(folder / "run", fs::perms::owner_all);
  fs::copy(profile, folder / "profile", fs::copy_options::recursive);
  auto p = std::make_unique<QProcess>();
  desktop_test::endWithParent(*p);
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  e.insert("DISPLAY", QString::fromStdString(env.display));
  e.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString(env.bus));
  e.insert("XDG_RUNTIME_DIR", QString::fromStdString((folder / "run").string()));
  e.insert(recipe.profileVariable, QString::fromStdString((folder / "profile").string()));
  // While a figure records the real output (PULSE_SERVER set), the peer plays to it.
  bool pulse = e.contains("PULSE_SERVER");
  e.insert("SDL_AUDIODRIVER", pulse ? "pulseaudio" : "dummy");
  if (pulse && recipe.toPulse) recipe.toPulse(folder / "profile");
  e.insert("QT_QPA_PLATFORM", "xcb");  // the bench itself runs offscreen
  p->setProcessEnvironment(e);
  p->setWorkingDirectory(QString::fromStdString(folder.string()));
  if (std::getenv("SONVEL_BENCH_PEER_OUTPUT")) {
    p->setProcessChannelMode(QProcess::ForwardedChannels);
  } else {
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
  }
  if (recipe.beforeStart) recipe.beforeStart();
  if (started) *started = Clock::now();
  p->start(recipe.command, recipe.arguments + files);
  p->waitForStarted(5000);
  return p;
}

void end(QProcess& p) {
  p.terminate();  // SIGTERM: how a session end asks the program to go
  if (!p.waitForFinished(5000)) {
    p.kill();
    p.waitForFinished(5000);
  }
}

bool waitForItem(int known) {
  return host().waitFor([&] { return host().items().size() > known; }, 20000);
}

void idleFor(int ms) {
  host().waitFor([] { return false; }, ms);
}

double cpuSeconds(qint64 pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto name = stat.rfind(')');
  if (name == std::string::npos) return -1;  // the process is gone
  std::istringstream fields(stat.substr(name + 1));
  std::string f;
  double utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> f; ++i) {
    if (i == 14) utime = std::stod(f);
    if (i == 15) stime = std::stod(f);
  }
  return (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::string makeMp3(const Environment& env, double seconds) {
  std::string wav = env.folder + "/bench-src.wav", mp3 = env.folder + "/bench.mp3";
  if (!fs::exists(mp3))
    desktop_test::run("sox -n -r 44100 -c 2 -b 16 '" + wav + "' synth " + std::to_string(seconds) +
                      " sine 440 vol 0.5 && lame --quiet -V 4 '" + wav + "' '" + mp3 + "'");
  return mp3;
}

std::vector<std::string> programs() {
  std::vector<std::string> all{"sonvel"};
  for (const auto& peer : installedPeers()) all.push_back(peer);
  return all;
}

std::unique_ptr<QProcess> launchProgram(const Environment& env, const std::string& program,
                                        const std::string& name, const QStringList& files,
                                        const std::string& sink, Clock::time_point* started) {
  if (program == "sonvel") return launch(env, name, files, sink, started);
  return launchPeer(env, program, name, files, started);
}

std::vector<double>& samplesOf(Figure& f, const std::string& program) {
  return program == "sonvel" ? f.samples : f.peers[program];
}

std::vector<std::string> installedPeers() {
  static const std::vector<std::string> installed = [] {
    // SONVEL_BENCH_PEERS="" (or "qmmp", say) leaves peers out of a quick A/B of two builds.
    const char* chosen = std::getenv("SONVEL_BENCH_PEERS");
    const std::string wanted = chosen ? "," + std::string(chosen) + "," : "";
    std::vector<std::string> found;
    for (const auto& [name, recipe] : recipes()) {
      if (chosen && wanted.find("," + name + ",") == std::string::npos) continue;
      if (desktop_test::haveTool(recipe.command)) found.push_back(name);
    }
    return found;
  }();
  return installed;
}

}  // namespace bench
