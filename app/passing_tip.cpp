#include "app/passing_tip.h"

#include "app/main_form.h"
#include "framework/core/registry.h"
#include "framework/tray/properties.h"
#include "platform/platform.h"
#include "runtime/process.h"

namespace sonvel {
namespace {

struct PassingTip {
  bool shown = false;
  std::string text;
  std::string covered;
};

PassingTip& tip() { return runtime::processLocal<PassingTip>(); }

void setTooltip(const std::string& text) { tvx::SETPROPERTY(kMainForm, "NotifyTooltip", text); }

}  // namespace

void showPassingTip(const std::string& text) {
  // Without a timer it could never pass: the tooltip stays as it is.
  if (!platform::os().setTimer(tvx::registry().MainWindowHandle, kPassingTipTimer, kPassingTipMs))
    return;
  PassingTip& t = tip();
  if (!t.shown) t.covered = tvx::GETPROPERTY(kMainForm, "NotifyTooltip").text();
  t.shown = true;
  t.text = text;
  setTooltip(text);
}

bool coveredByPassingTip(const std::string& tooltip) {
  PassingTip& t = tip();
  if (t.shown) t.covered = tooltip;
  return t.shown;
}

void passingTipEnded() {
  platform::os().killTimer(tvx::registry().MainWindowHandle, kPassingTipTimer);
  PassingTip& t = tip();
  if (!t.shown) return;
  t.shown = false;
  // A tooltip set meanwhile some other way (a list's progress) stays.
  if (tvx::GETPROPERTY(kMainForm, "NotifyTooltip").text() == t.text) setTooltip(t.covered);
}

}  // namespace sonvel
