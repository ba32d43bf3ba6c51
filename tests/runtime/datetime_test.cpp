/*
 * Pins the default texts: month/day/year with two digits each, and a 24-hour clock with leading
 * zeros.
 */
#include "runtime/datetime.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  platform::LocalTime t;
  std::string date, time;
};

// Only the year's last two digits remain, so 2107 gives "07". The last field is dropped: 99 does
// not round 23:59:59 up.
TEST(DateTime, DefaultFormats) {
  for (const Case& c : {
           Case{{2010, 11, 17, 9, 5, 3, 0}, "11/17/10", "09:05:03"},
           Case{{2000, 1, 2, 23, 59, 59, 99}, "01/02/00", "23:59:59"},
           Case{{1999, 12, 31, 0, 0, 0, 0}, "12/31/99", "00:00:00"},
           Case{{2107, 7, 4, 12, 30, 0, 0}, "07/04/07", "12:30:00"},
       }) {
    EXPECT_EQ(runtime::dateText(c.t), c.date);
    EXPECT_EQ(runtime::timeText(c.t), c.time);
  }
}

}  // namespace
