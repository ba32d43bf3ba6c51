// What the sim adds to the emulated window system: each process as a thread of
// windows, the message logs, the screen and the cursor, and what windows hold
// beyond the system's table.
#include "platform/constants.h"
#include "platform/portable/system_values.h"
#include "platform/sim/sim_state.h"

namespace sim {
namespace {

// Joins the system's record with what only the sim holds, the menu bar and the file-drop mark. The
// values are positional, so their order must match the fields of WindowView.
WindowView viewOf(const SimPlatform::State& s, const portable::WindowRecord& w) {
  auto bar = s.menuBars.find(w.handle.value);
  return WindowView{w.handle,
                    w.thread,
                    w.className,
                    w.title,
                    w.style,
                    w.exStyle,
                    w.parent,
                    w.visible,
                    w.enabled,
                    w.x,
                    w.y,
                    w.width,
                    w.height,
                    bar == s.menuBars.end() ? Menu{} : bar->second,
                    s.acceptingFiles.contains(w.handle.value)};
}

constexpr std::size_t kLoggedWindows = 256;

}  // namespace

portable::WindowThread& SimPlatform::currentThread() { return *state_->current; }

portable::WindowThread* SimPlatform::thread(int id) {
  // Pairs with the lock in start, which inserts new processes into the same table.
  std::lock_guard lock(state_->tables);
  return state_->find(id);
}

void SimPlatform::runOnThread(portable::WindowThread& owner, const std::function<void()>& call) {
  // The downcast holds because currentThread and thread hand out nothing but Contexts.
  runInContext(*this, *state_, static_cast<Context&>(owner), call);
}

void SimPlatform::beforeLook(portable::WindowThread& t, bool peeking) {
  (void)peeking;
  runNotedSignal(*this, static_cast<Context&>(t));
}

void SimPlatform::heard(Window w, std::uint32_t message, WParam wp, LParam lp) {
  State& s = *state_;
  // The first message to a window creates its log; fresh tells whether that happened just now.
  auto [log, fresh] = s.logs.try_emplace(w.value);
  log->second.push(LoggedMessage{message, wp, lp});
  // Pruning is tried only when a new log takes the count past the limit, as the 257th does. It
  // removes one log whose window is gone; if all the windows still exist, nothing is removed and
  // the table grows beyond the limit.
  if (!fresh || s.logs.size() <= kLoggedWindows) return;
  for (auto it = s.logs.begin(); it != s.logs.end(); ++it)
    if (!windowRecord(Window{it->first})) {
      s.logs.erase(it);
      return;
    }
}

void SimPlatform::windowGone(const portable::WindowRecord& w) {
  State& s = *state_;
  if (w.builtin == portable::BuiltinClass::MediaWindow) closeMediaOf(*this, s, w.handle);
  if (auto bar = s.menuBars.find(w.handle.value); bar != s.menuBars.end()) {
    // The menu is copied because erasing invalidates bar, and the entry goes first so that the
    // table no longer names a menu being destroyed.
    const Menu menu = bar->second;
    s.menuBars.erase(bar);
    destroyMenu(menu);
  }
  s.acceptingFiles.erase(w.handle.value);
}

void SimPlatform::dragAcceptFiles(Window w, bool accept) {
  // Unknown windows are ignored, so no mark is left for a handle that windowGone will not clear.
  if (!windowRecord(w)) return;
  if (accept) {
    state_->acceptingFiles.insert(w.value);
  } else {
    state_->acceptingFiles.erase(w.value);
  }
}

int SimPlatform::systemMetric(int index) { return portable::systemMetric(index, 1280, 800); }

platform::Point SimPlatform::cursorPos() { return state_->cursor; }
void SimPlatform::setCursorPos(platform::Point p) { state_->cursor = p; }

void SimPlatform::activateElsewhere() { loseForeground(); }

// ---- Inspection -------------------------------------------------------------

std::optional<WindowView> SimPlatform::window(Window w) const {
  const portable::WindowRecord* rec = windowRecord(w);
  if (!rec) return std::nullopt;
  return viewOf(*state_, *rec);
}

// Without a process, the windows of all processes are listed. The views are copies and do not
// follow later changes.
std::vector<WindowView> SimPlatform::windows(std::optional<ProcessId> process) const {
  std::vector<WindowView> list;
  for (const auto& [value, rec] : windowTable()) {
    if (!process || rec.thread == *process) list.push_back(viewOf(*state_, rec));
  }
  return list;
}

// windowGone leaves logs in place, so the messages of a destroyed window can still be read until
// heard prunes them or they are cleared. A window without a log gives an empty list.
std::vector<LoggedMessage> SimPlatform::messageLog(Window w) const {
  auto it = state_->logs.find(w.value);
  return it == state_->logs.end() ? std::vector<LoggedMessage>{} : it->second.all();
}

void SimPlatform::clearMessageLog(Window w) { state_->logs.erase(w.value); }
void SimPlatform::clearMessageLogs() { state_->logs.clear(); }

}  // namespace sim
