// Runs of consecutive lines of the main file that the first pass took whole from remembered outcomes:
// instruction lines without a label whose bytes follow from their text alone. A later pass that comes
// to such a run at the same place of the file, in the same state, would take the same outcomes again
// line by line; it takes the run's bytes and counts at once instead (see TTmk::SkipKnownRun).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tmk {

class KnownRuns {
  public:
    // At most about 16 MiB; after that no more runs are noted.
    static constexpr size_t kMaxBlocks = 256;

    struct Run {
        uint64_t offset;        // of its first character in the main file
        const uint8_t* records; // per line: its byte count, then its bytes
        uint32_t length;        // characters, up to the last line's newline
        uint16_t lines;
        bool caseSensitive; // the mode its lines were prepared in
    };

    // The first pass: a line of `length` characters from `offset`, read whole from the block of the main
    // file that starts at `block`, took `byteCount` bytes (at most 255). It extends the run it follows
    // in the same block and mode, or starts another.
    void Note(uint64_t offset, uint32_t length, uint64_t block, const uint8_t* bytes, int byteCount,
              bool caseSensitive);

    // A later pass: the run that starts at `offset`, if any; those before it are passed over for good.
    // The cursor starts again with each new pass; a run once given is passed over too.
    const Run* At(int pass, uint64_t offset) {
        if (pass != currentPass) {
            currentPass = pass;
            next = 0;
        }
        while (next < count && RunAt(next).offset < offset)
            ++next;
        return next < count && RunAt(next).offset == offset ? &RunAt(next++) : nullptr;
    }

  private:
    // Runs and their records are kept in blocks that never move, so that a long program's runs are not
    // copied as they grow. A run's records lie in one block.
    static constexpr size_t kRunBits = 12;
    static constexpr size_t kBlockRuns = size_t{1} << kRunBits;
    static constexpr size_t kRecordBlockBytes = size_t{1} << 16;
    static constexpr size_t kMaxRecord = 256;
    std::vector<std::unique_ptr<Run[]>> runBlocks;
    size_t count = 0;
    std::vector<std::unique_ptr<uint8_t[]>> recordBlocks;
    uint8_t* recordAt = nullptr;
    uint8_t* recordEnd = nullptr;
    Run& RunAt(size_t i) { return runBlocks[i >> kRunBits][i & (kBlockRuns - 1)]; }

    // The open run of the first pass: where it ends and the block it lies in.
    uint64_t openEnd = UINT64_MAX;
    uint64_t openBlock = 0;
    bool full = false;

    int currentPass = 0;
    size_t next = 0;
};

} // namespace tmk
