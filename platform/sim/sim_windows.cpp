// Windows, classes and the message traffic between them.
#include <algorithm>
#include <memory>

#include "platform/constants.h"
#include "platform/portable/default_window_proc.h"
#include "platform/portable/system_values.h"
#include "platform/sim/sim_state.h"
#include "runtime/text.h"

namespace sim {
namespace {

// Runs the window table and moves messages between it and the window procedures. A sent message
// runs at once through callWindowProc(), in the context of the process that owns the window; a
// posted one waits in that process's queue until it is taken and dispatched. Creating, moving,
// focusing and destroying windows send messages on their way, so handlers can call back in and
// change the table in the middle of an operation. Handles, not record pointers, are what survives
// such a call. Adding and removing windows takes the table lock, because threads outside the
// simulation may post.
constexpr std::uint32_t kDisabledStyle = 0x08000000;  // WS_DISABLED
constexpr std::uint32_t kTabStopStyle = 0x00010000;   // WS_TABSTOP
constexpr std::uint32_t kWaInactive = 0;
constexpr std::uint32_t kWaActive = 1;

// Expects a name already in lower case. These classes exist without registration, and
// registerClass() refuses their names.
BuiltinClass builtinClass(const std::string& lowerName) {
  if (lowerName == "static") return BuiltinClass::Static;
  if (lowerName == "tooltips_class32") return BuiltinClass::Tooltip;
  if (lowerName == "mciwndclass") return BuiltinClass::MediaWindow;
  return BuiltinClass::None;
}

// Each value keeps its low 16 bits: 640 by 480 becomes 0x01E00280, and a position of -1, 2 becomes
// 0x0002FFFF, from which the reader must restore the sign.
LParam packPoint(int low, int high) {
  return static_cast<LParam>((static_cast<std::uint32_t>(high & 0xFFFF) << 16) |
                             static_cast<std::uint32_t>(low & 0xFFFF));
}

WindowView viewOf(const WindowRec& w) {
  return WindowView{w.handle,  w.process, w.className, w.title,   w.style,
                    w.exStyle, w.parent,  w.visible,   w.enabled, w.x,
                    w.y,       w.width,   w.height,    w.menuBar, w.acceptsFiles};
}

// Top-level windows own their non-child windows; children hang below their parent.
std::vector<Window> directDependents(SimPlatform::State& s, Window w, bool children) {
  // The parent field holds the parent of a child window but the owner of any other, so WS_CHILD
  // decides which list a window belongs to. Returning handles lets callers destroy windows while
  // they walk the list.
  std::vector<Window> found;
  for (const auto& [value, rec] : s.windows) {
    if (rec.parent == w && ((rec.style & platform::WS_CHILD) != 0) == children) {
      found.push_back(rec.handle);
    }
  }
  return found;
}

void sendDestroy(SimPlatform& os, SimPlatform::State& s, Window w, std::vector<Window>& gone) {
  WindowRec* rec = s.window(w);
  if (!rec) return;
  // Set before the message goes out, so a WM_DESTROY handler that calls destroyWindow() on the
  // same window gets true at once instead of starting over.
  rec->destroying = true;
  rec->visible = false;
  os.sendMessage(w, platform::WM_DESTROY, 0, 0);
  gone.push_back(w);
  // The children are looked up after the parent's handler has run, so those it destroyed itself
  // are not visited again.
  for (Window child : directDependents(s, w, true)) sendDestroy(os, s, child, gone);
}

constexpr std::size_t kLoggedWindows = 256;

void logMessage(SimPlatform::State& s, Window w, const LoggedMessage& m) {
  auto [log, fresh] = s.logs.try_emplace(w.value);
  log->second.push(m);
  // The limit is checked just when a window gets its first entry. With the 257th log, the lowest
  // handle whose window is gone loses its log; if the logged windows are all alive, nothing is
  // dropped and the table grows past 256.
  if (!fresh || s.logs.size() <= kLoggedWindows) return;
  for (auto it = s.logs.begin(); it != s.logs.end(); ++it)
    if (!s.windows.count(it->first)) {
      s.logs.erase(it);
      return;
    }
}

}  // namespace

// Both sent and posted messages end up here. A window that no longer exists yields 0 and leaves no
// log entry.
platform::LResult callWindowProc(SimPlatform& os, SimPlatform::State& s, Window w,
                                 std::uint32_t message, WParam wp, LParam lp) {
  WindowRec* rec = s.window(w);
  if (!rec) return 0;
  logMessage(s, w, LoggedMessage{message, wp, lp});
  const BuiltinClass builtin = rec->builtin;
  // Copied out of the record, because the procedure may destroy its own window and the record with
  // it.
  const platform::WindowProc proc = rec->proc;
  switch (builtin) {
    case BuiltinClass::Static:
      if (message == platform::STM_SETIMAGE) {
        // The caller gets the former image back, so it can free it.
        const std::uintptr_t previous = rec->image;
        rec->image = static_cast<std::uintptr_t>(lp);
        return static_cast<platform::LResult>(previous);
      }
      return os.defWindowProc(w, message, wp, lp);
    case BuiltinClass::Tooltip:
      if (message == platform::TTM_SETMAXTIPWIDTH) {
        const LParam previous = rec->maxTipWidth;
        rec->maxTipWidth = lp;
        return previous;
      }
      return os.defWindowProc(w, message, wp, lp);
    case BuiltinClass::MediaWindow:
      return mediaWindowProc(os, s, w, message, wp, lp);
    case BuiltinClass::None:
      break;
  }
  return proc ? proc(w, message, wp, lp) : os.defWindowProc(w, message, wp, lp);
}

// ---- Classes ----------------------------------------------------------------

bool SimPlatform::registerClass(const platform::WindowClass& cls) {
  Context& c = *state_->current;
  // Classes belong to the current process and are found in any letter case, so "Player" and
  // "PLAYER" are one class here, while another process may register its own.
  const std::string key = runtime::lowerAscii(cls.name);
  if (cls.name.empty() || !cls.proc || builtinClass(key) != BuiltinClass::None ||
      c.classes.contains(key)) {
    return false;
  }
  c.classes.emplace(key, ClassRec{cls});
  return true;
}

bool SimPlatform::unregisterClass(const std::string& name) {
  State& s = *state_;
  Context& c = *s.current;
  const std::string key = runtime::lowerAscii(name);
  if (!c.classes.contains(key)) return false;
  for (const auto& [value, w] : s.windows) {
    // Windows of other processes don't count, even with the same class name, since their class is
    // a separate registration.
    if (w.process == c.id && w.builtin == BuiltinClass::None &&
        runtime::lowerAscii(w.className) == key) {
      return false;  // windows of the class still exist
    }
  }
  c.classes.erase(key);
  return true;
}

// ---- Windows ----------------------------------------------------------------

Window SimPlatform::createWindow(const platform::WindowCreation& creation) {
  State& s = *state_;
  Context& c = *s.current;
  const std::string key = runtime::lowerAscii(creation.className);
  const BuiltinClass builtin = builtinClass(key);
  platform::WindowProc proc = nullptr;
  if (builtin == BuiltinClass::None) {
    auto it = c.classes.find(key);
    if (it == c.classes.end()) return Window{};
    proc = it->second.cls.proc;
  }
  // A parent or owner must exist when named, and a child window can't do without one.
  if (creation.parent && !s.window(creation.parent)) return Window{};
  if ((creation.style & platform::WS_CHILD) && !creation.parent) return Window{};

  const Window handle{s.nextWindow};
  s.nextWindow += 0x10;
  WindowRec rec;
  rec.handle = handle;
  rec.process = c.id;
  rec.className = creation.className;
  rec.builtin = builtin;
  rec.proc = proc;
  rec.title = creation.title;
  rec.style = creation.style;
  rec.exStyle = creation.exStyle;
  rec.parent = creation.parent;
  rec.enabled = (creation.style & kDisabledStyle) == 0;
  rec.x = creation.x;
  rec.y = creation.y;
  rec.width = creation.width;
  rec.height = creation.height;
  {
    // The lock is released before WM_CREATE is sent. Its handler may post messages, and
    // postMessage() takes this same mutex, which can't be locked twice by one thread.
    std::lock_guard lock(s.tables);
    s.windows.emplace(handle.value, std::move(rec));
  }

  // A handler refuses the creation by returning -1; the window is then destroyed in the usual way,
  // so it also gets WM_DESTROY.
  if (sendMessage(handle, platform::WM_CREATE, 0, 0) == -1) {
    destroyWindow(handle);
    return Window{};
  }
  // The handler may have destroyed its own window without returning -1.
  if (!s.window(handle)) return Window{};
  sendMessage(handle, platform::WM_SIZE, 0, packPoint(creation.width, creation.height));
  sendMessage(handle, platform::WM_MOVE, 0, packPoint(creation.x, creation.y));
  if (WindowRec* created = s.window(handle)) {
    created->visible = (creation.style & platform::WS_VISIBLE) != 0;
  }
  return handle;
}

bool SimPlatform::destroyWindow(Window w) {
  State& s = *state_;
  Context& c = *s.current;
  WindowRec* rec = s.window(w);
  // A process can destroy its own windows only; a request for another's fails.
  if (!rec || rec->process != c.id) return false;
  if (rec->destroying) return true;
  // Owned windows go first, then the window itself, then its children.
  for (Window owned : directDependents(s, w, false)) destroyWindow(owned);
  std::vector<Window> gone;
  // Destruction has two phases. First the window and its descendants get WM_DESTROY while their
  // records are still in the table, so handlers can still ask about them; then the loop below
  // releases media and menus and removes the records.
  sendDestroy(*this, s, w, gone);
  for (Window g : gone) {
    WindowRec* r = s.window(g);
    if (!r) continue;
    if (r->builtin == BuiltinClass::MediaWindow) closeMediaOf(*this, s, *r);
    if (r->menuBar) destroyMenu(r->menuBar);
    Context* owner = s.find(r->process);
    if (owner) {
      // Active, focus and foreground must not keep naming a window that is gone.
      if (owner->active == g) owner->active = Window{};
      if (owner->focus == g) owner->focus = Window{};
    }
    if (s.foreground == g) s.foreground = Window{};
    std::lock_guard lock(s.tables);
    s.windows.erase(g.value);
  }
  return true;
}

bool SimPlatform::isWindow(Window w) { return state_->window(w) != nullptr; }

bool SimPlatform::showWindow(Window w, int command) {
  WindowRec* rec = state_->window(w);
  if (!rec) return false;
  const bool wasVisible = rec->visible;
  rec->visible = command != platform::SW_HIDE;
  if (rec->visible) {
    rec->style |= platform::WS_VISIBLE;
  } else {
    rec->style &= ~platform::WS_VISIBLE;
  }
  // Tells whether the window was visible before, not whether the call worked: showing a hidden
  // window returns false, as an unknown handle does.
  return wasVisible;
}

bool SimPlatform::isWindowVisible(Window w) {
  // Climbs from a child through its parents and stops at the first window without WS_CHILD. A
  // shown button in a hidden panel is therefore not visible, while a hidden owner doesn't hide a
  // shown dialog.
  for (WindowRec* rec = state_->window(w); rec; rec = state_->window(rec->parent)) {
    if (!rec->visible) return false;
    if (!(rec->style & platform::WS_CHILD)) return true;
  }
  return false;
}

bool SimPlatform::enableWindow(Window w, bool enable) {
  WindowRec* rec = state_->window(w);
  if (!rec) return false;
  // The result is the former state, so disabling an enabled window returns false although it
  // worked.
  const bool wasDisabled = !rec->enabled;
  rec->enabled = enable;
  if (enable) {
    rec->style &= ~kDisabledStyle;
  } else {
    rec->style |= kDisabledStyle;
  }
  return wasDisabled;
}

bool SimPlatform::moveWindow(Window w, int x, int y, int width, int height, bool repaint) {
  (void)repaint;
  WindowRec* rec = state_->window(w);
  if (!rec) return false;
  // Compared before the new values are stored; a call that changes nothing sends no messages, and
  // one that changes just the size sends no WM_MOVE.
  const bool moved = rec->x != x || rec->y != y;
  const bool sized = rec->width != width || rec->height != height;
  rec->x = x;
  rec->y = y;
  rec->width = width;
  rec->height = height;
  if (sized) sendMessage(w, platform::WM_SIZE, 0, packPoint(width, height));
  if (moved) sendMessage(w, platform::WM_MOVE, 0, packPoint(x, y));
  return true;
}

bool SimPlatform::setForegroundWindow(Window w) {
  State& s = *state_;
  WindowRec* rec = s.window(w);
  if (!rec) return false;
  if (s.foreground == w) return true;
  const Window previous = s.foreground;
  if (previous) {
    WindowRec* old = s.window(previous);
    Context* oldOwner = old ? s.find(old->process) : nullptr;
    if (oldOwner) {
      // Saved before the fields are cleared, since WM_KILLFOCUS still needs it. Clearing comes
      // before the messages, so a handler that asks for the active or focus window gets none.
      const Window oldFocus = oldOwner->focus;
      oldOwner->active = Window{};
      oldOwner->focus = Window{};
      runInContext(*this, s, *oldOwner, [this, previous, oldFocus, w] {
        sendMessage(previous, platform::WM_ACTIVATE, kWaInactive, static_cast<LParam>(w.value));
        if (oldFocus) sendMessage(oldFocus, platform::WM_KILLFOCUS, w.value, 0);
      });
    }
  }
  s.foreground = w;
  Context* owner = s.find(rec->process);
  if (!owner) return true;
  // Set before WM_ACTIVATE, so the handler already finds its window active. Focus is not moved
  // here; that is left to setFocus().
  owner->active = w;
  runInContext(*this, s, *owner, [this, w, previous] {
    sendMessage(w, platform::WM_ACTIVATE, kWaActive, static_cast<LParam>(previous.value));
  });
  return true;
}

void SimPlatform::activateElsewhere() {
  State& s = *state_;
  const Window previous = s.foreground;
  if (!previous) return;
  WindowRec* rec = s.window(previous);
  Context* owner = rec ? s.find(rec->process) : nullptr;
  // No window takes over, so the foreground becomes empty and the messages below carry 0 where
  // setForegroundWindow() names the new window.
  s.foreground = Window{};
  if (!owner) return;
  const Window oldFocus = owner->focus;
  owner->active = Window{};
  owner->focus = Window{};
  runInContext(*this, s, *owner, [this, previous, oldFocus] {
    sendMessage(previous, platform::WM_ACTIVATE, kWaInactive, 0);
    if (oldFocus) sendMessage(oldFocus, platform::WM_KILLFOCUS, 0, 0);
  });
}

Window SimPlatform::activeWindow() { return state_->current->active; }
Window SimPlatform::focusWindow() { return state_->current->focus; }

Window SimPlatform::setFocus(Window w) {
  State& s = *state_;
  Context& c = *s.current;
  const Window previous = c.focus;
  if (w && !s.window(w)) return Window{};
  if (w == previous) return previous;
  // The new focus is in place before either message is sent, so handlers that ask see the new
  // window.
  c.focus = w;
  if (previous && s.window(previous)) sendMessage(previous, platform::WM_KILLFOCUS, w.value, 0);
  // Checked again, because the WM_KILLFOCUS handler may have destroyed the window that was to get
  // the focus.
  if (w && s.window(w)) {
    sendMessage(w, platform::WM_SETFOCUS, previous.value, 0);
  }
  return previous;
}

std::uint32_t SimPlatform::windowStyle(Window w) {
  WindowRec* rec = state_->window(w);
  return rec ? rec->style : 0;
}

Window SimPlatform::nextTabItem(Window dialog, Window control, bool previous) {
  State& s = *state_;
  if (!s.window(dialog)) return Window{};
  // The table is sorted by handle and handles grow, so the tab order is the order of creation.
  // Hidden and disabled controls are skipped.
  std::vector<Window> stops;
  for (const auto& [value, rec] : s.windows) {
    if (rec.parent == dialog && (rec.style & platform::WS_CHILD) && (rec.style & kTabStopStyle) &&
        rec.visible && rec.enabled) {
      stops.push_back(rec.handle);
    }
  }
  if (stops.empty()) return Window{};
  auto at = std::find(stops.begin(), stops.end(), control);
  // When the given control is no stop itself, forward begins at the first stop and backward at the
  // last.
  if (at == stops.end()) return previous ? stops.back() : stops.front();
  // Both directions wrap: with stops A, B and C, forward from C gives A and backward from A gives
  // C.
  if (previous) return at == stops.begin() ? stops.back() : *(at - 1);
  return (at + 1) == stops.end() ? stops.front() : *(at + 1);
}

void SimPlatform::dragAcceptFiles(Window w, bool accept) {
  if (WindowRec* rec = state_->window(w)) rec->acceptsFiles = accept;
}

std::uint32_t SimPlatform::registerWindowMessage(const std::string& name) {
  if (name.empty()) return 0;
  auto& table = state_->registeredMessages;
  // emplace() leaves a known name untouched, so asking again in any letter case returns the same
  // number. New names get 0xC000, 0xC001 and so on from the table's size, which stays unique as
  // long as entries are not removed.
  auto [it, added] =
      table.emplace(runtime::lowerAscii(name), 0xC000 + static_cast<std::uint32_t>(table.size()));
  return it->second;
}

int SimPlatform::systemMetric(int index) { return portable::systemMetric(index, 1280, 800); }

std::uint32_t SimPlatform::systemColor(int index) { return portable::systemColor(index); }

platform::Point SimPlatform::cursorPos() { return state_->cursor; }
void SimPlatform::setCursorPos(platform::Point p) { state_->cursor = p; }

// ---- Messages ---------------------------------------------------------------

platform::LResult SimPlatform::defWindowProc(Window w, std::uint32_t message, WParam wp,
                                             LParam lp) {
  return portable::defaultWindowProc(*this, w, message, wp, lp);
}

platform::LResult SimPlatform::sendMessage(Window w, std::uint32_t message, WParam wp, LParam lp) {
  State& s = *state_;
  WindowRec* rec = s.window(w);
  if (!rec) return 0;
  Context* owner = s.find(rec->process);
  // Within one process the procedure is called directly on this stack; only a window of another
  // process needs the change of context.
  if (!owner || owner == s.current) return callWindowProc(*this, s, w, message, wp, lp);
  // Held apart from this frame: a nested loop in the handler can hand the turn
  // back before the handler has returned.
  auto result = std::make_shared<platform::LResult>(0);
  runInContext(*this, s, *owner, [this, &s, result, w, message, wp, lp] {
    *result = callWindowProc(*this, s, w, message, wp, lp);
  });
  return *result;
}

bool SimPlatform::postMessage(Window w, std::uint32_t message, WParam wp, LParam lp) {
  State& s = *state_;
  // Without a window the message goes to the current process's own queue, and dispatchMessage()
  // later ignores it.
  Context* target = s.current;
  if (w) {
    // Covers the lookup alone, since another thread may post while the simulation adds or removes
    // a window. The queue has its own lock.
    std::lock_guard lock(s.tables);
    WindowRec* rec = s.window(w);
    if (!rec) return false;
    target = s.find(rec->process);
    if (!target) return false;
  }
  target->queue.post(platform::Message{w, message, wp, lp});
  return true;
}

void SimPlatform::postQuitMessage(int exitCode) { state_->current->queue.postQuit(exitCode); }

bool SimPlatform::peekMessage(platform::Message& out, bool remove) {
  // A noted signal comes before any queued message. This call may not return, because the process
  // can end inside it.
  runNotedSignal(*this, *state_, *state_->current);
  return state_->current->queue.take(out, remove);
}

platform::LResult SimPlatform::dispatchMessage(const platform::Message& m) {
  if (!m.window) return 0;
  return callWindowProc(*this, *state_, m.window, m.message, m.wParam, m.lParam);
}

// ---- Keyboard ---------------------------------------------------------------

std::int16_t SimPlatform::keyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  const std::uint8_t k = state_->current->keyboard[static_cast<std::size_t>(virtualKey)];
  // A held key sets the top bit, which makes the result negative, and the lowest bit carries the
  // toggle state: a stored 0x81 becomes 0x8001.
  return static_cast<std::int16_t>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

bool SimPlatform::keyboardState(std::array<std::uint8_t, 256>& state) {
  state = state_->current->keyboard;
  return true;
}

bool SimPlatform::setKeyboardState(const std::array<std::uint8_t, 256>& state) {
  state_->current->keyboard = state;
  return true;
}

// ---- Inspection -------------------------------------------------------------

std::optional<WindowView> SimPlatform::window(Window w) const {
  const WindowRec* rec = state_->window(w);
  if (!rec) return std::nullopt;
  return viewOf(*rec);
}

std::vector<WindowView> SimPlatform::windows(std::optional<ProcessId> process) const {
  std::vector<WindowView> list;
  for (const auto& [value, rec] : state_->windows) {
    if (!process || rec.process == *process) list.push_back(viewOf(rec));
  }
  return list;
}

Window SimPlatform::findWindow(const std::string& className,
                               std::optional<ProcessId> process) const {
  const std::string key = runtime::lowerAscii(className);
  for (const auto& [value, rec] : state_->windows) {
    // The walk goes by rising handle, so of several matches the oldest window is returned.
    if ((!process || rec.process == *process) && runtime::lowerAscii(rec.className) == key) {
      return rec.handle;
    }
  }
  return Window{};
}

std::vector<LoggedMessage> SimPlatform::messageLog(Window w) const {
  // Logs are kept apart from the window records, so a destroyed window's messages can still be
  // read until its log is dropped or cleared.
  auto it = state_->logs.find(w.value);
  return it == state_->logs.end() ? std::vector<LoggedMessage>{} : it->second.all();
}

void SimPlatform::clearMessageLog(Window w) { state_->logs.erase(w.value); }
void SimPlatform::clearMessageLogs() { state_->logs.clear(); }
Window SimPlatform::foregroundWindow() const { return state_->foreground; }

}  // namespace sim
