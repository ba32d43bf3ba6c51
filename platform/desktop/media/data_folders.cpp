/*
 * Reads the XDG data folders from the environment and, where the system's own are missing, writes
 * the completed list back. The existing folders keep their order and come before the added ones.
 */
#include "platform/desktop/media/data_folders.h"

#include <cstdlib>
#include <sstream>

namespace desktop {

std::vector<std::string> dataFolders() {
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
  std::vector<std::string> out;
  std::stringstream in(list);
  std::string item;
  while (std::getline(in, item, ':'))
    if (!item.empty()) out.push_back(item);
  return out;
}

void ensureSystemDataFolders() {
  const char* set = std::getenv("XDG_DATA_DIRS");
  std::vector<std::string> folders = dataFolders();
  std::string list;
  for (const auto& f : folders) list += (list.empty() ? "" : ":") + f;
  bool changed = !set || !*set;
  // With "/opt/share" set, the list becomes "/opt/share:/usr/local/share:/usr/share". A trailing
  // slash counts as the same folder, so "/usr/share/" is not added twice.
  for (const char* wanted : {"/usr/local/share", "/usr/share"}) {
    bool present = false;
    for (const auto& f : folders)
      if (f == wanted || f == std::string(wanted) + "/") present = true;
    if (!present) {
      list += (list.empty() ? "" : ":") + std::string(wanted);
      changed = true;
    }
  }
  if (changed) ::setenv("XDG_DATA_DIRS", list.c_str(), 1);
}

}  // namespace desktop
