// A fresh folder under the system's temporary folder, removed with its files.
#pragma once

#include <windows.h>

#include <string>

namespace win32test {

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  // path() + "\" + name
  std::string file(const std::string& name) const;

 private:
  std::string path_;
};

// Whole file as bytes; "" when it cannot be read.
std::string readFile(const std::string& path);
bool writeFile(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);

}  // namespace win32test
