/*
 * Passes a payload from a second start of the program to the copy that holds the single-instance
 * lock, and brings back its answer. rememberLock has to run first on both sides, because the
 * sender works from the name stored as taken and the receiver from the name stored as held. The
 * sender puts the lock name before the payload and tries its candidate windows in turn. The
 * receiver checks that prefix and the sender's desktop, strips the name and calls the window
 * procedure, whose result returns as one of three codes.
 */
#include "platform/win32/running_copy.h"

#include <cstring>
#include <vector>

#include "platform/win32/win32_platform.h"

namespace win32 {
namespace {

std::string& heldLock() {
  static std::string name;
  return name;
}
std::string& takenLock() {
  static std::string name;
  return name;
}

// What the receiver answers on the wire: nothing for data that is not this
// program's, else the window procedure's answer told apart from that.
constexpr LRESULT kNotThisProgram = 0;
constexpr LRESULT kRefused = 1;
constexpr LRESULT kTaken = 2;
// The limit applies to each candidate window, not to the whole search.
constexpr UINT kAnswerMs = 30000;

struct Candidates {
  const char* windowClass;
  DWORD self;
  std::vector<HWND> windows;
};

// Returning TRUE keeps the enumeration going, so every matching top-level window of other
// processes is gathered, not just the first.
BOOL CALLBACK collect(HWND h, LPARAM lp) {
  auto& found = *reinterpret_cast<Candidates*>(lp);
  char name[256];
  DWORD process = 0;
  GetWindowThreadProcessId(h, &process);
  if (process != found.self && GetClassNameA(h, name, sizeof name) > 0 &&
      lstrcmpiA(name, found.windowClass) == 0) {
    found.windows.push_back(h);
  }
  return TRUE;
}

std::string desktopName(HDESK desk) {
  char name[256] = {};
  DWORD needed = 0;
  if (!desk || !GetUserObjectInformationA(desk, UOI_NAME, name, sizeof name - 1, &needed))
    return {};
  return name;
}

// The sender's window runs on the desktop this thread runs on.
bool onThisDesktop(HWND sender) {
  const DWORD thread = sender ? GetWindowThreadProcessId(sender, nullptr) : 0;
  if (thread == 0) return false;
  const std::string theirs = desktopName(GetThreadDesktop(thread));
  // Two failed lookups both give an empty name; without the empty check they would count as the
  // same desktop.
  return !theirs.empty() && theirs == desktopName(GetThreadDesktop(GetCurrentThreadId()));
}

}  // namespace

void rememberLock(const std::string& name, bool held) { (held ? heldLock() : takenLock()) = name; }

std::optional<platform::LResult> sendToCopyHoldingLock(const std::string& windowClass,
                                                       std::uintptr_t kind,
                                                       const std::string& payload) {
  if (takenLock().empty()) return std::nullopt;
  // Lock "abc" with payload "xy" travels as six bytes: abc, a NUL, then xy.
  std::string data = takenLock();
  data.push_back('\0');
  data += payload;
  Candidates found{windowClass.c_str(), GetCurrentProcessId(), {}};
  EnumWindows(collect, reinterpret_cast<LPARAM>(&found));
  // A window of our own names the sender, and with it its desktop.
  HWND self = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  std::optional<platform::LResult> answer;
  for (HWND candidate : found.windows) {
    COPYDATASTRUCT copy{kind, static_cast<DWORD>(data.size()), data.data()};
    DWORD_PTR result = kNotThisProgram;
    if (!SendMessageTimeoutA(candidate, WM_COPYDATA, reinterpret_cast<WPARAM>(self),
                             reinterpret_cast<LPARAM>(&copy), SMTO_ABORTIFHUNG, kAnswerMs,
                             &result)) {
      // A window that fails or times out is passed over like one answering kNotThisProgram; the
      // next candidate may still be the right one.
      continue;
    }
    if (result == kTaken || result == kRefused) {
      answer = result == kTaken ? 1 : 0;
      break;
    }
  }
  if (self) DestroyWindow(self);
  return answer;
}

LRESULT copyDataFromAnotherCopy(HWND h, WPARAM wp, LPARAM lp, platform::WindowProc proc) {
  const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lp);
  const std::string& lock = heldLock();
  // The data must be longer than the lock name, which leaves room for the NUL and keeps the
  // subtraction from wrapping: with a 3-byte name, 3 bytes are refused and 4 are an empty payload.
  if (!copy || lock.empty() || !copy->lpData || copy->cbData <= lock.size() ||
      copy->cbData - lock.size() - 1 > platform::kMaxCopyData) {
    return kNotThisProgram;
  }
  const char* bytes = static_cast<const char*>(copy->lpData);
  if (std::memcmp(bytes, lock.data(), lock.size()) != 0 || bytes[lock.size()] != '\0') {
    return kNotThisProgram;
  }
  if (!onThisDesktop(reinterpret_cast<HWND>(wp))) return kNotThisProgram;
  // The payload points into the buffer of the message, which is valid only until this call
  // returns, so `proc` must copy what it keeps.
  const platform::CopyData data{copy->dwData,
                                static_cast<std::uint32_t>(copy->cbData - lock.size() - 1),
                                bytes + lock.size() + 1};
  const platform::LResult answer =
      proc(window(h), WM_COPYDATA, wp, reinterpret_cast<platform::LParam>(&data));
  return answer != 0 ? kTaken : kRefused;
}

}  // namespace win32
