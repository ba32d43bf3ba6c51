// The simulated platform as the driver runs it: every box, dialog and launch is
// printed the moment it happens, and each process's current folder is noted
// whenever it waits for a message.
#pragma once

#include <map>

#include "platform/sim/sim_platform.h"
#include "tools/sonvel-script/output.h"

namespace script {

class RecordingPlatform : public sim::SimPlatform {
 public:
  explicit RecordingPlatform(Output& output) : output_(output) {}

  // The current folder the process had when it last waited; "" when unknown.
  std::string lastFolder(sim::ProcessId process) const;

  int getMessage(platform::Message& out) override;
  bool getOpenFileName(platform::OpenFileRequest& request) override;
  int messageBox(platform::Window owner, const std::string& text, const std::string& title,
                 std::uint32_t style) override;
  bool shellAbout(platform::Window owner, const std::string& appText, const std::string& otherText,
                  platform::Icon icon) override;
  std::intptr_t shellExecute(platform::Window owner, const std::optional<std::string>& operation,
                             const std::optional<std::string>& file,
                             const std::optional<std::string>& parameters,
                             const std::optional<std::string>& folder, int show) override;

 private:
  void noteFolder();
  Output& output_;
  std::map<sim::ProcessId, std::string> folders_;
};

}  // namespace script
