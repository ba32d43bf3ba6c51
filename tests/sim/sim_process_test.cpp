// Simulated processes: run until idle, hand-off, exit, drop, the named lock.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <thread>

#include "platform/constants.h"
#include "platform/sim/sim_platform.h"
#include "runtime/process.h"
#include "tests/support/scratch_folder.h"

namespace {

using platform::Window;
using sim::ExitStatus;

constexpr std::uint32_t kExitNow = platform::WM_USER + 1;  // wParam: the exit code
constexpr std::uint32_t kThrowNow = platform::WM_USER + 2;

// What one simulated program saw, kept as process-local state so that two instances do not share
// it. The driver reads it through stateOf, also after the process has ended.
struct ProgramState {
  Window main;
  std::vector<std::string> arguments;
  std::vector<std::uint32_t> seen;
  std::string realCwdAtStart;
  std::string folderAtStart;
  std::optional<std::string> home, greeting;
  std::thread::id thread;
};

// Points at a local of the running test, which sets it back to null before that local goes out of
// scope.
bool* unwound = nullptr;  // set by the program's stack guard when it unwinds
struct StackGuard {
  ~StackGuard() {
    if (unwound) *unwound = true;
  }
};

// Records the message and the thread before acting, so a message that ends the process is still in
// the list.
platform::LResult programProc(Window w, std::uint32_t msg, platform::WParam wp,
                              platform::LParam lp) {
  auto& state = runtime::processLocal<ProgramState>();
  state.seen.push_back(msg);
  state.thread = std::this_thread::get_id();
  // The code travels in wParam: posting kExitNow with 7 ends the process with status 7.
  if (msg == kExitNow) platform::os().exitProcess(static_cast<int>(wp));
  // Nothing in program catches this, so it leaves through the message loop and out of the entry
  // function.
  if (msg == kThrowNow) throw std::runtime_error("broken");
  return platform::os().defWindowProc(w, msg, wp, lp);
}

// A small program: one instance per executable, one window, a message loop.
void program(const std::vector<std::string>& arguments) {
  // Declared first so that its destructor runs however the function is left, which is how tests
  // see that the stack was really unwound.
  StackGuard guard;
  auto& os = platform::os();
  auto& state = runtime::processLocal<ProgramState>();
  state.arguments = arguments;
  // Records the real working directory of the operating system next to the platform's own idea of
  // it; a test checks that the two agree.
  state.realCwdAtStart = std::filesystem::current_path().string();
  state.folderAtStart = os.currentFolder();
  state.home = os.environment("HOME");
  state.greeting = os.environment("GREETING");
  // The lock is named after the executable's path, so a second instance started from the same path
  // leaves with 3 before it registers a class or creates a window.
  if (os.createNamedLock(os.exeFileName()) == platform::LockResult::AlreadyExists) {
    os.exitProcess(3);
  }
  os.registerClass({"Program", 0, programProc, {}, {}});
  state.main = os.createWindow({0, "Program", "Main", 0, 0, 0, 0, 0, {}});
  platform::Message m;
  // getMessage gives 0 for WM_QUIT, which ends the loop; program then returns normally.
  while (os.getMessage(m) > 0) {
    os.translateMessage(m);
    os.dispatchMessage(m);
  }
}

// A tray program: a right press opens its menu, a command is remembered.
struct TrayState {
  platform::Menu menu;
  std::vector<platform::WParam> commands;
};

// The command does not come back from trackPopupMenu directly. It is posted, so it arrives here in
// a later call from the message loop and is stored then.
platform::LResult trayProc(Window w, std::uint32_t msg, platform::WParam wp, platform::LParam lp) {
  auto& os = platform::os();
  auto& state = runtime::processLocal<TrayState>();
  if (msg == platform::WM_TRAYNOTIFY && lp == platform::WM_RBUTTONDOWN) {
    // The window comes to the foreground before the menu opens, as Win32 programs do so that a
    // click elsewhere closes the menu.
    os.setForegroundWindow(w);
    os.trackPopupMenu(state.menu, 0, 0, 0, w);
  }
  if (msg == platform::WM_COMMAND) state.commands.push_back(wp);
  return os.defWindowProc(w, msg, wp, lp);
}

void trayProgram(const std::vector<std::string>&) {
  auto& os = platform::os();
  os.registerClass({"Tray", 0, trayProc, {}, {}});
  const Window w = os.createWindow({0, "Tray", "", 0, 0, 0, 0, 0, {}});
  auto& state = runtime::processLocal<TrayState>();
  state.menu = os.createPopupMenu();
  os.appendMenu(state.menu, platform::MF_STRING, 12, "E&xit");
  // Added last, when the menu exists, so a click cannot find an empty handle. Only NIF_MESSAGE is
  // set: the icon has no picture or tip, but its mouse events still reach trayProc.
  os.shellNotifyIcon(platform::TrayAction::Add,
                     {w, 0, platform::NIF_MESSAGE, platform::WM_TRAYNOTIFY, {}, ""});
  platform::Message m;
  while (os.getMessage(m) > 0) os.dispatchMessage(m);
}

// Drives the simulator as the host. Programs run when they are started, settled or sent a message,
// and each one that ends is added to ends, so a test can check the reported status as well as the
// queried one.
class Processes : public ::testing::Test {
 protected:
  Processes() {
    std::filesystem::create_directories(root / "a");
    std::filesystem::create_directories(root / "b");
    platform::install(&sim);
    sim.onProcessEnd([this](sim::ProcessId id, const ExitStatus& s) { ends.emplace_back(id, s); });
  }

