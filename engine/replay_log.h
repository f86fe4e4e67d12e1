// What the first pass learnt about instruction lines whose outcome depended on values: the entry and
// form that matched, every value the attempts read from the source (where, up to where, and what the
// scanner was left with), the range checks the attempts made, the fields the matching form inserts, and
// what the match left behind. A later pass whose line has the same text and reads the same values at the
// same address would make the same attempts with the same results, so it can take the outcome as it
// stands; with other values it can, where every range check comes out as it did.
//
// Lines of one kind (same entry, form and way of reading) share one Shape; a Line holds what differs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <type_traits>
#include <vector>

#include "block_arena.h"

namespace tmk {

struct SymbolRecord;

class ReplayLog {
  public:
    static constexpr int kMaxReads = 4;
    static constexpr int kMaxChecks = 6;
    static constexpr int kMaxInserts = 4;
    static constexpr uint8_t kNoCheck = 0xFF; // an inserted value or operand that no value decided
    // Lines, shapes and their index together; after that nothing more is kept.
    static constexpr size_t kMaxBytes = size_t{128} << 20;

    // One evaluation of source text: the state it started from and the scanner state it left, apart from
    // the positions and the value (in ReadAt).
    struct Read {
        uint32_t tokenKind;
        int32_t tokenValue;
        int16_t codeCount;
        int16_t tokenPushedBack;
        char separator;
        char unused[3];
    };
    // One operand's field checked against its range: which read gave the operand, the field (opaque
    // here: what the matcher read from the table in advance), and which of the maximum and minimum
    // failed (bits 0 and 1).
    struct Check {
        const void* field;
        int16_t codeCount;
        uint8_t read;
        uint8_t outcome;
        char unused[4];
    };
    // Compared as bytes up to `read`, and then as far as the counts go; without padding of its own.
    struct Shape {
        const SymbolRecord* first; // the entry the mnemonic found
        const SymbolRecord* found; // the entry that matched
        const uint8_t* bytes;      // its opcode bytes
        const uint8_t* formBytes;  // the matching form's bytes; null without a form
        uint32_t tokenKind;        // the scanner's token after the match
        int32_t tokenValue;
        uint32_t fieldTokenHint;
        int32_t expressionDepth;
        int16_t n;          // opcode bytes of the entry
        int16_t formCount;  // bytes of the form
        int16_t clearCount; // the byte count the matching attempt started with
        int16_t tokenPushedBack;
        int16_t expressionError;
        char separator;
        uint8_t caseSensitive;
        uint8_t reads;
        uint8_t inserts;
        uint8_t checks;
        uint8_t finalCheck; // the check of the last operand read; kNoCheck after a name
        // The values the first pass read are the values the line's outcome followed from (no forward
        // reference counted as 0 or as the location counter).
        uint8_t exact;
        // Every operand's field was checked from what was read in advance: with other values, the
        // checks can be made again and decide whether the attempts would run as they ran.
        uint8_t checked;
        // Checked, and no field checked reads the location counter: the line's bytes follow from the
        // values it read wherever it stands.
        uint8_t anywhere;
        char unused[5];
        Read read[kMaxReads];
        Check check[kMaxChecks];
        uint8_t insertPosition[kMaxInserts];
        uint8_t insertWidth[kMaxInserts];
        uint8_t insertCheck[kMaxInserts]; // the check whose field value is inserted; kNoCheck: a name's
        char unused2[4];
    };
    static_assert(std::has_unique_object_representations_v<Shape>, "shapes are compared as bytes");
    static bool SameShape(const Shape& a, const Shape& b);
    // Positions are offsets into the prepared line. `label`: the label that was the whole operand, where
    // it was one (a later pass may then take its value without reading the name again).
    struct ReadAt {
        uint16_t from, end, tokenStart;
        int32_t value;
        const SymbolRecord* label;
    };
    // Filled as far as its shape says (no initialisers: one is made for every line that may have one).
    struct Line {
        const Shape* shape;
        int32_t locationCounter;
        int32_t fieldValue;
        int32_t operandValue;
        uint16_t wordOffset; // where the operation word starts
        uint16_t textLength; // from there to the newline, inclusive
        uint16_t tokenStart; // the scanner's token start after the match
        ReadAt reads[kMaxReads];
        int32_t inserts[kMaxInserts]; // the values of the shape's fields, in order
        const char* text;
    };

