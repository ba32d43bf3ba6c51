// Number texts of the runtime: reading the number a text starts with, and
// writing a number with a fixed count of decimals.
#pragma once

#include <string>
#include <string_view>

#include "runtime/value.h"

namespace runtime {

// The number a text starts with: leading blanks, "-" and one "." understood;
// a whole number unless decimals follow the point; 0 when there is no number.
Value leadingNumber(std::string_view text);

// `d` rounded half away from zero to `decimals` places, with exactly that many
// decimals after a ".".
std::string fixedText(double d, int decimals);

}  // namespace runtime
