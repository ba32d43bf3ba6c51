/*
 * Collects the playable files below a folder with a stack of folders still to visit, so deep trees
 * cost no call depth. Each matching path goes to a collector that holds a bounded number of paths
 * however many there are. The order of the visit does not matter to the list, since the collector
 * sorts at the end.
 */
#include "app/folder_files.h"

#include <algorithm>

#include "app/file_names.h"

namespace sonvel {
namespace {

// Bounds the walk where the file system itself loops (a folder mounted inside itself).
constexpr std::size_t kMaxFolders = 100000;

std::string inside(const std::string& folder, const std::string& name, char separator) {
  if (!folder.empty() && (folder.back() == separator || folder.back() == '/')) {
    return folder + name;
  }
  return folder + separator + name;
}

// Keeps the `limit` smallest paths seen, in room for twice as many.
class SmallestPaths {
 public:
  explicit SmallestPaths(std::size_t limit) : limit_(limit) {}
  void add(std::string path) {
    paths_.push_back(std::move(path));
    // With a limit of 3, the seventh path triggers a trim back to 3. Trimming only after limit + 1
    // additions keeps the average cost per path small.
    if (paths_.size() >= 2 * limit_ + 1) keepSmallest();
  }
  FolderFiles take() {
    std::sort(paths_.begin(), paths_.end(), bytewiseLess);
    FolderFiles result;
    // Has to be worked out before the resize below, which removes the evidence.
    result.cut = cut_ || paths_.size() > limit_;
    if (paths_.size() > limit_) paths_.resize(limit_);
    result.files = std::move(paths_);
    return result;
  }

 private:
  void keepSmallest() {
    // Moves the smallest limit_ paths to the front, in no order. A path dropped here already has
    // enough paths before it, so it can never return to the result.
    std::nth_element(paths_.begin(), paths_.begin() + static_cast<std::ptrdiff_t>(limit_),
                     paths_.end(), bytewiseLess);
    paths_.resize(limit_);
    cut_ = true;
  }
  std::size_t limit_;
  bool cut_ = false;
  std::vector<std::string> paths_;
};

}  // namespace

FolderFiles playableFilesIn(const std::string& folder, std::size_t limit,
                            platform::PathStyle style) {
  auto& os = platform::os();
  const char separator = style == platform::PathStyle::Windows ? '\\' : '/';
  SmallestPaths kept(limit);
  std::vector<std::string> folders{folder};
  for (std::size_t visited = 0; !folders.empty() && visited < kMaxFolders; ++visited) {
    const std::string current = std::move(folders.back());
    folders.pop_back();
    const auto entries = os.folderEntries(current);
    // A folder that gives no entries list is passed over, and the walk goes on with the others.
    if (!entries) continue;
    for (const platform::FolderEntry& entry : *entries) {
      if (entry.hidden) continue;
      std::string path = inside(current, entry.name, separator);
      if (entry.kind == platform::FolderEntry::Kind::Folder) {
        folders.push_back(std::move(path));
      } else if (entry.kind == platform::FolderEntry::Kind::File && os.playsFileNamed(path)) {
        kept.add(std::move(path));
      }
    }
  }
  return kept.take();
}

}  // namespace sonvel
