/*
 * Turns command-line names and chosen files into one flat list of paths. Each argument is resolved
 * to a path, its kind is looked up, and it is added as a file or expanded as a folder or playlist
 * at that point, so the order of the arguments is kept. Every way of adding checks for room first,
 * which holds the list to its maximum. What cannot be used is reported on the console and does not
 * stop the rest.
 */
#include "app/list_sources.h"

#include <algorithm>
#include <fstream>
#include <optional>

#include "app/file_names.h"
#include "app/folder_files.h"
#include "app/playlist_files.h"
#include "framework/services/file_urls.h"
#include "framework/services/shell.h"
#include "runtime/text.h"

namespace sonvel {
namespace {

constexpr int kMaxPlaylistDepth = 8;
constexpr std::size_t kMaxPlaylistBytes = 16u << 20;

// Returns nothing, so that callers can report and leave in one statement.
void skipped(const std::string& what, const std::string& reason) {
  platform::os().consoleLine("sonvel: skipped " + what + ": " + reason);
}

const char* reasonFor(PathKind kind) {
  return kind == PathKind::Folder  ? "a folder"
         : kind == PathKind::Other ? "not a file"
                                   : "no such file";
}

// The whole file, when it is no larger than a playlist can be.
std::optional<std::string> playlistBytes(const std::string& path, std::string& why) {
  // Opened at its end, so that the position read below is the file's size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    why = "cannot be read";
    return std::nullopt;
  }
  const std::streamoff size = in.tellg();
  // A failed tellg gives -1, which has to be caught before the cast would make it a huge number.
  if (size < 0 || static_cast<std::size_t>(size) > kMaxPlaylistBytes) {
    why = "a playlist larger than 16 MiB";
    return std::nullopt;
  }
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.seekg(0);
  // A file that became shorter since its size was taken fails here too, so no half-filled text
  // gets out.
  if (!in.read(bytes.data(), size)) {
    why = "cannot be read";
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

// Besides answering, it reports a full list, once per object. Callers therefore ask only when they
// have something more to add.
bool ListSources::roomLeft() {
  if (files_.size() < kMaxListFiles) return true;
  if (!toldFull_) {
    platform::os().consoleLine("sonvel: the list is full: only its first " +
                               std::to_string(kMaxListFiles) + " files are taken");
    toldFull_ = true;
  }
  return false;
}

void ListSources::reserve(std::size_t count) {
  files_.reserve(std::min(files_.size() + count, kMaxListFiles));
}

void ListSources::addFile(std::string path) {
  if (roomLeft()) files_.push_back(std::move(path));
}

void ListSources::addFolder(const std::string& argument, const std::string& path) {
  if (!roomLeft()) return;
  // The limit is the room that remains, at least 1 after the check above. With 30 places left, a
  // larger folder gives its first 30 files in byte order.
  FolderFiles found = playableFilesIn(path, kMaxListFiles - files_.size(), style_);
  if (found.files.empty()) return skipped(argument, "no file to play in it");
  files_.insert(files_.end(), std::make_move_iterator(found.files.begin()),
                std::make_move_iterator(found.files.end()));
  // A cut folder has filled the list exactly, so this call is made for its message alone.
  if (found.cut) roomLeft();
}

void ListSources::addArgument(const std::string& argument, const std::string& programFolder,
                              const std::string& currentFolder, std::string named) {
  if (argument.empty()) return;
  // Only the question about the kind uses the short path name; the list keeps the path as it was
  // worked out.
  const auto kindOf = [](const std::string& path) { return pathKind(tvx::GETSHORTPATHNAME(path)); };
  std::string path =
      !named.empty() ? std::move(named)
                     : commandLinePath(argument, programFolder, currentFolder, style_,
                                       [&](const std::string& p) {
                                         // Folders count as found too, so the bare name of a
                                         // folder in the current folder is not taken for a missing
                                         // file in the program folder.
                                         const PathKind kind = kindOf(p);
                                         return kind == PathKind::File || kind == PathKind::Folder;
                                       });
  const PathKind kind = kindOf(path);
  if (kind == PathKind::Folder) return addFolder(argument, path);
  // A missing name is reported here, after both folders were tried.
  if (kind != PathKind::File) return skipped(argument, reasonFor(kind));
  if (playlistKindOf(path, style_) != PlaylistKind::None) return addPlaylist(path, 1);
  addFile(std::move(path));
}

std::vector<std::string> ListSources::namesAhead(const std::vector<std::string>& arguments,
                                                 const std::string& programFolder,
                                                 const std::string& currentFolder) const {
  std::vector<std::string> names;
  names.reserve(arguments.size());
  for (const std::string& argument : arguments) {
    // commandLinePath() asks for existence only when the argument is a bare name. The callback
    // being called at all thus shows that the name depends on the disk.
    bool guessed = false;  // a name found by asking whether a file is there
    std::string name = argument.empty() ? std::string()
                                        : commandLinePath(argument, programFolder, currentFolder,
                                                          style_, [&](const std::string&) {
                                                            guessed = true;
                                                            return false;
                                                          });
    // One entry per argument, blanks included, so that the positions match. A blank makes
    // addArgument() do the search itself.
    names.push_back(guessed ? std::string() : std::move(name));
  }
  return names;
}

// A plain file is added without asking whether it exists.
void ListSources::addChosen(const std::string& path) {
  if (playlistKindOf(path, style_) != PlaylistKind::None) return addPlaylist(path, 1);
  addFile(path);
}

void ListSources::addPlaylist(const std::string& path, int depth) {
  if (!roomLeft()) return;
  std::string why;
  const auto bytes = playlistBytes(path, why);
  if (!bytes) return skipped(path, why);
  const PlaylistEntries read = playlistEntries(*bytes, playlistKindOf(path, style_), style_);
  const bool windows = style_ == platform::PathStyle::Windows;
  // Windows paths may use either separator, so the folder ends at whichever comes last.
  const std::size_t cut = path.find_last_of(windows ? "\\/" : "/");
  const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut);
  const auto same = [&](const std::string& a, const std::string& b) {
    return windows ? runtime::equalIgnoringAsciiCase(a, b) : a == b;
  };
  // Holds just the chain of playlists open at this moment. A playlist named twice in a row is
  // therefore read twice, and only one that is still open is refused.
  playlists_.push_back(path);
  for (const std::string& entry : read.entries) {
    // Leaves the loop and not the function, so that the pop at the end still happens.
    if (!roomLeft()) break;
    const auto where = entryPath(entry, read.utf8, folder, style_);
    const std::string in = entry + " in " + path;
    if (!where) {
      skipped(in, tvx::isAddress(entry) ? "a URL" : "a name the system's code page cannot hold");
      continue;
    }
    const PathKind kind = pathKind(*where);
    // Unlike on the command line, a folder named in a playlist is not expanded but reported.
    if (kind != PathKind::File) {
      skipped(in, reasonFor(kind));
    } else if (playlistKindOf(*where, style_) == PlaylistKind::None) {
      addFile(*where);
    } else if (std::any_of(playlists_.begin(), playlists_.end(),
                           [&](const std::string& p) { return same(p, *where); })) {
      // Paths are compared as text. A loop that goes through another spelling of the same file is
      // not noticed here and ends at the depth limit.
      skipped(in, "a playlist that includes itself");
    } else if (depth >= kMaxPlaylistDepth) {
      // A playlist given directly has depth 1, so the eighth level is still read and the playlists
      // it names are skipped.
      skipped(in, "playlists nested more than " + std::to_string(kMaxPlaylistDepth) + " deep");
    } else {
      // Reads the inner playlist to its end before the next entry, which puts its files in the
      // place of the entry.
      addPlaylist(*where, depth + 1);
    }
  }
  // Has to match the push above, or later playlists would be refused as if they included
  // themselves.
  playlists_.pop_back();
}

}  // namespace sonvel
