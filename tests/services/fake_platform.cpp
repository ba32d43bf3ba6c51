/*
 * Holds the longer members of the fake platform: recording a sent message and looking up the
 * folders and registry keys the test listed.
 */
#include "fake_platform.h"

#include <algorithm>

#include "platform/constants.h"

namespace testing_services {

platform::LResult FakePlatform::sendMessage(platform::Window w, std::uint32_t message,
                                            platform::WParam wp, platform::LParam lp) {
  SentMessage m{w, message, wp, lp, {}};
  // For this message lp points to a file name, except for 0 and -1, which must not be read. The
  // text is copied now, since the caller's buffer may be gone when the test looks.
  if (message == platform::MCIWNDM_OPENA && lp != 0 && lp != -1) {
    m.text = reinterpret_cast<const char*>(lp);
  }
  sent.push_back(m);
  return reply(m);
}

bool FakePlatform::setCurrentFolder(const std::string& path) {
  // The comparison is exact, case included. A folder not listed leaves current as it was.
  if (std::find(folders.begin(), folders.end(), path) == folders.end()) return false;
  current = path;
  return true;
}

bool FakePlatform::registryKeyExists(const std::string& key) {
  return std::find(registryKeys.begin(), registryKeys.end(), key) != registryKeys.end();
}

}  // namespace testing_services
