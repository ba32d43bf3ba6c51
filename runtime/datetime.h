// Date and time texts of the runtime's default formats.
#pragma once

#include <string>

#include "platform/platform.h"

namespace runtime {

std::string dateText(const platform::LocalTime& t);  // "mm/dd/yy"
std::string timeText(const platform::LocalTime& t);  // "hh:mm:ss", 24-hour

}  // namespace runtime