  // Returns once the program waits for messages or has ended, so its state can be read straight
  // away. Left empty, env gives the program no variables at all.
  sim::ProcessId startAt(const std::string& exe, std::string folder = {},
                         std::map<std::string, std::string> env = {}) {
    return sim.start({exe, {"one", "two"}, std::move(env), std::move(folder)}, program);
  }
  ProgramState& stateOf(sim::ProcessId id) { return sim.processState(id).get<ProgramState>(); }

  // Must stand before root, which is initialised from it; members are constructed in the order of
  // their declaration.
  testing_support::ScratchFolder scratch{"sim-process-test"};
  const std::filesystem::path root = scratch.path();
  sim::SimPlatform sim;
  std::vector<std::pair<sim::ProcessId, ExitStatus>> ends;
};

TEST_F(Processes, StartRunsUntilTheProgramWaitsForMessages) {
  const auto id = startAt("/p/sonvel");
  ASSERT_TRUE(sim.running(id));
  const ProgramState& state = stateOf(id);
  EXPECT_EQ(state.arguments, (std::vector<std::string>{"one", "two"}));
  const auto w = sim.window(state.main);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->process, id);
  EXPECT_EQ(sim.lockHolders("/p/sonvel"), std::vector<sim::ProcessId>{id});
  // Control is back with the host although the program is still in its message loop.
  EXPECT_EQ(sim.currentProcess(), sim::kHost);
}

TEST_F(Processes, ExitEndsTheProcessAndTakesItsResources) {
  const auto id = startAt("/p/sonvel");
  const Window main = stateOf(id).main;
  // Posting only queues the message. The program gets to handle it in settle, which is why it
  // still counts as running in between.
  ASSERT_TRUE(sim.postMessage(main, kExitNow, 7, 0));
  EXPECT_TRUE(sim.running(id)) << "nothing runs before settle";
  sim.settle();
  EXPECT_EQ(sim.status(id).kind, ExitStatus::Kind::Exited);
  EXPECT_EQ(sim.status(id).code, 7);
  EXPECT_FALSE(sim.isWindow(main));
  EXPECT_TRUE(sim.lockHolders("/p/sonvel").empty());
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].first, id);
  EXPECT_EQ(ends[0].second.code, 7);
}

