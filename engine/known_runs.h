// Runs of consecutive lines of a source file whose bytes the first pass knew: instruction lines taken
// from remembered outcomes (their bytes follow from their text alone), lines kept for replay whose
// operands are labels defined before them (their bytes follow from those labels' values), and data lines
// whose items are each one value: a number, a string, the location counter or such a label. A line may
// define a label: a later pass would find the label's record where the first pass left it and give it
// the same address.
// A later pass that comes to such a run at the same place of the same file, in the same state, would
// give its lines the same bytes again one by one; it takes the run's bytes and counts at once instead (see
// TTmk::SkipKnownRun), as far as the lines hold: where a line does not (a label it reads or defines
// moved, or, for a line whose bytes do not follow from its text alone, the line itself), the pass reads
// that line and comes to the rest of the run after it. A later pass whose labels moved notes the runs
// again for the pass after it (see TTmk::NoteRunsForNextPass), with the addresses and values it met.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "block_arena.h"

namespace tmk {

class KnownRuns {
  public:
    // At most 64 MiB; after that no more runs are noted.
    static constexpr size_t kMaxBytes = size_t{64} << 20;
    static constexpr int kMaxValues = 4;

    struct Run {
        uint64_t offset;     // of its first character among those the pass read (FileEntry::startsAt)
        uint64_t fileOffset; // of that character in its file
        uint32_t file;       // FileEntry::id
        uint32_t length;     // characters, up to the last line's newline
        uint32_t recordSize; // of its lines' records, which follow it (see Line)
        uint32_t sequence;   // the instruction line sequence at its first line (see ReplayLog)
        int32_t location;    // the location counter at its first line
        uint32_t firstLabel; // the position of the label its first labelled line defined (see Line)
        uint16_t lines;
        uint16_t instructions; // its instruction lines (not its data lines or lines without an operation)
        uint8_t preparation;   // how its lines were prepared (see Preparation)
        uint8_t kind;          // what its lines are, as far as a later pass must check: kKept, kLabels, kData
    };
    static constexpr uint8_t kKept = 1;   // a line kept for replay (its bytes followed from values)
    static constexpr uint8_t kLabels = 2; // a line that defines a label
    static constexpr uint8_t kData = 4;   // a data line
    // A line without an operation: neither an instruction line nor a data line, and nothing to check
    // (noted, never part of a run's kind).
    static constexpr uint8_t kEmpty = 8;
    // With kData or kKept: a line whose bytes follow from its text and the values it read wherever it
    // stands (a data line that reads no location counter, a kept line none of whose checked fields
    // does). Noted, never part of a run's kind.
    static constexpr uint8_t kAnywhere = 16;
    // A line as the first pass took it: its bytes, the labels whose values they followed from (each a
    // whole operand, defined before the line) with those values, and the label it defines with its
    // position among the labels the pass defined. Stored as the byte count, the bytes, the count of
    // values with what the line is (see kCountMask), each label and its value, then the label defined; the
    // labels a run defines stand one after the other from the run's firstLabel.
    struct Line {
        uint64_t offset; // among the characters the pass read (FileEntry::startsAt)
        uint32_t length;
        uint64_t block;      // where the block it was read whole from starts among them
        uint32_t file;       // FileEntry::id
        uint64_t fileOffset; // in the file
        const uint8_t* bytes;
        int byteCount; // at most 255
        uint8_t preparation;
        int32_t location;
        uint32_t sequence;
        uint8_t kind;   // kKept, kData, kEmpty or none
        int valueCount; // at most kMaxValues
        const void* const* labels;
        const int32_t* values;
        const void* defines; // null where it defines none
        uint32_t labelPosition;
    };
    // The byte after a line's bytes: its count of values, what the line is (its kind, kKept, kData,
    // kEmpty or kAnywhere, three places up), and whether it defines a label.
    static constexpr uint8_t kCountMask = 0x07;
    static constexpr uint8_t kKinds = kKept | kData | kEmpty | kAnywhere;
    static constexpr uint8_t kLineKept = kKept << 3;         // its bytes followed from the values it read
    static constexpr uint8_t kDefines = kLabels << 3;        // it defines a label
    static constexpr uint8_t kLineData = kData << 3;         // a data line
    static constexpr uint8_t kLineEmpty = kEmpty << 3;       // a line without an operation
    static constexpr uint8_t kLineAnywhere = kAnywhere << 3; // it holds at any address
    static_assert(kMaxValues <= kCountMask);
    static_assert((kKinds & kLabels) == 0 && kKinds << 3 <= 0xFF && (kMaxValues & ~kCountMask) == 0);

