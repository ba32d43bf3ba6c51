// The file-open dialog.
#pragma once

#include "runtime/value.h"

namespace tvx {

using runtime::Value;

// filters: list of {description, pattern}; result: a text, or a list with multiSelect.
Value GETFILE(const Value& filters = Value(), const Value& title = Value(),
              const Value& initialFolder = Value(), const Value& multiSelect = Value(),
              const Value& noChangeFolder = Value());
Value C_GETFILE(const std::string& filterText, const Value& title, const Value& initialFolder,
                bool multiSelect, bool noChangeFolder);

}  // namespace tvx
