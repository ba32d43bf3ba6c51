// Window classes, windows and the keyboard state, with the system's rules; the
// messages between windows are in queue.cpp.
#include <algorithm>

#include "platform/constants.h"
#include "platform/portable/emulated_platform.h"
#include "platform/portable/session_end.h"
#include "platform/portable/system_values.h"
#include "runtime/text.h"

namespace portable {
namespace {

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;

constexpr std::uint32_t kDisabledStyle = 0x08000000;  // WS_DISABLED
constexpr std::uint32_t kTabStopStyle = 0x00010000;   // WS_TABSTOP
constexpr std::uint32_t kWaInactive = 0;
constexpr std::uint32_t kWaActive = 1;

// Class and message names are compared without regard to case, as the system does.
std::string nameKey(const std::string& name) { return runtime::lowerAscii(name); }

// The key must already have gone through nameKey, since it is compared with lower-case names.
BuiltinClass builtinClass(const std::string& key) {
  if (key == "static") return BuiltinClass::Static;
  if (key == "tooltips_class32") return BuiltinClass::Tooltip;
  static const std::string mediaWindow = nameKey(kMediaWindowClass);
  if (key == mediaWindow) return BuiltinClass::MediaWindow;
  return BuiltinClass::None;
}

// Puts low in bits 0-15 and high in bits 16-31: 640 by 480 gives 0x01E00280. The masks keep a
// negative coordinate inside its own half; without them a low of -1 would overwrite the high one
// with ones.
LParam packPoint(int low, int high) {
  return static_cast<LParam>((static_cast<std::uint32_t>(high & 0xFFFF) << 16) |
                             static_cast<std::uint32_t>(low & 0xFFFF));
}

}  // namespace

// ---- The table ----------------------------------------------------------------

WindowRecord* EmulatedPlatform::windowRecord(Window w) {
  // Null for a handle that is not in the table. The pointer is good only while the record stays
  // there, and a message handler may destroy windows, so look the record up again after sending.
  auto it = windows_.find(w.value);
  return it == windows_.end() ? nullptr : &it->second;
}

const WindowRecord* EmulatedPlatform::windowRecord(Window w) const {
  auto it = windows_.find(w.value);
  return it == windows_.end() ? nullptr : &it->second;
}

void EmulatedPlatform::addWindow(WindowRecord record) {
  std::lock_guard lock(tables_);
  windows_.emplace(record.handle.value, std::move(record));
}

void EmulatedPlatform::removeWindow(Window w) {
  std::lock_guard lock(tables_);
  windows_.erase(w.value);
}

Window EmulatedPlatform::findWindow(const std::string& className, std::optional<int> thread) const {
  const std::string key = nameKey(className);
  // The first match in table order wins; without a thread the windows of all threads are searched.
  for (const auto& [value, rec] : windows_) {
    if ((!thread || rec.thread == *thread) && nameKey(rec.className) == key) return rec.handle;
  }
  return Window{};
}

std::vector<Window> EmulatedPlatform::endOfSessionWindows(int thread) const {
  // Handles are copied out under the lock and the messages are sent later from the copy:
  // sendEndOfSession calls isWindow, which takes tables_ itself.
  std::vector<Window> found;
  std::lock_guard lock(tables_);
  for (const auto& [value, w] : windows_) {
    if (w.thread == thread && getsEndOfSession(w.style)) found.push_back(w.handle);
  }
  return found;
}

// Top-level windows own their non-child windows; children hang below their parent.
std::vector<Window> EmulatedPlatform::dependents(Window w, bool children) const {
  std::vector<Window> found;
  for (const auto& [value, rec] : windows_) {
    // Comparing the two booleans selects children when `children` is true and owned windows when
    // it is false. The result is a copy, so a caller may destroy windows while walking it.
    if (rec.parent == w && ((rec.style & platform::WS_CHILD) != 0) == children) {
      found.push_back(rec.handle);
    }
  }
  return found;
}

// Drops all that belongs to the thread without sending any message: its windows hear no WM_DESTROY
// here.
void EmulatedPlatform::forgetThread(WindowThread& t) {
  {
    std::lock_guard lock(tables_);
    std::erase_if(windows_, [&](const auto& w) { return w.second.thread == t.id; });
  }
  // Must follow the erase, because a foreground window of this thread is recognised by its record
  // being gone.
  if (foreground_ && !windowRecord(foreground_)) foreground_ = Window{};
  t.classes.clear();
  t.queue.clear();
  t.active = t.focus = Window{};
}

LResult EmulatedPlatform::callWindowProc(Window w, std::uint32_t message, WParam wp, LParam lp) {
  WindowRecord* rec = windowRecord(w);
  return rec ? callWindowProc(rec, message, wp, lp) : 0;
}

// Built-in classes handle their few own messages here and leave the rest to the default procedure;
// other windows go to the procedure copied from their class at creation.
LResult EmulatedPlatform::callWindowProc(WindowRecord* rec, std::uint32_t message, WParam wp,
                                         LParam lp) {
  const Window w = rec->handle;
  heard(w, message, wp, lp);
  switch (rec->builtin) {
    case BuiltinClass::Static:
      if (message == platform::STM_SETIMAGE) {
        // The sender gets the image that was set before, so it can release or restore it.
        const std::uintptr_t previous = rec->image;
        rec->image = static_cast<std::uintptr_t>(lp);
        return static_cast<LResult>(previous);
      }
      return defWindowProc(w, message, wp, lp);
    case BuiltinClass::Tooltip:
      if (message == platform::TTM_SETMAXTIPWIDTH) {
        const LParam previous = rec->maxTipWidth;
        rec->maxTipWidth = lp;
        return previous;
      }
      return defWindowProc(w, message, wp, lp);
    case BuiltinClass::MediaWindow:
      return mediaWindowProc(w, message, wp, lp);
    case BuiltinClass::None:
      break;
  }
  // Copied out of the record first, since the procedure may destroy its own window and the record
  // with it. Nothing reads rec after the call.
  const platform::WindowProc proc = rec->proc;
  return proc ? proc(w, message, wp, lp) : defWindowProc(w, message, wp, lp);
}

// The call runs at once on the calling thread and has finished when this returns.
void EmulatedPlatform::runOnThread(WindowThread& owner, const std::function<void()>& call) {
  (void)owner;
  call();
}

// ---- Classes ----------------------------------------------------------------

bool EmulatedPlatform::registerClass(const platform::WindowClass& cls) {
  WindowThread& t = currentThread();
  const std::string key = nameKey(cls.name);
  // Refuses an empty name, a missing procedure, the name of a built-in class and a name this
  // thread has already registered. Classes are kept per thread, so two threads may each register
  // the same name.
  if (cls.name.empty() || !cls.proc || builtinClass(key) != BuiltinClass::None ||
      t.classes.contains(key)) {
    return false;
  }
  t.classes.emplace(key, cls);
  return true;
}

bool EmulatedPlatform::unregisterClass(const std::string& name) {
  WindowThread& t = currentThread();
  const std::string key = nameKey(name);
  if (!t.classes.contains(key)) return false;
  // Only this thread's windows count, as the class belongs to this thread alone.
  for (const auto& [value, w] : windows_) {
    if (w.thread == t.id && w.builtin == BuiltinClass::None && nameKey(w.className) == key) {
      return false;  // windows of the class still exist
    }
  }
  t.classes.erase(key);
  return true;
}

// ---- Windows ----------------------------------------------------------------

// The class is checked, the window hears WM_CREATE (-1 refuses it), then
// WM_SIZE and WM_MOVE; only then does WS_VISIBLE show it.
Window EmulatedPlatform::createWindow(const platform::WindowCreation& creation) {
  WindowThread& t = currentThread();
  const std::string key = nameKey(creation.className);
  const BuiltinClass builtin = builtinClass(key);
  platform::WindowProc proc = nullptr;
  // Only a registered class supplies a procedure; for built-in ones proc stays null and
  // callWindowProc chooses by rec.builtin.
  if (builtin == BuiltinClass::None) {
    auto it = t.classes.find(key);
    if (it == t.classes.end()) return Window{};
    proc = it->second.proc;
  }
  // A parent that is named must exist, and a child window must name one. For a window without
  // WS_CHILD the parent is its owner.
  if (creation.parent && !windowRecord(creation.parent)) return Window{};
  if ((creation.style & platform::WS_CHILD) && !creation.parent) return Window{};

  // Handles are never reused, so a stale handle never reaches a new window.
  const Window handle{nextWindow_};
  nextWindow_ += 0x10;
  WindowRecord rec;
  rec.handle = handle;
  rec.thread = t.id;
  rec.className = creation.className;
  rec.builtin = builtin;
  rec.proc = proc;
  rec.title = creation.title;
  rec.style = creation.style;
  rec.exStyle = creation.exStyle;
  rec.parent = creation.parent;
  // The enabled flag and the style bit say the same thing twice; enableWindow changes both
  // together.
  rec.enabled = (creation.style & kDisabledStyle) == 0;
  rec.x = creation.x;
  rec.y = creation.y;
  rec.width = creation.width;
  rec.height = creation.height;
  // The record is in the table before WM_CREATE, because sendMessage finds its target there and
  // the handler may already use the handle.
  addWindow(std::move(rec));

  if (sendMessage(handle, platform::WM_CREATE, 0, 0) == -1) {
    destroyWindow(handle);
    return Window{};
  }
  // The WM_CREATE handler may have destroyed the window without answering -1; creation then fails
  // as well.
  if (!windowRecord(handle)) return Window{};
  sendMessage(handle, platform::WM_SIZE, 0, packPoint(creation.width, creation.height));
  sendMessage(handle, platform::WM_MOVE, 0, packPoint(creation.x, creation.y));
  // Looked up once more, since the WM_SIZE or WM_MOVE handler may have destroyed the window.
  if (WindowRecord* created = windowRecord(handle)) {
    created->visible = (creation.style & platform::WS_VISIBLE) != 0;
  }
  return handle;
}

Window EmulatedPlatform::createMediaWindow(Window parent, std::uint32_t style) {
  platform::WindowCreation creation;
  creation.className = kMediaWindowClass;
  creation.style = style;
  creation.parent = parent;
  return createWindow(creation);
}

// Sends WM_DESTROY down the tree, parent before children, and collects the handles in that order.
// Records stay in the table meanwhile, so handlers can still query these windows.
void EmulatedPlatform::sendDestroy(Window w, std::vector<Window>& gone) {
  WindowRecord* rec = windowRecord(w);
  if (!rec) return;
  // Set before the message, so a handler that calls destroyWindow on this window again gets true
  // and starts no second round.
  rec->destroying = true;
  rec->visible = false;
  sendMessage(w, platform::WM_DESTROY, 0, 0);
  gone.push_back(w);
  // The children are listed only after the parent's handler has run, so those it destroyed itself
  // are not visited.
  for (Window child : dependents(w, true)) sendDestroy(child, gone);
}

// Owned windows go first, then the window itself hears WM_DESTROY, then its
// children do.
bool EmulatedPlatform::destroyWindow(Window w) {
  const WindowRecord* rec = windowRecord(w);
  // A window can be destroyed only from the thread that owns it.
  if (!rec || rec->thread != currentThread().id) return false;
  if (rec->destroying) return true;
  // With an owned window C and a child B of A, destroying A sends WM_DESTROY to C, then A, then B.
  for (Window owned : dependents(w, false)) destroyWindow(owned);
  std::vector<Window> gone;
  sendDestroy(w, gone);
  // Only after the whole tree has heard WM_DESTROY are the records removed, along with the active,
  // focus and foreground entries that name them. A handle whose record is already gone is skipped.
  for (Window g : gone) {
    const WindowRecord* r = windowRecord(g);
    if (!r) continue;
    windowGone(*r);
    if (WindowThread* owner = thread(r->thread)) {
      if (owner->active == g) owner->active = Window{};
      if (owner->focus == g) owner->focus = Window{};
    }
    if (foreground_ == g) foreground_ = Window{};
    removeWindow(g);
  }
  return true;
}

bool EmulatedPlatform::isWindow(Window w) {
  std::lock_guard lock(tables_);
  return windows_.contains(w.value);
}

bool EmulatedPlatform::showWindow(Window w, int command) {
  WindowRecord* rec = windowRecord(w);
  if (!rec) return false;
  // The answer is the earlier visibility, not success: false also means the window was hidden
  // before or does not exist.
  const bool wasVisible = rec->visible;
  rec->visible = command != platform::SW_HIDE;
  if (rec->visible) {
    rec->style |= platform::WS_VISIBLE;
  } else {
    rec->style &= ~platform::WS_VISIBLE;
  }
  return wasVisible;
}

bool EmulatedPlatform::isWindowVisible(Window w) {
  // Climbs from child to parent until a window without WS_CHILD: a child whose own flag is set
  // still counts as hidden inside a hidden parent. An owner's visibility plays no part.
  for (WindowRecord* rec = windowRecord(w); rec; rec = windowRecord(rec->parent)) {
    if (!rec->visible) return false;
    if (!(rec->style & platform::WS_CHILD)) return true;
  }
  return false;
}

bool EmulatedPlatform::enableWindow(Window w, bool enable) {
  WindowRecord* rec = windowRecord(w);
  if (!rec) return false;
  // True when the window was disabled before the call, whatever the new state is.
  const bool wasDisabled = !rec->enabled;
  rec->enabled = enable;
  if (enable) {
    rec->style &= ~kDisabledStyle;
  } else {
    rec->style |= kDisabledStyle;
  }
  return wasDisabled;
}

// What moved is told first, then what changed size, as the system's default
// handling of a changed position does.
bool EmulatedPlatform::moveWindow(Window w, int x, int y, int width, int height, bool repaint) {
  (void)repaint;
  WindowRecord* rec = windowRecord(w);
  if (!rec) return false;
  // Compared before the fields are overwritten; a call that changes nothing sends no message.
  const bool moved = rec->x != x || rec->y != y;
  const bool sized = rec->width != width || rec->height != height;
  rec->x = x;
  rec->y = y;
  rec->width = width;
  rec->height = height;
  // The record already holds the new position and size, so the handler sees both. From here on
  // only the handle is used, as the handler may destroy the window.
  if (moved) sendMessage(w, platform::WM_MOVE, 0, packPoint(x, y));
  if (sized) sendMessage(w, platform::WM_SIZE, 0, packPoint(width, height));
  return true;
}

// The window that had the foreground is deactivated and loses the focus on its
// thread; the new one is activated on its own (and takes the focus there
// through the default window procedure).
bool EmulatedPlatform::setForegroundWindow(Window w) {
  const WindowRecord* rec = windowRecord(w);
  if (!rec) return false;
  if (foreground_ == w) return true;
  const Window previous = foreground_;
  if (previous) {
    const WindowRecord* old = windowRecord(previous);
    WindowThread* oldOwner = old ? thread(old->thread) : nullptr;
    if (oldOwner) {
      // Active and focus are cleared before the messages go out, so handlers on the old thread
      // already see them empty; the old focus is kept aside to receive its WM_KILLFOCUS.
      const Window oldFocus = oldOwner->focus;
      oldOwner->active = Window{};
      oldOwner->focus = Window{};
      runOnThread(*oldOwner, [this, previous, oldFocus, w] {
        sendMessage(previous, platform::WM_ACTIVATE, kWaInactive, static_cast<LParam>(w.value));
        if (oldFocus) sendMessage(oldFocus, platform::WM_KILLFOCUS, w.value, 0);
      });
    }
  }
  foreground_ = w;
  WindowThread* owner = thread(rec->thread);
  if (!owner) return true;
  owner->active = w;
  runOnThread(*owner, [this, w, previous] {
    sendMessage(w, platform::WM_ACTIVATE, kWaActive, static_cast<LParam>(previous.value));
  });
  return true;
}

// The foreground leaves this process's windows with no successor, so both messages carry 0 where
// setForegroundWindow names the new window.
void EmulatedPlatform::loseForeground() {
  const Window previous = foreground_;
  if (!previous) return;
  const WindowRecord* rec = windowRecord(previous);
  WindowThread* owner = rec ? thread(rec->thread) : nullptr;
  // Cleared even when the window or its thread is no longer known; only the messages are skipped
  // then.
  foreground_ = Window{};
  if (!owner) return;
  const Window oldFocus = owner->focus;
  owner->active = Window{};
  owner->focus = Window{};
  runOnThread(*owner, [this, previous, oldFocus] {
    sendMessage(previous, platform::WM_ACTIVATE, kWaInactive, 0);
    if (oldFocus) sendMessage(oldFocus, platform::WM_KILLFOCUS, 0, 0);
  });
}

Window EmulatedPlatform::activeWindow() { return currentThread().active; }
Window EmulatedPlatform::focusWindow() { return currentThread().focus; }

Window EmulatedPlatform::setFocus(Window w) {
  WindowThread& t = currentThread();
  const Window previous = t.focus;
  // An unknown handle leaves the focus where it is. A null handle is allowed and just takes the
  // focus away.
  if (w && !windowRecord(w)) return Window{};
  if (w == previous) return previous;
  // Changed before either message, so a handler asking focusWindow sees the new one.
  t.focus = w;
  if (previous && windowRecord(previous)) {
    sendMessage(previous, platform::WM_KILLFOCUS, w.value, 0);
  }
  // Checked again, because the WM_KILLFOCUS handler may have destroyed w.
  if (w && windowRecord(w)) sendMessage(w, platform::WM_SETFOCUS, previous.value, 0);
  return previous;
}

std::uint32_t EmulatedPlatform::windowStyle(Window w) {
  const WindowRecord* rec = windowRecord(w);
  return rec ? rec->style : 0;
}

// The visible and enabled children with WS_TABSTOP, in the order they were made.
Window EmulatedPlatform::nextTabItem(Window dialog, Window control, bool previous) {
  if (!windowRecord(dialog)) return Window{};
  std::vector<Window> stops;
  for (const auto& [value, rec] : windows_) {
    if (rec.parent == dialog && (rec.style & platform::WS_CHILD) && (rec.style & kTabStopStyle) &&
        rec.visible && rec.enabled) {
      stops.push_back(rec.handle);
    }
  }
  if (stops.empty()) return Window{};
  auto at = std::find(stops.begin(), stops.end(), control);
  // A control that is no tab stop itself, or a null one, starts at the first stop, or at the last
  // when going backwards.
  if (at == stops.end()) return previous ? stops.back() : stops.front();
  // Wraps at both ends: with stops A, B, C, the one before A is C and the one after C is A.
  if (previous) return at == stops.begin() ? stops.back() : *(at - 1);
  return (at + 1) == stops.end() ? stops.front() : *(at + 1);
}

// The same number for the same name for the life of the system, from 0xC000 on.
std::uint32_t EmulatedPlatform::registerWindowMessage(const std::string& name) {
  if (name.empty()) return 0;
  // The size is read before the insertion, so the first name gets 0xC000 and the second 0xC001.
  // For a known name emplace adds nothing and the entry found keeps its number.
  auto [it, added] = registeredMessages_.emplace(
      nameKey(name), 0xC000 + static_cast<std::uint32_t>(registeredMessages_.size()));
  return it->second;
}

std::uint32_t EmulatedPlatform::systemColor(int index) { return portable::systemColor(index); }

// ---- Keyboard ---------------------------------------------------------------

std::int16_t EmulatedPlatform::keyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  const std::uint8_t k = currentThread().keyboard[static_cast<std::size_t>(virtualKey)];
  // Bit 0x80 moves up to 0x8000, which makes the result negative, and bit 0x01 stays: a stored
  // 0x81 gives 0x8001.
  return static_cast<std::int16_t>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

bool EmulatedPlatform::keyboardState(std::array<std::uint8_t, 256>& state) {
  state = currentThread().keyboard;
  return true;
}

bool EmulatedPlatform::setKeyboardState(const std::array<std::uint8_t, 256>& state) {
  // Replaces the keyboard table of the calling thread only; keyState on that thread answers from
  // it.
  currentThread().keyboard = state;
  return true;
}

}  // namespace portable
