/*
 * Starts the framework on a simulated platform and turns the ways code can end into an Ending
 * value. The constructor installs and configures the platform before INIT, then sets an error
 * handler that throws, so a run-time error unwinds to run(). There the exceptions are sorted into
 * kinds and a new message box is picked up; frameworkError() narrows this to the box of a program
 * exit. The form helpers pair DEFINEWINDOW with ENDWINDOW, and addMenuItem() fills a control
 * record directly.
 */
#include "core_fixture.h"

#include "framework/errors/error_system.h"
#include "platform/constants.h"
#include "tests/support/player_form.h"

namespace coretest {
namespace {

// Carries the record from the handler to run(). Raised outside run(), it is not caught here and
// fails the test.
struct RaisedError {
  runtime::ErrorRecord record;
};

}  // namespace

CoreTest::CoreTest() {
  platform::install(&sim_);
  sim_.configureHost({(folder_ / "sonvel").string(), {}, {}, folder_.string()});
  tvx::INIT();
  runtime::setErrorHandler(
      [](const runtime::ErrorRecord& r) -> runtime::HandlerResult { throw RaisedError{r}; });
}

// Uninstalls the platform while sim_ still exists; members are destroyed after this body.
CoreTest::~CoreTest() { platform::install(nullptr); }

Ending CoreTest::run(const std::function<void()>& code) {
  Ending ending;
  // Counted first, so that a box from earlier in the test is not taken for this code's box.
  const std::size_t boxes = sim_.messageBoxes().size();
  try {
    code();
  } catch (const sim::ProcessExit& exit) {
    ending.kind = Ending::Kind::Exited;
    ending.exitCode = exit.code;
  } catch (const RaisedError& raised) {
    ending.kind = Ending::Kind::RunTimeError;
    ending.record = raised.record;
  } catch (const sim::Stalled&) {
    ending.kind = Ending::Kind::Stalled;
  }
  const auto all = sim_.messageBoxes();
  if (all.size() > boxes) ending.boxText = all.back().text;
  return ending;
}

std::string CoreTest::frameworkError(const std::function<void()>& code) {
  Ending ending = run(code);
  return ending.kind == Ending::Kind::Exited ? ending.boxText : std::string();
}

tvx::WindowDefinition mainForm(const std::string& name) {
  return testing_support::playerMainForm(name);
}

tvx::WindowDefinition standardForm(const std::string& name) {
  tvx::WindowDefinition d;
  d.name = name;
  d.width = 200;
  d.height = 100;
  d.noShow = false;
  d.main = false;
  d.noAutoRelease = false;
  return d;
}

platform::Window CoreTest::defineMain(tvx::WindowDefinition d) { return define(std::move(d)); }

platform::Window CoreTest::define(tvx::WindowDefinition d) {
  platform::Window w = tvx::DEFINEWINDOW(d);
  tvx::ENDWINDOW();
  return w;
}

void CoreTest::deliver(platform::Window w, std::uint32_t message, platform::WParam wp,
                       platform::LParam lp) {
  sim_.postMessage(w, message, wp, lp);
  tvx::PROCESSMESSAGES();
}

std::vector<std::uint32_t> CoreTest::messagesSeen(platform::Window w) const {
  std::vector<std::uint32_t> seen;
  for (const auto& m : sim_.messageLog(w)) seen.push_back(m.message);
  return seen;
}

int addMenuItem(platform::Window form, const std::string& name, int id, runtime::Action action) {
  const int slot = tvx::GETCONTROLFREE();
  tvx::ControlRecord& r = tvx::control(slot);
  // Clears whatever the slot held before.
  r = tvx::ControlRecord{};
  r.Deleted = false;
  r.Type = "MENU";
  r.Name = name;
  r.ParentHandle = form;
  r.Id = id;
  r.Action = std::move(action);
  // Needs ParentHandle, the one link to the form in the record, to be set already.
  tvx::indexControl(tvx::GETPARENTFORMNAME(slot), name, slot);
  return slot;
}

}  // namespace coretest
