// The system's default window procedure, for the parts that are not drawing:
// a close destroys the window, the system menu's close asks for a close, an
// activated window takes the focus, a session may always end.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace portable {

platform::LResult defaultWindowProc(platform::Platform& os, platform::Window window,
                                    std::uint32_t message, platform::WParam wParam,
                                    platform::LParam lParam);

}  // namespace portable
