/*
 * Supplies the about box's texts and the parameter string that opens a mail to the address. The
 * two settings are read from the environment and pass through one fallback rule, so unset and
 * empty end alike. The builders work on plain arguments and read no settings themselves.
 */
#include "app/about_settings.h"

#include <cctype>

#include "platform/platform.h"
#include "sonvel_version.h"

namespace sonvel {
namespace {

std::string orDefault(const std::optional<std::string>& configured, const char* fallback) {
  return configured && !configured->empty() ? *configured : std::string(fallback);
}

// "%" is outside the set, so an address that is already encoded gets encoded again: "%20" becomes
// "%2520".
bool plainInAddress(unsigned char c) {
  return std::isalnum(c) || c == '@' || c == '.' || c == '-' || c == '_' || c == '+' || c == '~';
}

}  // namespace

std::string rightsNotice(const std::optional<std::string>& configured) {
  return orDefault(configured, kDefaultRightsNotice);
}

std::string feedbackMail(const std::optional<std::string>& configured) {
  return orDefault(configured, kDefaultFeedbackMail);
}

std::string aboutText(const std::string& rightsNotice) {
  return "Sonvel version " SONVEL_VERSION "\r\n" + rightsNotice;
}

std::string mailParameters(const std::string& address) {
  static const char* hex = "0123456789ABCDEF";
  std::string encoded;
  // The byte is unsigned so that values from 0x80 up shift to an index of 8 to 15, not a negative
  // one. "&" (0x26) becomes "%26".
  for (unsigned char c : address) {
    if (plainInAddress(c)) {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += hex[c >> 4];
      encoded += hex[c & 0x0F];
    }
  }
  return "url.dll,FileProtocolHandler mailto:" + encoded +
         "?cc=&bcc=" + "&subject=Sonvel%20Feedback:" + "&body=Dear%20Author%2C%0A%0A";
}

std::string noMailProgramText(const std::string& address) {
  return "No mail program could be started. Please write to " + address + ".";
}

std::string configuredRightsNotice() {
  return rightsNotice(platform::os().environment(kRightsNoticeVariable));
}

std::string configuredFeedbackMail() {
  return feedbackMail(platform::os().environment(kFeedbackMailVariable));
}

}  // namespace sonvel
