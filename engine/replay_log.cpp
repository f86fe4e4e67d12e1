/*
 * Packs lines end to end into byte blocks and reads them back front to back, with what lines have
 * in common stored once as a shape that each line names by index. Add interns the shape, finds or
 * opens a block with room and writes the line there. Later, Reach moves the reading position
 * forward, Take decodes the line found and steps past it, and Replace and NoteLabel rewrite that
 * stored line in place. Lines must be added in ascending sequence, because Reach stops at the
 * first one not below the number asked for.
 */
#include "replay_log.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace tmk {

namespace {

// A line as stored: this header, the reads, the inserted values, then the text.
struct StoredLine {
    uint32_t sequence;
    uint32_t shape; // index into the shapes
    int32_t locationCounter;
    int32_t fieldValue;
    int32_t operandValue;
    uint16_t wordOffset;
    uint16_t textLength;
    uint16_t tokenStart;
};
// Without padding: only copied in and out whole. Most lines read once, and a large program has a million.
#pragma pack(push, 1)
struct StoredRead {
    // With 8-byte pointers a packed read takes 6 + 4 + 8 = 18 bytes, where natural alignment would
    // make it 24.
    uint16_t from, end, tokenStart;
    int32_t value;
    const SymbolRecord* label;
};
#pragma pack(pop)

// Writes the header, the reads and the inserted values of `line` at `p`; where they end.
uint8_t* StoreLine(uint8_t* p, uint32_t sequence, uint32_t shapeIndex, const ReplayLog::Shape& shape,
                   const ReplayLog::Line& line) {
    StoredLine stored = {sequence,          shapeIndex,      line.locationCounter, line.fieldValue,
                         line.operandValue, line.wordOffset, line.textLength,      line.tokenStart};
    memcpy(p, &stored, sizeof stored);
    p += sizeof stored;
    for (int i = 0; i < shape.reads; ++i) {
        StoredRead r = {line.reads[i].from, line.reads[i].end, line.reads[i].tokenStart, line.reads[i].value,
                        line.reads[i].label};
        memcpy(p, &r, sizeof r);
        p += sizeof r;
    }
    memcpy(p, line.inserts, shape.inserts * sizeof(int32_t));
    return p + shape.inserts * sizeof(int32_t);
}

// Must match what StoreLine and the text copy after it write, since Reach finds the next line by
// this size alone. With 8-byte pointers, one read, one insert and 12 characters of text give 28 +
// 18 + 4 + 12 = 62 bytes.
size_t StoredSize(const ReplayLog::Shape& shape, size_t textLength) {
    return sizeof(StoredLine) + shape.reads * sizeof(StoredRead) + shape.inserts * sizeof(int32_t) +
           textLength;
}

// Of the parts that tell shapes apart most often (the slot's shape is compared whole anyway).
uint64_t HashOf(const ReplayLog::Shape& shape) {
    constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;
    uint64_t h = reinterpret_cast<uintptr_t>(shape.found) * kMix;
    h = (h ^ reinterpret_cast<uintptr_t>(shape.formBytes)) * kMix;
    h = (h ^
         (uint64_t{shape.reads} | uint64_t{shape.inserts} << 8 | uint64_t{shape.checks} << 16 |
          uint64_t{shape.exact} << 24 | uint64_t{shape.checked} << 32 | uint64_t{shape.finalCheck} << 40)) *
        kMix;
    // The second bound keeps the loop inside the array when a shape claims more checks than it can
    // hold.
    for (int i = 0; i < shape.checks && i < ReplayLog::kMaxChecks; ++i)
        h = (h ^ reinterpret_cast<uintptr_t>(shape.check[i].field) ^ shape.check[i].outcome) * kMix;
    // The slot is taken modulo 1024, so only the low ten bits count; the shift brings high bits,
    // where the multiplications mix best, down into them.
    return h ^ (h >> 29);
}

} // namespace

// The first comparison covers the counts, so once it succeeds the counts of `a` hold for `b` too;
// it has to stay first. Array entries beyond the counts are ignored.
bool ReplayLog::SameShape(const Shape& a, const Shape& b) {
    return memcmp(&a, &b, offsetof(Shape, read)) == 0 &&
           memcmp(a.read, b.read, a.reads * sizeof(Read)) == 0 &&
           memcmp(a.check, b.check, a.checks * sizeof(Check)) == 0 &&
           memcmp(a.insertPosition, b.insertPosition, a.inserts) == 0 &&
           memcmp(a.insertWidth, b.insertWidth, a.inserts) == 0 &&
           memcmp(a.insertCheck, b.insertCheck, a.inserts) == 0;
}

