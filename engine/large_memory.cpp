// Memory for large tables and logs (see large_memory.h).
#include "large_memory.h"

#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tmk {

namespace {

bool OnHugePages(size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    return bytes >= kHugePageBytes;
#else
    (void)bytes;
    return false;
#endif
}

} // namespace

void* AllocateLarge(size_t bytes, bool zeroed) {
    if (!OnHugePages(bytes)) return zeroed ? calloc(1, bytes) : malloc(bytes);
    void* memory =
        aligned_alloc(kHugePageBytes, (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes);
    if (!memory) return nullptr;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    madvise(memory, bytes, MADV_HUGEPAGE); // only advice: without huge pages lookups run slower
#endif
    if (zeroed) memset(memory, 0, bytes);
    return memory;
}

void FreeLarge(void* memory) {
    free(memory);
}

} // namespace tmk
