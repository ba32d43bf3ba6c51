// sonvel-drive: plays the user and the system for a running program, from
// outside, through its hidden main window (found by class name).
//
//   drive wait CLASS             until the window exists
//   drive gone CLASS             until it no longer exists
//   drive tray CLASS left|right  the tray icon's callback message for a press
//   drive menu CLASS LETTER      right press, then the item with that mnemonic
//   drive close CLASS            a close from another program
//   drive endsession CLASS       the end of the user's session
//   drive appcommand CLASS N     a media command (WM_APPCOMMAND)
//   drive tone FILE MILLISECONDS [HZ]  a WAV file of a tone, for the program to play
//   drive note FILE MILLISECONDS a MIDI file of one note
//   drive dismiss TEXT           presses OK in the box whose title holds TEXT
//   drive choose TITLE TEXT...   types each TEXT into the file dialog of that title, and OK
//   drive dialog TITLE           prints how the file dialog of that title looks: its
//                                owner's class, whether it is centred on its screen and
//                                has a task bar button, the shown filter, the read-only box
//   drive trayspot -             prints the screen point of the first icon in the tray
//   drive menuopen -             until a menu is open
//   drive menugone -             until no menu is open
//   drive forget CLASS           the shell forgets the window's tray icon, as a restarted one does
//   drive announce -             the shell's announcement of a new task bar ("TaskbarCreated")
//   drive windows -              lists the top-level windows (when a test fails)
//
// Exit code 0 on success, 1 on failure, 2 on wrong use. Every wait gives up
// after 30 seconds so that a broken program never hangs the tests.
#include <windows.h>
// windows.h first: shellapi.h relies on its types.
#include <shellapi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "tone_wav.h"

namespace {

constexpr UINT kTrayCallback = 0x0813;
constexpr DWORD kPatience = 30000;
constexpr DWORD kStep = 50;

template <class Condition>
bool waitFor(Condition condition) {
  for (DWORD waited = 0; waited < kPatience; waited += kStep) {
    if (condition()) return true;
    Sleep(kStep);
  }
  return condition();
}

HWND findWindow(const char* cls) { return FindWindowA(cls, nullptr); }

HWND openMenu() {
  HWND menu = FindWindowA("#32768", nullptr);
  return menu && IsWindowVisible(menu) ? menu : nullptr;
}

struct BoxSearch {
  const char* text;
  HWND found;
};

BOOL CALLBACK matchBox(HWND w, LPARAM search) {
  auto& s = *reinterpret_cast<BoxSearch*>(search);
  char cls[16] = {}, title[256] = {};
  GetClassNameA(w, cls, sizeof cls);
  GetWindowTextA(w, title, sizeof title);
  if (std::strcmp(cls, "#32770") == 0 && IsWindowVisible(w) && std::strstr(title, s.text)) {
    s.found = w;
    return FALSE;
  }
  return TRUE;
}

// A dialog box whose title holds `text` (titles differ a little between systems).
HWND findBox(const char* text) {
  BoxSearch search{text, nullptr};
  EnumWindows(matchBox, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

BOOL CALLBACK listWindow(HWND w, LPARAM) {
  char cls[128] = {}, title[256] = {};
  GetClassNameA(w, cls, sizeof cls);
  GetWindowTextA(w, title, sizeof title);
  std::printf("%p %s \"%s\"%s\n", static_cast<void*>(w), cls, title,
              IsWindowVisible(w) ? " visible" : "");
  return TRUE;
}

// The shell's library, loaded only by the commands that need it: under Wine a
// process that loads it (and with it the common controls) leaves key presses
// unable to reach the menus of other programs, which the tests press keys in.
template <class Function>
Function shellFunction(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("shell32.dll"), name)));
}

// The arguments as the system passed them, for texts the code page cannot hold.
std::wstring wideArgument(int index) {
  const auto split = shellFunction<LPWSTR*(WINAPI*)(LPCWSTR, int*)>("CommandLineToArgvW");
  int count = 0;
  LPWSTR* words = split ? split(GetCommandLineW(), &count) : nullptr;
  std::wstring word = words && index < count ? words[index] : L"";
  LocalFree(words);
  return word;
}

std::string className(HWND w) {
  char cls[128] = {};
  if (w) GetClassNameA(w, cls, sizeof cls);
  return w ? cls : "none";
}