uint32_t ReplayLog::Intern(const Shape& shape) {
    // The shapes of one program are few: one slot per hash keeps the common ones without a table that
    // grows; a shape that meets another in its slot is kept again.
    uint32_t& slot = recentShapes[HashOf(shape) % kRecentShapes];
    // A slot holds the index plus 1, so 0 means empty.
    if (slot && SameShape(shapes[slot - 1], shape)) return slot - 1;
    // The bound on the number of shapes keeps an index from ever equalling kNone.
    if (used + sizeof shape > kMaxBytes || shapes.size() >= UINT32_MAX - 1) return kNone;
    memcpy(&shapes.emplace_back(), &shape, sizeof shape); // as far as it is filled
    used += sizeof shape;
    slot = static_cast<uint32_t>(shapes.size());
    return slot - 1;
}

ReplayLog::Kept ReplayLog::Add(uint32_t sequence, const Shape& shape, const Line& line) {
    if (shape.reads > kMaxReads || shape.inserts > kMaxInserts || shape.checks > kMaxChecks) return {};
    // Tested before interning, so that a line too long to keep does not leave a shape behind.
    if (StoredSize(shape, line.textLength) > kFirstBlockBytes) return {};
    uint32_t index;
    try {
        index = Intern(shape);
    } catch (const std::bad_alloc&) {
        return {}; // not kept: the line is matched again
    }
    if (index == kNone) return {};
    // The address stays good while more shapes are added, because a deque does not move its
    // elements when it grows at the end.
    Kept kept = {&shapes[index], index};
    return Add(sequence, kept, line) ? kept : Kept{};
}

bool ReplayLog::Add(uint32_t sequence, const Kept& kept, const Line& line) {
    const Shape& shape = *kept.shape;
    size_t size = StoredSize(shape, line.textLength);
    if (size > kFirstBlockBytes || used + size > kMaxBytes) return false;
    try {
        // A line is never split: when the rest of the last block is too short it stays unused and
        // a new block begins.
        if (blocks.empty() || blocks.back().size + size > blocks.back().capacity) {
            size_t capacity = blocks.empty() ? kFirstBlockBytes : blocks.back().capacity;
            if (!blocks.empty() && capacity < kMiddleBlockBytes) capacity *= 2;
            // Without a sharing arena the blocks run 256 KiB, 512 KiB, 1 MiB and then 1 MiB each,
            // until `used`, which counts shapes as well as lines, reaches 4 MiB and they become 2
            // MiB.
            if (used >= kHugeFromBytes) capacity = kHugeBlockBytes;
            if (arena && arena->SharesRegions())
                capacity = size > BlockArena::kSharedBlockBytes ? size : BlockArena::kSharedBlockBytes;
            Block block;
            block.data = TakeLogBlock(arena, capacity);
            if (!block.data) return false;
            block.capacity = capacity;
            blocks.push_back(std::move(block));
        }
    } catch (const std::bad_alloc&) {
        return false; // not kept: the line is matched again
    }
    Block& block = blocks.back();
    lastAdded = block.data.get() + block.size;
    uint8_t* p = StoreLine(block.data.get() + block.size, sequence, kept.index, shape, line);
    memcpy(p, line.text, line.textLength);
    block.size += size;
    used += size;
    return true;
}

// Needs at least one block, which the caller tests. A block is pushed only when a line is about to
// be written to it, so its first bytes are a header.
uint32_t ReplayLog::FirstSequence() const {
    StoredLine stored;
    memcpy(&stored, blocks[0].data.get(), sizeof stored);
    return stored.sequence;
}

// Passes over the lines kept for sequences before `sequence`; the line at the reading position then, if
// any, with nextKept its sequence.
inline const uint8_t* ReplayLog::Reach(uint32_t sequence) {
    // Stays this way when no line is left, and MayHave then refuses every real sequence.
    nextKept = kNoSequence;
    while (readBlock < blocks.size()) {
        const Block& block = blocks[readBlock];
        if (readOffset >= block.size) {
            ++readBlock;
            readOffset = 0;
            continue;
        }
        const uint8_t* p = block.data.get() + readOffset;
        StoredLine stored;
        memcpy(&stored, p, sizeof stored);
        // The position is not moved past this line, so a later call can still find it.
        if (stored.sequence >= sequence) {
            nextKept = stored.sequence;
            return p;
        }
        readOffset += StoredSize(shapes[stored.shape], stored.textLength);
    }
    return nullptr;
}

