// Playing through the media commands, checked by the sound the sink captured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/desktop/media/media_length.h"
#include "tests/desktop/captured_sound.h"
#include "tests/desktop/desktop_fixture.h"
#include "tests/desktop/media_files.h"
#include "tests/desktop/midi_writer.h"

namespace desktop_test {
namespace {

class MediaPlayTest : public DesktopFixture {
 protected:
  void SetUp() override {
    DesktopFixture::SetUp();
    if (!haveTool("sox") || !haveTool("lame") || !haveTool("ffmpeg"))
      GTEST_SKIP() << "sox, lame and ffmpeg make the test media";
    mediaCases(mediaFolder());
  }
  void TearDown() override {
    ::unsetenv("SONVEL_AUDIO_SINK");
    DesktopFixture::TearDown();
  }

  std::uint32_t open(const std::string& path, platform::DeviceId& id) {
    platform::MciOpenParams p;
    p.deviceType = "WaveAudio";
    p.elementName = path.c_str();
    std::uint32_t r = os.mciSendCommand(0, platform::MCI_OPEN, platform::MCI_OPEN_ELEMENT, &p);
    id = p.deviceId;
    return r;
  }
  std::uint32_t play(platform::DeviceId id) {
    platform::MciPlayParams p;
    p.callback = window.value;
    return os.mciSendCommand(id, platform::MCI_PLAY, platform::MCI_NOTIFY, &p);
  }
  platform::Message nextNotify() {
    platform::Message m;
    while (os.getMessage(m) > 0)
      if (m.message == platform::MM_MCINOTIFY) return m;
    return m;
  }
};

// The level of the sound heard, in dB of full scale, over its audible part.
double rmsDb(const Sound& s) {
  double sum = 0;
  std::size_t n = 0;
  for (std::int16_t v : s.samples) {
    if (std::abs(v) < 100 && n == 0) continue;  // the silence before it
    sum += double(v) * v;
    ++n;
  }
  return n ? 10 * std::log10(sum / n / (32768.0 * 32768.0)) : -200;
}

// A scale played on the synthesiser at full velocity is about as loud as the
// same notes as test tones in a WAV (sine at half of full scale).
TEST_F(MediaPlayTest, AMidiScaleIsAsLoudAsAWavOfItsNotes) {
  const std::string folder = mediaFolder();
  const int keys[] = {60, 62, 64, 65, 67, 69, 71, 72};
  std::vector<MidiEvent> track{{0, tempoEvent(500000)}};
  std::string notes;
  std::uint32_t tick = 0;
  for (int key : keys) {
    track.push_back({tick, noteOn(key, 127)});
    track.push_back({tick + 480, noteOff(key)});
    tick += 480;
    const std::string note = folder + "/note" + std::to_string(key) + ".wav";
    ASSERT_TRUE(run("sox -n -r 22050 -c 1 -b 16 '" + note + "' synth 0.5 sine " +
                    std::to_string(440.0 * std::pow(2.0, (key - 69) / 12.0)) + " vol 0.5"));
    notes += " '" + note + "'";
  }
  writeMidi(folder + "/scale.mid", 0, 480, {track});
  std::vector<MidiEvent> chord{{0, tempoEvent(500000)}};
  for (int key : {48, 55, 60, 64, 67, 72, 76, 79}) {
    chord.push_back({0, noteOn(key, 127)});
    chord.push_back({960, noteOff(key)});
  }
  writeMidi(folder + "/chord.mid", 0, 480, {chord});
  ASSERT_TRUE(run("sox" + notes + " '" + folder + "/scale.wav'"));
  double level[3] = {};
  std::int16_t peak[3] = {};
  const char* names[] = {"scale.wav", "scale.mid", "chord.mid"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    const std::string capture = folder + "/level.wav";
    ::setenv("SONVEL_AUDIO_SINK", wavSink(capture).c_str(), 1);
    platform::DeviceId id = 0;
    ASSERT_EQ(open(folder + "/" + names[i], id), 0u);
    ASSERT_EQ(play(id), 0u);
    EXPECT_EQ(nextNotify().wParam, platform::MCI_NOTIFY_SUCCESSFUL);
    os.mciSendCommand(id, platform::MCI_CLOSE, 0, nullptr);
    os.playOutSound();
    auto sound = readCapturedWav(capture);
    ASSERT_TRUE(sound);
    level[i] = rmsDb(*sound);
    for (std::int16_t v : sound->samples)
      peak[i] = std::max<std::int16_t>(
          peak[i], static_cast<std::int16_t>(std::abs(std::max<int>(v, -32767))));
  }
  EXPECT_NEAR(level[1], level[0], 3.0) << "WAV " << level[0] << " dBFS, MIDI " << level[1];
  EXPECT_LT(peak[2], 32767) << "a full chord is cut off";
}

TEST_F(MediaPlayTest, EveryFilePlaysItsLengthAndTone) {
  const std::string capture = mediaFolder() + "/capture.wav";
  for (const MediaCase& c : mediaCases(mediaFolder())) {
    SCOPED_TRACE(c.name);
    ::setenv("SONVEL_AUDIO_SINK", wavSink(capture).c_str(), 1);
    platform::DeviceId id = 0;
    ASSERT_EQ(open(mediaFolder() + "/" + c.name, id), 0u);
    ASSERT_NE(id, 0u);
    ASSERT_EQ(play(id), 0u);
    platform::Message m = nextNotify();
    EXPECT_EQ(m.message, platform::MM_MCINOTIFY);
    EXPECT_EQ(m.wParam, platform::MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(static_cast<platform::DeviceId>(m.lParam), id);
    EXPECT_EQ(os.mciSendCommand(id, platform::MCI_CLOSE, 0, nullptr), 0u);
    platform::Message after;
    EXPECT_FALSE(os.peekMessage(after, true));  // an ended play owes nothing at close
    os.playOutSound();  // the end is told while the last of the sound is on its way
    auto sound = readCapturedWav(capture);
    ASSERT_TRUE(sound);
    std::int64_t measured = desktop::mediaLengthMs(mediaFolder() + "/" + c.name);
    EXPECT_NEAR(static_cast<double>(sound->lengthMs()), static_cast<double>(measured), 100.0);
    if (c.toneHz > 0) {
      EXPECT_NEAR(toneFrequency(*sound, 0.1, 0.4), c.toneHz, c.toneHz * 0.03);
    } else {
      EXPECT_GT(audibleMs(*sound), c.lengthMs / 2);  // the synthesiser is heard
    }
  }
}

// One sine split in two files, played as the player plays a list: at the end
// notification of the first, close it, open and play the second. The recorded
// output is the two tracks end to end, as each sounds alone, and holds the sine
// whole: for PCM every sample as made, for MP3 (each part encoded alone, with
// LAME's gapless tag) the second part within a millisecond of its place.
TEST_F(MediaPlayTest, TwoPartsOfOneSineJoinWithoutAGap) {
  const std::string f = mediaFolder();
  constexpr int kRate = 44100, kSplit = 32203;  // not on a frame or buffer boundary
  ASSERT_TRUE(run("sox -n -r 44100 -c 1 -b 16 '" + f + "/whole.wav' synth 1.5 sine 437 vol 0.5"));
  ASSERT_TRUE(run("sox '" + f + "/whole.wav' '" + f + "/part1.wav' trim 0 " +
                  std::to_string(kSplit) + "s"));
  ASSERT_TRUE(
      run("sox '" + f + "/whole.wav' '" + f + "/part2.wav' trim " + std::to_string(kSplit) + "s"));
  for (const char* part : {"part1", "part2"})
    ASSERT_TRUE(
        run("lame --quiet -b 320 '" + f + "/" + part + ".wav' '" + f + "/" + part + ".mp3'"));
  auto made = readCapturedWav(f + "/whole.wav");
  ASSERT_TRUE(made);
  const std::string capture = f + "/heard.wav";
  ::setenv("SONVEL_AUDIO_SINK",
           ("audioconvert ! audio/x-raw,format=S16LE,channels=1 ! wavenc ! filesink location=\"" +
            capture + "\"")
               .c_str(),
           1);
  // Each file in turn, the next opened and played at the end of the one before.
  auto playInTurn = [&](const std::vector<std::string>& files) -> std::optional<Sound> {
    platform::DeviceId id = 0;
    for (const std::string& file : files) {
      if (id) {
        if (nextNotify().wParam != platform::MCI_NOTIFY_SUCCESSFUL) return std::nullopt;
        os.mciSendCommand(id, platform::MCI_CLOSE, 0, nullptr);
      }
      if (open(f + "/" + file, id) != 0 || play(id) != 0) return std::nullopt;
    }
    if (nextNotify().wParam != platform::MCI_NOTIFY_SUCCESSFUL) return std::nullopt;
    os.mciSendCommand(id, platform::MCI_CLOSE, 0, nullptr);
    os.playOutSound();
    return readCapturedWav(capture);
  };
  struct Case {
    const char* extension;
    std::size_t offBy;  // samples the second part may stand off its place
  } cases[] = {{"wav", 0}, {"mp3", kRate / 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    const std::string one = std::string("part1.") + c.extension,
                      two = std::string("part2.") + c.extension;
    auto first = playInTurn({one}), second = playInTurn({two}), joined = playInTurn({one, two});
    ASSERT_TRUE(first && second && joined);
    ASSERT_EQ(joined->rate, kRate);
    std::vector<std::int16_t> endToEnd = first->samples;
    endToEnd.insert(endToEnd.end(), second->samples.begin(), second->samples.end());
    EXPECT_TRUE(joined->samples == endToEnd)
        << joined->samples.size() << " samples heard, " << endToEnd.size() << " end to end";

    const std::size_t start = alignment(*joined, *made, kRate / 10, kRate / 10);
    const std::size_t afterJoin = alignment(*joined, *made, kSplit + kRate / 50, kRate / 10);
    EXPECT_LE(std::max(start, afterJoin) - std::min(start, afterJoin), c.offBy);
    EXPECT_LE(std::max(joined->samples.size(), start + made->samples.size()) -
                  std::min(joined->samples.size(), start + made->samples.size()),
              c.offBy);
    if (c.offBy == 0) {
      EXPECT_TRUE(std::equal(made->samples.begin(), made->samples.end(),
                             joined->samples.begin() + static_cast<std::ptrdiff_t>(start)));
    }
  }
}

TEST_F(MediaPlayTest, OpenRefusesWhatTheDeviceTableOrTheDecoderRefuses) {
  const std::string f = mediaFolder();
  std::ofstream(f + "/noise.mp3") << std::string(4000, '\x5a');
  std::ofstream(f + "/empty.wma");
  std::filesystem::copy_file(f + "/s16-stereo.wav", f + "/wave.xyz",
                             std::filesystem::copy_options::overwrite_existing);
  // Too large to be a MIDI file (sparse: padded out with truncate).
  std::filesystem::copy_file(f + "/format0.mid", f + "/huge.mid",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::resize_file(f + "/huge.mid", 2ull << 30);
  struct Case {
    const char* name;
    std::uint32_t error;
  } cases[] = {{"wave.xyz", platform::MCIERR_EXTENSION_NOT_FOUND},
               {"missing.wav", platform::MCIERR_FILE_NOT_FOUND},
               {"noise.mp3", platform::MCIERR_INVALID_FILE},
               {"empty.wma", platform::MCIERR_INVALID_FILE},
               {"huge.mid", platform::MCIERR_INVALID_FILE}};
  ::setenv("SONVEL_AUDIO_SINK", "fakesink", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::DeviceId id = 99;
    EXPECT_EQ(open(f + "/" + c.name, id), c.error);
    EXPECT_EQ(id, 0u);
  }
}

TEST_F(MediaPlayTest, PauseAndResumeKeepTheNotificationAndCloseAbortsIt) {
  ::setenv("SONVEL_AUDIO_SINK", "fakesink sync=true", 1);
  platform::DeviceId id = 0;
  ASSERT_EQ(open(mediaFolder() + "/u8-mono-odd.wav", id), 0u);
  ASSERT_EQ(play(id), 0u);
  EXPECT_EQ(os.mciSendCommand(id, platform::MCI_PAUSE, 0, nullptr), 0u);
  EXPECT_EQ(os.mciSendCommand(id, platform::MCI_RESUME, 0, nullptr), 0u);
  platform::Message m = nextNotify();
  EXPECT_EQ(m.wParam, platform::MCI_NOTIFY_SUCCESSFUL);
  os.mciSendCommand(id, platform::MCI_CLOSE, 0, nullptr);

  ASSERT_EQ(open(mediaFolder() + "/s16-stereo.wav", id), 0u);
  ASSERT_EQ(play(id), 0u);
  EXPECT_EQ(os.mciSendCommand(id, platform::MCI_CLOSE, 0, nullptr), 0u);
  m = nextNotify();
  EXPECT_EQ(m.wParam, platform::MCI_NOTIFY_ABORTED);
  EXPECT_EQ(static_cast<platform::DeviceId>(m.lParam), id);
  EXPECT_EQ(os.mciSendCommand(id, platform::MCI_CLOSE, 0, nullptr),
            platform::MCIERR_INVALID_DEVICE_ID);
}

// The end is told while the last of the sound is still on its way to a
// real-time output: a close then lets it play out, and the track is heard
// whole. A close before the end stops the sound at once.
TEST_F(MediaPlayTest, ACloseAfterTheEndLetsTheTrackPlayOutAndOneBeforeItCuts) {
  const std::string capture = mediaFolder() + "/real-time.wav";
  ::setenv("SONVEL_AUDIO_SINK",
           ("identity sync=true ! audioconvert ! audio/x-raw,format=S16LE,channels=1 ! wavenc ! "
            "filesink location=\"" +
            capture + "\"")
               .c_str(),
           1);
  struct Case {
    bool closeAtTheEnd;
    std::uint32_t notified;
  } cases[] = {{true, platform::MCI_NOTIFY_SUCCESSFUL}, {false, platform::MCI_NOTIFY_ABORTED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closeAtTheEnd ? "closed at the end" : "closed while playing");
    platform::DeviceId id = 0;
    ASSERT_EQ(open(mediaFolder() + "/s16-stereo.wav", id), 0u);  // 1.5 s
    ASSERT_EQ(play(id), 0u);
    if (c.closeAtTheEnd) {
      EXPECT_EQ(nextNotify().wParam, c.notified);
    }
    os.mciSendCommand(id, platform::MCI_CLOSE, 0, nullptr);
    if (!c.closeAtTheEnd) {
      EXPECT_EQ(nextNotify().wParam, c.notified);
    }
    os.playOutSound();
    auto sound = readCapturedWav(capture);
    if (c.closeAtTheEnd) {
      ASSERT_TRUE(sound);
      EXPECT_NEAR(static_cast<double>(sound->lengthMs()), 1500.0, 20.0);
    } else {
      // A cut before the first buffer reached the sink leaves the capture without even a header.
      EXPECT_LT(sound ? sound->lengthMs() : 0, 750);
    }
    std::filesystem::remove(capture);
  }
}

TEST_F(MediaPlayTest, TheMediaWindowAnswersTheLength) {
  platform::Window media = os.mciWndCreate(window, 0, 0x50800000, mediaFolder() + "/cbr.mp3");
  ASSERT_TRUE(media);
  EXPECT_NEAR(static_cast<double>(os.sendMessage(media, platform::MCIWNDM_GETLENGTH, 0, 0)), 2000,
              100);
  os.sendMessage(media, platform::WM_CLOSE, 0, 0);
  EXPECT_FALSE(os.isWindow(media));
  platform::Window none = os.mciWndCreate(window, 0, 0, mediaFolder() + "/missing.mp3");
  ASSERT_TRUE(none);
  EXPECT_EQ(os.sendMessage(none, platform::MCIWNDM_GETLENGTH, 0, 0), 0);
}

}  // namespace
}  // namespace desktop_test
