/*
 * Reads the null sink's monitor through parec while it plays and converts between stream positions
 * and steady clock times, so that a program's first loud sample can be dated. The read() slot
 * fills the buffer while Qt's loop runs, as it does inside host().waitFor(). Positions count from
 * the start of the stream; samples_ holds those from forgotten_ up to received_, and trimming
 * moves forgotten_ without renumbering. ListenedSink sets the environment before a program is
 * launched, and startAndListen() then trims, launches and waits for sound.
 */
#include "bench/sink_listener.h"

#include <QProcessEnvironment>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/desktop/desktop_session.h"
#include "tests/desktop/sni_host.h"

namespace bench {

namespace {
constexpr int kRate = PulseNullSink::kRate;
}  // namespace

SinkListener::SinkListener(const PulseNullSink& sink, const std::string& folder) {
  desktop_test::endWithParent(parec_);
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  e.insert("HOME", QString::fromStdString(folder));
  e.insert("XDG_CONFIG_HOME", QString::fromStdString(folder));
  parec_.setProcessEnvironment(e);
  parec_.setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(&parec_, &QProcess::readyReadStandardOutput, [this] { read(); });
  parec_.start("parec",
               {"--server=" + QString::fromStdString(sink.address()),
                QString("--device=%1.monitor").arg(PulseNullSink::kSink), "--raw", "--format=s16le",
                QString("--rate=%1").arg(kRate), "--channels=1", "--latency-msec=10"});
  if (!parec_.waitForStarted(5000)) return;
  // Half a second of sound, 22050 samples, gives zero_ several chances to move to an earlier,
  // closer estimate.
  host().waitFor([this] { return received_ > kRate / 2; }, 5000);  // its clock settles
}

SinkListener::~SinkListener() {
  // parec_ is declared first and so destroyed last, after samples_ and odd_; a connection still in
  // place could call read() on members that are gone.
  QObject::disconnect(&parec_, nullptr, nullptr, nullptr);
  end(parec_);
}

void SinkListener::read() {
  auto arrived = Clock::now();
  // A read can stop in the middle of a 16 bit sample: 5 bytes give two samples, and the fifth byte
  // waits in odd_ for the next read.
  QByteArray bytes = odd_ + parec_.readAllStandardOutput();
  std::size_t n = static_cast<std::size_t>(bytes.size()) / 2;
  odd_ = bytes.mid(static_cast<int>(n * 2));
  std::size_t at = samples_.size();
  samples_.resize(at + n);
  std::memcpy(samples_.data() + at, bytes.constData(), n * 2);
  received_ += static_cast<std::int64_t>(n);
  auto zero = arrived - std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double>(static_cast<double>(received_) / kRate));
  // Delay in delivery only makes the estimate later, so the earliest one is kept. If 44100 samples
  // are in at 10.03 s, zero is 9.03 s; 88200 at 11.01 s then move it to 9.01 s.
  if (!zero_ || zero < *zero_) zero_ = zero;
}

std::int64_t SinkListener::positionAt(Clock::time_point t) const {
  if (!zero_) return forgotten_;
  double s = std::chrono::duration<double>(t - *zero_).count();
  return std::clamp(static_cast<std::int64_t>(s * kRate), forgotten_, received_);
}

// Needs zero_ to be set, which holds for a position found in received samples.
Clock::time_point SinkListener::timeOf(std::int64_t position) const {
  return *zero_ + std::chrono::duration_cast<Clock::duration>(
                      std::chrono::duration<double>(static_cast<double>(position) / kRate));
}

std::optional<Clock::time_point> SinkListener::waitForSound(Clock::time_point since, int boundMs) {
  std::optional<std::int64_t> found;
  std::int64_t next = positionAt(since);
  host().waitFor(
      [&] {
        // When zero_ moves earlier during the wait, the same time maps to a higher position: 10 ms
        // is 441 samples. Samples from before `since` are thus skipped, and next never goes back.
        next = std::max(next, positionAt(since));
        for (; next < received_ && !found; ++next)
          if (std::abs(samples_[static_cast<std::size_t>(next - forgotten_)]) > kLoud) found = next;
        return found.has_value();
      },
      boundMs);
  if (!found) return std::nullopt;
  return timeOf(*found);
}

desktop_test::Sound SinkListener::since(Clock::time_point from) {
  desktop_test::Sound s;
  s.rate = kRate;
  // The clamp in positionAt() keeps this iterator in range; a time after the last sample gives an
  // empty sound.
  auto first = samples_.begin() + (positionAt(from) - forgotten_);
  s.samples.assign(first, samples_.end());
  return s;
}

void SinkListener::forgetBefore(Clock::time_point t) {
  std::int64_t keep = positionAt(t);
  samples_.erase(samples_.begin(), samples_.begin() + (keep - forgotten_));
  forgotten_ = keep;
}

ListenedSink::ListenedSink(const Environment& env) : pulse_(env.folder + "/pulse") {
  // Without a server the environment stays untouched and ear_ stays null, so ear() may be called
  // only after ok().
  if (!pulse_.ok()) return;
  idleFor(1000);  // the sink settles on the silent stream's short latency
  ::setenv("PULSE_SERVER", pulse_.address().c_str(), 1);
  ::setenv("PULSE_SINK", PulseNullSink::kSink, 1);
  ear_ = std::make_unique<SinkListener>(pulse_, env.folder + "/pulse");
}

ListenedSink::~ListenedSink() {
  ear_.reset();
  ::unsetenv("PULSE_SERVER");
  ::unsetenv("PULSE_SINK");
}

std::optional<double> Heard::ms() const {
  if (!firstSound) return std::nullopt;
  return std::chrono::duration<double, std::milli>(*firstSound - exec).count();
}

Heard startAndListen(const Environment& env, ListenedSink& sink, const std::string& program,
                     const std::string& name, const QStringList& files, int boundMs) {
  Heard h;
  // Drops what earlier runs left, so the buffer does not grow from run to run.
  sink.ear().forgetBefore(Clock::now());
  h.process = launchProgram(env, program, name, files, "", &h.exec);
  h.firstSound = sink.ear().waitForSound(h.exec, boundMs);
  if (!h.firstSound)
    std::fprintf(stderr, "bench: %s with %lld files made no sound within %d ms\n", program.c_str(),
                 static_cast<long long>(files.size()), boundMs);
  return h;
}

}  // namespace bench
