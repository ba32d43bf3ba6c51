// Thousands of track changes, made as a desktop's media keys make them: the
// player's resident memory after them stays near what it was after the first
// hundred, on a StatusNotifierItem host and on an XEmbed tray, and nothing is
// said on stderr while MP3 tracks start.
#include <QDBusConnection>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/desktop/mpris_client.h"
#include "tests/desktop/player_fixture.h"

namespace desktop_test {
namespace {

struct TrackChangeCase {
  const char* name;
  bool xembed;
  int files;
  int changes;  // after the first hundred
};

void PrintTo(const TrackChangeCase& c, std::ostream* out) { *out << c.name; }

class TrackChangeMemoryTest : public PlayerTest,
                              public MprisClient,
                              public ::testing::WithParamInterface<TrackChangeCase> {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    if (IsSkipped()) return;
    if (!haveTool("lame")) GTEST_SKIP() << "lame makes the test media";
    if (GetParam().xembed) {
      std::string problem = useXEmbedTray();
      if (!problem.empty()) GTEST_SKIP() << problem;
    }
  }

  // One LAME-encoded MP3 at 22 kHz (its encoder delay covers a whole first
  // frame), under as many names as the list has entries.
  std::vector<std::string> playlist(int entries) {
    std::string wav = tone("source.wav", 440, 3.0), mp3 = (folder / "source.mp3").string();
    EXPECT_TRUE(run("lame --quiet -b 64 '" + wav + "' '" + mp3 + "'"));
    std::vector<std::string> files;
    for (int i = 0; i < entries; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "track%04d.mp3", i);
      fs::create_hard_link(mp3, folder / name);
      files.push_back((folder / name).string());
    }
    return files;
  }

  // One Next, and the wait until the player shows the track after it.
  bool next() {
    QString before = title();
    if (!command("Next")) return false;
    return waiter.waitFor([&] {
      QString now = title();
      return !now.isEmpty() && now != before;
    });
  }
};

TEST_P(TrackChangeMemoryTest, MemoryStaysFlatAndStderrStaysClean) {
  const TrackChangeCase& c = GetParam();
  captureErrors = true;
  extraEnv.push_back({"SONVEL_AUDIO_SINK", "fakesink sync=true"});
  QProcess& p = startPlayer(playlist(c.files));
  ASSERT_TRUE(waiter.waitFor([&] { return !title().isEmpty(); }, 60000));
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(next()) << "change " << i;
  double before = residentMiB(p.processId());
  for (int i = 0; i < c.changes; ++i) ASSERT_TRUE(next()) << "change " << 100 + i;
  double after = residentMiB(p.processId());
  EXPECT_LT(after - before, 2.0) << before << " MiB after 100 changes, " << after << " MiB after "
                                 << 100 + c.changes;
  if (host) {
    // The exported menu after all its refills: one playlist, the current track checked.
    const std::string current = title().toStdString() + " (0'03)";
    auto shows = [&] {
      auto menu = host->menu();
      if (!menu) return false;
      std::vector<const MenuEntry*> lists;
      for (const MenuEntry& e : menu->children)
        if (!e.children.empty()) lists.push_back(&e);
      if (lists.size() != 1 || lists[0]->children.size() != static_cast<std::size_t>(c.files))
        return false;
      int checked = 0;
      for (const MenuEntry& e : lists[0]->children) checked += e.checked;
      auto entry = host->findEntry(current);
      return checked == 1 && entry && entry->checked;
    };
    EXPECT_TRUE(host->waitFor(shows)) << current;
  }
  p.terminate();
  ASSERT_TRUE(waiter.waitFor([&] { return p.state() == QProcess::NotRunning; }));
  QByteArray errors = p.readAllStandardError();
  EXPECT_TRUE(errors.isEmpty()) << errors.left(2000).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Trays, TrackChangeMemoryTest,
                         ::testing::Values(TrackChangeCase{"Sni40", false, 40, 2000},
                                           TrackChangeCase{"Sni2000", false, 2000, 300},
                                           TrackChangeCase{"XEmbed40", true, 40, 2000}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace desktop_test
