// The two texts of ours in the about box and the mail link. Both have defaults
// and can be changed without rebuilding, through the environment of the start:
// SONVEL_RIGHTS_NOTICE (the about box's second line) and SONVEL_FEEDBACK_MAIL
// (the address the mail link writes to).
#pragma once

#include <optional>
#include <string>

#include "resources/rights_notice.h"

namespace sonvel {

inline constexpr const char* kRightsNoticeVariable = "SONVEL_RIGHTS_NOTICE";
inline constexpr const char* kFeedbackMailVariable = "SONVEL_FEEDBACK_MAIL";
inline constexpr const char* kDefaultRightsNotice = SONVEL_DEFAULT_RIGHTS_NOTICE;
inline constexpr const char* kDefaultFeedbackMail = "feedback@sonvel.example.org";

// The setting, or the default when the variable is unset or empty.
std::string rightsNotice(const std::optional<std::string>& configured);
std::string feedbackMail(const std::optional<std::string>& configured);

// The about box's other text: version line, CR LF, rights notice.
std::string aboutText(const std::string& rightsNotice);

// The launcher's parameters for the mail link. The address is percent-encoded
// where it holds anything but letters, digits and "@.-_+~", so that an address
// cannot add fields of its own to the link.
std::string mailParameters(const std::string& address);

// What the box says when no mail program could be started: the address, so
// that the user can write by hand.
std::string noMailProgramText(const std::string& address);

// Both, read from the environment of this process.
std::string configuredRightsNotice();
std::string configuredFeedbackMail();

}  // namespace sonvel
