// The file-open dialog, message boxes, the about box and the document launcher.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

class QImage;

namespace desktop {

// The system's filter text (description NUL pattern NUL ...) as Qt filters.
std::vector<std::string> qtFilters(const std::string& filterText);

// Packs chosen paths into the selection buffer: one full path, or the folder
// and the names. False when they do not fit.
bool packSelection(const std::vector<std::string>& paths, platform::OpenFileRequest& request);

// The file dialog and the about box block no other window of the program: the
// tray icon and its menu keep working while they are shown.
bool openFileDialog(platform::OpenFileRequest& request);
// The file dialog or about box shown now comes to the front; false without one.
bool bringDialogToFront();
int messageBox(const std::string& text, const std::string& title, std::uint32_t style);
void aboutBox(const std::string& appText, const std::string& otherText, const QImage* icon);

// What a launch request opens: the URL of the system's URL handler call, or the
// file itself. Empty when there is nothing to open.
std::string launchTarget(const std::optional<std::string>& file,
                         const std::optional<std::string>& parameters);
std::intptr_t launch(const std::string& target);

}  // namespace desktop