TEST_F(Processes, TheLockLivesWhileAnyHolderRuns) {
  const auto first = startAt("/p/sonvel");
  const auto second = startAt("/p/sonvel");
  // The second instance found the lock taken and left through exitProcess(3) without disturbing
  // the first.
  EXPECT_EQ(sim.status(second).kind, ExitStatus::Kind::Exited);
  EXPECT_EQ(sim.status(second).code, 3);
  const auto elsewhere = startAt("/q/sonvel");
  EXPECT_TRUE(sim.running(elsewhere)) << "another path is another lock";
  const auto otherCase = startAt("/P/sonvel");
  EXPECT_TRUE(sim.running(otherCase)) << "letter case makes another name";

  // The first instance was the last holder, as the second has already ended. Its exit frees the
  // name, and the third start gets the lock as if nothing had run before.
  sim.postMessage(stateOf(first).main, kExitNow, 0, 0);
  sim.settle();
  const auto third = startAt("/p/sonvel");
  EXPECT_TRUE(sim.running(third));
}

TEST_F(Processes, DropUnwindsSilently) {
  bool guardRan = false;
  unwound = &guardRan;
  const auto id = startAt("/p/sonvel");
  const Window main = stateOf(id).main;
  // Ends the process from outside: the stack unwinds and the window disappears, but the window
  // procedure is not told.
  sim.drop(id);
  unwound = nullptr;
  EXPECT_EQ(sim.status(id).kind, ExitStatus::Kind::Dropped);
  EXPECT_TRUE(guardRan);
  EXPECT_FALSE(sim.isWindow(main));
  EXPECT_TRUE(sim.lockHolders("/p/sonvel").empty());
  // Three messages from creation and no WM_DESTROY. A program therefore cannot count on its own
  // cleanup messages when it is dropped.
  EXPECT_EQ(stateOf(id).seen.size(), 3u) << "WM_CREATE, WM_SIZE, WM_MOVE and nothing after";
}

TEST_F(Processes, EachProcessHasItsOwnStateFolderAndEnvironment) {
  // Two paths, so the lock does not stop the second program, and only this one gets a GREETING.
  const auto a = startAt("/p/sonvel", (root / "a").string(), {{"GREETING", "hi"}});
  const auto b = startAt("/q/sonvel", (root / "b").string());
  const std::string hostCwd = std::filesystem::current_path().string();
  EXPECT_EQ(stateOf(a).folderAtStart, (root / "a").string());
  EXPECT_EQ(stateOf(a).realCwdAtStart, (root / "a").string());
  EXPECT_EQ(stateOf(b).realCwdAtStart, (root / "b").string());
  EXPECT_EQ(stateOf(a).greeting, "hi");
  EXPECT_EQ(stateOf(b).greeting, std::nullopt);
  EXPECT_EQ(stateOf(a).home, std::nullopt) << "only what the driver sets";
  EXPECT_NE(stateOf(a).main, stateOf(b).main);
  // Starting programs in other folders must leave the host's own folder as it was.
  EXPECT_EQ(sim.currentFolder(), hostCwd);
}

TEST_F(Processes, AHostSendRunsOnTheProcessThread) {
  const auto id = startAt("/p/sonvel");
  const Window main = stateOf(id).main;
  // WM_NULL has no effect of its own; it just makes programProc note the thread it runs on.
  sim.sendMessage(main, platform::WM_NULL, 0, 0);
  EXPECT_NE(stateOf(id).thread, std::this_thread::get_id());
  sim.sendMessage(main, platform::WM_CLOSE, 0, 0);  // the default handling destroys it
  EXPECT_FALSE(sim.isWindow(main));
  // Losing its window does not end the program, because programProc posts no quit message when the
  // window is destroyed and the loop goes on waiting.
  EXPECT_TRUE(sim.running(id));
  sim.postQuitMessage(0);  // the host's own queue: touches nobody else
  EXPECT_TRUE(sim.running(id));
}

TEST_F(Processes, AnExitDuringAHostSendEndsTheProcess) {
  const auto id = startAt("/p/sonvel");
  // The window procedure never returns a result here, so the sender gets 0 instead of waiting for
  // one.
  EXPECT_EQ(sim.sendMessage(stateOf(id).main, kExitNow, 4, 0), 0);
  EXPECT_EQ(sim.status(id).kind, ExitStatus::Kind::Exited);
  EXPECT_EQ(sim.status(id).code, 4);
}

