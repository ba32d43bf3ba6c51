/*
 * Measures the files of a new list one by one while keeping the tray icon responsive. After a
 * quiet start it shows progress and handles waiting messages between files. Those handlers may
 * start another measuring or report a newly chosen list, so the state shared here counts nesting
 * and choices. A guard object puts the tooltip back and calls the callback when the outermost
 * measuring ends, on whichever way out.
 */
#include "app/list_building.h"

#include <cstdint>

#include "app/main_form.h"
#include "app/passing_tip.h"
#include "app/playlist.h"
#include "app/tray_menu.h"
#include "framework/core/forms.h"
#include "framework/tray/properties.h"
#include "runtime/process.h"

namespace sonvel {
namespace {

constexpr std::uint64_t kQuietMs = 500;    // a build this short shows nothing
constexpr std::uint64_t kProgressMs = 50;  // then the tooltip and the queue this often

struct Building {
  int depth = 0;
  std::uint64_t chosen = 0;  // lists chosen in the Open dialog so far
  bool progressShown = false;
  std::string tooltip;  // what the tooltip shows once the progress goes
};

Building& building() { return runtime::processLocal<Building>(); }

// There is one place for a callback: a later registration replaces the earlier one, and null means
// none.
void (*builtCallback)() = nullptr;

std::string grouped(std::size_t n) {
  std::string digits = std::to_string(n);
  // Goes from right to left, so the positions still to come stay valid: "1234567" becomes "1234
  // 567", then "1 234 567".
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, " ");
  return digits;
}

void setTooltip(const std::string& text) { tvx::SETPROPERTY(kMainForm, "NotifyTooltip", text); }

void showProgress(std::size_t done, std::size_t total) {
  Building& b = building();
  if (!b.progressShown) {
    // Saved only on the first progress of a build; later the tooltip already holds progress text.
    b.tooltip = tvx::GETPROPERTY(kMainForm, "NotifyTooltip").text();
    b.progressShown = true;
    // The first list of the start: the menu is there for the clicks meanwhile.
    if (!trayMenuBuilt()) BUILDMENU();
  }
  static const std::string ellipsis = platform::os().fromUtf8("\xE2\x80\xA6").value_or("...");
  setTooltip(progressText(done, total, ellipsis));
}

class Measuring {
 public:
  Measuring() { ++building().depth; }
  ~Measuring() {
    Building& b = building();
    // An inner measuring leaves the progress and the callback to the outer one that is still
    // running.
    if (--b.depth > 0) return;
    if (b.progressShown) {
      b.progressShown = false;
      setTooltip(b.tooltip);
    }
    if (builtCallback) builtCallback();
  }
  Measuring(const Measuring&) = delete;
  Measuring& operator=(const Measuring&) = delete;
};

}  // namespace

std::string progressText(std::size_t done, std::size_t total, const std::string& ellipsis) {
  return "Adding " + grouped(done) + " of " + grouped(total) + " files" + ellipsis;
}

std::optional<std::vector<std::string>> measuredLengths(const std::vector<std::string>& files) {
  auto& os = platform::os();
  Measuring measuring;
  // Compared after each round of messages; any change means that this list has been replaced.
  const std::uint64_t chosenBefore = building().chosen;
  const std::uint64_t start = os.tickCount();
  std::uint64_t shown = 0;
  os.lookAhead(files, true);  // each is measured next, in this order
  std::vector<std::string> lengths;
  lengths.reserve(files.size());
  for (const std::string& file : files) {
    lengths.push_back(GETMP3DURATION(file));
    const std::uint64_t now = os.tickCount();
    // shown is 0 until the first progress. With a start at 1000 ms, that comes at 1500 ms at the
    // earliest and the next one 50 ms or more later.
    if (now - start < kQuietMs || (shown != 0 && now - shown < kProgressMs)) continue;
    shown = now;
    showProgress(lengths.size(), files.size());
    // Handlers run inside this call and can come back into this function, so the check has to
    // follow it directly.
    tvx::PROCESSMESSAGES();
    if (building().chosen != chosenBefore) return std::nullopt;
  }
  return lengths;
}

void listChosen() { ++building().chosen; }

bool buildingList() { return building().depth > 0; }

void onListBuilt(void (*callback)()) { builtCallback = callback; }

void showTooltip(const std::string& tooltip) {
  if (coveredByPassingTip(tooltip)) return;
  Building& b = building();
  if (b.progressShown) {
    // Replaces the saved text, so the end of the build shows the newest tooltip and not the one
    // from before.
    b.tooltip = tooltip;
  } else {
    setTooltip(tooltip);
  }
}

}  // namespace sonvel
