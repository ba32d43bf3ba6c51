#include "app/player_status.h"

#include <gtest/gtest.h>

namespace {

using platform::PlayerStatus;
using State = PlayerStatus::State;

TEST(LengthMilliseconds, ReadsLengthTextsAndNothingElse) {
  const std::pair<const char*, std::int64_t> cases[] = {
      {"3'07", 187000}, {"0'00", 0}, {"60'00", 3600000}, {"100'59", 6059000},
      {"", 0},          {"3:07", 0}, {"a'07", 0},        {"3'", 0},
  };
  for (const auto& [text, ms] : cases) EXPECT_EQ(sonvel::lengthMilliseconds(text), ms) << text;
}

TEST(StatusOf, StateTrackAndListFromThePlayerState) {
  sonvel::PlayerState s;
  s.AFILES = {"/m/One_Song.mp3", "/m/Two.wav"};
  s.ADURATION = {"0'03", "1'10"};
  s.NCURITEM = 2;
  const std::pair<const char*, State> states[] = {{"STOP", State::Stopped},
                                                  {"PLAY", State::Playing},
                                                  {"PREVNEXT", State::Playing},
                                                  {"PAUSE", State::Paused}};
  for (const auto& [command, expected] : states) {
    s.CCOMMAND = command;
    PlayerStatus status = sonvel::statusOf(s, platform::PathStyle::Posix);
    EXPECT_EQ(status.state, expected) << command;
    EXPECT_EQ(status.label, "Two (1'10)");
    EXPECT_EQ(status.path, "/m/Two.wav");
    EXPECT_EQ(status.lengthMs, 70000);
    EXPECT_TRUE(status.hasList);
  }
  PlayerStatus empty = sonvel::statusOf(sonvel::PlayerState{}, platform::PathStyle::Posix);
  EXPECT_FALSE(empty.hasList);
  EXPECT_EQ(empty.path, "");
  EXPECT_EQ(empty.state, State::Stopped);
}

}  // namespace
