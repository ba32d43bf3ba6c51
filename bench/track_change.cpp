#include "bench/track_change.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bench/bench_media.h"
#include "bench/sink_listener.h"
#include "bench/thread_cpu.h"
#include "tests/desktop/sni_host.h"

namespace bench {

namespace {
constexpr int kChangesPerRun = 4;
// A silence shorter than this is none: a tone's own zero crossings are quieter
// than the threshold for a sample or two.
constexpr double kNoSilenceMs = 1.0;

std::size_t longestQuietRun(const desktop_test::Sound& s, std::size_t from, std::size_t to) {
  std::size_t longest = 0, run = 0;
  for (std::size_t i = from; i < to; ++i) {
    run = std::abs(s.samples[i]) > SinkListener::kLoud ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  return longest;
}

// 1 for the low tone, 2 for the high one, 0 for a window that is not one tone
// throughout (silence in it, or both tones).
int toneOf(const desktop_test::Sound& s, std::size_t from, std::size_t to) {
  if (longestQuietRun(s, from, to) > static_cast<std::size_t>(s.rate / 500)) return 0;
  double hz = desktop_test::toneFrequency(s, static_cast<double>(from) / s.rate,
                                          static_cast<double>(to) / s.rate);
  if (std::abs(hz - 440) < 40) return 1;
  if (std::abs(hz - 660) < 40) return 2;
  return 0;
}

// For each change from one tone to the other, the longest silence between the
// last window of the one and the first window of the other, in ms.
std::vector<double> changeSilences(const desktop_test::Sound& s) {
  const std::size_t window = static_cast<std::size_t>(s.rate / 50);
  std::vector<double> silences;
  int last = 0;
  std::size_t lastAt = 0;
  for (std::size_t at = 0; at + window <= s.samples.size(); at += window) {
    int tone = toneOf(s, at, at + window);
    if (!tone) continue;
    if (last && tone != last) {
      double ms = 1000.0 * static_cast<double>(longestQuietRun(s, lastAt, at + window)) / s.rate;
      silences.push_back(ms < kNoSilenceMs ? 0.0 : ms);
    }
    last = tone;
    lastAt = at;
  }
  return silences;
}
}  // namespace

std::vector<Figure> trackChangesInPlayer(const Environment& env) {
  std::vector<Figure> out;
  ListenedSink sink(env);
  if (!sink.ok()) return out;
  for (int entries : {2, 1000, env.bigList}) {
    std::string n = std::to_string(entries);
    Figure silence{"track change, " + n + " entries: silence", "ms", {}, {}};
    Figure cpu{"  CPU per change (with 1 s of playing)", "ms", {}, {}};
    QStringList files;
    for (const auto& f : alternatingTones(entries)) files << QString::fromStdString(f);
    const std::size_t wanted = static_cast<std::size_t>(std::min(entries - 1, kChangesPerRun));
    // A list of two gives one change a start: more starts for as many samples.
    int runs = entries == 2 ? env.runs : std::min(env.runs, 3);
    for (int r = 0; r < runs; ++r)
      for (const auto& program : programs()) {
        Heard h = startAndListen(env, sink, program, "track", files, 120000);
        if (h.firstSound) {
          // The changes of a list that is loaded: a peer that loads it while
          // the first tracks play is waited for (below half a core over 2 s).
          auto from = *h.firstSound + std::chrono::milliseconds(300);
          if (entries > 2 && !waitUntilSettled(h.process->processId(), 0.5, 2000, 60000))
            std::fprintf(stderr, "bench: %s still busy a minute after its first sound\n",
                         program.c_str());
          from = std::max(from, Clock::now());
          host().waitFor([&] { return Clock::now() >= from; }, 1000);
          ThreadCpu used(h.process->processId());
          std::vector<double> heard;
          auto bound = Clock::now() + std::chrono::seconds(60);
          while (heard.size() < wanted && Clock::now() < bound) {
            idleSampling(used, 250);
            heard = changeSilences(sink.ear().since(from));
          }
          double seconds = used.seconds();
          if (heard.empty()) {
            std::fprintf(stderr, "bench: %s changed no track within 60 s\n", program.c_str());
          } else {
            auto& s = samplesOf(silence, program);
            s.insert(s.end(), heard.begin(), heard.end());
            samplesOf(cpu, program).push_back(1000.0 * seconds / static_cast<double>(heard.size()));
          }
        }
        end(*h.process);
      }
    out.push_back(silence);
    out.push_back(cpu);
  }
  return out;
}

}  // namespace bench
