// The loop: our queue, Qt's wake, and messages dispatched inside Qt modal loops.
#include <QTimer>
#include <thread>

#include "tests/desktop/desktop_fixture.h"

namespace desktop_test {
namespace {

using platform::Message;

// The tests post to the fixture's window, then either read the queue themselves with getMessage or
// let runLoop dispatch it to the handler they put in onMessage.
class LoopTest : public DesktopFixture {
 protected:
  // Runs the program's loop until the quit message.
  void runLoop() {
    // The quit message makes getMessage return 0; a negative result would end the loop as well.
    Message m;
    while (os.getMessage(m) > 0) os.dispatchMessage(m);
  }
};

TEST_F(LoopTest, PostedMessagesComeInOrderAndTheQuitComesLast) {
  // Posted first on purpose: the quit is held back until the three messages queued after it have
  // been taken.
  os.postQuitMessage(3);
  for (std::uint32_t n = 1; n <= 3; ++n) os.postMessage(window, platform::WM_USER + n, n, 0);
  std::vector<std::uint32_t> got;
  Message m;
  while (os.getMessage(m) > 0) got.push_back(m.message);
  EXPECT_EQ(got, (std::vector<std::uint32_t>{platform::WM_USER + 1, platform::WM_USER + 2,
                                             platform::WM_USER + 3}));
  // The call that ended the loop also filled m, so the exit code 3 can be read from its wParam.
  EXPECT_EQ(m.message, platform::WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(LoopTest, APostFromAnotherThreadWakesAWaitingGet) {
  // The post may land before or after getMessage starts to wait; it must return in both cases, and
  // a lost wake would hang here.
  std::thread poster([&] { os.postMessage(window, platform::WM_USER, 7, 0); });
  Message m;
  ASSERT_EQ(os.getMessage(m), 1);
  poster.join();
  EXPECT_EQ(m.message, platform::WM_USER);
  EXPECT_EQ(m.wParam, 7u);
}

TEST_F(LoopTest, PeekLeavesOrTakesTheMessage) {
  os.postMessage(window, platform::WM_USER, 1, 0);
  Message m;
  // The first peek leaves the message, so the second still finds it and takes it, and the third
  // finds nothing.
  ASSERT_TRUE(os.peekMessage(m, false));
  ASSERT_TRUE(os.peekMessage(m, true));
  EXPECT_FALSE(os.peekMessage(m, true));
}

TEST_F(LoopTest, PostingToAWindowThatIsGoneFails) {
  EXPECT_TRUE(os.postMessage(platform::Window{}, platform::WM_USER, 0, 0));  // a thread message
  // Sent rather than posted, so the window is already destroyed when the next line runs, without a
  // loop.
  os.sendMessage(window, platform::WM_CLOSE, 0, 0);
  EXPECT_FALSE(os.isWindow(window));
  EXPECT_EQ(seenOf(platform::WM_DESTROY).size(), 1u);
  EXPECT_FALSE(os.postMessage(window, platform::WM_USER, 0, 0));
}

// The message that was queued before the handler opened a modal loop must be
// dispatched inside that loop; if it were stuck, the menu would never close.
TEST_F(LoopTest, AMessageQueuedBeforeAModalLoopIsDispatchedInsideIt) {
  platform::Menu menu = os.createPopupMenu();
  os.appendMenu(menu, platform::MF_STRING, 100, std::string("Item"));
  bool dispatchedInsideMenu = false;
  bool tracking = false;
  onMessage = [&](const Message& m) {
    if (m.message == platform::WM_USER + 1) {
      tracking = true;
      // Returns only when the menu has closed, so tracking is true just while the menu's own loop
      // runs.
      os.trackPopupMenu(menu, 0, 10, 10, window);
      tracking = false;
      os.postQuitMessage(0);
    } else if (m.message == platform::WM_USER + 2) {
      dispatchedInsideMenu = tracking;
      os.endMenu();
    }
  };
  os.postMessage(window, platform::WM_USER + 1, 0, 0);
  os.postMessage(window, platform::WM_USER + 2, 0, 0);
  QTimer guard;  // ends a stuck menu so that the failure shows instead of a hang
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] { os.endMenu(); });
  // If the guard has to fire, tracking is false again before the second message is dispatched. The
  // quit waits behind that message, so the handler still runs and records false.
  guard.start(10000);
  runLoop();
  EXPECT_TRUE(dispatchedInsideMenu);
}

TEST_F(LoopTest, AMessagePostedWhileAModalLoopRunsIsDispatchedThere) {
  platform::Menu menu = os.createPopupMenu();
  os.appendMenu(menu, platform::MF_STRING, 100, std::string("Item"));
  std::vector<std::uint32_t> order;
  onMessage = [&](const Message& m) {
    order.push_back(m.message);
    if (m.message == platform::WM_USER + 1) {
      // Another thread posts because this one is about to block in trackPopupMenu.
      std::thread([&] { os.postMessage(window, platform::WM_USER + 2, 0, 0); }).detach();
      os.trackPopupMenu(menu, 0, 10, 10, window);
      order.push_back(0);  // the menu has closed
      os.postQuitMessage(0);
    } else if (m.message == platform::WM_USER + 2) {
      os.endMenu();
    }
  };
  os.postMessage(window, platform::WM_USER + 1, 0, 0);
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] { os.endMenu(); });
  guard.start(10000);
  runLoop();
  // The 0 comes last only if the second message closed the menu; had the guard closed it, the 0
  // would come before that message. Each message the handler gets is recorded, so an extra one
  // fails the test too.
  EXPECT_EQ(order, (std::vector<std::uint32_t>{platform::WM_USER + 1, platform::WM_USER + 2, 0}));
}

TEST_F(LoopTest, WindowMessagesOfCreationAndDestruction) {
  platform::Window child =
      os.createWindow({0, kClass, "child", platform::WS_CHILD, 1, 2, 3, 4, window});
  ASSERT_TRUE(child);
  // Only the parent is destroyed directly; the child must go with it and get its own WM_DESTROY.
  os.destroyWindow(window);
  EXPECT_FALSE(os.isWindow(child));
  auto destroyed = seenOf(platform::WM_DESTROY);
  ASSERT_EQ(destroyed.size(), 2u);
  EXPECT_EQ(destroyed[0].window, window);  // the parent hears it first
  EXPECT_EQ(destroyed[1].window, child);
}

}  // namespace
}  // namespace desktop_test
