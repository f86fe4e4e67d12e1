// The bare-name index of the name table (see name_index.h).
#include "name_index.h"

#include <cstring>

#include "tmk.h"

namespace tmk {

uint32_t NameIndex::Hash(const char* name, size_t length) {
    uint32_t h = 2166136261u; // FNV-1a
    for (size_t i = 0; i < length; ++i)
        h = (h ^ static_cast<unsigned char>(name[i])) * 16777619u;
    return h;
}

// The slot of this bare name, or the empty slot where it belongs.
size_t NameIndex::Probe(const char* name, size_t length, uint32_t hash) const {
    size_t mask = cells.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = cells[i];
        if (!slot.first) return i;
        if (slot.hash == hash) {
            const char* stored = slot.first->name();
            if (strncmp(stored, name, length) == 0 && EndsName(static_cast<unsigned char>(stored[length])))
                return i;
        }
    }
}

void NameIndex::Grow() {
    std::vector<Slot> old = std::move(cells);
    cells.assign(old.empty() ? 1024 : old.size() * 2, Slot{nullptr, 0, 0});
    size_t mask = cells.size() - 1;
    for (const Slot& s : old) {
        if (!s.first) continue;
        size_t i = s.hash & mask;
        while (cells[i].first)
            i = (i + 1) & mask;
        cells[i] = s;
    }
}

void NameIndex::Add(SymbolRecord* record) {
    const char* name = record->name();
    size_t length = BareLength(name);
    uint32_t hash = Hash(name, length);
    if ((count + 1) * 2 > cells.size()) Grow();
    Slot& slot = cells[Probe(name, length, hash)];
    if (!slot.first) {
        slot = {record, hash, 0};
        ++count;
        return;
    }
    if (slot.later == 0) {
        later.emplace_back();
        slot.later = static_cast<uint32_t>(later.size());
    }
    later[slot.later - 1].push_back(record);
}

NameIndex::Entry NameIndex::Find(const char* name, size_t length) const {
    if (cells.empty()) return {};
    const Slot& slot = cells[Probe(name, length, Hash(name, length))];
    if (!slot.first) return {};
    return {slot.first, slot.later ? &later[slot.later - 1] : nullptr};
}

} // namespace tmk
