// The runs of lines a later pass can take at once (see known_runs.h).
#include "known_runs.h"

#include <new>

namespace tmk {

// Runs are stored field by field: the stream has no alignment.
void KnownRuns::Store(uint8_t* at, const Run& run) {
    // At reads the offset alone from the first 8 bytes, and the record size alone from
    // kRecordSizeAt, so both places matter to it as well as to Load. The fields end at 46, which
    // is kRunBytes.
    memcpy(at, &run.offset, 8);
    memcpy(at + 8, &run.fileOffset, 8);
    memcpy(at + 16, &run.file, 4);
    memcpy(at + 20, &run.length, 4);
    memcpy(at + kRecordSizeAt, &run.recordSize, 4);
    memcpy(at + 28, &run.sequence, 4);
    memcpy(at + 32, &run.location, 4);
    memcpy(at + 36, &run.firstLabel, 4);
    memcpy(at + 40, &run.lines, 2);
    memcpy(at + 42, &run.instructions, 2);
    at[44] = run.preparation;
    at[45] = run.kind;
}

KnownRuns::Run KnownRuns::Load(const uint8_t* at) {
    Run run;
    memcpy(&run.offset, at, 8);
    memcpy(&run.fileOffset, at + 8, 8);
    memcpy(&run.file, at + 16, 4);
    memcpy(&run.length, at + 20, 4);
    memcpy(&run.recordSize, at + kRecordSizeAt, 4);
    memcpy(&run.sequence, at + 28, 4);
    memcpy(&run.location, at + 32, 4);
    memcpy(&run.firstLabel, at + 36, 4);
    memcpy(&run.lines, at + 40, 2);
    memcpy(&run.instructions, at + 42, 2);
    run.preparation = at[44];
    run.kind = at[45];
    return run;
}

uint8_t* KnownRuns::Note(const Line& line) {
    // A refused line that has characters leaves a gap: the next line's offset no longer meets the
    // open run's end, so that line starts a new run.
    if (full || line.byteCount < 0 || line.byteCount > UINT8_MAX || line.valueCount < 0 ||
        line.valueCount > kMaxValues)
        return nullptr;
    Block* last = blocks.empty() ? nullptr : &blocks.back();
    // openAt is set only while the open run lies in the last block, so last is not null where it
    // is read. Room for the largest record is asked, whatever the line needs. The limits keep the
    // 16-bit line count and the 32-bit length from wrapping. A run stores only its first label's
    // position, so the labels must be consecutive: with firstLabel 7 and 3 labels, the next must
    // be at 10.
    bool extends = openAt && last->capacity - last->used >= kMaxRecord &&
                   line.offset == open.offset + open.length && line.block == openBlock &&
                   line.file == open.file && open.preparation == line.preparation &&
                   open.lines < UINT16_MAX && uint64_t{open.length} + line.length <= UINT32_MAX &&
                   (!line.defines || openLabels == 0 || line.labelPosition == open.firstLabel + openLabels);
    if (!extends) {
        // Reserve comes before Store: if it fails, the old run stays open and At writes it when a
        // pass starts reading. A new block does not move the old ones, so openAt still points at
        // the old run's place.
        if (!Reserve(kRunBytes + kMaxRecord)) return nullptr;
        last = &blocks.back();
        if (openAt) Store(openAt, open);
        openAt = last->data.get() + last->used;
        // The place of the run's header is left unwritten for now; its counts grow in open and are
        // stored when the run is closed or read.
        last->used += kRunBytes;
        open = {line.offset, line.fileOffset,  line.file, 0, 0, line.sequence, line.location, 0, 0,
                0,           line.preparation, 0};
        openLabels = 0;
        openBlock = line.block;
    }
    uint8_t* record = last->data.get() + last->used;
    size_t n = static_cast<size_t>(line.byteCount);
    // With 8-byte pointers, a data line of two bytes that read one label takes 1 + 2 + 1 + 12 = 16
    // bytes, and the byte after its bytes is 1 | 4 << 3 = 33. If it also defines a label, that
    // byte is 49 and the record takes 24.
    uint8_t* p = record;
    *p++ = static_cast<uint8_t>(n);
    for (size_t i = 0; i < n; ++i) // most lines have a few bytes: no library call for them
        *p++ = line.bytes[i];
    *p++ = static_cast<uint8_t>(line.valueCount | (line.kind & kKinds) << 3 | (line.defines ? kDefines : 0));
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
    open.kind |= static_cast<uint8_t>(line.kind & ~(kEmpty | kAnywhere));
    return record;
}

bool KnownRuns::Reserve(size_t bytes) {
    Block* last = blocks.empty() ? nullptr : &blocks.back();
    if (last && last->capacity - last->used >= bytes) return true;
    // Blocks go from 64 KiB by doubling to 2 MiB. What is left at the end of the old block stays
    // unused, and readers stop at its used count.
    size_t capacity = !last                              ? kFirstBlockBytes
                      : last->capacity < kLastBlockBytes ? last->capacity * 2
                                                         : kLastBlockBytes;
    if (arena && arena->SharesRegions()) capacity = BlockArena::kSharedBlockBytes;
    // Append and AppendPassedOver bring whole runs, which may exceed the planned size: a run with
    // 100,000 bytes of records does not fit a first block of 65,536.
    if (capacity < bytes) capacity = bytes;
    if (full || allocated + capacity > kMaxBytes) {
        full = true;
        return false;
    }
    try {
        Block fresh;
        fresh.data = TakeLogBlock(arena, capacity);
        if (!fresh.data) {
            full = true;
            return false;
        }
        fresh.capacity = capacity;
        blocks.push_back(std::move(fresh));
    } catch (const std::bad_alloc&) {
        full = true; // what was noted stays usable
        return false;
    }
    allocated += capacity;
    return true;
}

void KnownRuns::Append(const Run& run, const uint8_t* records, uint64_t block, uint32_t labels) {
    Block* last = blocks.empty() ? nullptr : &blocks.back();
    // A run keeps only the sequence at its first line, so the new lines must go on from it: a run
    // open at sequence 100 with 12 instruction lines takes only a run that starts at 112.
    bool extends = openAt && last->capacity - last->used >= run.recordSize + kMaxRecord &&
                   run.offset == open.offset + open.length && block == openBlock && run.file == open.file &&
                   run.preparation == open.preparation && run.sequence == open.sequence + open.instructions &&
                   uint32_t{open.lines} + run.lines <= UINT16_MAX &&
                   uint64_t{open.length} + run.length <= UINT32_MAX &&
                   (labels == 0 || openLabels == 0 || run.firstLabel == open.firstLabel + openLabels);
    if (!extends) {
        if (openAt) Store(openAt, open);
        // The run is closed before Reserve can fail, so on failure no run is left open.
        openAt = nullptr;
        if (!Reserve(kRunBytes + run.recordSize + kMaxRecord)) return;
        last = &blocks.back();
        openAt = last->data.get() + last->used;
        last->used += kRunBytes;
        open = run;
        // The start, sequence and location come from the run given; the counts and kind begin at
        // zero because the steps below add them for both cases.
        open.length = open.recordSize = 0;
        open.lines = open.instructions = 0;
        open.kind = 0;
        openLabels = 0;
        openBlock = block;
    }
    memcpy(last->data.get() + last->used, records, run.recordSize);
    last->used += run.recordSize;
    if (labels != 0 && openLabels == 0) open.firstLabel = run.firstLabel;
    openLabels += labels;
    open.length += run.length;
    open.recordSize += run.recordSize;
    open.lines = static_cast<uint16_t>(open.lines + run.lines);
    open.instructions = static_cast<uint16_t>(open.instructions + run.instructions);
    open.kind |= run.kind;
}

void KnownRuns::AppendPassedOver(int pass, const KnownRuns& from) {
    if (from.currentPass != pass) return; // it read nothing in this pass
    // The copied runs land right after the open run's records, where its next line would go, so it
    // has to be closed first.
    if (openAt) Store(openAt, open);
    openAt = nullptr;
    for (size_t b = 0; b <= from.readBlock && b < from.blocks.size(); ++b) {
        const Block& block = from.blocks[b];
        // At moves readAt past a run as it gives it, so the run given last is copied too. A
        // released block has a used count of 0 and adds nothing.
        size_t end = b < from.readBlock ? block.used : from.readAt;
        for (size_t at = 0; at < end;) {
            Run run = Load(block.data.get() + at);
            // No spare room for another line is asked here, since a copied run is not opened
            // again.
            if (!Reserve(kRunBytes + run.recordSize)) return;
            Block& last = blocks.back();
            memcpy(last.data.get() + last.used, block.data.get() + at, kRunBytes + run.recordSize);
            last.used += kRunBytes + run.recordSize;
            at += kRunBytes + run.recordSize;
        }
    }
}

void KnownRuns::Release(size_t block) {
    Block& b = blocks[block];
    if (openAt && block + 1 == blocks.size()) openAt = nullptr; // the open run lies in the last block
    if (arena && b.data) arena->Give(b.data.release(), b.capacity);
    b.data.reset();
    // The emptied entry stays in the vector, so the indexes of the other blocks hold, and a used
    // count of 0 makes readers pass over it.
    b.used = b.capacity = 0;
}

void KnownRuns::ReleasePassedOver(int pass) {
    releasingIn = pass;
    if (currentPass != pass) return; // it read nothing in this pass: its first read releases
    // The block being read is kept, as records given by At may still lie in it; At releases it
    // when it moves on.
    for (size_t b = 0; b < readBlock && b < blocks.size(); ++b)
        Release(b);
}

bool KnownRuns::At(int pass, uint64_t offset, Run& run, const uint8_t*& records) {
    if (pass != currentPass) {
        currentPass = pass;
        readBlock = readAt = 0;
        if (openAt) Store(openAt, open); // the open run as it stands
        hasRest = false;
    }
    if (hasRest) {
        // A rest that starts further on stays for a later call. The stream need not be looked at,
        // as its next run comes after the rest.
        if (rest.offset > offset) return false;
        hasRest = false;
        if (rest.offset == offset) {
            run = rest;
            records = restRecords;
            return true;
        }
    }
    while (readBlock < blocks.size()) {
        const Block& b = blocks[readBlock];
        if (readAt >= b.used) {
            // In the releasing pass, records given from this block are gone from here on, so the
            // caller must be done with them before it asks for a later offset.
            if (releasingIn == pass) Release(readBlock);
            ++readBlock;
            readAt = 0;
            continue;
        }
        // Most calls find no run at the offset: the rest of a run is read only where one starts there.
        const uint8_t* at = b.data.get() + readAt;
        uint64_t start;
        memcpy(&start, at, 8);
        // The cursor stays on this run, so a later call with its offset still finds it.
        if (start > offset) return false;
        if (start == offset) {
            run = Load(at);
            // The cursor passes the header and the records at once: with 200 bytes of records it
            // moves by 246.
            readAt += kRunBytes + run.recordSize;
            records = at + kRunBytes;
            return true;
        }
        uint32_t recordSize;
        memcpy(&recordSize, at + kRecordSizeAt, 4);
        readAt += kRunBytes + recordSize;
    }
    return false;
}

} // namespace tmk
