// Windows and message traffic on the simulated platform, checked as whole
// message sequences.
#include <gtest/gtest.h>

#include "platform/constants.h"
#include "platform/sim/sim_platform.h"

namespace {

using platform::Window;
using sim::LoggedMessage;

// Every window of the recording classes appends here, so order across windows shows.
std::vector<std::pair<Window, std::uint32_t>>* journal = nullptr;
// While set, recordingProc answers WM_CREATE with -1 and so refuses the window. The fixture clears
// it again, so a test that sets it does not disturb the next one.
bool refuseCreation = false;

// Journals a message before acting on it, so a refused WM_CREATE is recorded too. Messages that
// the default handling sends in turn come back through here and stand after their cause.
platform::LResult recordingProc(Window w, std::uint32_t msg, platform::WParam wp,
                                platform::LParam lp) {
  if (journal) journal->emplace_back(w, msg);
  if (msg == platform::WM_CREATE && refuseCreation) return -1;
  return platform::os().defWindowProc(w, msg, wp, lp);
}

// The platform is installed before the class is registered, because recordingProc reaches the
// simulation through platform::os(). Each test gets its own simulation, so handles, classes and
// counts do not carry over.
class Windows : public ::testing::Test {
 protected:
  Windows() {
    platform::install(&sim);
    journal = &seen;
    refuseCreation = false;
    sim.registerClass({"Form", 0, recordingProc, {}, {}});
  }
  // Runs before the members go, and seen goes before sim. Without the reset, a message sent while
  // sim is torn down would be written to a dead vector.
  ~Windows() override { journal = nullptr; }

  // A parent given together with WS_CHILD makes a child window; given without it, the parent
  // becomes the owner of a top-level window.
  Window make(std::uint32_t style = 0, Window parent = {}, int x = 0, int y = 0, int w = 0,
              int h = 0) {
    return sim.createWindow({0, "Form", "t", style, x, y, w, h, parent});
  }
  // Drops the parameters, for tests that check only which messages came and in what order.
  std::vector<std::uint32_t> messagesOf(Window w) {
    std::vector<std::uint32_t> list;
    for (const LoggedMessage& m : sim.messageLog(w)) list.push_back(m.message);
    return list;
  }
  // Also handles what is posted while it runs, since it stops only when the queue is found empty.
  void pump() {
    platform::Message m;
    while (sim.peekMessage(m, true)) sim.dispatchMessage(m);
  }

