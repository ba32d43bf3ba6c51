// Number texts of the INI encoding.
#pragma once

#include <string>
#include <string_view>

#include "runtime/value.h"

namespace tvx::ini {

// The number a text starts with: leading blanks, "-" and one "." understood;
// a whole number unless decimals follow the point; 0 when there is no number.
runtime::Value leadingNumber(std::string_view text);

// `d` rounded half away from zero to `decimals` places, with exactly that many
// decimals after a ".".
std::string fixedText(double d, int decimals);

}  // namespace tvx::ini
