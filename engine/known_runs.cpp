// The runs of lines a later pass can take at once (see known_runs.h).
#include "known_runs.h"

#include <new>

namespace tmk {

void KnownRuns::Note(uint64_t offset, uint32_t length, uint64_t block, const uint8_t* bytes, int byteCount,
                     bool caseSensitive) {
    if (full || byteCount < 0 || byteCount > UINT8_MAX) return;
    Run* open = count > 0 ? &RunAt(count - 1) : nullptr;
    // A run's records stay in one block: a line whose record would not fit starts a run in the next.
    bool room = recordEnd - recordAt >= static_cast<ptrdiff_t>(kMaxRecord);
    bool extends = open && room && offset == openEnd && block == openBlock &&
                   open->caseSensitive == caseSensitive && open->lines < UINT16_MAX &&
                   uint64_t{open->length} + length <= UINT32_MAX;
    if (!extends) {
        try {
            if (!room) {
                if (runBlocks.size() + recordBlocks.size() >= kMaxBlocks) {
                    full = true;
                    return;
                }
                std::unique_ptr<uint8_t[]> fresh(new uint8_t[kRecordBlockBytes]);
                recordBlocks.push_back(std::move(fresh));
                recordAt = recordBlocks.back().get();
                recordEnd = recordAt + kRecordBlockBytes;
            }
            if (count >> kRunBits == runBlocks.size()) {
                if (runBlocks.size() + recordBlocks.size() >= kMaxBlocks) {
                    full = true;
                    return;
                }
                std::unique_ptr<Run[]> fresh(new Run[kBlockRuns]);
                runBlocks.push_back(std::move(fresh));
            }
        } catch (const std::bad_alloc&) {
            full = true; // what was noted stays usable
            return;
        }
        open = &RunAt(count++);
        *open = {offset, recordAt, 0, 0, caseSensitive};
        openBlock = block;
    }
    *recordAt++ = static_cast<uint8_t>(byteCount);
    for (int i = 0; i < byteCount; ++i)
        *recordAt++ = bytes[i];
    open->length += length;
    ++open->lines;
    openEnd = offset + length;
}

} // namespace tmk
