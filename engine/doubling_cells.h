// The cells of an open-addressing hash table that doubles as it fills. Below 2 MiB they grow in place
// where the system can move a mapping (Linux mremap keeps the pages written so far: they are neither
// copied nor faulted in again, and a table that doubles five times faults each page once, not each
// page of every size it had); from 2 MiB on they are copied to huge pages (see AllocateLarge). New
// cells are zero. T is trivially copyable, and all zero where a cell is empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "large_memory.h"

namespace tmk {

template <class T> class DoublingCells {
    static_assert(std::is_trivially_copyable_v<T>);

  public:
    DoublingCells() = default;
    ~DoublingCells() { Release(); }
    DoublingCells(const DoublingCells&) = delete;
    DoublingCells& operator=(const DoublingCells&) = delete;

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    T& operator[](size_t i) { return cells[i]; }
    const T& operator[](size_t i) const { return cells[i]; }

    // Twice the cells (`first` when there are none; a power of two), every full cell moved to where a
    // linear probe from its hash (over the new size) first comes to it. False when memory is exhausted:
    // nothing is changed then.
    template <class HashOf, class IsFull> bool Grow(size_t first, HashOf hashOf, IsFull isFull) {
        std::vector<uint64_t> pending;
        try {
            pending.resize((count ? count * 2 : first) / 64 + 1);
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (!Double(first)) return false;
        Rehash(pending, hashOf, isFull);
        return true;
    }

    void Release() {
        if (!cells) return;
#if defined(__linux__) && defined(MREMAP_MAYMOVE)
        if (mapped) munmap(cells, count * sizeof(T));
#endif
        if (!mapped) FreeLarge(cells);
        cells = nullptr;
        count = 0;
        mapped = false;
    }

  private:
    // Twice the cells (`first` when there are none; a power of two), the cells so far where they were
    // and the new ones zero. False when memory is exhausted: nothing is changed then.
    bool Double(size_t first) {
        size_t grown = count ? count * 2 : first;
        if (grown < count || grown > SIZE_MAX / sizeof(T)) return false;
        size_t bytes = grown * sizeof(T);
#if defined(__linux__) && defined(MREMAP_MAYMOVE)
        if (bytes < kHugePageBytes && bytes % 4096 == 0 && (mapped || count == 0)) {
            void* moved =
                count == 0 ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                           : mremap(cells, count * sizeof(T), bytes, MREMAP_MAYMOVE);
            if (moved != MAP_FAILED) {
                // The new cells are written before a probe reads them: faulted in once, writable, and in
                // one call where the system can (a read would map the zero page, and the first write
                // fault again).
                char* added = static_cast<char*>(moved) + count * sizeof(T);
                size_t addedBytes = bytes - count * sizeof(T);
#if defined(MADV_POPULATE_WRITE)
                if (madvise(added, addedBytes, MADV_POPULATE_WRITE) != 0)
#endif
                    memset(added, 0, addedBytes);
                cells = static_cast<T*>(moved);
                count = grown;
                mapped = true;
                return true;
            }
        }
#endif
        void* fresh = AllocateLarge(bytes, true);
        if (!fresh) return false;
        if (count) memcpy(fresh, cells, count * sizeof(T));
        Release();
        cells = static_cast<T*>(fresh);
        count = grown;
        return true;
    }

    // In place: a cell is placed at the first cell from its home that is empty or still to be placed
    // (with which it changes places); placed cells never move again and no cell on the way to one is
    // ever emptied, so each is found where a probe looks. `pending` has a bit for every cell, all 0.
    template <class HashOf, class IsFull>
    void Rehash(std::vector<uint64_t>& pending, HashOf hashOf, IsFull isFull) {
        const size_t mask = count - 1;
        auto isPending = [&](size_t i) { return (pending[i >> 6] >> (i & 63)) & 1; };
        auto placed = [&](size_t i) { pending[i >> 6] &= ~(uint64_t{1} << (i & 63)); };
        for (size_t i = 0; i < count; ++i)
            if (isFull(cells[i])) pending[i >> 6] |= uint64_t{1} << (i & 63);
        for (size_t i = 0; i < count; ++i) {
            while (isPending(i)) {
                size_t j = hashOf(cells[i]) & mask;
                while (isFull(cells[j]) && !isPending(j))
                    j = (j + 1) & mask;
                if (j == i) {
                    placed(i);
                } else if (!isFull(cells[j])) {
                    cells[j] = cells[i];
                    memset(static_cast<void*>(&cells[i]), 0, sizeof(T));
                    placed(i);
                } else {
                    T moving = cells[j];
                    cells[j] = cells[i];
                    cells[i] = moving;
                    placed(j);
                }
            }
        }
    }

    T* cells = nullptr;
    size_t count = 0;
    bool mapped = false; // from mmap, not AllocateLarge
};

} // namespace tmk
