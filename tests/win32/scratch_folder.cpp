/*
 * Gives a test its own folder and small helpers for the files in it. The constructor creates the
 * folder through ANSI calls and keeps its path, from which file() builds names; the destructor
 * widens that path and deletes the whole tree through wide calls.
 */
#include "scratch_folder.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace win32test {
namespace {

// Wide calls: a test may leave a file whose name the code page cannot hold.
void removeTree(const std::wstring& folder) {
  WIN32_FIND_DATAW entry{};
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      // Following these two would lead back into the folder itself or up into its parent. The
      // continue still runs FindNextFileW, as it jumps to the loop's condition.
      if (name == L"." || name == L"..") continue;
      const std::wstring full = folder + L"\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        removeTree(full);
      } else {
        DeleteFileW(full.c_str());
      }
    } while (FindNextFileW(search, &entry));
    // The search is closed first, because an open one keeps the folder in use, and
    // RemoveDirectoryW takes only an empty folder.
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

std::wstring wide(const std::string& ansi) {
  std::wstring text(ansi.size(), L'\0');
  // One wide character for each byte is room enough; the call's result then cuts the text to its
  // real length.
  text.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), text.data(),
                          static_cast<int>(text.size()))));
  return text;
}

}  // namespace

ScratchFolder::ScratchFolder() {
  char temp[MAX_PATH + 1] = {};
  GetTempPathA(sizeof temp, temp);
  // CreateDirectoryA fails on a name that exists, so the number goes up until a name is new.
  for (unsigned n = GetTickCount();; ++n) {
    std::ostringstream name;
    name << temp << "sonvel-test-" << GetCurrentProcessId() << "-" << n;
    if (CreateDirectoryA(name.str().c_str(), nullptr)) {
      path_ = name.str();
      return;
    }
  }
}

ScratchFolder::~ScratchFolder() { removeTree(wide(path_)); }

std::string ScratchFolder::file(const std::string& name) const { return path_ + "\\" + name; }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

// True for folders as well as files.
bool fileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace win32test