TEST_F(Processes, AnEscapingExceptionIsACrash) {
  const auto id = startAt("/p/sonvel");
  // The exception passes from programProc through dispatchMessage and out of program; its text
  // becomes the message of the status.
  sim.postMessage(stateOf(id).main, kThrowNow, 0, 0);
  sim.settle();
  EXPECT_EQ(sim.status(id).kind, ExitStatus::Kind::Crashed);
  EXPECT_EQ(sim.status(id).message, "broken");
}

TEST_F(Processes, ATrayMenuChoiceReachesTheProgramAsACommand) {
  const auto id = sim.start({"/p/tray", {}, {}, {}}, trayProgram);
  // Scripted before the click, because the program opens the menu by itself as soon as settle lets
  // it handle the right press.
  sim.scriptMenuChoice(sim::MenuChoice::byCaption("E&xit"));
  ASSERT_TRUE(sim.trayClick(sim::TrayMouse::Right));
  sim.settle();
  // The command went the whole way: click, callback message, menu, posted WM_COMMAND, trayProc.
  EXPECT_EQ(sim.processState(id).get<TrayState>().commands, std::vector<platform::WParam>{12});
  ASSERT_EQ(sim.trackings().size(), 1u);
  EXPECT_EQ(sim.foregroundWindow(), sim.trackings()[0].owner);
  sim.drop(id);
  EXPECT_TRUE(sim.trayIcons().empty()) << "its icon goes with it";
}

TEST_F(Processes, AnEntryThatReturnsExitsWithZero) {
  const auto id = sim.start({"/p/x", {}, {}, {}}, [](const auto&) {});
  EXPECT_EQ(sim.status(id).kind, ExitStatus::Kind::Exited);
  EXPECT_EQ(sim.status(id).code, 0);
}

TEST_F(Processes, TheHostNeverWaitsOnAnEmptyQueue) {
  platform::Message m;
  // With nothing queued and nobody to post anything, a real wait would hang the test, so the host
  // gets an exception.
  EXPECT_THROW(sim.getMessage(m), sim::Stalled);
  int calls = 0;
  // Called when the host would have to wait. The first call posts a quit, so getMessage returns 0
  // with code 9. On the second call the hook does nothing, and the host is stalled again, which
  // also shows that the quit was delivered just once.
  sim.setHostIdleHook([&] {
    if (++calls == 1) sim.postQuitMessage(9);
  });
  EXPECT_EQ(sim.getMessage(m), 0);
  EXPECT_EQ(m.wParam, 9u);
  EXPECT_THROW(sim.getMessage(m), sim::Stalled);
}

TEST_F(Processes, ExitOnTheHostThrowsAndClearsTheHostsThings) {
  sim.registerClass({"Program", 0, programProc, {}, {}});
  const Window w = sim.createWindow({0, "Program", "", 0, 0, 0, 0, 0, {}});
  sim.shellNotifyIcon(platform::TrayAction::Add, {w, 0, platform::NIF_MESSAGE, 2067, {}, ""});
  sim.createNamedLock("host-lock");
  // The host has no simulated program to stop, so the exit surfaces as an exception the test can
  // catch. Its window, icon and lock are released all the same.
  EXPECT_THROW(sim.exitProcess(5), sim::ProcessExit);
  EXPECT_FALSE(sim.isWindow(w));
  EXPECT_TRUE(sim.trayIcons().empty());
  EXPECT_TRUE(sim.lockHolders("host-lock").empty());
}

TEST_F(Processes, DestroyingThePlatformDropsRunningProcesses) {
  auto other = std::make_unique<sim::SimPlatform>();
  // The program reaches the platform through platform::os(), so the second simulator has to be the
  // installed one while the program runs.
  platform::install(other.get());
  bool guardRan = false;
  unwound = &guardRan;
  other->start({"/p/sonvel", {}, {}, {}}, program);
  // Destroying the simulator has to unwind the waiting program, so unwound stays set until this
  // call is done.
  other.reset();
  unwound = nullptr;
  platform::install(&sim);
  EXPECT_TRUE(guardRan);
}

}  // namespace
