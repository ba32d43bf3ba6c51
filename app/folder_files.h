// The playable files of a folder and its subfolders.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace sonvel {

struct FolderFiles {
  std::vector<std::string> files;  // whole paths, in byte order
  bool cut = false;                // there were more than the limit
};

// The files in `folder` and its subfolders whose names the platform plays,
// sorted byte by byte on the whole path; the first `limit` of them when there
// are more. Hidden entries (by the system's rule) are passed over, and so are
// symbolic links to folders: a folder is never entered twice through one.
FolderFiles playableFilesIn(const std::string& folder, std::size_t limit,
                            platform::PathStyle style);

}  // namespace sonvel
