// Storage for the logs the first pass writes block after block and the later passes read (the replay
// log, the known runs). For a large main file their blocks are carved from shared 2 MiB regions, which
// are huge pages where the logs will fill them: one page fault each, where a 4 KiB page costs a fault of
// its own (several microseconds on a virtual machine). A region the logs will not fill keeps 4 KiB
// pages, so that the memory taken stays what the logs hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace tmk {

struct FileEntry;

class BlockArena {
  public:
    // The block size the logs ask for while the regions are shared, and the main file size from which
    // they are (some 60,000 lines).
    static constexpr size_t kSharedBlockBytes = size_t{1} << 16;
    static constexpr uint64_t kSharedFromFileBytes = uint64_t{1} << 20;

    BlockArena() = default;
    ~BlockArena();
    BlockArena(const BlockArena&) = delete;
    BlockArena& operator=(const BlockArena&) = delete;

    // Shares regions while the first pass reads `main` (which must outlive the arena), where it is large.
    void ShareRegions(const FileEntry& main);
    bool SharesRegions() const { return mainFile != nullptr; }
    // A block of `bytes`, released with the arena; null when memory is exhausted.
    uint8_t* Take(size_t bytes);
    // A block Take gave that its log no longer reads: Take gives it again for the same size.
    void Give(uint8_t* block, size_t bytes);

  private:
    // The first region, before the logs' growth is known.
    static constexpr size_t kFirstRegionBytes = size_t{1} << 18;
    const FileEntry* mainFile = nullptr;
    std::vector<void*> owned;
    uint8_t* unused = nullptr; // the rest of the last region
    size_t left = 0;
    size_t regions = 0;
    uint64_t given = 0;                             // bytes carved from the regions
    std::vector<std::pair<uint8_t*, size_t>> spare; // blocks given back, in the order given
    size_t firstSpare = 0;                          // the oldest not yet taken again

    // Whether the logs, growing with the main file read as they grew so far, fill another region.
    bool FillsAnotherRegion() const;
};

// A block of a log: released with the log where no arena gave it.
struct LogBlockDeleter {
    bool owned = true;
    void operator()(uint8_t* data) const;
};
using LogBlock = std::unique_ptr<uint8_t[], LogBlockDeleter>;
// A block of `bytes` from `arena`, or the log's own where there is none; null when memory is exhausted.
LogBlock TakeLogBlock(BlockArena* arena, size_t bytes);

} // namespace tmk
