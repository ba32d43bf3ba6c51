// Fuzz target: the value decoding of the INI store and the portable INI reader
// must take any bytes without a crash, an overread or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/services/ini.h"
#include "platform/portable/profile.h"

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
  return 0;
}