    // What preparing a line depends on: whether letters are upper-cased, and the tab width (at most 40).
    static uint8_t Preparation(bool caseSensitive, int tabWidth) {
        return static_cast<uint8_t>((caseSensitive ? 1 : 0) | (tabWidth & 0x7F) << 1);
    }

    // The pass that notes: the line extends the run it follows in the same block and preparation, or starts
    // another.
    // Gives where the line's record starts (null where it was not noted).
    uint8_t* Note(const Line& line);
    // Note for a line without values read that continues the open run, where it can: inline, as most
    // lines are such (false where Note has to decide).
    bool Extend(uint64_t offset, uint32_t length, uint64_t block, uint32_t file, const uint8_t* bytes,
                int byteCount, uint8_t preparation) {
        if (!openAt || full || offset != open.offset + open.length || block != openBlock ||
            file != open.file || preparation != open.preparation || open.lines == UINT16_MAX ||
            byteCount < 0 || byteCount > UINT8_MAX)
            return false;
        Block& last = blocks.back();
        if (last.capacity - last.used < kMaxRecord) return false;
        uint8_t* p = last.data.get() + last.used;
        *p++ = static_cast<uint8_t>(byteCount);
        for (int i = 0; i < byteCount; ++i)
            *p++ = bytes[i];
        *p = 0; // no values
        last.used += static_cast<size_t>(byteCount) + 2;
        open.length += length;
        open.recordSize += static_cast<uint32_t>(byteCount) + 2;
        ++open.lines;
        ++open.instructions;
        return true;
    }

    // Blocks from then on come from `arena`, which must outlive the runs.
    void UseArena(BlockArena* blocksFrom) { arena = blocksFrom; }

    // For the pass after a later one whose labels moved (its own runs no longer hold there): lines that
    // pass took in a run (`labels` of them define one), which the lines noted after them extend, and
    // which extend the run of the lines noted before them in the same file block; and the runs it passed
    // over so far in `pass`, which still hold where they held, appended as they stand. Runs are
    // appended in the order of their offsets.
    void Append(const Run& run, const uint8_t* records, uint64_t block, uint32_t labels);
    void AppendPassedOver(int pass, const KnownRuns& from);
    // From then on the blocks `pass` has read go back to the arena: the runs are read no more after this
    // pass, which notes the runs for the next one in their place.
    void ReleasePassedOver(int pass);

    // A later pass: the run that starts at `offset`, if any, and its lines' records; those before it are
    // passed over for good, and so is the run given. The cursor starts again with each new pass.
    bool At(int pass, uint64_t offset, Run& run, const uint8_t*& records);
    // The lines of the run At gave last from one that did not hold on: the run At gives next, where the
    // pass comes to it before any other. (The records stay where they are until then.)
    void KeepRest(const Run& rest, const uint8_t* records) {
        this->rest = rest;
        restRecords = records;
        hasRest = true;
    }