int fail(const char* what) {
  std::fprintf(stderr, "drive: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string command = argv[1];
  const char* cls = argv[2];

  if ((command == "tone" && (argc == 4 || argc == 5)) || (command == "note" && argc == 4)) {
    const int milliseconds = std::atoi(argv[3]);
    const int hertz = argc == 5 ? std::atoi(argv[4]) : 440;
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << (command == "tone" ? win32test::toneWav(milliseconds, hertz)
                              : win32test::noteMidi(milliseconds));
    return out ? 0 : fail("cannot write the file");
  }

  if (command == "windows") {
    EnumWindows(listWindow, 0);
    return 0;
  }
  if (command == "choose" && argc >= 4) {
    HWND dialog = nullptr;
    if (!waitFor([&] { return (dialog = FindWindowA("#32770", argv[2])) != nullptr; }))
      return fail("no such dialog");
    // Each text goes into the file name box (cmb13, or edt1 in the old style)
    // and is confirmed: a folder opens it, names choose the files.
    for (int i = 3; i < argc; ++i) {
      const int box = GetDlgItem(dialog, 0x47C) ? 0x47C : 0x480;
      if (!SetDlgItemTextW(dialog, box, wideArgument(i).c_str())) return fail("no file name box");
      PostMessageA(dialog, WM_COMMAND, IDOK, 0);
      if (i + 1 < argc && !waitFor([&] {
            char text[8] = {};
            return !IsWindow(dialog) || GetDlgItemTextA(dialog, box, text, sizeof text) == 0;
          }))
        return fail("the folder did not open");
    }
    return waitFor([&] { return !IsWindow(dialog); }) ? 0 : fail("the dialog stays");
  }
  if (command == "dialog") {
    HWND dialog = nullptr;
    if (!waitFor([&] { return (dialog = FindWindowA("#32770", argv[2])) != nullptr; }))
      return fail("no such dialog");
    // Placed once it shows.
    waitFor([&] { return IsWindowVisible(dialog) != FALSE; });
    RECT frame{};
    GetWindowRect(dialog, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& screen = monitor.rcMonitor;
    const bool centred = std::abs((frame.left + frame.right) - (screen.left + screen.right)) <= 2 &&
                         std::abs((frame.top + frame.bottom) - (screen.top + screen.bottom)) <= 2;
    const bool button = (GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0;
    HWND readOnly = GetDlgItem(dialog, 0x410);
    char filter[256] = {};
    GetDlgItemTextA(dialog, 0x470, filter, sizeof filter);
    std::printf("owner=%s centred=%s taskbar=%s readonly=%s filter=%s\n",
                className(GetWindow(dialog, GW_OWNER)).c_str(), centred ? "yes" : "no",
                button ? "yes" : "no", readOnly && IsWindowVisible(readOnly) ? "shown" : "hidden",
                filter);
    return 0;
  }
  if (command == "trayspot") {
    HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
    if (!tray) return fail("no tray");
    // The shell lines the icons up from the right end, one small icon and its
    // border each, the first one rightmost.
    RECT r{};
    GetWindowRect(tray, &r);
    const int slot = GetSystemMetrics(SM_CXSMICON) + 4;
    std::printf("%ld %ld\n", r.right - slot / 2, (r.top + r.bottom) / 2);
    return 0;
  }
  if (command == "menuopen")
    return waitFor([] { return openMenu() != nullptr; }) ? 0 : fail("no menu shown");
  if (command == "menugone")
    return waitFor([] { return openMenu() == nullptr; }) ? 0 : fail("menu stays open");
  if (command == "announce") {
    const UINT announcement = RegisterWindowMessageA("TaskbarCreated");
    return PostMessageA(HWND_BROADCAST, announcement, 0, 0) ? 0 : fail("post failed");
  }
  if (command == "dismiss") {
    HWND box = nullptr;
    if (!waitFor([&] { return (box = findBox(argv[2])) != nullptr; })) return fail("no such box");
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    return waitFor([&] { return !IsWindow(box); }) ? 0 : fail("the box stays");
  }
  if (command == "wait")
    return waitFor([&] { return findWindow(cls) != nullptr; }) ? 0 : fail("no window");
  if (command == "gone")
    return waitFor([&] { return findWindow(cls) == nullptr; }) ? 0 : fail("window stays");

  HWND target = findWindow(cls);
  if (!target) return fail("no window");

  if (command == "tray" && argc == 4) {
    const LPARAM button = std::strcmp(argv[3], "right") == 0 ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    return PostMessageA(target, kTrayCallback, 0, button) ? 0 : fail("post failed");
  }
  if (command == "menu" && argc == 4) {
    if (!PostMessageA(target, kTrayCallback, 0, WM_RBUTTONDOWN)) return fail("post failed");
    HWND menu = nullptr;
    if (!waitFor([&] { return (menu = openMenu()) != nullptr; })) return fail("no menu shown");
    const char letter = argv[3][0];
    PostMessageA(menu, WM_CHAR, static_cast<WPARAM>(letter), 0);
    return waitFor([] { return openMenu() == nullptr; }) ? 0 : fail("menu stays open");
  }
  if (command == "close") return PostMessageA(target, WM_CLOSE, 0, 0) ? 0 : fail("post failed");
  if (command == "forget") {
    NOTIFYICONDATAA icon{};
    icon.cbSize = NOTIFYICONDATAA_V2_SIZE;
    icon.hWnd = target;
    icon.uID = 0;
    const auto notify = shellFunction<BOOL(WINAPI*)(DWORD, PNOTIFYICONDATAA)>("Shell_NotifyIconA");
    return notify && notify(NIM_DELETE, &icon) ? 0 : fail("no such icon");
  }
  if (command == "endsession") {
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(target, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, kPatience, &answer);
    if (!answer) return fail("the session's end was refused");
    SendMessageTimeoutA(target, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, kPatience, &answer);
    return 0;
  }
  if (command == "appcommand" && argc == 4) {
    const LPARAM lp = MAKELPARAM(0, std::atoi(argv[3]));
    return PostMessageA(target, WM_APPCOMMAND, reinterpret_cast<WPARAM>(target), lp)
               ? 0
               : fail("post failed");
  }
  return 2;
}
