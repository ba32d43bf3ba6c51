#include "runtime/numbers.h"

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
  if (!std::isfinite(d)) return std::isnan(d) ? "nan" : d < 0 ? "-inf" : "inf";
  const std::size_t places = decimals > 0 ? static_cast<std::size_t>(decimals) : 0;
  // The digits to round: the number as written (the shortest text that reads back
  // as it, so that 2.675 rounds as 2.675 and not as the 2.67499... it is stored
  // as), or, when that text has no more places than wanted, the exact value of
  // the double, whose further digits are then real ones.
  char buffer[1200];
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(d), std::chars_format::fixed);
  std::string digits = error == std::errc() ? std::string(buffer, end) : std::string("0");
  auto point = digits.find('.');
  const std::size_t written = point == std::string::npos ? 0 : digits.size() - point - 1;
  if (written <= places) {
    std::snprintf(buffer, sizeof buffer, "%.*f", static_cast<int>(places) + 60, std::fabs(d));
    digits = buffer;
    point = digits.find('.');
  }
  std::string whole = point == std::string::npos ? digits : digits.substr(0, point);
  std::string fraction = point == std::string::npos ? std::string() : digits.substr(point + 1);
  const bool up = fraction.size() > places && fraction[places] >= '5';
  fraction.resize(places, '0');
  // Half away from zero: the magnitude goes up, with its carry.
  std::string kept = whole + fraction;
  if (up) {
    std::size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
    if (i == 0) {
      kept.insert(kept.begin(), '1');
    } else {
      ++kept[i - 1];
    }
  }
  const std::size_t wholeDigits = kept.size() - places;
  const bool zero = kept.find_first_not_of('0') == std::string::npos;
  std::string text = d < 0 && !zero ? "-" : "";  // no "-0.00"
  text.append(kept, 0, wholeDigits);
  if (places > 0) {
    text += '.';
    text.append(kept, wholeDigits, places);
  }
  return text;
}

}  // namespace runtime