    // A line's record: its bytes and their count, and where the next record starts.
    static const uint8_t* Bytes(const uint8_t* record, int& count) {
        count = record[0];
        return record + 1;
    }
    [[gnu::always_inline]] static const uint8_t* Next(const uint8_t* record) { return After(Values(record)); }
    // The part of a line's record after its bytes: the byte that says what the line is (kLineKept,
    // kLineData, kLineEmpty, kDefines: none for most lines) and the values; and the next record after it.
    [[gnu::always_inline]] static const uint8_t* Values(const uint8_t* record) {
        return record + 1 + record[0];
    }
    [[gnu::always_inline]] static const uint8_t* After(const uint8_t* values) {
        return values + 1 + (values[0] & kCountMask) * kValueBytes +
               (values[0] & kDefines ? sizeof(void*) : 0);
    }
    static uint8_t Flags(const uint8_t* values) { return values[0] & ~kCountMask; }
    // The label a line defines; null where it defines none.
    template <class Label> static Label* Defines(const uint8_t* record) {
        const uint8_t* values = record + 1 + record[0];
        if (!(values[0] & kDefines)) return nullptr;
        Label* label;
        memcpy(&label, values + 1 + (values[0] & kCountMask) * kValueBytes, sizeof label);
        return label;
    }
    // A line noted with kMaxValues values, each place filled: the `count` labels and values given (at
    // least one), then the first of them again; and its `byteCount` bytes (as noted).
    template <class Label>
    static void Complete(uint8_t* record, const uint8_t* bytes, const Label* const* labels,
                         const int32_t* values, int count) {
        memcpy(record + 1, bytes, record[0]);
        uint8_t* places = record + 2 + record[0];
        for (int i = 0; i < kMaxValues; ++i) {
            const int from = i < count ? i : 0;
            memcpy(places + i * kValueBytes, &labels[from], sizeof labels[from]);
            memcpy(places + i * kValueBytes + sizeof labels[from], &values[from], sizeof values[from]);
        }
    }
    // Whether every label a line read has the value it had.
    template <class Label> static bool SameValues(const uint8_t* record) {
        const uint8_t* values = record + 1 + record[0];
        for (int i = 0; i < (values[0] & kCountMask); ++i) {
            const Label* label;
            int32_t value;
            memcpy(&label, values + 1 + i * kValueBytes, sizeof label);
            memcpy(&value, values + 1 + i * kValueBytes + sizeof label, sizeof value);
            if (!label || label->value != value)
                return false; // (null: not completed, see TTmk::CompletePendingLines)
        }
        return true;
    }

  private:
    // One stream of runs, each followed by its records, in blocks that double up to a huge page (see
    // AllocateLarge) and never move; a run and its records lie in one block.
    static constexpr size_t kFirstBlockBytes = size_t{1} << 16;
    static constexpr size_t kLastBlockBytes = size_t{1} << 21;
    static constexpr size_t kValueBytes = sizeof(const void*) + 4;
    static constexpr size_t kMaxRecord = 1 + 255 + 1 + kMaxValues * kValueBytes + sizeof(const void*);
    static constexpr size_t kRunBytes = 8 + 8 + 4 + 4 + 4 + 4 + 4 + 4 + 2 + 2 + 1 + 1;
    static constexpr size_t kRecordSizeAt = 24; // where a stored run has its recordSize (see Store)
    BlockArena* arena = nullptr;
    struct Block {
        LogBlock data;
        size_t used = 0;
        size_t capacity = 0;
    };
    std::vector<Block> blocks;
    size_t allocated = 0;
    static void Store(uint8_t* at, const Run& run);
    static Run Load(const uint8_t* at);
    // Room for `bytes` more in the last block (a new block where it has none); false when full.
    bool Reserve(size_t bytes);

    // The open run of the pass that notes (stored where it lies once the next run starts or a later pass
    // reads), and the file block it lies in.
    Run open = {};
    uint32_t openLabels = 0; // the labels its lines define
    uint8_t* openAt = nullptr;
    uint64_t openBlock = 0;
    bool full = false;

    int currentPass = 0;
    size_t readBlock = 0, readAt = 0;
    int releasingIn = 0; // the pass that releases the blocks it has read (see ReleasePassedOver)
    Run rest = {};
    const uint8_t* restRecords = nullptr;
    bool hasRest = false;
    void Release(size_t block);
};

} // namespace tmk
