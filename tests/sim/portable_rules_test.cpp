// The portable rules shared by the sim and desktop backends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/constants.h"
#include "platform/portable/mci_rules.h"
#include "platform/portable/media_formats.h"
#include "platform/portable/message_queue.h"

namespace {

using platform::PathStyle;

struct ExtensionCase {
  const char* path;
  PathStyle style;
  const char* extension;
  const char* device;
};

TEST(MciRules, ExtensionAndDeviceFollowTheSystemsTable) {
  // The path style decides where the file name begins. Under the Windows style
  // "C:\music.mp3\track" has no extension, because the backslash ends the folder; under Posix a
  // backslash is an ordinary character, and "dir\x.mp3" is mp3 either way. A name that is nothing
  // but an extension, such as ".mp3", still counts as having one.
  const ExtensionCase cases[] = {
      {"/music/a.mp3", PathStyle::Posix, "mp3", "mpegvideo"},
      {"/music/.mp3", PathStyle::Posix, "mp3", "mpegvideo"},
      {"/music/A.WMA", PathStyle::Posix, "wma", "mpegvideo"},
      {"a.b.wav", PathStyle::Posix, "wav", "waveaudio"},
      {"x.mid", PathStyle::Posix, "mid", "sequencer"},
      {"x.midi", PathStyle::Posix, "midi", "sequencer"},
      {"x.rmi", PathStyle::Posix, "rmi", "sequencer"},
      {"x.ogg", PathStyle::Posix, "ogg", ""},
      {"/music.mp3/track", PathStyle::Posix, "", ""},
      {"track", PathStyle::Posix, "", ""},
      {"track.", PathStyle::Posix, "", ""},
      {"", PathStyle::Posix, "", ""},
      {"C:\\music.mp3\\track", PathStyle::Windows, "", ""},
      {"C:\\music\\b.Mp3", PathStyle::Windows, "mp3", "mpegvideo"},
      {"C:.wav", PathStyle::Windows, "wav", "waveaudio"},
      {"dir\\x.mp3", PathStyle::Posix, "mp3", "mpegvideo"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(portable::mediaExtension(c.path, c.style), c.extension) << c.path;
    // An extension can be known without having a device: ogg comes back as "ogg" with an empty
    // device name.
    EXPECT_EQ(portable::mciDeviceForFile(c.path, c.style), c.device) << c.path;
  }
}

TEST(MciRules, CloseAbortsOnlyAPendingNotifiedCommand) {
  EXPECT_EQ(portable::notificationOnClose(true), platform::MCI_NOTIFY_ABORTED);
  // With no notification pending there is nothing to post, and the empty optional says so without
  // using up a code.
  EXPECT_EQ(portable::notificationOnClose(false), std::nullopt);
}

TEST(MessageQueue, QuitComesOutAfterThePostedMessages) {
  portable::MessageQueue queue;
  int wakes = 0;
  queue.setWakeup([&] { ++wakes; });
  // The quit request is made first, so the order checked below cannot come from the order of the
  // calls.
  queue.postQuit(4);
  queue.post({platform::Window{1}, platform::WM_USER, 1, 0});
  queue.post({platform::Window{1}, platform::WM_USER, 2, 0});
  // One wakeup for each of the three calls above; the quit request wakes the loop just as a post
  // does.
  EXPECT_EQ(wakes, 3);

  platform::Message m;
  ASSERT_TRUE(queue.take(m, false));
  EXPECT_EQ(m.wParam, 1u) << "a look does not remove";
  // The quit request comes out once as a WM_QUIT message with the exit code 4 in wParam, and the
  // next take returns false, which ends the loop.
  std::vector<std::pair<std::uint32_t, platform::WParam>> order;
  while (queue.take(m, true)) order.emplace_back(m.message, m.wParam);
  const std::vector<std::pair<std::uint32_t, platform::WParam>> expected{
      {platform::WM_USER, 1}, {platform::WM_USER, 2}, {platform::WM_QUIT, 4}};
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(queue.hasWork());
}

// A modal loop takes one posted message at a time and leaves the quit request
// pending; each take that leaves work behind wakes the loop again, so what is
// still queued reaches a modal loop that the message's handler opens.
TEST(MessageQueue, AModalLoopsTakeLeavesTheQuitAndWakesForTheRest) {
  portable::MessageQueue queue;
  queue.post({platform::Window{1}, platform::WM_USER, 1, 0});
  queue.post({platform::Window{1}, platform::WM_USER, 2, 0});
  queue.postQuit(0);
  std::vector<std::string> seen;
  // Set after the three calls above, so the wakeups recorded in the list come from the takes
  // alone.
  queue.setWakeup([&] { seen.push_back("wake"); });
  platform::Message m;
  while (queue.takePosted(m)) seen.push_back("message " + std::to_string(m.wParam));
  ASSERT_TRUE(queue.take(m, true));
  seen.push_back(m.message == platform::WM_QUIT ? "quit" : "other");
  // The wakeup runs inside the take, so it lands ahead of the message that the take returns.
  // Taking message 1 leaves message 2 and the quit, and taking message 2 still leaves the quit,
  // hence two wakes. The take of the quit leaves nothing and adds none.
  const std::vector<std::string> expected{"wake", "message 1", "wake", "message 2", "quit"};
  EXPECT_EQ(seen, expected);
}

}  // namespace
