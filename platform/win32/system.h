// The system headers and the conversions between our handle types and theirs.
// Included only by the backend's own sources, never next to platform/constants.h.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h first: the others rely on its types.
#include <commdlg.h>
#include <mmsystem.h>
#include <shellapi.h>
#include <shlobj.h>
#include <vfw.h>

// mmsystem.h maps this name to its A/W form; our interface has a member of the
// same name, which must stay one name in every translation unit.
#undef mciSendCommand

#include <optional>
#include <string>

#include "platform/platform.h"

namespace win32 {

inline HWND hwnd(platform::Window w) { return reinterpret_cast<HWND>(w.value); }
inline HMENU hmenu(platform::Menu m) { return reinterpret_cast<HMENU>(m.value); }
inline platform::Window window(HWND h) {
  return platform::Window(reinterpret_cast<std::uintptr_t>(h));
}

// An optional text as the system wants it: none is a null pointer.
inline const char* orNull(const std::optional<std::string>& text) {
  return text ? text->c_str() : nullptr;
}

}  // namespace win32
