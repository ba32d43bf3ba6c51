// The framework's start-up: the registry with its defaults and the single-instance test.
#include <algorithm>
#include <array>

#include "framework/core/core_state.h"
#include "framework/core/events.h"
#include "framework/core/registry.h"
#include "framework/errors/error_system.h"
#include "framework/services/shell.h"
#include "framework/tray/tray_icon.h"
#include "platform/constants.h"
#include "runtime/callchain.h"
#include "runtime/routines.h"

namespace tvx {
namespace {

std::array<int, 3> rgb(std::uint32_t colour) {
  return {static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
          static_cast<int>((colour >> 16) & 0xFF)};
}

// The dispatcher is called by name like any event routine an application installs.
runtime::Value eventsByName(const runtime::Args& args) {
  auto number = [&](std::size_t i) { return i < args.size() ? args[i].whole() : 0; };
  return static_cast<long long>(EVENTS(platform::Window(static_cast<std::uintptr_t>(number(0))),
                                       static_cast<std::uint32_t>(number(1)),
                                       static_cast<platform::WParam>(number(2)),
                                       static_cast<platform::LParam>(number(3))));
}

// The mutex name is the executable's path with every "\\" turned into "_", as the
// system's mutex names cannot hold one. Elsewhere the path itself is the name:
// the lock's backend makes a file name of it that no other path shares (with "_"
// for "/", x_y/sonvel and x/y/sonvel would be one lock).
std::string instanceLockName(std::string path) {
  if (pathRules().style == platform::PathStyle::Windows)
    std::replace(path.begin(), path.end(), '\\', '_');
  return path;
}

}  // namespace

void INIT() {
  TVX_ROUTINE("INIT");
  auto& os = platform::os();
  const std::string exe = GETEXEFILENAME();
  const std::uint32_t highlightText = os.systemColor(platform::COLOR_HIGHLIGHTTEXT);
  const std::uint32_t highlight = os.systemColor(platform::COLOR_HIGHLIGHT);

  registry() = SysData{};
  detail::resetCoreState();
  auto& sys = registry();
  sys.GridSelectionForeColor = rgb(highlightText);
  sys.GridSelectionBackColor = rgb(highlight);
  runtime::registerRoutine("EVENTS", eventsByName);
  installTrayHandlers();

  sys.IsWinXpOrLater = ISWINXPORLATER();
  const runtime::List version = WINDOWSVERSION();
  sys.IsWinXp = !version.empty() && version[0].text().find("XP") != std::string::npos;

  INITMESSAGES();

  sys.ExeAlreadyRunning = ISEXERUNNING(instanceLockName(exe));

  SETERRORLOGFILE(registry().ErrorLogFile);

  if (!registry().IsWinXpOrLater && !ISINSERTACTIVE()) KEYTOGGLE(platform::VK_INSERT);
}

bool ISEXERUNNING(const std::string& mutexName) {
  return platform::os().createNamedLock(mutexName) == platform::LockResult::AlreadyExists;
}

bool ISWINXPORLATER() {
  constexpr std::uint32_t kPlatformNt = 2;
  const platform::VersionInfo v = platform::os().versionInfo();
  if (!v.extendedQueryOk && !v.basicQueryOk) return false;
  return v.platformId == kPlatformNt && ((v.major == 5 && v.minor != 0) || v.major > 5);
}

bool ISINSERTACTIVE() { return platform::os().keyState(platform::VK_INSERT) != 0; }

void KEYTOGGLE(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return;
  std::array<std::uint8_t, 256> state{};
  auto& os = platform::os();
  if (!os.keyboardState(state)) return;
  state[static_cast<std::size_t>(virtualKey)] ^= 1;
  os.setKeyboardState(state);
}

}  // namespace tvx
