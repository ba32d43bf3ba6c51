#include "runtime/datetime.h"

#include <cstdio>

namespace runtime {
namespace {
// Two digits of a field; out-of-range fields keep only their last two digits.
int twoDigits(int n) { return ((n % 100) + 100) % 100; }

std::string threeFields(int a, int b, int c, char separator) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d%c%02d%c%02d", twoDigits(a), separator, twoDigits(b),
                separator, twoDigits(c));
  return buffer;
}
}  // namespace

std::string dateText(const platform::LocalTime& t) {
  return threeFields(t.month, t.day, t.year, '/');
}

std::string timeText(const platform::LocalTime& t) {
  return threeFields(t.hour, t.minute, t.second, ':');
}

}  // namespace runtime
