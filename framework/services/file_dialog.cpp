// The file-open dialog: GETFILE for application code, C_GETFILE over the platform's dialog.
#include "framework/services/file_dialog.h"

#include <vector>

#include "framework/core/registry.h"
#include "framework/services/shell.h"
#include "platform/constants.h"
#include "runtime/callchain.h"

namespace tvx {
namespace {

std::optional<std::string> textOrNone(const Value& v) {
  if (v.isText()) return v.text();
  return std::nullopt;
}

constexpr std::uint32_t kMaxFileTitle = 512;

}  // namespace

Value GETFILE(const Value& filters, const Value& title, const Value& initialFolder,
              const Value& multiSelect, const Value& noChangeFolder) {
  TVX_ROUTINE("GETFILE");
  bool multi = multiSelect.isTrue();
  Value result = C_GETFILE(file_dialog::filterText(filters), title, initialFolder, multi,
                           noChangeFolder.isTrue());
  if (!multi) return result;
  if (result.isList()) {
    auto style = pathRules().style;
    runtime::List repaired;
    for (const auto& path : result.list()) {
      repaired.push_back(file_dialog::repairDoubledSeparators(path.text(), style));
    }
    return repaired;
  }
  if (result.text().empty()) return runtime::List{};
  return runtime::List{result};
}

Value C_GETFILE(const std::string& filterText, const Value& title, const Value& initialFolder,
                bool multiSelect, bool noChangeFolder) {
  TVX_ROUTINE("C_GETFILE");
  std::vector<char> selection(file_dialog::kSelectionBufferBytes, '\0');
  platform::OpenFileRequest request;
  // Owned by the program: the active window, else the main form (a tray click
  // activates no window), so the dialog is the program's own and stays over it.
  request.owner = platform::os().activeWindow();
  if (!request.owner) request.owner = registry().MainWindowHandle;
  request.filter = filterText;
  request.filterIndex = 1;
  request.file = selection;
  request.maxFileTitle = kMaxFileTitle;
  request.initialDir = textOrNone(initialFolder);
  request.title = textOrNone(title);
  request.flags = file_dialog::flags(multiSelect, noChangeFolder);
  if (!platform::os().getOpenFileName(request)) {
    // Nothing chosen is taken when the choice did not fit: the user is told
    // how many files one choice may hold, and the playlist stays.
    if (request.error == platform::FNERR_BUFFERTOOSMALL) {
      platform::os().messageBox(request.owner, file_dialog::tooManyFilesText(),
                                request.title.value_or("Open"),
                                platform::MB_OK | platform::MB_ICONWARNING);
    }
    return std::string();
  }
  return file_dialog::unpackSelection(selection, request.fileExtension, pathRules().style);
}

}  // namespace tvx
