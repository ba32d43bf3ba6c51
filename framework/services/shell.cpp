// The program's module, process exit, the shell's about box and launcher, folders
// and short paths: each a thin layer over one platform call.
#include "framework/services/shell.h"

#include <cstdlib>

#include "framework/core/forms.h"
#include "platform/constants.h"
#include "runtime/callchain.h"
#include "runtime/errors.h"

namespace tvx {
namespace {

std::optional<std::string> textOrNone(const Value& v) {
  if (v.isText()) return v.text();
  return std::nullopt;
}

// Windows' short-path buffer; a short form of this length or more does not fit.
constexpr std::uint32_t kShortPathBuffer = 260;

}  // namespace

std::uintptr_t GETINSTANCE() { return platform::os().moduleHandle(); }

// The path is returned whole: a path cut to the old 249-character buffer would
// name another file and another single-instance lock.
std::string GETEXEFILENAME() { return platform::os().exeFileName(); }

// Code 0, unless the error system has reported an error and set another status.
void EXITPROCESS(const Value&) {
  // However the process ends, it leaves no icon in the notification area.
  removeAllTrayIcons();
  platform::os().exitProcess(runtime::exitStatus());
  std::abort();  // a backend's exit that returned
}

void SHELLABOUT(const std::string& appText, const std::string& otherText, platform::Icon icon) {
  TVX_ROUTINE("SHELLABOUT");
  platform::os().shellAbout(platform::Window(), appText, otherText, icon);
}

std::intptr_t SHELLEXECUTE(const Value& window, const Value& operation, const Value& file,
                           const Value& parameters, const Value& folder, const Value& show) {
  TVX_ROUTINE("SHELLEXECUTE");
  auto owner = platform::Window(static_cast<std::uintptr_t>(window.whole()));
  int command = show.isNumber() ? static_cast<int>(show.whole()) : platform::SW_HIDE;
  return platform::os().shellExecute(owner, textOrNone(operation), textOrNone(file),
                                     textOrNone(parameters), textOrNone(folder), command);
}

std::string C_GETSPECIALFOLDER(int csidl) { return platform::os().specialFolder(csidl); }

bool SETCURRENTFOLDER(const std::string& path) { return platform::os().setCurrentFolder(path); }

std::uint32_t GETSHORTPATHNAME(const std::string& path, std::string* out) {
  auto shortForm = platform::os().shortPathName(path);
  std::uint32_t count = 0;
  if (shortForm && !shortForm->empty()) {
    auto length = static_cast<std::uint32_t>(shortForm->size());
    // Like the system: the length when it fits, else the size the buffer would need.
    count = length < kShortPathBuffer ? length : length + 1;
  }
  if (out) *out = (count > 0 && count < kShortPathBuffer) ? std::move(*shortForm) : std::string();
  return count;
}

std::string GETSHORTPATHNAME(const std::string& path) {
  std::string shortForm;
  GETSHORTPATHNAME(path, &shortForm);
  return shortForm.empty() ? path : shortForm;
}

}  // namespace tvx
