// The end of every report: the box, then the release of all forms, which runs
// their release actions and ends the process.
#include "framework/core/boxes.h"
#include "framework/core/forms.h"
#include "framework/core/registry.h"
#include "framework/errors/error_state.h"
#include "framework/errors/error_system.h"
#include "framework/services/shell.h"
#include "platform/constants.h"
#include "platform/platform.h"

namespace tvx {

// A run that ended on an error says so to its caller.
constexpr int kErrorExitStatus = 1;

void SHOWERROR(const std::string& fullText, const std::optional<runtime::ErrorRecord>& record) {
  auto& s = errors::state();
  if (s.firstReport) {
    s.firstReport = false;
    std::string text = (s.showDetail || !record) ? fullText : ERRORMESSAGE(*record);
    // The report is in the error log already.
    showBox(platform::os().activeWindow(), text, "Program Error",
            platform::MB_ICONSTOP | platform::MB_TOPMOST, {.logged = true});
    runtime::setExitStatus(kErrorExitStatus);
    detail::releaseAllForms();
  }
  // A later failure inside a release action: the forms not yet released still are.
  if (registry().Event.EventType == "WINDOW_RELEASE") detail::releaseAllForms();
  EXITPROCESS();
}

bool LSHOWDETAILERROR(const runtime::Value& flag) {
  auto& s = errors::state();
  bool previous = s.showDetail;
  if (flag.isLogical()) s.showDetail = flag.logical();
  return previous;
}

}  // namespace tvx
