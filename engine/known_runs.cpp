// The runs of lines a later pass can take at once (see known_runs.h).
#include "known_runs.h"

#include <new>

namespace tmk {

// Runs are stored field by field: the stream has no alignment.
void KnownRuns::Store(uint8_t* at, const Run& run) {
    memcpy(at, &run.offset, 8);
    memcpy(at + 8, &run.length, 4);
    memcpy(at + 12, &run.recordSize, 4);
    memcpy(at + 16, &run.sequence, 4);
    memcpy(at + 20, &run.location, 4);
    memcpy(at + 24, &run.firstLabel, 4);
    memcpy(at + 28, &run.lines, 2);
    memcpy(at + 30, &run.instructions, 2);
    at[32] = run.preparation;
    at[33] = run.kind;
}

KnownRuns::Run KnownRuns::Load(const uint8_t* at) {
    Run run;
    memcpy(&run.offset, at, 8);
    memcpy(&run.length, at + 8, 4);
    memcpy(&run.recordSize, at + 12, 4);
    memcpy(&run.sequence, at + 16, 4);
    memcpy(&run.location, at + 20, 4);
    memcpy(&run.firstLabel, at + 24, 4);
    memcpy(&run.lines, at + 28, 2);
    memcpy(&run.instructions, at + 30, 2);
    run.preparation = at[32];
    run.kind = at[33];
    return run;
}

void KnownRuns::Note(const Line& line) {
    if (full || line.byteCount < 0 || line.byteCount > UINT8_MAX || line.valueCount < 0 ||
        line.valueCount > kMaxValues)
        return;
    Block* last = blocks.empty() ? nullptr : &blocks.back();
    bool extends = openAt && last->capacity - last->used >= kMaxRecord &&
                   line.offset == open.offset + open.length && line.block == openBlock &&
                   open.preparation == line.preparation && open.lines < UINT16_MAX &&
                   uint64_t{open.length} + line.length <= UINT32_MAX &&
                   (!line.defines || openLabels == 0 || line.labelPosition == open.firstLabel + openLabels);
    if (!extends) {
        if (!last || last->capacity - last->used < kRunBytes + kMaxRecord) {
            size_t capacity = !last                              ? kFirstBlockBytes
                              : last->capacity < kLastBlockBytes ? last->capacity * 2
                                                                 : kLastBlockBytes;
            if (arena && arena->SharesRegions()) capacity = BlockArena::kSharedBlockBytes;
            if (allocated + capacity > kMaxBytes) {
                full = true;
                return;
            }
            try {
                Block fresh;
                fresh.data = TakeLogBlock(arena, capacity);
                if (!fresh.data) {
                    full = true;
                    return;
                }
                fresh.capacity = capacity;
                blocks.push_back(std::move(fresh));
            } catch (const std::bad_alloc&) {
                full = true; // what was noted stays usable
                return;
            }
            allocated += capacity;
            last = &blocks.back();
        }
        if (openAt) Store(openAt, open);
        openAt = last->data.get() + last->used;
        last->used += kRunBytes;
        open = {line.offset, 0, 0, line.sequence, line.location, 0, 0, 0, line.preparation, 0};
        openLabels = 0;
        openBlock = line.block;
    }
    uint8_t* record = last->data.get() + last->used;
    size_t n = static_cast<size_t>(line.byteCount);
    uint8_t* p = record;
    *p++ = static_cast<uint8_t>(n);
    for (size_t i = 0; i < n; ++i) // most lines have a few bytes: no library call for them
        *p++ = line.bytes[i];
    *p++ = static_cast<uint8_t>(line.valueCount | (line.defines ? kDefines : 0));
    for (int i = 0; i < line.valueCount; ++i) {
        memcpy(p, &line.labels[i], sizeof(const void*));
        memcpy(p + sizeof(const void*), &line.values[i], sizeof(int32_t));
        p += kValueBytes;
    }
    if (line.defines) {
        memcpy(p, &line.defines, sizeof(const void*));
        p += sizeof(const void*);
        if (openLabels++ == 0) open.firstLabel = line.labelPosition;
        open.kind |= kLabels;
    }
    size_t size = static_cast<size_t>(p - record);
    last->used += size;
    open.length += line.length;
    open.recordSize += static_cast<uint32_t>(size);
    ++open.lines;
    if (!(line.kind & (kData | kEmpty))) ++open.instructions;
    open.kind |= static_cast<uint8_t>(line.kind & ~kEmpty);
}

bool KnownRuns::At(int pass, uint64_t offset, Run& run, const uint8_t*& records) {
    if (pass != currentPass) {
        currentPass = pass;
        readBlock = readAt = 0;
        if (openAt) Store(openAt, open); // the open run as it stands
    }
    while (readBlock < blocks.size()) {
        const Block& b = blocks[readBlock];
        if (readAt >= b.used) {
            ++readBlock;
            readAt = 0;
            continue;
        }
        const uint8_t* at = b.data.get() + readAt;
        Run next = Load(at);
        if (next.offset > offset) return false;
        readAt += kRunBytes + next.recordSize;
        if (next.offset == offset) {
            run = next;
            records = at + kRunBytes;
            return true;
        }
    }
    return false;
}

} // namespace tmk
