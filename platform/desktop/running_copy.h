// The copy of the program that runs already, on the session bus. Each program
// (each single-instance lock) has a bus name of its own, held by the player's
// connection, under which it takes what a second start hands over.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/desktop/copy_data_mailbox.h"
#include "platform/platform.h"

namespace desktop {

// The bus name of the copy that holds the lock `lockName`.
std::string runningCopyBusName(const std::string& lockName);

// The running copy's side: what comes in goes to the mailbox, and the bus is
// answered with the receiver's answer.
class RunningCopyService {
 public:
  RunningCopyService(std::string lockName, CopyDataMailbox& mailbox);
  ~RunningCopyService();
  RunningCopyService(const RunningCopyService&) = delete;
  RunningCopyService& operator=(const RunningCopyService&) = delete;

  // On the bus once the loop runs: the start does not wait for it.
  void registerSoon();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The second start's side: hands the payload over and waits for the answer;
// none when no copy answered (none took the name within a few seconds, or no
// reply came).
std::optional<platform::LResult> handToRunningCopy(const std::string& lockName,
                                                   const std::string& windowClass,
                                                   std::uintptr_t kind, const std::string& payload);

}  // namespace desktop
