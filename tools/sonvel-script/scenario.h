// Runs the commands of a script against the real player on the simulated platform.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sim/sim_platform.h"
#include "tools/sonvel-script/output.h"
#include "tools/sonvel-script/script_reader.h"

namespace script {

class Scenario {
 public:
  // `root` is the run's folder; prog/ and docs/ must exist in it.
  Scenario(Output& output, std::string root);
  ~Scenario();  // drops a running instance silently
  Scenario(const Scenario&) = delete;
  Scenario& operator=(const Scenario&) = delete;

  // Runs one command; throws ScriptError for a line it cannot parse.
  void run(const ScriptLine& line);

 private:
  using Handler = void (Scenario::*)(const ScriptLine&);
  static const std::map<std::string, Handler>& commands();

  void media(const ScriptLine& line);
  void rm(const ScriptLine& line);
  void put(const ScriptLine& line);
  void link(const ScriptLine& line);
  void cd(const ScriptLine& line);
  void env(const ScriptLine& line);
  void start(const ScriptLine& line);
  void click(const ScriptLine& line);
  void menu(const ScriptLine& line);
  void dialog(const ScriptLine& line);
  void about(const ScriptLine& line);
  void random(const ScriptLine& line);
  void end(const ScriptLine& line);
  void wait(const ScriptLine& line);
  void exit(const ScriptLine& line);
  void signal(const ScriptLine& line);
  void key(const ScriptLine& line);
  void show(const ScriptLine& line);
  void console(const ScriptLine& line);

  void showState();
  void showMenu();
  void showFiles();
  void showFile(const std::string& written);
  void showFolder();

  void chooseFromMenu(const std::string& entry);
  std::optional<sim::ProcessId> runningInstance() const;
  void processEnded(sim::ProcessId process, const sim::ExitStatus& status);
  void consoleLine(const sim::ConsoleRecord& record);

  std::string substituted(const std::string& text) const;   // <root> replaced
  std::string pathArgument(const std::string& text) const;  // and taken against the root

  Output& output_;
  std::string root_;
  sim::SimPlatform sim_;
  std::optional<sim::ProcessId> instance_;
  std::vector<sim::ProcessId> others_;  // second instances that did not end
  bool startingFirst_ = false;
  bool ending_ = false;
  bool showConsole_ = false;
  std::string startFolder_;
  std::map<std::string, std::string> environment_;
  std::shared_ptr<std::deque<std::int64_t>> draws_ = std::make_shared<std::deque<std::int64_t>>();
};

}  // namespace script
