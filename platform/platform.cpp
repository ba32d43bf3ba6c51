#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
Platform* installed = nullptr;
}

Platform& os() {
  if (!installed) {
    std::fputs("sonvel: no platform backend installed\n", stderr);
    std::abort();
  }
  return *installed;
}

void install(Platform* backend) { installed = backend; }

}  // namespace platform
