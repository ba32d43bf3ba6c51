// Track lengths as the media window reports them, against the lengths the
// files were made with.
#include "platform/desktop/media/media_length.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/desktop/media/midi_length.h"
#include "tests/desktop/media_files.h"
#include "tests/desktop/midi_writer.h"

namespace desktop_test {
namespace {

constexpr std::int64_t kTolerance = 100;  // ms

TEST(MediaLength, MadeFilesMeasureAsMade) {
  if (!haveTool("sox") || !haveTool("lame") || !haveTool("ffmpeg"))
    GTEST_SKIP() << "sox, lame and ffmpeg make the test media";
  const auto& cases = mediaCases(mediaFolder());
  ASSERT_GE(cases.size(), 12u);
  for (const MediaCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::int64_t ms = desktop::mediaLengthMs(mediaFolder() + "/" + c.name);
    EXPECT_NEAR(static_cast<double>(ms), static_cast<double>(c.lengthMs), kTolerance);
  }
}

TEST(MediaLength, WhatCannotBeOpenedMeasuresZero) {
  const std::string f = mediaFolder();
  std::ofstream(f + "/noise.mp3") << "this is no audio at all, only text";
  std::ofstream(f + "/empty.wav");
  std::ofstream(f + "/text.wav") << "RIFF";
  std::ofstream(f + "/song.ogg") << "OggS";
  for (const char* name : {"noise.mp3", "empty.wav", "text.wav", "song.ogg", "missing.mp3"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(desktop::mediaLengthMs(f + "/" + name), 0);
  }
}

// Files padded out with truncate (sparse: they cost no disk) are measured from
// what they hold, with the process's peak memory far below their size; a file
// too large to be a MIDI file is not read at all.
TEST(MediaLength, PaddedFilesAreMeasuredFromWhatTheyHoldInLittleMemory) {
  if (!haveTool("sox") || !haveTool("lame") || !haveTool("ffmpeg"))
    GTEST_SKIP() << "sox, lame and ffmpeg make the test media";
  namespace fs = std::filesystem;
  const std::string f = mediaFolder();
  mediaCases(f);
  constexpr std::uint64_t k2GiB = 2ull << 30;
  struct Case {
    const char* name;
    const char* from;  // the file padded out, none for a file of zeros
    std::uint64_t size;
    std::int64_t ms;
  } cases[] = {
      {"padded-cbr.mp3", "cbr.mp3", k2GiB, 2000},
      {"padded-bare.mp3", "vbr-bare.mp3", k2GiB, 2500},
      {"padded-cbr-bare.mp3", "cbr-bare.mp3", k2GiB, 2000},
      {"zeros.mp3", nullptr, k2GiB, 0},
      {"padded.mid", "format0.mid", k2GiB, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = f + "/" + c.name;
    if (c.from)
      fs::copy_file(f + "/" + c.from, path, fs::copy_options::overwrite_existing);
    else
      std::ofstream{path};
    fs::resize_file(path, c.size);
    EXPECT_NEAR(static_cast<double>(desktop::mediaLengthMs(path)), static_cast<double>(c.ms),
                kTolerance);
    fs::remove(path);
  }
  rusage usage{};
  ASSERT_EQ(getrusage(RUSAGE_SELF, &usage), 0);
  EXPECT_LT(usage.ru_maxrss, 100 * 1024) << "peak KiB";
}

TEST(MidiLength, AFileLargerThanAMidiFileIsRefused) {
  namespace fs = std::filesystem;
  const std::string path = mediaFolder() + "/padded.mid";
  writeMidi(path, 0, 96, {{{0, noteOn(60)}, {192, noteOff(60)}}});
  for (std::uint64_t size : {desktop::kMaxMidiFileBytes, desktop::kMaxMidiFileBytes + 1}) {
    SCOPED_TRACE(size);
    fs::resize_file(path, size);
    std::optional<std::int64_t> expected;
    if (size == desktop::kMaxMidiFileBytes) expected = 1000;
    EXPECT_EQ(desktop::midiFileLengthMs(path), expected);
  }
  fs::remove(path);
}

TEST(MidiLength, TempoMapsAndDivisions) {
  struct Case {
    const char* what;
    int format, division;
    std::vector<std::vector<MidiEvent>> tracks;
    std::int64_t ms;
  } cases[] = {
      {"default tempo", 0, 96, {{{0, noteOn(60)}, {192, noteOff(60)}}}, 1000},
      {"tempo in a later track",
       1,
       100,
       {{{0, noteOn(60)}, {200, noteOff(60)}}, {{100, tempoEvent(1000000)}}},
       1500},
      {"longest track wins",
       1,
       480,
       {{{0, noteOn(60)}, {480, noteOff(60)}}, {{0, noteOn(62)}, {1440, noteOff(62)}}},
       1500},
      {"format 2 plays one after another",
       2,
       480,
       {{{0, noteOn(60)}, {960, noteOff(60)}}, {{0, noteOn(62)}, {960, noteOff(62)}}},
       2000},
      {"SMPTE 25 fps, 40 ticks a frame",
       0,
       (0xE7 << 8) | 40,
       {{{0, noteOn(60)}, {2000, noteOff(60)}}},
       2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = mediaFolder() + "/case.mid";
    writeMidi(path, c.format, c.division, c.tracks);
    EXPECT_EQ(desktop::midiFileLengthMs(path).value_or(-1), c.ms);
  }
}

}  // namespace
}  // namespace desktop_test
