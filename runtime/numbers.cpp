#include "runtime/numbers.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace runtime {

Value leadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  std::size_t intStart = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  std::string_view whole = text.substr(intStart, i - intStart);
  std::string_view decimals;
  if (i < text.size() && text[i] == '.') {
    std::size_t decStart = ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    decimals = text.substr(decStart, i - decStart);
  }
  if (whole.empty() && decimals.empty()) return 0;

  if (decimals.empty()) {
    std::int64_t n = 0;
    auto [end, ec] = std::from_chars(whole.data(), whole.data() + whole.size(), n);
    if (ec == std::errc()) return negative ? -n : n;
  }
  // Decimals, or a whole number too long for 64 bits.
  std::string digits = negative ? "-" : "";
  digits.append(whole.empty() ? std::string_view("0") : whole);
  if (!decimals.empty()) {
    digits += '.';
    digits.append(decimals);
  }
  double d = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), d);
  return d;
}

std::string fixedText(double d, int decimals) {
  double scale = std::pow(10.0, decimals);
  // A hair away from zero, so that 2.675 (stored as 2.67499...) rounds as written.
  double scaled = std::round(d * scale * (1 + 4 * DBL_EPSILON));
  if (scaled == 0) scaled = 0;  // no "-0.00"
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.0f", std::fabs(scaled));
  std::string digits = buffer;
  if (digits.size() <= static_cast<std::size_t>(decimals)) {
    digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
  }
  const std::size_t wholeDigits = digits.size() - static_cast<std::size_t>(decimals);
  std::string text = scaled < 0 ? "-" : "";
  text.append(digits, 0, wholeDigits);
  if (decimals > 0) {
    text += '.';
    text.append(digits, wholeDigits);
  }
  return text;
}

}  // namespace runtime
