// The dynamic value that routines, actions and the INI encoding exchange.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace runtime {

class Value;
using List = std::vector<Value>;
using Args = std::vector<Value>;
using ActionFn = std::function<Value(const Args&)>;

struct Date {
  int year = 0;  // 0 = the empty date
  int month = 0;
  int day = 0;
  bool empty() const { return year == 0; }
  friend bool operator==(const Date&, const Date&) = default;
};

// A callable stored in a record; an empty action runs nothing.
class Action {
 public:
  Action() = default;
  // A callable taking the arguments (an ActionFn, a lambda, nullptr). A template
  // that never matches an Action itself, so that checking Action's own copies
  // does not ask whether an Action converts to an ActionFn while Value is incomplete.
  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, Action> &&
           std::is_constructible_v<ActionFn, F&&>)
      Action(F&& fn);  // NOLINT(google-explicit-constructor): actions read like values
  template <class F>
  requires(std::is_invocable_v<F> && !std::is_invocable_v<F, const Args&>)
      Action(F f);  // NOLINT(google-explicit-constructor)

  bool callable() const { return fn_ != nullptr; }
  Value operator()() const;
  Value operator()(const Args& args) const;
  friend bool operator==(const Action& a, const Action& b) { return a.fn_ == b.fn_; }

 private:
  template <class F>
  static Value invokeNoArgs(F& f);
  std::shared_ptr<const ActionFn> fn_;
};

struct Object {
  std::string className;
  std::shared_ptr<void> data;
  friend bool operator==(const Object& a, const Object& b) {
    return a.className == b.className && a.data == b.data;
  }
};

struct Nil {
  friend bool operator==(Nil, Nil) { return true; }
};

class Value {
 public:
  enum class Kind { Nil, Logical, Whole, Decimal, Text, Date, List, Action, Object };

  Value() = default;
  Value(Nil) {}                                                 // NOLINT
  Value(bool b) : v_(b) {}                                      // NOLINT
  Value(int n) : v_(static_cast<std::int64_t>(n)) {}            // NOLINT
  Value(long n) : v_(static_cast<std::int64_t>(n)) {}           // NOLINT
  Value(long long n) : v_(static_cast<std::int64_t>(n)) {}      // NOLINT
  Value(unsigned n) : v_(static_cast<std::int64_t>(n)) {}       // NOLINT
  Value(unsigned long n) : v_(static_cast<std::int64_t>(n)) {}  // NOLINT
  Value(double d) : v_(d) {}                                    // NOLINT
  Value(std::string s) : v_(std::move(s)) {}                    // NOLINT
  Value(std::string_view s) : v_(std::string(s)) {}             // NOLINT
  Value(const char* s) : v_(std::string(s)) {}                  // NOLINT
  Value(runtime::Date d) : v_(d) {}                             // NOLINT
  Value(runtime::List l) : v_(std::move(l)) {}                  // NOLINT
  Value(runtime::Action a) : v_(std::move(a)) {}                // NOLINT
  Value(runtime::Object o)                                      // NOLINT
      : v_(std::make_shared<const runtime::Object>(std::move(o))) {}
  template <class F>
  requires(std::is_invocable_v<F> || std::is_invocable_v<F, const Args&>) Value(F f)
      : v_(runtime::Action(std::move(f))) {}  // NOLINT

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  // The kind letter of the INI encoding: U L N C D A B O.
  char letter() const;

  bool isNil() const { return kind() == Kind::Nil; }
  bool isLogical() const { return kind() == Kind::Logical; }
  bool isNumber() const { return kind() == Kind::Whole || kind() == Kind::Decimal; }
  bool isWhole() const { return kind() == Kind::Whole; }
  bool isText() const { return kind() == Kind::Text; }
  bool isDate() const { return kind() == Kind::Date; }
  bool isList() const { return kind() == Kind::List; }
  bool isAction() const { return kind() == Kind::Action; }
  bool isCallable() const { return isAction() && std::get<runtime::Action>(v_).callable(); }
  bool isObject() const { return kind() == Kind::Object; }

  // "Exactly true": a logical true, nothing else.
  bool isTrue() const { return isLogical() && std::get<bool>(v_); }

  // Typed reads. Each gives the neutral value of its kind when the value is of another kind.
  bool logical() const { return isTrue(); }
  double number() const;
  std::int64_t whole() const;  // decimals cut toward zero
  const std::string& text() const;
  runtime::Date date() const { return isDate() ? std::get<runtime::Date>(v_) : runtime::Date{}; }
  const runtime::List& list() const;
  runtime::List& list();  // turns a non-list into the empty list first
  const runtime::Action& action() const;
  const runtime::Object& object() const;

  friend bool operator==(const Value& a, const Value& b);

 private:
  // An object is rare and held by pointer, so that it does not make every value bigger.
  std::variant<Nil, bool, std::int64_t, double, std::string, runtime::Date, runtime::List,
               runtime::Action, std::shared_ptr<const runtime::Object>>
      v_;
};

template <class F>
requires(std::is_invocable_v<F> && !std::is_invocable_v<F, const Args&>) Action::Action(F f)
    : Action(
          ActionFn([f = std::move(f)](const Args&) mutable -> Value { return invokeNoArgs(f); })) {}

template <class F>
Value Action::invokeNoArgs(F& f) {
  if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
    f();
    return Value();
  } else {
    return Value(f());
  }
}

template <class F>
requires(!std::is_same_v<std::remove_cvref_t<F>, Action> &&
         std::is_constructible_v<ActionFn, F&&>) Action::Action(F&& fn) {
  ActionFn callable(std::forward<F>(fn));
  if (callable) fn_ = std::make_shared<const ActionFn>(std::move(callable));
}

inline Value Action::operator()(const Args& args) const { return fn_ ? (*fn_)(args) : Value(); }
inline Value Action::operator()() const { return (*this)(Args{}); }

// Debug text of a value (not the INI encoding).
std::string describe(const Value& v);

}  // namespace runtime
