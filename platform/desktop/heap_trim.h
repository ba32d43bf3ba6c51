// The heap's free pages given back to the system.
#pragma once

namespace desktop {

// After a long menu was built again, the old one and what its building used
// lie free in the middle of the heap, where the allocator keeps them resident.
void returnFreeHeap();

}  // namespace desktop
