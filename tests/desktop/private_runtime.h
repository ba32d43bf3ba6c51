// Qt makes a runtime folder of its own in /tmp when XDG_RUNTIME_DIR is unset,
// and leaves it there: a process of the tests or the bench gets a private one.
#pragma once

#include <filesystem>

namespace desktop_test {

class PrivateRuntimeFolder {
 public:
  PrivateRuntimeFolder();   // sets XDG_RUNTIME_DIR unless it is set
  ~PrivateRuntimeFolder();  // removes the folder it made
  PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
  PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

 private:
  std::filesystem::path made_;
};

}  // namespace desktop_test
