#include "process_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ProcessMemory {

void returnLargeBlocks()
{
#if defined(__GLIBC__)
    // A fixed bar also stops glibc from moving it.
    constexpr int largeBlockBytes = 512 * 1024;
    mallopt(M_MMAP_THRESHOLD, largeBlockBytes);
#endif
}

} // namespace ProcessMemory
