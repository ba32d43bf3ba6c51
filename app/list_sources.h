// What a list is made of: command-line names (files, folders, playlists) and
// the files chosen in the Open dialog, with every folder and playlist expanded
// in its place.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "framework/services/handover.h"
#include "platform/platform.h"

namespace sonvel {

// A list holds at most this many files (so that any list can be handed over).
inline constexpr std::size_t kMaxListFiles = tvx::kMaxHandedFiles;

// What is passed over is said on the console, one line each:
// "sonvel: skipped NAME: REASON", and for an entry of a playlist
// "sonvel: skipped ENTRY in PLAYLIST: REASON".
class ListSources {
 public:
  explicit ListSources(platform::PathStyle style) : style_(style) {}

  // A command-line name, found as the command line finds names (file_names.h).
  // An empty one is passed over without a word. `named` is what namesAhead()
  // gave for it, if anything: the name it stands for, not worked out again.
  void addArgument(const std::string& argument, const std::string& programFolder,
                   const std::string& currentFolder, std::string named = {});
  // The names that addArgument() looks at for these arguments, where they
  // follow from the argument alone ("" for the others), for the platform to
  // look at ahead.
  std::vector<std::string> namesAhead(const std::vector<std::string>& arguments,
                                      const std::string& programFolder,
                                      const std::string& currentFolder) const;
  // A file chosen in the Open dialog: a playlist gives its entries instead.
  void addChosen(const std::string& path);

  // Room for `count` files more (as many as a command line has names), made at once.
  void reserve(std::size_t count);

  const std::vector<std::string>& files() const { return files_; }
  std::vector<std::string> take() { return std::move(files_); }

 private:
  void addFile(std::string path);
  void addFolder(const std::string& argument, const std::string& path);
  void addPlaylist(const std::string& path, int depth);
  bool roomLeft();

  platform::PathStyle style_;
  std::vector<std::string> files_;
  std::vector<std::string> playlists_;  // the ones being read, outermost first
  bool toldFull_ = false;
};

}  // namespace sonvel
