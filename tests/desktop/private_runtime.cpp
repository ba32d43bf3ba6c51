/*
 * Lends the process a runtime folder for the object's lifetime; made_ holds its path and stays
 * empty if nothing was created, so an inherited folder is never deleted.
 */
#include "tests/desktop/private_runtime.h"

#include <cstdlib>
#include <string>

namespace desktop_test {

PrivateRuntimeFolder::PrivateRuntimeFolder() {
  if (std::getenv("XDG_RUNTIME_DIR")) return;
  std::string pattern = (std::filesystem::temp_directory_path() / "sonvel-run.XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return;
  made_ = pattern;
  ::setenv("XDG_RUNTIME_DIR", made_.c_str(), 1);
}

PrivateRuntimeFolder::~PrivateRuntimeFolder() {
  if (made_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(made_, ignored);
}

}  // namespace desktop_test
