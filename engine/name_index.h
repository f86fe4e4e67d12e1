// An index over the records of the name table, by bare name: the stored name up to its first white-space
// character, '|' or '^' (where an instruction entry's operand pattern begins).
//
// The chains keep every record in insertion order and stay the authority; the index only lists, for each
// bare name, the records that carry it, oldest first. A chain walk for a name without such a character
// compares equal exactly with the records of that bare name, in the same order, so a lookup through the
// index returns the record the walk returns, without the walk past thousands of other labels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tmk {

struct SymbolRecord;

class NameIndex {
  public:
    // The records of one bare name, oldest first: `first`, then the `later` ones (null when none).
    struct Entry {
        SymbolRecord* first = nullptr;
        const std::vector<SymbolRecord*>* later = nullptr;
    };

    static bool EndsName(unsigned char c) {
        return c == '\0' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' ||
               c == '|' || c == '^';
    }
    // Length of the bare name; `name` itself is a bare name exactly when this is its whole length.
    static size_t BareLength(const char* name) {
        size_t n = 0;
        while (!EndsName(static_cast<unsigned char>(name[n])))
            ++n;
        return n;
    }

    void Add(SymbolRecord* record);
    // The records whose bare name is the first `length` characters of `name`.
    Entry Find(const char* name, size_t length) const;

  private:
    struct Slot {
        SymbolRecord* first;
        uint32_t hash;
        uint32_t later; // 1 + index into `later`, 0 while the name has one record
    };
    // Open addressing, a power of two long, at most half full. (Not named "slots": Qt defines that word.)
    std::vector<Slot> cells;
    std::vector<std::vector<SymbolRecord*>> later;
    size_t count = 0;

    static uint32_t Hash(const char* name, size_t length);
    size_t Probe(const char* name, size_t length, uint32_t hash) const;
    void Grow();
};

} // namespace tmk
