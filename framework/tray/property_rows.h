// The rows behind the property and method words, one table per call shape.
#pragma once

#include <string>

#include "framework/core/registry.h"

namespace tvx::properties {

enum class Shape {
  Set3,  // form, word, value
  Set4,  // form, control, word, value
  Set5,  // form, control, word, index, value
  Set6,  // form, grid, "CELL", row, column, value / form, control, "HEADERIMAGE", ...
  Get2,  // form, word
  Get3,  // form, control, word
  Get4,  // form, control, word, index
  Get5,  // form, grid, "CELL", row, column
  Do2,   // form, word
  Do3,   // form, control, word
  Do4,   // form, control, word, argument
  Do5,
  Do6,
  Do7,  // the last: the rows' index has one entry per shape up to it
};

// Runs the first row of the shape that holds `word` (already upper-cased)
// with the call's arguments; no value when no row holds it.
Value runRow(Shape shape, const std::string& word, const runtime::Args& args);

}  // namespace tvx::properties
