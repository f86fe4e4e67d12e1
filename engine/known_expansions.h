// Macro calls on lines of a file whose expansions the first pass knew: every line of the expansion gave
// bytes that follow from its text and the values of labels of no expansion defined before it, and none
// defined a label. A later pass that comes to such a call at the same place, in the same state, with
// those labels at the values they had, would expand it to the same bytes again; it takes the bytes
// instead (see TTmk::TakeKnownExpansion).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tmk {

class KnownExpansions {
  public:
    static constexpr int kMaxValues = 4;
    static constexpr size_t kMaxBytes = 255;
    // At most 64 MiB for the records and their bytes; after that no more are noted.
    static constexpr size_t kMaxMemory = size_t{64} << 20;
    struct Expansion {
        uint64_t offset;   // of the call line among the characters the pass read (FileEntry::startsAt)
        uint32_t file;     // FileEntry::id
        int32_t location;  // the location counter at the call
        uint32_t sequence; // the instruction line sequence at its first line (see ReplayLog)
        uint32_t state;    // how its lines were prepared and its parameters taken
        uint32_t bytesAt;  // where its bytes start among those noted
        const void* macro; // the macro's record
        const void* labels[kMaxValues];
        int32_t values[kMaxValues];
        uint16_t instructions; // its instruction lines
        uint16_t lines;        // its lines, the closing one included
        uint8_t byteCount;
        uint8_t valueCount;
        bool anywhere; // its bytes hold at any address
        bool kept;     // some of its lines were kept for replay
    };

    // The first pass, in the order of the calls' offsets; false when memory ran out (nothing more is
    // noted then).
    bool Add(const Expansion& expansion, const uint8_t* bytes);
    // A later pass: the expansion noted for the call at `offset` in `file`, if any (those noted before
    // it are passed over for the pass). The cursor starts again with each new pass.
    const Expansion* At(int pass, uint64_t offset, uint32_t file);
    const uint8_t* Bytes(const Expansion& expansion) const { return bytes.data() + expansion.bytesAt; }
    size_t Count() const { return noted.size(); }

  private:
    std::vector<Expansion> noted;
    std::vector<uint8_t> bytes;
    bool full = false;
    int cursorPass = 0;
    size_t cursor = 0;
};

} // namespace tmk
