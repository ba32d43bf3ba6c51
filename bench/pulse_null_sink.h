// A private PulseAudio server whose only sink plays into nothing, and
// recordings of what reaches it: the player's real output, in real time.
#pragma once

#include <QProcess>
#include <memory>
#include <string>

#include "tests/desktop/captured_sound.h"

namespace bench {

class PulseNullSink {
 public:
  static constexpr const char* kSink = "bench_null";
  static constexpr int kRate = 44100;

  explicit PulseNullSink(const std::string& folder);
  ~PulseNullSink();
  PulseNullSink(const PulseNullSink&) = delete;
  PulseNullSink& operator=(const PulseNullSink&) = delete;

  bool ok() const { return ok_; }
  std::string address() const { return "unix:" + socket_; }
  // Records the sink's monitor (mono, 16 bit) into a WAV file until ended.
  std::unique_ptr<QProcess> record(const std::string& wav) const;

 private:
  static void stop(QProcess& p);

  std::string folder_;
  std::string socket_;
  QProcess server_;
  QProcess silence_;  // a stream that keeps the sink rendering
  bool ok_ = false;
};

// The longest run of samples at or below the threshold that has sound on
// both sides, in ms: the silence between two tracks.
double longestInnerSilenceMs(const desktop_test::Sound& s, int threshold = 512);

}  // namespace bench
