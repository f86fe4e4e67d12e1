/*
 * Add appends records and their bytes to two vectors in rising order of offset, so At can serve a
 * whole pass with one forward cursor. A pass must ask in rising order too: what the cursor has
 * passed is not found again until the pass number changes.
 */
#include "known_expansions.h"

#include <new>

namespace tmk {

bool KnownExpansions::Add(const Expansion& expansion, const uint8_t* from) {
    if (full || expansion.byteCount > kMaxBytes || expansion.valueCount > kMaxValues ||
        (!noted.empty() && expansion.offset <= noted.back().offset))
        return false;
    if ((noted.size() + 1) * sizeof(Expansion) + bytes.size() + expansion.byteCount > kMaxMemory) {
        full = true;
        return false;
    }
    try {
        Expansion e = expansion;
        // Kept as an index, since bytes may move as it grows.
        e.bytesAt = static_cast<uint32_t>(bytes.size());
        bytes.insert(bytes.end(), from, from + expansion.byteCount);
        noted.push_back(e);
    } catch (const std::bad_alloc&) {
        full = true; // what was noted stays usable
        return false;
    }
    return true;
}

const KnownExpansions::Expansion* KnownExpansions::At(int pass, uint64_t offset, uint32_t file) {
    if (pass != cursorPass) {
        cursorPass = pass;
        cursor = 0;
    }
    while (cursor < noted.size() && noted[cursor].offset < offset)
        ++cursor;
    if (cursor == noted.size() || noted[cursor].offset != offset || noted[cursor].file != file)
        return nullptr;
    return &noted[cursor++];
}

} // namespace tmk
