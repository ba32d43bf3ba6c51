// Fuzz target: the value decoding of the INI store and the portable INI reader
// must take any bytes without a crash, an overread or a hang.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/services/ini.h"
#include "platform/portable/profile.h"
#include "runtime/numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  runtime::List list = tvx::CTOA(text);
  std::string again = tvx::ATOC(list);
  (void)tvx::CTOA(again);
  for (char letter : std::string("CMDNLAUBOZ")) (void)tvx::XVALUE(text, letter);

  (void)portable::profileSectionNamesOf(text);
  (void)portable::profileSectionOf(text, "MRU");
  (void)portable::profileStringOf(text, "MRU", "Files", "dflt");
  (void)portable::profileStringOf(text, "MRU", std::nullopt, "");
  for (const char* ending : {"\n", "\r\n"}) {
    // What was written reads back, whatever the file held before.
    std::string written = portable::rewriteProfile(text, "MRU", "Files", "A   0", ending);
    if (portable::profileStringOf(written, "MRU", "Files", "") != "A   0") std::abort();
    std::string removed = portable::rewriteProfile(written, "MRU", "Files", std::nullopt, ending);
    if (portable::profileStringOf(removed, "MRU", "Files", "gone") != "gone") std::abort();
  }
  // Any double's fixed text reads back within half a unit of its last place.
  if (size >= sizeof(double)) {
    double d = 0;
    std::memcpy(&d, data, sizeof d);
    for (int places : {0, 2, 5}) {
      const std::string fixed = runtime::fixedText(d, places);
      if (!std::isfinite(d) || std::fabs(d) > 1e15) continue;
      const double back = std::strtod(fixed.c_str(), nullptr);
      if (std::fabs(back - d) > 0.5 * std::pow(10.0, -places) + std::fabs(d) * 1e-15) std::abort();
    }
  }
  return 0;
}
