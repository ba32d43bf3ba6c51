/*
 * Hands free heap pages back to the system; without glibc, does nothing.
 */
#include "platform/desktop/heap_trim.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace desktop {

void returnFreeHeap() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace desktop
