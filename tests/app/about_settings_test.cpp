/*
 * Checks the texts of the about box and the mail command line: fallbacks for unset settings, and
 * escaping of the address.
 */
#include "app/about_settings.h"

#include <gtest/gtest.h>

namespace {

TEST(AboutSettings, DefaultsWhenUnsetOrEmpty) {
  EXPECT_EQ(sonvel::rightsNotice(std::nullopt), sonvel::kDefaultRightsNotice);
  EXPECT_EQ(sonvel::rightsNotice(std::string()), sonvel::kDefaultRightsNotice);
  EXPECT_EQ(sonvel::rightsNotice(std::string("(c) Us")), "(c) Us");
  EXPECT_EQ(sonvel::feedbackMail(std::nullopt), sonvel::kDefaultFeedbackMail);
  EXPECT_EQ(sonvel::aboutText("(c) Us"), "Sonvel version 1.5.1\r\n(c) Us");
}

TEST(MailParameters, FixedFieldsAndAnAddressThatCannotAddFields) {
  EXPECT_EQ(sonvel::mailParameters("a.b-c_d+e@host.example"),
            "url.dll,FileProtocolHandler mailto:a.b-c_d+e@host.example?cc=&bcc="
            "&subject=Sonvel%20Feedback:&body=Dear%20Author%2C%0A%0A");
  // The 63 characters are the 35 up to "mailto:" and the 28 of the escaped address; '@' stays,
  // while '?', '=', '&', space and quote become %XX.
  EXPECT_EQ(sonvel::mailParameters("x@y?bcc=spy@z&a b\"").substr(0, 63),
            "url.dll,FileProtocolHandler mailto:x@y%3Fbcc%3Dspy@z%26a%20b%22");
}

}  // namespace