    // Counts the instruction lines of a pass; a new pass starts again before the first line kept.
    uint32_t NextSequence(int pass) {
        UpcomingSequence(pass);
        return sequence++;
    }
    // Passes over `count` instruction lines as NextSequence would.
    void SkipSequences(int pass, uint32_t count) {
        UpcomingSequence(pass);
        sequence += count;
    }
    // The number NextSequence gives next, without taking it.
    uint32_t UpcomingSequence(int pass) {
        if (pass != currentPass) {
            currentPass = pass;
            sequence = 0;
            readBlock = 0;
            readOffset = 0;
            nextKept = blocks.empty() ? kNoSequence : FirstSequence();
            takenLine = takenReads = nullptr;
        }
        return sequence;
    }
    // Whether a line may be kept for `sequence` (a quick test before Take).
    bool MayHave(uint32_t sequence) const { return sequence >= nextKept; }
    // Keeps line `sequence` of the first pass (shape.reads reads, shape.inserts fields). What it
    // gives names the shape as kept, which stays where it is; it is false when the log is full.
    struct Kept {
        const Shape* shape = nullptr;
        uint32_t index = 0;
        explicit operator bool() const { return shape != nullptr; }
    };
    Kept Add(uint32_t sequence, const Shape& shape, const Line& line);
    // The same for a line of a shape kept before.
    bool Add(uint32_t sequence, const Kept& kept, const Line& line);
    // The line kept for `sequence` of the current pass, if any; lines kept for earlier ones are passed
    // over for good.
    bool Take(uint32_t sequence, Line& line);
    // Keeps `line` in place of the line Take gave last (of the same text), where it is stored in as
    // many bytes (as many reads and fields); false otherwise, and that line stays as it was.
    Kept Replace(const Shape& shape, const Line& line);
    // The label that read `read` of the line Take gave last turned out to be the whole of, read again
    // from its text (a forward reference of the first pass): a later pass takes its value at once.
    void NoteLabel(int read, const SymbolRecord* label);
    // Passes over the lines kept for `sequence` and those before it, as their Take would.
    void PassOver(uint32_t sequence);
    // Where the line Add kept last is stored (null before the first); and the line stored there, as
    // Take gives it, without moving the reading position: its sequence.
    const uint8_t* Last() const { return lastAdded; }
    uint32_t LineAt(const uint8_t* stored, Line& line) const;
    size_t Bytes() const { return used; }
    // Blocks from then on come from `arena`, which must outlive the log.
    void UseArena(BlockArena* blocksFrom) { arena = blocksFrom; }

  private:
    // Blocks double from the first size to the middle one; once the log holds kHugeFromBytes, they are a
    // huge page each (see AllocateLarge), so that a long program writes its lines without a page fault
    // every 4 KiB, while a shorter one never holds a huge page that it fills only in part.
    static constexpr size_t kFirstBlockBytes = size_t{1} << 18;
    static constexpr size_t kMiddleBlockBytes = size_t{1} << 20;
    static constexpr size_t kHugeBlockBytes = size_t{1} << 21;
    static constexpr size_t kHugeFromBytes = size_t{4} << 20;
    static constexpr size_t kRecentShapes = 1024;
    BlockArena* arena = nullptr;
    struct Block {
        LogBlock data;
        size_t size = 0;
        size_t capacity = 0;
    };
    std::vector<Block> blocks;
    std::deque<Shape> shapes;                  // stable addresses
    uint32_t recentShapes[kRecentShapes] = {}; // 1 + index into shapes, by a hash of the shape
    size_t used = 0;
    int currentPass = 0;
    uint32_t sequence = 0;
    size_t readBlock = 0, readOffset = 0;
    static constexpr uint32_t kNoSequence = UINT32_MAX;
    uint32_t nextKept = kNoSequence; // the sequence of the line at the reading position
    uint8_t* takenLine = nullptr;    // the line Take gave last, as stored
    uint8_t* takenReads = nullptr;   // its stored reads
    int takenReadCount = 0;
    const uint8_t* lastAdded = nullptr;
    uint32_t FirstSequence() const;
    const uint8_t* Reach(uint32_t sequence);

    static constexpr uint32_t kNone = UINT32_MAX;
    uint32_t Intern(const Shape& shape); // its index; kNone when full
};

} // namespace tmk
