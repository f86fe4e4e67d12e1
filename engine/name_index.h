// An index over the records of the name table, by bare name: the stored name up to its first white-space
// character, '|' or '^' (where an instruction entry's operand pattern begins).
//
// The chains keep every record in insertion order and stay the authority; the index only lists, for each
// bare name, the records that carry it, oldest first, and where the first of each class and the first
// label of each macro expansion stand among them. A chain walk for a name without such a character
// compares equal exactly with the records of that bare name, in the same order, so a lookup through the
// index returns the record the walk returns, without the walk past thousands of other labels or past
// the labels of thousands of other expansions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "doubling_cells.h"
#include "large_memory.h"
#include "word_hash.h"

namespace tmk {

struct SymbolRecord;

// The characters that end a stored name: the terminator, white space, '|' and '^'.
struct NameEnds {
    bool ends[256] = {};
    constexpr NameEnds() {
        for (unsigned char c : {'\0', ' ', '\t', '\n', '\r', '\v', '\f', '|', '^'})
            ends[c] = true;
    }
};
inline constexpr NameEnds kNameEnds;

class NameIndex {
  public:
    // Every lookup measures its name with this: one table entry instead of nine comparisons.
    static bool EndsName(unsigned char c) { return kNameEnds.ends[c]; }
    // Length of the bare name; `name` itself is a bare name exactly when this is its whole length.
    static size_t BareLength(const char* name) {
        size_t n = 0;
        while (!EndsName(static_cast<unsigned char>(name[n])))
            ++n;
        return n;
    }

    struct Slot {
        SymbolRecord* first;
        uint32_t hash;
        uint32_t many; // 1 + index into `many`, 0 while the name has one record
    };

    // Where a lookup of a bare name ended: its Hash and the cell its probe stopped at (that of the name,
    // or the empty one where it goes), so that a label looked up and then added is hashed and probed
    // once. Valid until the next Add.
    struct Place {
        uint32_t hash;
        size_t cell; // kNoCell while the index has no cells
    };
    static constexpr size_t kNoCell = ~size_t{0};
    Place PlaceOf(const char* name, size_t length) const {
        uint32_t hash = Hash(name, length);
        return {hash, cells.empty() ? kNoCell : Probe(name, length, hash)};
    }
    // The slot at a place: null when no record has the name.
    const Slot* At(const Place& place) const {
        if (place.cell == kNoCell || !cells[place.cell].first) return nullptr;
        return &cells[place.cell];
    }

    void Add(SymbolRecord* record);
    // Add for a record whose bare name, of `length` characters, was just looked up at `place`.
    void Add(SymbolRecord* record, size_t length, const Place& place);
    // False once memory ran out while adding: the index is then dropped and lookups walk the chains.
    bool Usable() const { return usable; }
    // The first record, in chain order, whose bare name is the first `length` characters of `name` and
    // that a lookup for `symbolClass` (0: any) takes: inside a macro expansion (`expanding`), labels
    // local to an expansion other than `owner` are passed over. Constant time, however many records
    // the name has.
    SymbolRecord* Find(const char* name, size_t length, uint32_t symbolClass, bool expanding,
                       uint16_t owner) const {
        return Pick(Locate(name, length), symbolClass, expanding, owner);
    }
    // Find in two steps, so that a name asked for one class after another is hashed and probed once:
    // the slot of the bare name (null when no record has it, and valid until the next Add), and the
    // record of that slot that the lookup takes.
    // Inline, with Hash: this runs for every operation word and every name in an operand.
    const Slot* Locate(const char* name, size_t length) const {
        return Locate(name, length, Hash(name, length));
    }
    const Slot* Locate(const char* name, size_t length, uint32_t hash) const {
        if (cells.empty()) return nullptr;
        const Slot& slot = cells[Probe(name, length, hash)];
        return slot.first ? &slot : nullptr;
    }
    SymbolRecord* Pick(const Slot* slot, uint32_t symbolClass, bool expanding, uint16_t owner) const;

    // Eight characters at a time (the last eight overlapping those before), read inside the name only:
    // labels are often longer than a few characters.
    static uint32_t Hash(const char* name, size_t length) {
        uint64_t h = 0x9E3779B97F4A7C15ull * (length + 1);
        if (length >= 8) {
            h = MixWords(h, name, length);
        } else if (length >= 4) {
            h = MixWord(h, uint64_t{Load<uint32_t>(name)} << 32 | Load<uint32_t>(name + length - 4));
        } else if (length > 0) {
            h = MixWord(h, uint64_t{static_cast<unsigned char>(name[0])} |
                               uint64_t{static_cast<unsigned char>(name[length / 2])} << 8 |
                               uint64_t{static_cast<unsigned char>(name[length - 1])} << 16);
        }
        h = FinishWords(h);
        return static_cast<uint32_t>(h ^ h >> 32);
    }

  private:
    template <class T> static T Load(const char* p) {
        T v;
        memcpy(&v, p, sizeof v);
        return v;
    }
    // A name with more than one record: where the first of each kind of record stands. Positions count
    // the name's records in chain order, plus one (0: none).
    struct Many {
        std::vector<SymbolRecord*> records;
        uint32_t firstOfClass[8] = {};
        uint32_t firstGlobalLabel = 0; // a label of no expansion
        uint32_t firstNonLabel = 0;
    };
    // Open addressing, a power of two long, at most half full. (Not named "slots": Qt defines that word.)
    DoublingCells<Slot> cells;
    std::vector<Many> many;
    // The first label of each expansion, by (index into `many`) << 16 | expansion.
    std::unordered_map<uint64_t, uint32_t> firstLocal;
    size_t count = 0;
    bool usable = true;

    size_t Probe(const char* name, size_t length, uint32_t hash) const;
    void Grow();
    void Note(uint32_t index, SymbolRecord* record);
    void Insert(SymbolRecord* record, size_t length, Place place);
};

} // namespace tmk
