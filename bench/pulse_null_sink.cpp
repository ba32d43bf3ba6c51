/*
 * Runs a PulseAudio server as a child process, with its socket and log in a folder that is wiped
 * first, and starts clients on it: one that streams zeros to the null sink and, for each record(),
 * one that writes the sink's monitor to a WAV file. The constructor goes through server, socket
 * and silent stream in that order, and ok_ ends up false when one of them fails. The silence
 * measurement at the end works on sound already captured and needs no server.
 */
#include "bench/pulse_null_sink.h"

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/desktop/desktop_session.h"

namespace fs = std::filesystem;

namespace bench {

namespace {
// The server and its clients share one folder as home, config and runtime directory, which keeps
// the user's own PulseAudio settings and running server out of the measurement.
QProcessEnvironment pulseEnvironment(const std::string& folder) {
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  QString f = QString::fromStdString(folder);
  e.insert("HOME", f);
  e.insert("XDG_CONFIG_HOME", f);
  e.insert("XDG_RUNTIME_DIR", f);
  return e;
}
}  // namespace

PulseNullSink::PulseNullSink(const std::string& folder)
    : folder_(folder), socket_(folder + "/native") {
  // A socket file left by an earlier run would satisfy the exists() check below before this server
  // listens. Everything in the folder is lost, so it must belong to this sink alone.
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_all);
  desktop_test::endWithParent(server_);
  server_.setProcessEnvironment(pulseEnvironment(folder));
  server_.setStandardOutputFile(QString::fromStdString(folder + "/server.log"));
  server_.setStandardErrorFile(QString::fromStdString(folder + "/server.log"));
  server_.start(
      "pulseaudio",
      {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm=yes",
       "-L", QString("module-null-sink sink_name=%1 rate=%2").arg(kSink).arg(kRate), "-L",
       QString::fromStdString("module-native-protocol-unix auth-anonymous=1 socket=" + socket_)});
  if (!server_.waitForStarted(5000)) return;
  // A started process does not yet accept clients; the socket appears once its module is loaded.
  // The wait is at most 100 x 50 ms, about 5 s.
  for (int i = 0; i < 100 && !ok_; ++i) {
    ok_ = fs::exists(socket_);
    if (!ok_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!ok_) return;
  // Silence played for the server's life, with a short latency: the sink then
  // renders in real time throughout, a gap between two streams is in the
  // recording as silence, and no stream's long buffer makes the sink render
  // ahead and rewind (its monitor loses what a rewind takes back).
  desktop_test::endWithParent(silence_);
  silence_.setProcessEnvironment(pulseEnvironment(folder));
  silence_.setStandardInputFile("/dev/zero");
  silence_.start("pacat", {"--server=" + QString::fromStdString(address()), "--playback",
                           QString("--device=%1").arg(kSink), "--raw", "--format=s16le",
                           QString("--rate=%1").arg(kRate), "--channels=1", "--latency-msec=10"});
  ok_ = silence_.waitForStarted(5000);
}

PulseNullSink::~PulseNullSink() {
  // The client goes before the server it is connected to.
  for (QProcess* p : {&silence_, &server_}) stop(*p);
}

void PulseNullSink::stop(QProcess& p) {
  if (p.state() == QProcess::NotRunning) return;
  p.terminate();  // by its own process id
  if (!p.waitForFinished(5000)) {
    p.kill();
    p.waitForFinished(5000);
  }
}

// The recording runs until the caller, who owns the process, ends it.
std::unique_ptr<QProcess> PulseNullSink::record(const std::string& wav) const {
  auto p = std::make_unique<QProcess>();
  desktop_test::endWithParent(*p);
  p->setProcessEnvironment(pulseEnvironment(folder_));
  p->start("parec", {"--server=" + QString::fromStdString(address()),
                     QString("--device=%1.monitor").arg(kSink), "--file-format=wav",
                     "--format=s16le", QString("--rate=%1").arg(kRate), "--channels=1",
                     "--latency-msec=10", QString::fromStdString(wav)});
  p->waitForStarted(5000);
  return p;
}

double longestInnerSilenceMs(const desktop_test::Sound& s, int threshold) {
  std::size_t longest = 0, run = 0;
  bool heard = false;
  for (std::int16_t sample : s.samples) {
    if (std::abs(sample) > threshold) {
      // Quiet before the first loud sample is skipped because nothing was heard yet, and quiet
      // after the last is never compared. At 44100 Hz an inner run of 441 samples gives 10 ms.
      if (heard) longest = std::max(longest, run);
      heard = true;
      run = 0;
    } else {
      ++run;
    }
  }
  return s.rate ? 1000.0 * static_cast<double>(longest) / s.rate : 0.0;
}

}  // namespace bench
