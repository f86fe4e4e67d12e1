// Blocks for the first pass's logs (see block_arena.h).
#include "block_arena.h"

#include <cstdlib>
#include <new>

#include "large_memory.h"
#include "tmk.h"

namespace tmk {

void LogBlockDeleter::operator()(uint8_t* data) const {
    if (owned) FreeLarge(data);
}

LogBlock TakeLogBlock(BlockArena* arena, size_t bytes) {
    if (arena) return LogBlock(arena->Take(bytes), LogBlockDeleter{false});
    return LogBlock(static_cast<uint8_t*>(AllocateLarge(bytes)));
}

BlockArena::~BlockArena() {
    for (void* memory : owned)
        FreeLarge(memory);
}

void BlockArena::ShareRegions(const FileEntry& main) {
    mainFile = main.size >= kSharedFromFileBytes ? &main : nullptr;
}

bool BlockArena::FillsAnotherRegion() const {
    uint64_t read = mainFile->blockOffset + mainFile->aheadBegin;
    if (read == 0 || read >= mainFile->size) return false;
    double expected =
        static_cast<double>(given) * static_cast<double>(mainFile->size) / static_cast<double>(read);
    return expected >= static_cast<double>(given + kHugePageBytes);
}

void BlockArena::Give(uint8_t* block, size_t bytes) {
    try {
        spare.emplace_back(block, bytes);
    } catch (const std::bad_alloc&) {
        // Not taken again: it stays the arena's until the end.
    }
}

uint8_t* BlockArena::Take(size_t bytes) {
    // A block given back, where the oldest fits (the runs give theirs back in the order they take new
    // ones of the same sizes).
    if (firstSpare < spare.size() && spare[firstSpare].second == bytes) {
        uint8_t* block = spare[firstSpare++].first;
        if (firstSpare == spare.size()) {
            spare.clear();
            firstSpare = 0;
        }
        return block;
    }
    bool carved = mainFile && bytes <= kHugePageBytes;
    if (carved && bytes <= left) {
        uint8_t* block = unused;
        unused += bytes;
        left -= bytes;
        given += bytes;
        return block;
    }
    size_t size = bytes;
    bool huge = false;
    if (carved) {
        size = regions == 0 && bytes <= kFirstRegionBytes ? kFirstRegionBytes : kHugePageBytes;
        huge = size == kHugePageBytes && FillsAnotherRegion();
    }
    // A region the logs may leave partly empty is no huge page (AllocateLarge would make it one).
    void* memory = huge || !carved ? AllocateLarge(size) : malloc(size);
    if (!memory) return nullptr;
    try {
        owned.push_back(memory);
    } catch (const std::bad_alloc&) {
        FreeLarge(memory);
        return nullptr;
    }
    uint8_t* block = static_cast<uint8_t*>(memory);
    if (carved) {
        ++regions;
        unused = block + bytes;
        left = size - bytes;
        given += bytes;
    }
    return block;
}

} // namespace tmk
