// The value encoding of the INI store: one line of text per value, lists as
// nested records with 4-character length fields.
#include "framework/services/ini_encoding.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/services/ini.h"
#include "runtime/numbers.h"

namespace tvx {
namespace {

// Decimal places of numbers that are not whole.
constexpr int kDecimals = 2;
constexpr std::size_t kNumberWidth = 20;
// Deeper nesting than any stored setting uses; a record nested deeper decodes
// as an empty list, so hostile input cannot exhaust the stack.
constexpr std::size_t kMaxDepth = 512;

std::string lengthField(std::size_t n) {
  if (n > 9999) return "****";
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%4zu", n);
  return buffer;
}

std::string numberText(const Value& v) {
  std::string text;
  double d = v.number();
  if (v.isWhole()) {
    text = std::to_string(v.whole());
  } else if (!std::isfinite(d)) {
    return std::string(kNumberWidth, '*');
  } else if (d == std::trunc(d) && std::fabs(d) < 9.0e18) {
    text = std::to_string(static_cast<std::int64_t>(d));
  } else {
    text = runtime::fixedText(d, kDecimals);
  }
  return text.size() > kNumberWidth ? std::string(kNumberWidth, '*') : text;
}

std::string dateText(const runtime::Date& d) {
  if (d.empty()) return std::string(8, ' ');
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", d.year, d.month, d.day);
  std::string text = buffer;
  return text.size() == 8 ? text : std::string(8, ' ');
}

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

runtime::Date parseDate(const std::string& text) {
  if (text.size() != 8) return {};
  for (char c : text) {
    if (c < '0' || c > '9') return {};
  }
  int year = std::stoi(text.substr(0, 4));
  int month = std::stoi(text.substr(4, 2));
  int day = std::stoi(text.substr(6, 2));
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1) return {};
  int last = kDays[month - 1] + (month == 2 && leapYear(year) ? 1 : 0);
  if (day > last) return {};
  return {year, month, day};
}

std::string_view from(std::string_view s, std::size_t index) {
  return index < s.size() ? s.substr(index) : std::string_view();
}

// The letters that ATOC writes in element records.
bool knownLetter(char letter) {
  return std::string_view("CMNDLAUBO").find(letter) != std::string_view::npos;
}

// The length of an element record that has its whole header: a known letter and
// a length field of blanks, then digits, as ATOC writes it. None for anything
// else: such an element ends the decoding of its list, so that a hostile text
// cannot make a list element of every five characters.
std::optional<std::size_t> headerLength(std::string_view rest) {
  if (rest.size() < 5 || !knownLetter(rest.front())) return std::nullopt;
  const std::string_view field = rest.substr(1, 4);
  const auto first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  std::size_t n = 0;
  for (char c : field.substr(first)) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  return n;
}

// The length of the element at the start of `rest`: the field of a whole header,
// or for a record cut inside its header the number that is there (the cut
// element is the list's last); none when the element ends the list.
std::optional<std::size_t> elementLength(std::string_view rest) {
  if (rest.size() >= 5) return headerLength(rest);
  if (!knownLetter(rest.front())) return std::nullopt;
  double n = runtime::leadingNumber(rest.substr(1)).number();
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// How many elements the body `rest` decodes into.
std::size_t elementCount(std::string_view rest) {
  std::size_t count = 0;
  while (!rest.empty()) {
    const auto n = elementLength(rest);
    if (!n) break;
    ++count;
    rest = from(rest, 5 + *n);
  }
  return count;
}

List reservedList(std::string_view body) {
  List list;
  list.reserve(elementCount(body));
  return list;
}

}  // namespace

bool ini::fitsLengthFields(const List& list) {
  for (const Value& e : list) {
    if (e.isList()) {
      // The nested record is its letter, its length field and its body.
      if (ATOC(e.list()).size() - 5 > 9999 || !fitsLengthFields(e.list())) return false;
    } else if (XCHAR(e).size() > 9999) {
      return false;
    }
  }
  return true;
}

std::string XCHAR(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::Text:
      return value.text();
    case Value::Kind::Whole:
    case Value::Kind::Decimal:
      return numberText(value);
    case Value::Kind::Date:
      return dateText(value.date());
    case Value::Kind::Logical:
      return value.logical() ? "T" : "F";
    case Value::Kind::List:
      return ATOC(value.list());
    case Value::Kind::Nil:
      return "NIL";
    case Value::Kind::Action:
      return "{|| ... }";
    case Value::Kind::Object:
      return "{" + value.object().className + "}";
  }
  return "";
}

Value XVALUE(const std::string& text, char letter) {
  switch (letter) {
    case 'C':
    case 'M':
      return text;
    case 'D':
      return parseDate(text);
    case 'N':
      return runtime::leadingNumber(text);
    case 'L':
      return text == "T";
    case 'A':
      return CTOA(text);
    default:
      return Value();
  }
}

std::string ATOC(const List& list) {
  std::string body;
  for (const Value& e : list) {
    if (e.isList()) {
      body += ATOC(e.list());
    } else {
      std::string text = XCHAR(e);
      body += e.letter();
      body += lengthField(text.size());
      body += text;
    }
  }
  return "A" + lengthField(body.size()) + body;
}

List CTOA(const std::string& text) {
  // Iterative, so the depth of nesting in the text does not reach the C++ stack.
  struct Level {
    List result;
    std::string_view rest;
  };
  std::vector<Level> levels;
  levels.push_back({reservedList(from(text, 5)), from(text, 5)});
  while (true) {
    Level& level = levels.back();
    const auto n = level.rest.empty() ? std::nullopt : elementLength(level.rest);
    if (!n) {
      if (levels.size() == 1) return std::move(level.result);
      List done = std::move(level.result);
      levels.pop_back();
      levels.back().result.emplace_back(std::move(done));
      continue;
    }
    std::string_view rest = level.rest;
    char letter = rest.front();
    level.rest = from(rest, 5 + *n);
    if (letter == 'A') {
      std::string_view nested = rest.substr(0, std::min(rest.size(), *n + 5));
      if (levels.size() >= kMaxDepth) {
        level.result.emplace_back(List{});
      } else {
        levels.push_back({reservedList(from(nested, 5)), from(nested, 5)});
      }
    } else {
      level.result.push_back(XVALUE(std::string(from(rest, 5).substr(0, *n)), letter));
    }
  }
}

}  // namespace tvx
