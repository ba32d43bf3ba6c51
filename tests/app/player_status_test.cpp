/*
 * Checks how a length text becomes milliseconds and how the player's state becomes the status
 * handed to the platform. The status test builds one state with two tracks and changes just its
 * command from case to case, so label, path and length must stay the same while the play state and
 * the allowed commands follow the command. A default state then covers the player without a list.
 */
#include "app/player_status.h"

#include <gtest/gtest.h>

namespace {

using platform::PlayerStatus;
using State = PlayerStatus::State;

TEST(LengthMilliseconds, ReadsLengthTextsAndNothingElse) {
  // Minutes may pass 59: 100'59 is 100 * 60000 + 59 * 1000 = 6059000. Text of another form gives
  // 0, which cannot be told from a real 0'00.
  const std::pair<const char*, std::int64_t> cases[] = {
      {"3'07", 187000}, {"0'00", 0}, {"60'00", 3600000}, {"100'59", 6059000},
      {"", 0},          {"3:07", 0}, {"a'07", 0},        {"3'", 0},
  };
  for (const auto& [text, ms] : cases) EXPECT_EQ(sonvel::lengthMilliseconds(text), ms) << text;
}

TEST(StatusOf, StateTrackListAndTheCommandsThatWouldAct) {
  sonvel::PlayerState s;
  s.AFILES = {"/m/One_Song.mp3", "/m/Two.wav"};
  s.ADURATION = {"0'03", "1'10"};
  // Items count from 1, so 2 picks /m/Two.wav and its length 1'10, the 70000 ms expected below.
  s.NCURITEM = 2;
  struct Case {
    const char* command;
    State state;
    bool play, pause, stop, skip;
  };
  const Case cases[] = {
      {"STOP", State::Stopped, true, false, false, false},
      {"PLAY", State::Playing, false, true, true, true},
      {"PREVNEXT", State::Playing, false, false, true, true},  // a tray click does nothing there
      {"PAUSE", State::Paused, true, false, true, true},
  };
  for (const Case& c : cases) {
    s.CCOMMAND = c.command;
    PlayerStatus status = sonvel::statusOf(s, platform::PathStyle::Posix);
    EXPECT_EQ(status.state, c.state) << c.command;
    EXPECT_EQ(status.label, "Two (1'10)");
    EXPECT_EQ(status.path, "/m/Two.wav");
    EXPECT_EQ(status.lengthMs, 70000);
    EXPECT_TRUE(status.hasList);
    EXPECT_EQ(status.canPlay, c.play) << c.command;
    EXPECT_EQ(status.canPause, c.pause) << c.command;
    EXPECT_EQ(status.canStop, c.stop) << c.command;
    // The last of two tracks is current, yet next is allowed unless the player is stopped; its
    // place in the list does not matter.
    EXPECT_EQ(status.canGoNext, c.skip) << c.command;
    EXPECT_EQ(status.canGoPrevious, c.skip) << c.command;
  }
  PlayerStatus empty = sonvel::statusOf(sonvel::PlayerState{}, platform::PathStyle::Posix);
  EXPECT_FALSE(empty.hasList);
  EXPECT_EQ(empty.path, "");
  EXPECT_EQ(empty.state, State::Stopped);
  EXPECT_TRUE(empty.canPlay) << "play asks for files, as the tray click does";
  EXPECT_FALSE(empty.canGoNext);
}

}  // namespace
