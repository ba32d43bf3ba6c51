// Calls into application code. A C++ exception that escapes it becomes a run-time
// error at this point; only std::exception is caught, so a process end thrown by a
// platform passes through untouched.
#pragma once

#include <string>

#include "runtime/value.h"

namespace tvx::detail {

// Runs `action`; on an exception first restores the saved event context when
// `popContext` is set, then raises the error.
runtime::Value callGuarded(const runtime::Action& action, const runtime::Args& args,
                           const std::string& where, bool popContext);

}  // namespace tvx::detail
