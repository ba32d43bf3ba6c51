// What reaches the private null sink, read live from its monitor, each sample
// with the time it was rendered: a start or a track change is timed by its sound.
#pragma once

#include <QProcess>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/players.h"
#include "bench/pulse_null_sink.h"
#include "tests/desktop/captured_sound.h"

namespace bench {

class SinkListener {
 public:
  static constexpr int kLoud = 512;  // above this a sample is sound

  SinkListener(const PulseNullSink& sink, const std::string& folder);
  ~SinkListener();
  SinkListener(const SinkListener&) = delete;
  SinkListener& operator=(const SinkListener&) = delete;

  bool ok() const { return zero_.has_value(); }
  // Lets the bench's loop run until a sample rendered after `since` is sound,
  // and gives its time; nothing when `boundMs` passed first.
  std::optional<Clock::time_point> waitForSound(Clock::time_point since, int boundMs);
  // The sound rendered from `from` until now.
  desktop_test::Sound since(Clock::time_point from);
  // What was rendered before `t` is not needed any more.
  void forgetBefore(Clock::time_point t);

 private:
  void read();
  // The stream position rendered at `t` (clamped to what is kept).
  std::int64_t positionAt(Clock::time_point t) const;
  Clock::time_point timeOf(std::int64_t position) const;

  QProcess parec_;
  std::vector<std::int16_t> samples_;  // the stream from position `forgotten_` on
  std::int64_t forgotten_ = 0;
  std::int64_t received_ = 0;
  QByteArray odd_;  // half a sample, read before its other byte came
  // When position 0 was rendered: the earliest that any data could have been,
  // its arrival less the time the samples before it took.
  std::optional<Clock::time_point> zero_;
};

// A private null sink that every program started meanwhile plays to
// (PULSE_SERVER and PULSE_SINK are set for its life), with its listener.
class ListenedSink {
 public:
  explicit ListenedSink(const Environment& env);
  ~ListenedSink();
  bool ok() const { return ear_ && ear_->ok(); }
  SinkListener& ear() { return *ear_; }

 private:
  PulseNullSink pulse_;
  std::unique_ptr<SinkListener> ear_;
};

// A program started with `files` and its first sound, waited for up to `boundMs`.
struct Heard {
  std::unique_ptr<QProcess> process;
  Clock::time_point exec;
  std::optional<Clock::time_point> firstSound;
  std::optional<double> ms() const;  // exec -> first sound
};
Heard startAndListen(const Environment& env, ListenedSink& sink, const std::string& program,
                     const std::string& name, const QStringList& files, int boundMs);

}  // namespace bench
