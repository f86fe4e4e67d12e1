// The bare-name index of the name table (see name_index.h).
#include "name_index.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "tmk.h"

namespace tmk {

// The slot of this bare name, or the empty slot where it belongs.
size_t NameIndex::Probe(const char* name, size_t length, uint32_t hash) const {
    size_t mask = cells.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = cells[i];
        if (!slot.first) return i;
        if (slot.hash == hash) {
            // Names are short: compared here rather than through a library call. The searched bare
            // name holds no terminator, so a shorter stored name differs at its own.
            const char* stored = slot.first->name();
            size_t k = 0;
            while (k < length && stored[k] == name[k])
                ++k;
            if (k == length && EndsName(static_cast<unsigned char>(stored[length]))) return i;
        }
    }
}

void NameIndex::Grow() {
    if (!cells.Grow(
            1024, [](const Slot& s) { return s.hash; }, [](const Slot& s) { return s.first != nullptr; }))
        throw std::bad_alloc();
}

namespace {

inline bool IsLabel(const SymbolRecord* r) {
    return (r->kind & kClassMask) == kClassLabel;
}
inline uint16_t Owner(const SymbolRecord* r) {
    return static_cast<uint16_t>(r->kind & 0xFFFF);
}

} // namespace

void NameIndex::Note(uint32_t index, SymbolRecord* record) {
    Many& m = many[index];
    m.records.push_back(record);
    uint32_t position = static_cast<uint32_t>(m.records.size());
    uint32_t& ofClass = m.firstOfClass[(record->kind & kClassMask) >> 28];
    if (!ofClass) ofClass = position;
    if (!IsLabel(record)) {
        if (!m.firstNonLabel) m.firstNonLabel = position;
    } else if (Owner(record) == 0) {
        if (!m.firstGlobalLabel) m.firstGlobalLabel = position;
    } else {
        firstLocal.emplace(static_cast<uint64_t>(index) << 16 | Owner(record), position); // keeps the first
    }
}

void NameIndex::Add(SymbolRecord* record) {
    if (!usable) return;
    size_t length = BareLength(record->name());
    Add(record, length, PlaceOf(record->name(), length));
}

void NameIndex::Add(SymbolRecord* record, size_t length, const Place& place) {
    if (!usable) return;
    try {
        Insert(record, length, place);
    } catch (const std::bad_alloc&) {
        usable = false;
        cells.Release();
        std::vector<Many>().swap(many);
        std::unordered_map<uint64_t, uint32_t>().swap(firstLocal);
        count = 0;
    }
}

void NameIndex::Insert(SymbolRecord* record, size_t length, Place place) {
    if ((count + 1) * 2 > cells.size()) {
        Grow(); // moves every cell: the place is probed anew
        place.cell = Probe(record->name(), length, place.hash);
    }
    Slot& slot = cells[place.cell];
    if (!slot.first) {
        slot = {record, place.hash, 0};
        ++count;
        return;
    }
    slot.first->sharesName = true;
    record->sharesName = true;
    if (slot.many == 0) {
        many.emplace_back();
        slot.many = static_cast<uint32_t>(many.size());
        Note(slot.many - 1, slot.first);
    }
    Note(slot.many - 1, record);
}

SymbolRecord* NameIndex::Pick(const Slot* found, uint32_t symbolClass, bool expanding, uint16_t owner) const {
    if (!found) return nullptr;
    const Slot& slot = *found;
    SymbolRecord* r = slot.first;
    if (!slot.many) {
        if (symbolClass != 0 && (r->kind & kClassMask) != symbolClass) return nullptr;
        if (expanding && IsLabel(r) && Owner(r) != 0 && Owner(r) != owner) return nullptr;
        return r;
    }
    if (symbolClass & ~kClassMask) return nullptr; // no record has such a class
    const Many& m = many[slot.many - 1];
    uint32_t position;
    if (!expanding || (symbolClass != 0 && symbolClass != kClassLabel)) {
        // No expansion filter applies: the first record of the class.
        position = symbolClass == 0 ? 1 : m.firstOfClass[symbolClass >> 28];
    } else {
        // The earliest of: a label of no expansion, the first label of this expansion, and, for any
        // class, the first record that is no label.
        auto earlier = [](uint32_t a, uint32_t b) { return a == 0 ? b : b == 0 ? a : a < b ? a : b; };
        position = m.firstGlobalLabel;
        if (owner != 0) {
            auto local = firstLocal.find(static_cast<uint64_t>(slot.many - 1) << 16 | owner);
            if (local != firstLocal.end()) position = earlier(position, local->second);
        }
        if (symbolClass == 0) position = earlier(position, m.firstNonLabel);
    }
    return position ? m.records[position - 1] : nullptr;
}

} // namespace tmk
