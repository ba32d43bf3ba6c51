// A fresh simulated process for every test: its own state, a temporary program
// folder, the framework started, and helpers that catch how the program ends.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/forms.h"
#include "framework/core/registry.h"
#include "platform/sim/sim_platform.h"
#include "runtime/errors.h"
#include "runtime/process.h"
#include "tests/support/scratch_folder.h"

namespace coretest {

// How a piece of program code ended.
struct Ending {
  enum class Kind { Returned, Exited, RunTimeError, Stalled } kind = Kind::Returned;
  int exitCode = 0;
  std::string boxText;                         // the last message box, for framework errors
  std::optional<runtime::ErrorRecord> record;  // for run-time errors
};

// The player's main form: hidden, tray icon "STOP", no actions.
tvx::WindowDefinition mainForm(const std::string& name = "Form_1");
// A standard form: not main, 200 by 100, shown at activation.
tvx::WindowDefinition standardForm(const std::string& name);

class CoreTest : public ::testing::Test {
 protected:
  CoreTest();
  ~CoreTest() override;

  // Runs `code` and tells how it ended. Run-time errors are caught at the handler.
  Ending run(const std::function<void()>& code);
  // The text a framework error shows in its box ("" when the code did not end so).
  std::string frameworkError(const std::function<void()>& code);

  platform::Window defineMain(tvx::WindowDefinition d = mainForm());
  platform::Window define(tvx::WindowDefinition d);

  // Posts a message to the form's window and handles what is queued.
  void deliver(platform::Window w, std::uint32_t message, platform::WParam wp = 0,
               platform::LParam lp = 0);
  std::vector<std::uint32_t> messagesSeen(platform::Window w) const;

  runtime::ProcessState state_;
  runtime::ProcessScope scope_{state_};
  testing_support::ScratchFolder scratch_{"core-test"};
  const std::filesystem::path folder_ = scratch_.path();
  sim::SimPlatform sim_;
};

// A menu item record of a form, made the way the menu code makes one.
int addMenuItem(platform::Window form, const std::string& name, int id, runtime::Action action);

}  // namespace coretest
