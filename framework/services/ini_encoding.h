// Limits of the value encoding that the store checks before it writes.
#pragma once

#include "runtime/value.h"

namespace tvx::ini {

// True when every element and nested list of `list` fits its 4-character
// length field, so that the list record reads back as written. The outer
// record's own length is never read back and may overflow.
bool fitsLengthFields(const runtime::List& list);

}  // namespace tvx::ini
