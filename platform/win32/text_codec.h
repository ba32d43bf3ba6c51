// Our texts and the system's wide characters. Texts are in the ANSI code page;
// a character the code page cannot hold travels in the carried form of
// platform/wide_text.h, and only calls that meet such a text take the wide form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace win32 {

// The text as wide characters, carried characters restored.
std::wstring wideFromText(std::string_view text);
// The text as wide characters, every byte read by the code page (a "?" stays one).
std::wstring wideFromAnsi(std::string_view text);
// The wide text in the code page where it holds every character, else with
// the characters it cannot hold carried.
std::string textFromWide(std::wstring_view text);
// The short form of an existing path when the code page holds it: a name every
// ANSI call takes, for the services that turn wide names into ANSI ones inside.
std::optional<std::string> shortAnsiPath(const std::wstring& path);
// A path for files the program opens itself (its folder, the current folder):
// the path when the code page holds it, else its short form when that fits,
// else the carried form.
std::string pathFromWide(const std::wstring& path);

}  // namespace win32
