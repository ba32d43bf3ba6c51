// Routines called by name (SETEVENTSFUNC("MYEVENTS")), found without regard to case.
#pragma once

#include <string>

#include "runtime/value.h"

namespace runtime {

using Routine = ActionFn;

void registerRoutine(const std::string& name, Routine routine);
// nullptr when no routine of that name is registered.
const Routine* findRoutine(const std::string& name);

}  // namespace runtime
