/*
 * Times sonvel and the installed peers from exec to first sound with a long list of files as
 * arguments, and works out the memory one list entry costs. Both functions make their files, open
 * one sink for all runs, then start the programs in turn. Whatever is read from a process is read
 * between its first sound and end(), and a start that gave no sound adds no sample.
 */
#include "bench/first_sound.h"

#include <cstdio>
#include <string>

#include "bench/bench_media.h"
#include "bench/sink_listener.h"
#include "bench/thread_cpu.h"
#include "tests/desktop/desktop_session.h"

namespace bench {

namespace {
QStringList arguments(const std::vector<std::string>& files) {
  QStringList list;
  for (const auto& f : files) list << QString::fromStdString(f);
  return list;
}

// The memory is read once the start is over: its CPU below 10 % of a core
// over 2 s. The small files play 20 s, and the player's start ends long
// before its first track change; qmmp loads a big list for about as long.
constexpr int kSettleBoundMs = 30000;

void settle(const Heard& h) {
  // A timeout only prints a warning: the memory is still read afterwards, from a program that may
  // not have finished loading.
  if (!waitUntilSettled(h.process->processId(), 0.1, 2000, kSettleBoundMs))
    std::fprintf(stderr, "bench: still busy %d ms after its first sound\n", kSettleBoundMs);
}
}  // namespace

std::vector<Figure> realSizeStarts(const Environment& env) {
  std::vector<Figure> out;
  std::vector<std::string> files = realSizeMp3s(env.lengthFiles);
  ListenedSink sink(env);
  if (files.empty() || !sink.ok()) return out;
  QStringList list = arguments(files);
  std::string n = std::to_string(files.size());
  Figure cold{n + " real-size MP3s, cold: exec -> first sound", "ms", {}, {}};
  Figure coldCpu{"  CPU until the first sound", "s", {}, {}};
  Figure warmed{n + " real-size MP3s, warm: exec -> first sound", "ms", {}, {}};
  for (bool fromDisk : {true, false})
    for (int r = 0; r < env.runs; ++r)
      for (const auto& program : programs()) {
        // Set again before each start, because the program before has just read from the same
        // files and left them in the page cache.
        if (fromDisk)
          evict(files);
        else
          warm(files);
        idleFor(500);  // a quiet session
        Heard h = startAndListen(env, sink, program, "first", list, 120000);
        if (auto ms = h.ms()) {
          samplesOf(fromDisk ? cold : warmed, program).push_back(*ms);
          // Must come before end(): the figure is read from /proc, which forgets the process once
          // it is gone.
          if (fromDisk) samplesOf(coldCpu, program).push_back(cpuSeconds(h.process->processId()));
        }
        end(*h.process);
      }
  return {cold, coldCpu, warmed};
}

std::vector<Figure> bigListStarts(const Environment& env) {
  std::vector<Figure> out;
  std::vector<std::string> files = smallMp3s(env.bigList);
  ListenedSink sink(env);
  // Two files at least, as the cost per entry divides by the number of files less one.
  if (files.size() < 2 || !sink.ok()) return out;
  QStringList all = arguments(files), one = arguments({files.front()});
  std::string n = std::to_string(files.size());
  Figure first{n + " small MP3s, warm: exec -> first sound", "ms", {}, {}};
  Figure perEntry{"RSS per playlist entry (settled, " + n + " vs 1)", "KiB", {}, {}};
  for (int r = 0; r < env.runs; ++r)
    for (const auto& program : programs()) {
      Heard small = startAndListen(env, sink, program, "one", one, 60000);
      double alone = 0;
      if (small.firstSound) {
        settle(small);
        alone = desktop_test::residentMiB(small.process->processId());
      }
      end(*small.process);
      warm(files);
      idleFor(500);
      Heard big = startAndListen(env, sink, program, "many", all, 60000);
      if (auto ms = big.ms()) {
        samplesOf(first, program).push_back(*ms);
        settle(big);
        // With 10 000 files, 40 MiB alone and 60 MiB with the list give 20 * 1024 / 9999, about
        // 2.05 KiB an entry. Without a one-file reading there is nothing to subtract, so no
        // sample.
        if (alone > 0)
          samplesOf(perEntry, program)
              .push_back((desktop_test::residentMiB(big.process->processId()) - alone) * 1024.0 /
                         static_cast<double>(files.size() - 1));
      }
      end(*big.process);
    }
  return {first, perEntry};
}

}  // namespace bench
