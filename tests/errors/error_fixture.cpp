/*
 * Builds the fixture of the error tests and the texts they compare with. The constructor installs
 * a simulated platform with a fixed folder and clock, then restart() makes a new process state,
 * enters a scope on it and starts the error system. Tests pass failing code to run(), which turns
 * the simulated process exit into an exit code, and read the written log back with logText().
 */
#include "error_fixture.h"

#include <fstream>
#include <sstream>

#include "framework/errors/error_system.h"

namespace errortest {

std::string logHeader() {
  return "<HTML><HEAD><TITLE>Brenmar Tavrix Errorlog File</TITLE></HEAD>"
         "<style> body{ font-family: sans-serif;background-color: #ffffff;font-size: 75%;color: "
         "#000000;}h1{font-family: sans-serif;font-size: 150%;color: #0000cc;font-weight: "
         "bold;background-color: #f0f0f0;}.updated{font-family: sans-serif;color: "
         "#cc0000;font-size: 110%;}.normaltext{font-family: sans-serif;font-size: 100%;color: "
         "#000000;font-weight: normal;text-transform: none;text-decoration: none;}</style>"
         "<BODY>\r\n"
         "<H1 Align=Center>Brenmar Tavrix Errorlog File<br>" +
         kVersion + "</H1><BR>\r\n";
}

runtime::ErrorRecord argumentError() {
  runtime::ErrorRecord r;
  r.severity = 2;
  r.genCode = runtime::EG_ARG;
  r.subsystem = "BASE";
  r.subCode = 1081;
  r.description = "Argument error";
  r.operation = "+";
  return r;
}

ErrorTest::ErrorTest() {
  platform::install(&sim_);
  sim_.configureHost({(folder_ / "sonvel").string(), {}, {}, folder_.string()});
  sim_.setLocalTime({2010, 11, 17, 9, 5, 3, 0});
  restart();
}

ErrorTest::~ErrorTest() {
  // The scope goes before the state it was built on, and both go before the platform is
  // uninstalled.
  scope_.reset();
  state_.reset();
  platform::install(nullptr);
}

void ErrorTest::restart() {
  scope_.reset();
  state_.emplace();
  scope_.emplace(*state_);
  tvx::ERRORSYS();
}

// Catches sim::ProcessExit alone; another exception goes on to the test framework and fails the
// test.
std::optional<int> ErrorTest::run(const std::function<void()>& code) {
  try {
    code();
  } catch (const sim::ProcessExit& exit) {
    return exit.code;
  }
  return std::nullopt;
}

std::string ErrorTest::logText() const {
  std::ifstream in(logPath(), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace errortest
