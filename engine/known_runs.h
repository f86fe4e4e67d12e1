// Runs of consecutive lines of the main file that the first pass took whole from remembered outcomes:
// instruction lines without a label whose bytes follow from their text alone. A later pass that comes
// to such a run at the same place of the file, in the same state, would take the same outcomes again
// line by line; it takes the run's bytes and counts at once instead (see TTmk::SkipKnownRun).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace tmk {

class KnownRuns {
  public:
    // At most 64 MiB; after that no more runs are noted.
    static constexpr size_t kMaxBytes = size_t{64} << 20;

    struct Run {
        uint64_t offset;     // of its first character in the main file
        uint32_t length;     // characters, up to the last line's newline
        uint32_t recordSize; // of its lines' records, which follow it: a byte count, then the bytes
        uint16_t lines;
        uint8_t caseSensitive; // the mode its lines were prepared in
    };

    // The first pass: a line of `length` characters from `offset`, read whole from the block of the main
    // file that starts at `block`, took `byteCount` bytes (at most 255). It extends the run it follows
    // in the same block and mode, or starts another.
    void Note(uint64_t offset, uint32_t length, uint64_t block, const uint8_t* bytes, int byteCount,
              bool caseSensitive);

    // A later pass: the run that starts at `offset`, if any, and its lines' records; those before it are
    // passed over for good, and so is the run given. The cursor starts again with each new pass.
    bool At(int pass, uint64_t offset, Run& run, const uint8_t*& records);

  private:
    // One stream of runs, each followed by its records, in blocks that double up to a huge page (see
    // AllocateLarge) and never move; a run and its records lie in one block.
    static constexpr size_t kFirstBlockBytes = size_t{1} << 16;
    static constexpr size_t kLastBlockBytes = size_t{1} << 21;
    static constexpr size_t kMaxRecord = 256;
    static constexpr size_t kRunBytes = 8 + 4 + 4 + 2 + 1;
    struct BlockDeleter {
        void operator()(uint8_t* data) const;
    };
    struct Block {
        std::unique_ptr<uint8_t, BlockDeleter> data;
        size_t used = 0;
        size_t capacity = 0;
    };
    std::vector<Block> blocks;
    size_t allocated = 0;
    static void Store(uint8_t* at, const Run& run);
    static Run Load(const uint8_t* at);

    // The open run of the first pass (stored where it lies once the next run starts or a later pass
    // reads), and the file block it lies in.
    Run open = {};
    uint8_t* openAt = nullptr;
    uint64_t openBlock = 0;
    bool full = false;

    int currentPass = 0;
    size_t readBlock = 0, readAt = 0;
};

} // namespace tmk
