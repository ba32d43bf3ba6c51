/*
 * Wraps the simulated platform's calls: each override prints a line or notes the folder and leaves
 * the real work to SimPlatform. Folders are kept by process, and a later note replaces the earlier
 * one.
 */
#include "tools/sonvel-script/recording_platform.h"

namespace script {

// Looks up with find, so asking about an unknown process adds no entry.
std::string RecordingPlatform::lastFolder(sim::ProcessId process) const {
  auto found = folders_.find(process);
  return found == folders_.end() ? std::string() : found->second;
}

void RecordingPlatform::noteFolder() {
  sim::ProcessId process = currentProcess();
  // The host is no player process, so its folder is not kept.
  if (process != sim::kHost) folders_[process] = SimPlatform::currentFolder();
}

int RecordingPlatform::getMessage(platform::Message& out) {
  // Noted before the wait, while the calling process is still the current one.
  noteFolder();
  return SimPlatform::getMessage(out);
}

bool RecordingPlatform::getOpenFileName(platform::OpenFileRequest& request) {
  // Runs first, unlike in the overrides below, because the printed line needs the dialog's
  // outcome.
  bool accepted = SimPlatform::getOpenFileName(request);
  std::size_t files = 0;
  auto records = dialogs();
  // The newest record belongs to the dialog just closed. The count stays 0 if it was not accepted,
  // and 0 is printed as "cancel".
  if (!records.empty() && records.back().accepted) files = records.back().files.size();
  std::string line =
      "dialog \"" + request.title.value_or("") + "\" in " + request.initialDir.value_or("") + ": ";
  line += files == 0 ? std::string("cancel") : std::to_string(files) + " files";
  output_.line(line);
  // Noted again here, so a folder changed during the dialog is known before the next wait.
  noteFolder();
  return accepted;
}

int RecordingPlatform::messageBox(platform::Window owner, const std::string& text,
                                  const std::string& title, std::uint32_t style) {
  // Printed before the call, so the box's line comes ahead of whatever happens while it is open.
  output_.line("box \"" + escapeLineBreaks(title) + "\": " + escapeLineBreaks(text));
  return SimPlatform::messageBox(owner, text, title, style);
}

bool RecordingPlatform::shellAbout(platform::Window owner, const std::string& appText,
                                   const std::string& otherText, platform::Icon icon) {
  output_.line("about \"" + escapeLineBreaks(appText) + "\" \"" + escapeLineBreaks(otherText) +
               "\"");
  return SimPlatform::shellAbout(owner, appText, otherText, icon);
}

std::intptr_t RecordingPlatform::shellExecute(platform::Window owner,
                                              const std::optional<std::string>& operation,
                                              const std::optional<std::string>& file,
                                              const std::optional<std::string>& parameters,
                                              const std::optional<std::string>& folder, int show) {
  output_.line("launch " + escapeLineBreaks(file.value_or("")) + " " +
               escapeLineBreaks(parameters.value_or("")));
  return SimPlatform::shellExecute(owner, operation, file, parameters, folder, show);
}

}  // namespace script
