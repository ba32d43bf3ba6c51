/*
 * Turns failures found by the form code into error records and hands them to the runtime's fatal
 * path. The public functions choose the subsystem, subcode, general code and description; one
 * private helper fills the record and raises it, so none of them returns.
 */
#include "framework/core/run_time_errors.h"

#include "runtime/errors.h"

namespace tvx::detail {
namespace {

[[noreturn]] void raise(const char* subsystem, int subCode, int genCode, std::string description,
                        std::string operation, std::source_location where) {
  runtime::ErrorRecord record;
  record.severity = 2;
  // EG_ARG, EG_NOFUNC and EG_BOUND are not among the codes DEFERROR answers quietly, so these
  // records end in a report.
  record.genCode = genCode;
  record.subsystem = subsystem;
  record.subCode = subCode;
  record.description = std::move(description);
  record.operation = std::move(operation);
  runtime::raiseFatal(record, where);
}

}  // namespace

std::string nameText(const runtime::Value& name) {
  // Describing other types lets the message be built even when the argument is not a name at all.
  return name.isText() ? name.text() : runtime::describe(name);
}

void raiseFormNotDefined(const char* routine, const runtime::Value& name,
                         std::source_location where) {
  raise("TVX", kFormNotDefined, runtime::EG_ARG, "Window: " + nameText(name) + " is not defined.",
        routine, where);
}

void raiseControlNotDefined(const char* routine, const runtime::Value& control,
                            const runtime::Value& form, std::source_location where) {
  raise("TVX", kControlNotDefined, runtime::EG_ARG,
        "Control: " + nameText(control) + " Of " + nameText(form) + " is not defined.", routine,
        where);
}

void raiseBadArgument(const char* routine, const std::string& description,
                      std::source_location where) {
  raise("TVX", kBadArgument, runtime::EG_ARG, description, routine, where);
}

void raiseActionFailed(const std::exception& failure, const std::string& where,
                       std::source_location at) {
  // Here where is the operation's text and at the source location; the sibling functions use where
  // for the location.
  raise("TVX", kActionFailed, runtime::EG_ARG, failure.what(), where, at);
}

void raiseUndefinedRoutine(const std::string& name, std::source_location where) {
  // The missing routine's name goes in as the operation, so ERRORMESSAGE gives "Error BASE/1001
  // Undefined function: NAME".
  raise("BASE", kUndefinedFunction, runtime::EG_NOFUNC, "Undefined function", name, where);
}

void raiseNoSlot(const char* table, int slot, std::source_location where) {
  raise("TVX", kNoSuchSlot, runtime::EG_BOUND,
        std::string("No ") + table + " in slot " + std::to_string(slot) + ".", "registry", where);
}

}  // namespace tvx::detail
