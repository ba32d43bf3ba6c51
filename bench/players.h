// The players a benchmark starts in the private session: sonvel and each
// installed peer, each from a folder and profile of its own, and what is read
// of them while they run.
#pragma once

#include <QProcess>
#include <QStringList>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "tests/desktop/sni_host.h"

namespace bench {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t);

// The test StatusNotifierItem host of the session, made at the first call; its
// waiting lets Qt's loop run.
desktop_test::SniHost& host();

// A copy of the program in a folder of its own (its mru.ini lives there),
// playing to `sink`.
std::unique_ptr<QProcess> launch(const Environment& env, const std::string& name,
                                 const QStringList& files, const std::string& sink,
                                 Clock::time_point* started = nullptr);
// A peer (one of installedPeers()) from a copy of its profile. While
// PULSE_SERVER is set the peer plays to that server, else to a real-time null
// output.
std::unique_ptr<QProcess> launchPeer(const Environment& env, const std::string& peer,
                                     const std::string& name, const QStringList& files,
                                     Clock::time_point* started = nullptr);
// "sonvel" and then each installed peer: the order of one round.
std::vector<std::string> programs();
// The player (to `sink`) or the peer so named.
std::unique_ptr<QProcess> launchProgram(const Environment& env, const std::string& program,
                                        const std::string& name, const QStringList& files,
                                        const std::string& sink,
                                        Clock::time_point* started = nullptr);
// The samples of `program` in `f`: the player's own or a peer's.
std::vector<double>& samplesOf(Figure& f, const std::string& program);
void end(QProcess& p);  // SIGTERM, then SIGKILL, by its own process id

bool waitForItem(int known);  // a tray item more than `known` registered
void idleFor(int ms);

double cpuSeconds(qint64 pid);  // -1 when the process is gone

// One MP3 of the bench (LAME VBR, 44.1 kHz stereo), made at the first call.
std::string makeMp3(const Environment& env, double seconds);

}  // namespace bench
