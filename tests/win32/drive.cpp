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
//   drive windows -              lists the top-level windows (when a test fails)
//
// Exit code 0 on success, 1 on failure, 2 on wrong use. Every wait gives up
// after 30 seconds so that a broken program never hangs the tests.
#include <windows.h>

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
      if (!SetDlgItemTextA(dialog, box, argv[i])) return fail("no file name box");
      PostMessageA(dialog, WM_COMMAND, IDOK, 0);
      if (i + 1 < argc && !waitFor([&] {
            char text[8] = {};
            return !IsWindow(dialog) || GetDlgItemTextA(dialog, box, text, sizeof text) == 0;
          }))
        return fail("the folder did not open");
    }
    return waitFor([&] { return !IsWindow(dialog); }) ? 0 : fail("the dialog stays");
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
