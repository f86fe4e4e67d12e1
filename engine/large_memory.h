// Memory for large tables and logs: from 2 MiB on, where the system offers them, on huge pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace tmk {

// Storage for large tables that are read at random: from 2 MiB on, where the system offers them, on
// huge pages, so that a lookup in an index larger than the caches does not also miss the processor's
// address translation cache (one entry for 2 MiB instead of one for 4 KiB). Null when memory is exhausted.
constexpr size_t kHugePageBytes = size_t{1} << 21;
void* AllocateLarge(size_t bytes, bool zeroed = false);
void FreeLarge(void* memory);

template <class T> struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <class U> LargeAllocator(const LargeAllocator<U>&) {}
    T* allocate(size_t n) {
        void* memory = n <= SIZE_MAX / sizeof(T) ? AllocateLarge(n * sizeof(T)) : nullptr;
        if (!memory) throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* p, size_t) { FreeLarge(p); }
    template <class U> bool operator==(const LargeAllocator<U>&) const { return true; }
};

} // namespace tmk