  sim::SimPlatform sim;
  std::vector<std::pair<Window, std::uint32_t>> seen;
};

TEST_F(Windows, CreationSendsCreateSizeAndMove) {
  const Window w = make(0, {}, 10, 20, 300, 200);
  // Both parameters pack two 16-bit halves, height or y above, width or x below: (200 << 16) | 300
  // is 13107500, and (20 << 16) | 10 is 1310730.
  const std::vector<LoggedMessage> expected{{platform::WM_CREATE, 0, 0},
                                            {platform::WM_SIZE, 0, (200 << 16) | 300},
                                            {platform::WM_MOVE, 0, (20 << 16) | 10}};
  EXPECT_EQ(sim.messageLog(w), expected);
  // The style lacks WS_VISIBLE, so creation alone does not show the window.
  EXPECT_FALSE(sim.isWindowVisible(w));
}

// As the system's default handling of a changed position: what moved is told
// first, then what changed size, and nothing that stayed.
TEST_F(Windows, AMoveTellsWhatChangedMoveFirst) {
  struct Case {
    int x, y, width, height;
    std::vector<LoggedMessage> heard;
  };
  // All cases start from 10,20 300x200. The first repeats that place and must stay silent, the
  // next two change one value each, the last changes all four.
  const Case cases[] = {
      {10, 20, 300, 200, {}},
      {11, 20, 300, 200, {{platform::WM_MOVE, 0, (20 << 16) | 11}}},
      {10, 20, 301, 200, {{platform::WM_SIZE, 0, (200 << 16) | 301}}},
      {5, 6, 7, 8, {{platform::WM_MOVE, 0, (6 << 16) | 5}, {platform::WM_SIZE, 0, (8 << 16) | 7}}},
  };
  for (const Case& c : cases) {
    const Window w = make(0, {}, 10, 20, 300, 200);
    // Creation has already logged its own WM_SIZE and WM_MOVE, which would otherwise mix with
    // those of the move.
    sim.clearMessageLog(w);
    EXPECT_TRUE(sim.moveWindow(w, c.x, c.y, c.width, c.height, true));
    EXPECT_EQ(sim.messageLog(w), c.heard) << c.x << "," << c.y << " " << c.width << "x" << c.height;
  }
}

TEST_F(Windows, ARefusedCreationLeavesNoWindow) {
  refuseCreation = true;
  EXPECT_FALSE(make());
  // make() returned no handle, so the journal is the only way to learn which window was refused:
  // seen[0] holds its WM_CREATE, seen[1] the WM_DESTROY that cleans up.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].second, platform::WM_DESTROY);
  EXPECT_FALSE(sim.isWindow(seen[0].first));
}

TEST_F(Windows, BadCreationsFail) {
  EXPECT_FALSE(sim.createWindow({0, "NoSuchClass", "", 0, 0, 0, 0, 0, {}}));
  EXPECT_FALSE(make(platform::WS_CHILD)) << "a child needs a parent";
  // The handle belongs to no window, so even a top-level window cannot be made with it as owner.
  EXPECT_FALSE(make(0, Window{0x999}));
  EXPECT_TRUE(sim.createWindow({0, "FORM", "", 0, 0, 0, 0, 0, {}})) << "class names ignore case";
}

TEST_F(Windows, ClassesRegisterOnceAndStayWhileWindowsUseThem) {
  // Three reasons to refuse: "form" equals the fixture's "Form" because case is ignored, "Other"
  // has no window procedure, and "static" is already taken by a built-in class.
  EXPECT_FALSE(sim.registerClass({"form", 0, recordingProc, {}, {}}));
  EXPECT_FALSE(sim.registerClass({"Other", 0, nullptr, {}, {}}));
  EXPECT_FALSE(sim.registerClass({"static", 0, recordingProc, {}, {}}));
  const Window w = make();
  // A living window holds its class. Once it is destroyed the class can go, but just once, as the
  // name is then unknown.
  EXPECT_FALSE(sim.unregisterClass("Form"));
  sim.destroyWindow(w);
  EXPECT_TRUE(sim.unregisterClass("Form"));
  EXPECT_FALSE(sim.unregisterClass("Form"));
}

TEST_F(Windows, ACloseDestroysOwnedWindowsFirstAndChildrenAfter) {
  const Window form = make();
  const Window child = make(platform::WS_CHILD, form);
  // Same parent argument as the child, but without WS_CHILD, so the form owns this window instead
  // of containing it.
  const Window owned = make(0, form);
  // Leaves out the messages of the three creations.
  seen.clear();
  sim.postMessage(form, platform::WM_CLOSE, 0, 1);
  pump();
  // recordingProc does nothing of its own on WM_CLOSE, so the destruction comes entirely from the
  // default handling.
  const std::vector<std::pair<Window, std::uint32_t>> expected{{form, platform::WM_CLOSE},
                                                               {owned, platform::WM_DESTROY},
                                                               {form, platform::WM_DESTROY},
                                                               {child, platform::WM_DESTROY}};
  EXPECT_EQ(seen, expected);
  for (Window w : {form, child, owned}) EXPECT_FALSE(sim.isWindow(w));
  EXPECT_EQ(messagesOf(form).back(), platform::WM_DESTROY) << "logs outlive the window";
  // The handle stays dead after destruction, so posting to it fails instead of queueing a message.
  EXPECT_FALSE(sim.postMessage(form, platform::WM_USER, 0, 0));
}

TEST_F(Windows, TheSystemMenusCloseBecomesAClose) {
  const Window form = make();
  sim.clearMessageLog(form);
  // Sent, not posted, so the whole chain has run when the call returns and no pump is needed.
  // Default handling turns SC_CLOSE into WM_CLOSE, and that into the destruction.
  sim.sendMessage(form, platform::WM_SYSCOMMAND, platform::SC_CLOSE, 0);
  const std::vector<std::uint32_t> expected{platform::WM_SYSCOMMAND, platform::WM_CLOSE,
                                            platform::WM_DESTROY};
  EXPECT_EQ(messagesOf(form), expected);
}

TEST_F(Windows, PostedMessagesComeOutInOrderWithTheQuitLast) {
  const Window form = make();
  // Asked for first but delivered last: the quit waits until the posted messages are taken.
  sim.postQuitMessage(2);
  sim.postMessage(form, platform::WM_USER, 1, 0);
  sim.postMessage(Window{}, platform::WM_USER, 2, 0);  // a thread message
  platform::Message m;
  ASSERT_EQ(sim.getMessage(m), 1);
  EXPECT_EQ(m.window, form);
  ASSERT_EQ(sim.getMessage(m), 1);
  EXPECT_EQ(m.window, Window{});
  EXPECT_EQ(sim.dispatchMessage(m), 0) << "a thread message reaches no window";
  // 0 is what ends a message loop. The exit code 2 given to postQuitMessage arrives in wParam, and
  // the quit is handed out once, so nothing is left to peek at.
  EXPECT_EQ(sim.getMessage(m), 0);
  EXPECT_EQ(m.wParam, 2u);
  EXPECT_FALSE(sim.peekMessage(m, false));
}

TEST_F(Windows, VisibilityCountsTheParents) {
  const Window form = make();
  const Window child = make(platform::WS_CHILD | platform::WS_VISIBLE, form);
  // The child has WS_VISIBLE itself, but its form is still hidden.
  EXPECT_FALSE(sim.isWindowVisible(child));
  // The result tells whether the window was visible before the call, not whether it worked: false
  // on the first show, true on the hide that follows.
  EXPECT_FALSE(sim.showWindow(form, platform::SW_SHOW));
  EXPECT_TRUE(sim.isWindowVisible(child));
  EXPECT_TRUE(sim.showWindow(form, platform::SW_HIDE));
  EXPECT_FALSE(sim.isWindowVisible(form));
}

TEST_F(Windows, ForegroundActivatesAndFocuses) {
  const Window a = make();
  const Window b = make();
  seen.clear();
  EXPECT_TRUE(sim.setForegroundWindow(a));
  // The second call finds the window already active, so it succeeds without adding messages; the
  // expected list has one activation of the first window.
  EXPECT_TRUE(sim.setForegroundWindow(a));
  EXPECT_EQ(sim.activeWindow(), a);
  EXPECT_EQ(sim.focusWindow(), a);
  sim.setForegroundWindow(b);
  sim.activateElsewhere();
  // Activation comes before the matching focus message both when gaining and when losing. The old
  // window hears of its loss before the new one is told, and the last pair comes from
  // activateElsewhere.
  const std::vector<std::pair<Window, std::uint32_t>> expected{
      {a, platform::WM_ACTIVATE},  {a, platform::WM_SETFOCUS}, {a, platform::WM_ACTIVATE},
      {a, platform::WM_KILLFOCUS}, {b, platform::WM_ACTIVATE}, {b, platform::WM_SETFOCUS},
      {b, platform::WM_ACTIVATE},  {b, platform::WM_KILLFOCUS}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(sim.activeWindow(), Window{});
  EXPECT_EQ(sim.foregroundWindow(), Window{});
}

TEST_F(Windows, BuiltInClassesAnswerTheirMessages) {
  const Window form = make();
  const Window label = sim.createWindow({0, "static", "", platform::WS_CHILD, 0, 0, 0, 0, form});
  const Window tip = sim.createWindow({0, "tooltips_class32", "", 1, 0, 0, 0, 0, form});
  ASSERT_TRUE(label && tip);
  // Both messages answer with the value they replace. With nothing set before, the label gives 0
  // and the tooltip -1, so the second call of each pair proves that the first value was kept.
  EXPECT_EQ(sim.sendMessage(label, platform::STM_SETIMAGE, 0, 0x55), 0);
  EXPECT_EQ(sim.sendMessage(label, platform::STM_SETIMAGE, 0, 0x66), 0x55);
  EXPECT_EQ(sim.sendMessage(tip, platform::TTM_SETMAXTIPWIDTH, 0, 300), -1);
  EXPECT_EQ(sim.sendMessage(tip, platform::TTM_SETMAXTIPWIDTH, 0, 200), 300);
  EXPECT_EQ(sim.findWindow("TOOLTIPS_CLASS32"), tip);
}

TEST_F(Windows, RegisteredMessagesAreStablePerName) {
  const auto drag = sim.registerWindowMessage("commctrl_DragListMsg");
  // Registered messages lie at 0xC000 and above, clear of WM_USER and application messages. Names
  // ignore case, and 0 means failure, here for the empty name.
  EXPECT_GE(drag, 0xC000u);
  EXPECT_EQ(sim.registerWindowMessage("COMMCTRL_DRAGLISTMSG"), drag);
  EXPECT_NE(sim.registerWindowMessage("other"), drag);
  EXPECT_EQ(sim.registerWindowMessage(""), 0u);
}

TEST_F(Windows, ObjectsAreCountedUntilDeleted) {
  const auto brush = sim.createSolidBrush(0x112233);
  EXPECT_EQ(sim.objects(sim::kHost).brushes, 1);
  EXPECT_TRUE(sim.deleteObject(brush.value));
  // A second delete fails and must not lower the count again, or it would drop below zero.
  EXPECT_FALSE(sim.deleteObject(brush.value));
  EXPECT_EQ(sim.objects(sim::kHost).brushes, 0);
}

}  // namespace