// The label is written straight into the packed record, at 18 * read + 10 with 8-byte pointers, by
// memcpy because that address may be unaligned. Without a line taken, or with an index outside its
// reads, nothing happens.
void ReplayLog::NoteLabel(int read, const SymbolRecord* label) {
    if (!takenReads || read < 0 || read >= takenReadCount) return;
    memcpy(takenReads + read * sizeof(StoredRead) + offsetof(StoredRead, label), &label, sizeof label);
}

ReplayLog::Kept ReplayLog::Replace(const Shape& shape, const Line& line) {
    if (!takenLine) return {};
    StoredLine stored;
    memcpy(&stored, takenLine, sizeof stored);
    const Shape& was = shapes[stored.shape];
    // Equal counts and text length mean equal size, so the lines stored behind this one keep their
    // offsets.
    if (shape.reads != was.reads || shape.inserts != was.inserts || line.textLength != stored.textLength)
        return {};
    uint32_t index;
    try {
        index = Intern(shape);
    } catch (const std::bad_alloc&) {
        return {}; // the line stays as it was
    }
    if (index == kNone) return {};
    StoreLine(takenLine, stored.sequence, index, shape, line); // the text stays as it is
    // Until the next successful Take, further calls of Replace or NoteLabel do nothing.
    takenLine = takenReads = nullptr;
    return {&shapes[index], index};
}

void ReplayLog::PassOver(uint32_t sequence) {
    // Adding 1 to the largest value would wrap to 0 and pass over nothing.
    Reach(sequence < kNoSequence ? sequence + 1 : kNoSequence);
}

// The text is not copied: line.text points into the block. Entries of reads and inserts beyond the
// shape's counts keep their old contents.
uint32_t ReplayLog::LineAt(const uint8_t* p, Line& line) const {
    StoredLine stored;
    memcpy(&stored, p, sizeof stored);
    const Shape& shape = shapes[stored.shape];
    p += sizeof stored;
    line.shape = &shape;
    line.locationCounter = stored.locationCounter;
    line.fieldValue = stored.fieldValue;
    line.operandValue = stored.operandValue;
    line.wordOffset = stored.wordOffset;
    line.textLength = stored.textLength;
    line.tokenStart = stored.tokenStart;
    for (int i = 0; i < shape.reads; ++i) {
        StoredRead r;
        memcpy(&r, p, sizeof r);
        p += sizeof r;
        line.reads[i] = {r.from, r.end, r.tokenStart, r.value, r.label};
    }
    memcpy(line.inserts, p, shape.inserts * sizeof(int32_t));
    p += shape.inserts * sizeof(int32_t);
    line.text = reinterpret_cast<const char*>(p);
    return stored.sequence;
}

bool ReplayLog::Take(uint32_t sequence, Line& line) {
    const uint8_t* p = Reach(sequence);
    // On a miss the position rests on the later line, which its own Take will find.
    if (!p || nextKept != sequence) return false;
    const Block& block = blocks[readBlock];
    LineAt(p, line);
    const Shape& shape = *line.shape;
    StoredLine stored;
    memcpy(&stored, p, sizeof stored);
    // Steps past the line, so a second Take of the same sequence in this pass fails.
    readOffset += StoredSize(shape, stored.textLength);
    // The same address as p, but writable, for Replace and NoteLabel.
    takenLine = blocks[readBlock].data.get() + (p - block.data.get());
    takenReads = takenLine + sizeof stored;
    takenReadCount = shape.reads;
    // The next line's sequence, for MayHave.
    nextKept = kNoSequence;
    // Only looks ahead; moving on to the next block is left to Reach.
    if (readOffset < block.size) {
        memcpy(&stored, block.data.get() + readOffset, sizeof stored);
        nextKept = stored.sequence;
    } else if (readBlock + 1 < blocks.size()) {
        memcpy(&stored, blocks[readBlock + 1].data.get(), sizeof stored);
        nextKept = stored.sequence;
    }
    return true;
}

} // namespace tmk
