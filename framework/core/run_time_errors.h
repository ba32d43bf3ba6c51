// The run-time errors that the form code raises (as opposed to framework errors,
// which go through MSGTAVRIXERROR). Each is reported by the error system and ends
// the program.
#pragma once

#include <exception>
#include <source_location>
#include <string>

#include "runtime/value.h"

namespace tvx::detail {

// Subcodes under the subsystem "TVX".
inline constexpr int kFormNotDefined = 1;
inline constexpr int kControlNotDefined = 2;
inline constexpr int kBadArgument = 3;
inline constexpr int kActionFailed = 4;
inline constexpr int kNoSuchSlot = 5;
// The runtime's own code for a call of a routine that does not exist.
inline constexpr int kUndefinedFunction = 1001;

// Each raise records the caller's line as the line of the failure.

// A name as the messages show it: the text itself, anything else described.
std::string nameText(const runtime::Value& name);

[[noreturn]] void raiseFormNotDefined(const char* routine, const runtime::Value& name,
                                      std::source_location where = std::source_location::current());
[[noreturn]] void raiseControlNotDefined(
    const char* routine, const runtime::Value& control, const runtime::Value& form,
    std::source_location where = std::source_location::current());
[[noreturn]] void raiseBadArgument(const char* routine, const std::string& description,
                                   std::source_location where = std::source_location::current());
[[noreturn]] void raiseActionFailed(const std::exception& failure, const std::string& where,
                                    std::source_location at = std::source_location::current());
[[noreturn]] void raiseUndefinedRoutine(
    const std::string& name, std::source_location where = std::source_location::current());
[[noreturn]] void raiseNoSlot(const char* table, int slot,
                              std::source_location where = std::source_location::current());

}  // namespace tvx::detail
