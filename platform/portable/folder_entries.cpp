/*
 * Reads a folder with opendir and readdir and gives each entry a name, a hidden flag and a kind.
 * The type that readdir reports settles plain folders and files; the rest cost an lstat, and links
 * a further stat of their target. A folder that can't be opened gives nullopt, an empty one an
 * empty list.
 */
#include "platform/portable/folder_entries.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace portable {
namespace {

using Kind = platform::FolderEntry::Kind;

Kind kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return Kind::Folder;
  if (S_ISREG(mode)) return Kind::File;
  return Kind::Other;
}

}  // namespace

std::optional<std::vector<platform::FolderEntry>> posixFolderEntries(const std::string& folder) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
  if (!dir) return std::nullopt;
  // "/music" and "/music/" both become "/music/", ready for a name to be appended.
  const std::string prefix = !folder.empty() && folder.back() == '/' ? folder : folder + "/";
  std::vector<platform::FolderEntry> entries;
  while (const dirent* d = ::readdir(dir.get())) {
    const std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    platform::FolderEntry entry;
    entry.name = name;
    entry.hidden = name[0] == '.';
    // The entry's own type saves a stat where the file system gives it.
    if (d->d_type == DT_DIR) {
      entry.kind = Kind::Folder;
    } else if (d->d_type == DT_REG) {
      entry.kind = Kind::File;
    } else {
      // Links and entries of unknown type land here; lstat describes the link itself, where stat
      // would already have followed it.
      struct stat own {};
      const std::string path = prefix + name;
      if (::lstat(path.c_str(), &own) != 0) continue;  // gone meanwhile
      entry.kind = kindOf(own.st_mode);
      if (S_ISLNK(own.st_mode)) {
        struct stat target {};
        entry.kind = ::stat(path.c_str(), &target) != 0 ? Kind::Other
                     : S_ISDIR(target.st_mode)          ? Kind::LinkToFolder
                                                        : kindOf(target.st_mode);
      }
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace portable
