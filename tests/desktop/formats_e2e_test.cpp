// The formats that only the desktop build plays, through the whole program:
// each is heard as its tone for its length, its length is in the menu and in
// mru.ini, and a file whose name promises another format plays as what it is.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/desktop/player_fixture.h"

namespace desktop_test {
namespace {

class FormatsTest : public PlayerTest {
 protected:
  // Made from a WAV tone of `seconds` by `encoder`, a command whose words IN and
  // OUT stand for the two files.
  std::string made(const std::string& name, double hz, double seconds, const char* encoder) {
    const std::string wav = (folder / (name + ".wav")).string();
    const std::string out = (folder / name).string();
    EXPECT_TRUE(run("sox -n -r 44100 -c 2 -b 16 '" + wav + "' synth " + std::to_string(seconds) +
                    " sine " + std::to_string(hz) + " vol 0.5"));
    std::string command;
    std::istringstream words(encoder);
    for (std::string word; words >> word;)
      command += (word == "IN" ? "'" + wav + "'" : word == "OUT" ? "'" + out + "'" : word) + " ";
    EXPECT_TRUE(run(command)) << command;
    return out;
  }

  // Each stretch of one tone heard, with its length in ms (an eighth of a
  // second a window).
  std::vector<std::pair<int, int>> stretchesHeard() {
    auto s = sound();
    const std::size_t window = kCaptureRate / 8;
    std::vector<std::pair<int, int>> stretches;
    for (std::size_t a = 0; a + window <= s.size(); a += window) {
      int crossings = 0, loud = 0;
      for (std::size_t i = a + 1; i < a + window; ++i) {
        if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
        if (std::abs(s[i]) > 1000) ++loud;
      }
      if (loud < static_cast<int>(window / 4)) continue;
      const int hz = static_cast<int>(std::lround(crossings * 4.0 / 110.0)) * 110;
      if (stretches.empty() || stretches.back().first != hz) stretches.push_back({hz, 0});
      stretches.back().second += 125;
    }
    // A window across a change of track hears a mixture: a stretch of one.
    std::erase_if(stretches, [](const auto& s) { return s.second <= 125; });
    return stretches;
  }
};

TEST_F(FormatsTest, EachPlaysAsItsToneForItsLengthWhichTheMenuAndTheSettingsShow) {
  for (const char* tool : {"ffmpeg", "flac", "opusenc", "lame"})
    if (!haveTool(tool)) GTEST_SKIP() << "sox, ffmpeg, flac, opusenc and lame make the test media";
  struct Track {
    const char* name;
    int hz;
    double seconds;
    const char* encoder;
    const char* label;  // in the menu
  } tracks[] = {
      {"lossless.flac", 440, 2.5, "flac --silent -f -o OUT IN", "lossless (0'02)"},
      {"vorbis.ogg", 660, 1.5, "ffmpeg -loglevel error -i IN -c:a libvorbis OUT", "vorbis (0'01)"},
      {"speech_codec.opus", 880, 3.5, "opusenc --quiet IN OUT", "speech codec (0'03)"},
      {"aac.m4a", 550, 1.5, "ffmpeg -loglevel error -i IN -c:a aac OUT", "aac (0'01)"},
      {"alac.mp4", 330, 2.5, "ffmpeg -loglevel error -i IN -c:a alac OUT", "alac (0'02)"},
      // MP3 bytes under a name that promises FLAC.
      {"really_mp3.flac", 770, 1.5, "lame --quiet -b 128 IN OUT", "really mp3 (0'01)"},
  };
  std::vector<std::string> files;
  std::vector<std::pair<int, int>> expected;
  for (const Track& t : tracks) {
    files.push_back(made(t.name, t.hz, t.seconds, t.encoder));
    expected.push_back({t.hz, static_cast<int>(t.seconds * 1000)});
  }
  QProcess& p = startPlayer(files);
  ASSERT_TRUE(waitForItem());
  for (const Track& t : tracks) EXPECT_TRUE(host->findEntry(t.label).has_value()) << t.label;
  ASSERT_TRUE(waitForSoundOf(13.0));
  ASSERT_TRUE(host->waitFor([&] {
    auto tip = host->toolTip();
    return tip && tip->rfind("Stop", 0) == 0;  // the end of the list
  }));
  const auto heard = stretchesHeard();
  ASSERT_EQ(heard.size(), expected.size());
  for (std::size_t i = 0; i < heard.size(); ++i) {
    SCOPED_TRACE(tracks[i].name);
    EXPECT_EQ(heard[i].first, expected[i].first);
    EXPECT_NEAR(heard[i].second, expected[i].second, 250);
  }
  EXPECT_EQ(exitThroughMenu(p), 0);
  // The lengths in the settings, in the order of the files.
  const std::string mru = file("mru.ini");
  const auto durations = mru.find("Duration=");
  ASSERT_NE(durations, std::string::npos) << mru;
  std::size_t at = durations;
  for (const char* length : {"0'02", "0'01", "0'03", "0'01", "0'02", "0'01"}) {
    at = mru.find(length, at);
    ASSERT_LT(at, mru.find('\n', durations)) << mru;
    ++at;
  }
}

}  // namespace
}  // namespace desktop_test
