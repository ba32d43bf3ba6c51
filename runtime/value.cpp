/*
 * Holds the out-of-line reads, equality and debug text of the dynamic value. The const reads test
 * the kind first and fall back to a neutral result, so a caller may read without asking; those
 * returning a reference then lend a function-local static, which outlives the call. Equality and
 * the debug text build on these reads.
 */
#include "runtime/value.h"

#include <cmath>
#include <sstream>

namespace runtime {

char Value::letter() const {
  switch (kind()) {
    case Kind::Nil:
      return 'U';
    case Kind::Logical:
      return 'L';
    case Kind::Whole:
    case Kind::Decimal:
      return 'N';
    case Kind::Text:
      return 'C';
    case Kind::Date:
      return 'D';
    case Kind::List:
      return 'A';
    case Kind::Action:
      return 'B';
    case Kind::Object:
      return 'O';
  }
  // The switch has no default; this answers for an index outside the enum, as a variant left
  // valueless by an exception has.
  return 'U';
}

double Value::number() const {
  if (kind() == Kind::Whole) return static_cast<double>(std::get<std::int64_t>(v_));
  if (kind() == Kind::Decimal) return std::get<double>(v_);
  return 0.0;
}

std::int64_t Value::whole() const {
  if (kind() == Kind::Whole) return std::get<std::int64_t>(v_);
  if (kind() == Kind::Decimal) {
    double d = std::get<double>(v_);
    // NaN and infinity have no integer form and casting them is undefined, so they read as 0. A
    // finite -2.7 gives -2.
    if (!std::isfinite(d)) return 0;
    return static_cast<std::int64_t>(std::trunc(d));
  }
  return 0;
}

const std::string& Value::text() const {
  static const std::string empty;
  return isText() ? std::get<std::string>(v_) : empty;
}

const List& Value::list() const {
  static const List empty;
  return isList() ? std::get<List>(v_) : empty;
}

List& Value::list() {
  // Assigning destroys the old content, so a reference taken earlier from text() or action() dies
  // here.
  if (!isList()) v_ = List{};
  return std::get<List>(v_);
}

const Action& Value::action() const {
  static const Action none;
  return isAction() ? std::get<Action>(v_) : none;
}

const Object& Value::object() const {
  static const Object none;
  return isObject() ? *std::get<std::shared_ptr<const Object>>(v_) : none;
}

bool operator==(const Value& a, const Value& b) {
  if (a.isNumber() && b.isNumber()) {
    // Whole pairs compare as integers because a double cannot tell 2^53 from 2^53 + 1. Mixed pairs
    // compare as doubles, so 2 equals 2.0.
    if (a.isWhole() && b.isWhole()) return a.whole() == b.whole();
    return a.number() == b.number();
  }
  // Comparing v_ would compare the pointers, and two values wrapping equal objects separately
  // would differ.
  if (a.isObject() && b.isObject()) return a.object() == b.object();
  return a.v_ == b.v_;
}

std::string describe(const Value& v) {
  std::ostringstream out;
  switch (v.kind()) {
    case Value::Kind::Nil:
      out << "NIL";
      break;
    case Value::Kind::Logical:
      out << (v.logical() ? ".T." : ".F.");
      break;
    case Value::Kind::Whole:
      out << v.whole();
      break;
    case Value::Kind::Decimal:
      out << v.number();
      break;
    case Value::Kind::Text:
      out << '"' << v.text() << '"';
      break;
    case Value::Kind::Date: {
      auto d = v.date();
      out << "date(" << d.year << '-' << d.month << '-' << d.day << ')';
      break;
    }
    case Value::Kind::List: {
      out << '{';
      bool first = true;
      for (const auto& e : v.list()) {
        if (!first) out << ", ";
        first = false;
        out << describe(e);
      }
      out << '}';
      break;
    }
    case Value::Kind::Action:
      out << "{|| ... }";
      break;
    case Value::Kind::Object:
      out << '{' << v.object().className << '}';
      break;
  }
  return out.str();
}

}  // namespace runtime
