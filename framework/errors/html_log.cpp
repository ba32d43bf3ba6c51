// The HTML error log: a header once at creation, then entries appended after
// the closing tags of the one before. Lines end in CR LF on every platform.
#include <sys/stat.h>

#include <cstdio>

#include "framework/core/boxes.h"
#include "framework/core/registry.h"
#include "framework/errors/error_state.h"
#include "framework/errors/error_system.h"
#include "framework/services/shell.h"
#include "platform/constants.h"
#include "platform/platform.h"

namespace tvx {
namespace {

constexpr const char* kLogTitle = "Brenmar Tavrix Errorlog File";
constexpr const char* kStyle =
    "<style> body{ font-family: sans-serif;background-color: #ffffff;font-size: 75%;color: "
    "#000000;}h1{font-family: sans-serif;font-size: 150%;color: #0000cc;font-weight: "
    "bold;background-color: #f0f0f0;}.updated{font-family: sans-serif;color: #cc0000;font-size: "
    "110%;}.normaltext{font-family: sans-serif;font-size: 100%;color: #000000;font-weight: "
    "normal;text-transform: none;text-decoration: none;}</style>";

// Handles count up from 1 and are not reused, so a handle already closed finds nothing, and -1
// stays free to mean failure.
int keep(std::FILE* file) {
  auto& s = errors::state();
  int handle = ++s.lastHandle;
  s.openLogs[handle] = file;
  return handle;
}

// The gate for entry text: a failed or closed handle, or a log switched off, gives null and the
// writers skip their output. Callers can therefore pass on the result of HTML_ERRORLOG unchecked.
std::FILE* writable(int handle) {
  if (handle <= 0 || !registry().ErrorLogEnabled) return nullptr;
  auto& logs = errors::state().openLogs;
  auto it = logs.find(handle);
  return it == logs.end() ? nullptr : it->second;
}

void put(std::FILE* file, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), file);
}

// There at all, readable or not: an existing log is never emptied.
bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

// An empty path selects ErrorLog.htm beside the executable. INIT passes the registry's own field,
// so a preset path is kept and an empty one gets this default.
void SETERRORLOGFILE(const std::string& path) {
  if (!path.empty()) {
    registry().ErrorLogFile = path;
    return;
  }
  registry().ErrorLogFile = CFILEPATH(GETEXEFILENAME()) + pathRules().separator() + "ErrorLog.htm";
}

// Returns a handle placed at the end of the log, or -1 when logging is off or the file cannot be
// opened. The caller must pass it to HTML_END, which closes the file.
int HTML_ERRORLOG() {
  if (!registry().ErrorLogEnabled) return -1;
  const std::string path = registry().ErrorLogFile;
  if (!exists(path)) {
    int handle = HTML_INI(path, kLogTitle);
    if (handle > 0) {
      HTML_LINE(handle);
    } else {
      showBox(platform::os().activeWindow(), "Can`t open errorlog file " + path, "Error",
              platform::MB_ICONSTOP | platform::MB_TOPMOST);
    }
    return handle;
  }
  // This mode neither empties nor creates the file, and binary keeps the CR LF endings as written.
  std::FILE* file = std::fopen(path.c_str(), "r+b");
  if (!file) return -1;
  if (std::fseek(file, 0, SEEK_END) != 0) {
    std::fclose(file);
    return -1;
  }
  return keep(file);
}

int HTML_INI(const std::string& path, const std::string& title) {
  // Empties a file that is already there, so HTML_ERRORLOG comes here only after finding none.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return -1;
  std::string name = errors::escapeHtml(title);
  put(file, "<HTML><HEAD><TITLE>" + name + "</TITLE></HEAD>" + kStyle + "<BODY>\r\n");
  put(file, "<H1 Align=Center>" + name + "<br>" + TAVRIXVERSION() + "</H1><BR>\r\n");
  return keep(file);
}

void HTML_LINETEXT(int handle, const std::string& text) {
  std::FILE* file = writable(handle);
  if (!file) return;
  // Only trailing spaces are cut: "ab  " gives "ab<BR>", and a blank text gives a bare "<BR>". The
  // text is written as it stands, so callers escape it first.
  auto end = text.find_last_not_of(' ');
  put(file, (end == std::string::npos ? std::string() : text.substr(0, end + 1)) + "<BR>\r\n");
}

void HTML_LINE(int handle) {
  if (std::FILE* file = writable(handle)) put(file, "<HR>\r\n");
}

void errors::logBox(const std::string& title, const std::string& text) {
  int log = HTML_ERRORLOG();
  HTML_LINETEXT(log, dateLine("Date:"));
  HTML_LINETEXT(log, escapeHtml(title + ": " + text));
  HTML_LINE(log);
  HTML_END(log);
}

// Looks the handle up itself, because the file must be closed even if logging was switched off
// meanwhile; only the closing tags are then left out. An unknown handle is ignored, so a second
// call does nothing.
void HTML_END(int handle) {
  auto& logs = errors::state().openLogs;
  auto it = logs.find(handle);
  if (it == logs.end()) return;
  if (writable(handle)) put(it->second, "</BODY></HTML>");
  std::fclose(it->second);
  logs.erase(it);
}

}  // namespace tvx
