// A fresh simulated process with the error system started, in a temporary
// program folder, and helpers that catch how the program ends.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/sim/sim_platform.h"
#include "runtime/errors.h"
#include "runtime/process.h"
#include "tests/support/scratch_folder.h"

namespace errortest {

inline const std::string kVersion = "Brenmar Tavrix 1.9 Plenar Edition (Build 90) - 2010.11.17";

// The header of a new log, as the file format has it.
std::string logHeader();

// BASE/1081 "Argument error" of the operator "+".
runtime::ErrorRecord argumentError();

class ErrorTest : public ::testing::Test {
 protected:
  ErrorTest();
  ~ErrorTest() override;

  // Runs `code`; the exit code when it ended the process, nullopt when it returned.
  std::optional<int> run(const std::function<void()>& code);
  std::string logText() const;
  std::string logPath() const { return (folder_ / "ErrorLog.htm").string(); }

  testing_support::ScratchFolder scratch_{"errors-test"};
  const std::filesystem::path folder_ = scratch_.path();
  sim::SimPlatform sim_;
  std::optional<runtime::ProcessState> state_;
  std::optional<runtime::ProcessScope> scope_;

  // Starts the program afresh in the same folder (a new process).
  void restart();
};

}  // namespace errortest
