// Termination signals and media commands as a backend delivers them to a process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include "platform/constants.h"
#include "platform/portable/media_commands.h"
#include "platform/portable/session_end.h"
#include "platform/sim/sim_platform.h"
#include "runtime/process.h"

namespace {

using platform::Window;
using sim::ExitStatus;
using sim::LoggedMessage;

// Process-local in the program and copied into the fixture by start, so the handles can still be
// used for looking up logs once the process has ended.
struct Windows {
  Window main, owned, child;
  platform::WParam endingCode = 0;  // nonzero: WM_ENDSESSION(TRUE) ends with it
};

platform::LResult proc(Window w, std::uint32_t msg, platform::WParam wp, platform::LParam lp) {
  auto& os = platform::os();
  const Windows& windows = runtime::processLocal<Windows>();
  // A nonzero wParam means that the session really ends. Exiting here, with the first window told,
  // keeps the remaining windows from getting the message.
  if (msg == platform::WM_ENDSESSION && wp != 0 && windows.endingCode != 0)
    os.exitProcess(static_cast<int>(windows.endingCode));
  return os.defWindowProc(w, msg, wp, lp);
}

// A main window, an owned (top-level) window and a child window, then the loop.
void program(const std::vector<std::string>& arguments) {
  auto& os = platform::os();
  Windows& windows = runtime::processLocal<Windows>();
  // Without an argument endingCode stays 0 and the program leaves the end of the session to the
  // default handling.
  if (!arguments.empty())
    windows.endingCode = static_cast<platform::WParam>(std::stoi(arguments[0]));
  os.registerClass({"Program", 0, proc, {}, {}});
  windows.main = os.createWindow({0, "Program", "Main", 0, 0, 0, 0, 0, {}});
  // Without WS_CHILD the last argument names an owner, not a parent, so this window is still
  // top-level. The next one has the style and is a real child.
  windows.owned = os.createWindow({0, "Program", "Owned", 0, 0, 0, 0, 0, windows.main});
  windows.child =
      os.createWindow({0, "Program", "Child", platform::WS_CHILD, 0, 0, 0, 0, windows.main});
  platform::PlayerStatus status;
  // Names the window that media commands are to be posted to.
  status.window = windows.main;
  os.playerStatus(status);
  platform::Message m;
  while (os.getMessage(m) > 0) os.dispatchMessage(m);
}

class Session : public ::testing::Test {
 protected:
  Session() { platform::install(&sim); }
  sim::ProcessId start(std::vector<std::string> arguments = {}) {
    const auto id = sim.start({"/p/sonvel", std::move(arguments), {}, {}}, program);
    // A copy of the handles, taken after program has created its windows, since start returns when
    // the program waits.
    windows = sim.processState(id).get<Windows>();
    // Removes the messages from creating the windows, so the logs begin with what the test causes.
    sim.clearMessageLogs();
    return id;
  }
  // What a window was given of the two end-of-session messages.
  std::vector<LoggedMessage> sessionMessages(Window w) const {
    std::vector<LoggedMessage> seen;
    for (const auto& m : sim.messageLog(w)) {
      if (m.message == platform::WM_QUERYENDSESSION || m.message == platform::WM_ENDSESSION)
        seen.push_back(m);
    }
    return seen;
  }
  sim::SimPlatform sim;
  Windows windows;
};

// The full sequence for one window: asked first, then told with wParam 1 that the session ends.
const std::vector<LoggedMessage> kBoth = {{platform::WM_QUERYENDSESSION, 0, 0},
                                          {platform::WM_ENDSESSION, 1, 0}};

TEST_F(Session, ASignalBecomesTheEndOfSessionForEveryTopLevelWindow) {
  // Each name gets a fresh process, because the signal ends the one before.
  for (const char* name : {"TERM", "INT", "HUP"}) {
    const auto id = start();
    ASSERT_TRUE(sim.signal(id, name));
    EXPECT_TRUE(sim.running(id)) << "only noted until the loop runs";
    EXPECT_TRUE(sessionMessages(windows.main).empty());
    sim.settle();
    EXPECT_EQ(sim.status(id).kind, ExitStatus::Kind::Exited) << name;
    // The program was started without an ending code, so this exit comes from the platform after
    // both messages went round.
    EXPECT_EQ(sim.status(id).code, 0) << "nothing ended it, so the signal does";
    EXPECT_EQ(sessionMessages(windows.main), kBoth) << name;
    EXPECT_EQ(sessionMessages(windows.owned), kBoth) << name;
    EXPECT_TRUE(sessionMessages(windows.child).empty()) << name;
  }
}

TEST_F(Session, EveryWindowIsAskedBeforeAnyIsToldAndTheFirstMayEndIt) {
  // With "5" the main window exits on its WM_ENDSESSION. The owned window has been asked by then
  // but not told, which proves that the questions go to all windows before the first announcement.
  const auto id = start({"5"});
  ASSERT_TRUE(sim.signal(id, "TERM"));
  sim.settle();
  EXPECT_EQ(sim.status(id).code, 5);
  EXPECT_EQ(sessionMessages(windows.main), kBoth);
  EXPECT_EQ(sessionMessages(windows.owned),
            (std::vector<LoggedMessage>{{platform::WM_QUERYENDSESSION, 0, 0}}));
}

TEST_F(Session, ASecondSignalEndsAtOnceWithoutTheEndOfSession) {
  const auto id = start({"5"});
  ASSERT_TRUE(sim.signal(id, "TERM"));
  // There is no settle in this test, so the second signal alone ends the process. The code is 0
  // and not 5 because the window procedure never got to see WM_ENDSESSION.
  ASSERT_TRUE(sim.signal(id, "INT"));
  EXPECT_EQ(sim.status(id).kind, ExitStatus::Kind::Exited);
  EXPECT_EQ(sim.status(id).code, 0);
  EXPECT_TRUE(sessionMessages(windows.main).empty());
}

TEST_F(Session, OtherNamesAndEndedProcessesAreRefused) {
  const auto id = start();
  // Names must match exactly, with no prefix and no lower case. A refused name leaves the process
  // running even after settle.
  for (const char* name : {"KILL", "term", "SIGTERM", ""}) EXPECT_FALSE(sim.signal(id, name));
  sim.settle();
  EXPECT_TRUE(sim.running(id));
  sim.drop(id);
  EXPECT_FALSE(sim.signal(id, "TERM"));
  EXPECT_FALSE(sim.signal(99, "TERM"));
}

TEST_F(Session, AMediaCommandIsPostedToTheWindowOfTheStatus) {
  start();
  ASSERT_TRUE(sim.mediaCommand(platform::APPCOMMAND_MEDIA_NEXTTRACK));
  sim.settle();
  // The command sits in the high word of lParam, so 11 gives 11 << 16 = 720896, and wParam repeats
  // the window's handle.
  const LoggedMessage expected{platform::WM_APPCOMMAND, windows.main.value, 11 << 16};
  EXPECT_EQ(sim.messageLog(windows.main), std::vector<LoggedMessage>{expected});
}

// note answers true only for the first signal; false tells the caller to end at once. Taking the
// signal empties the slot but does not reset that memory, so SIGINT is refused even after take has
// returned SIGTERM.
TEST(SignalNote, TheFirstSignalIsTakenOnceAndAnyLaterOneMeansEndNow) {
  portable::SignalNote note;
  EXPECT_EQ(note.take(), 0);
  EXPECT_TRUE(note.note(SIGTERM));
  EXPECT_TRUE(note.waiting());
  EXPECT_FALSE(note.note(SIGHUP)) << "while it waits for the loop";
  EXPECT_EQ(note.take(), SIGTERM);
  EXPECT_EQ(note.take(), 0);
  EXPECT_FALSE(note.note(SIGINT)) << "while its release runs";
}

TEST(TerminationSignals, TheHandlerOnlyNotesAndTheLoopTakesIt) {
  // The result is a descriptor that the loop can wait on. Installing a second time hands back the
  // same one, so repeated calls do no harm.
  const int wake = portable::installTerminationSignals();
  ASSERT_GE(wake, 0);
  EXPECT_EQ(portable::installTerminationSignals(), wake);
  EXPECT_EQ(portable::takeTerminationSignal(), 0);
  // raise returns after the handler has run, so the byte and the noted signal are both there for
  // the lines below.
  ASSERT_EQ(std::raise(SIGHUP), 0);
  char byte = 0;
  // The byte merely wakes the loop; which signal it was comes from takeTerminationSignal, and that
  // gives it out once.
  EXPECT_EQ(::read(wake, &byte, 1), 1) << "the loop is woken";
  EXPECT_EQ(portable::takeTerminationSignal(), SIGHUP);
  EXPECT_EQ(portable::takeTerminationSignal(), 0);
}

TEST(SessionRules, NamesOfSignalsAndMediaCommands) {
  EXPECT_EQ(portable::terminationSignal("TERM"), SIGTERM);
  EXPECT_EQ(portable::terminationSignal("INT"), SIGINT);
  EXPECT_EQ(portable::terminationSignal("HUP"), SIGHUP);
  EXPECT_EQ(portable::terminationSignal("QUIT"), std::nullopt);
  // Each command has two spellings, a lower-case name and a method name. The lookups do not accept
  // each other's form, as the two checks after the loop show.
  const std::tuple<const char*, const char*, int> commands[] = {
      {"play-pause", "PlayPause", 14},
      {"next", "Next", 11},
      {"previous", "Previous", 12},
      {"stop", "Stop", 13},
      {"play", "Play", 46},
      {"pause", "Pause", 47},
  };
  for (const auto& [name, method, command] : commands) {
    EXPECT_EQ(portable::mediaCommandNamed(name), command) << name;
    EXPECT_EQ(portable::mediaCommandForMethod(method), command) << method;
  }
  EXPECT_EQ(portable::mediaCommandNamed("PlayPause"), std::nullopt);
  EXPECT_EQ(portable::mediaCommandForMethod("play-pause"), std::nullopt);
  EXPECT_EQ(portable::appCommandLParam(14), 14 << 16);
  // What counts is the absence of WS_CHILD: a popup and a plain window with style 0 both take
  // part, a visible child does not.
  EXPECT_TRUE(portable::getsEndOfSession(platform::WS_POPUP));
  EXPECT_TRUE(portable::getsEndOfSession(0));
  EXPECT_FALSE(portable::getsEndOfSession(platform::WS_CHILD | platform::WS_VISIBLE));
}

}  // namespace
