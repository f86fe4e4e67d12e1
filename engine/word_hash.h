// Hashing text a word of eight characters at a time (the name index, the remembered outcomes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tmk {

inline uint64_t MixWord(uint64_t h, uint64_t word) {
    h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
    return h ^ h >> 31;
}

// The `length` characters at `text` (at least eight) mixed into `h` a word at a time, the last word
// overlapping those before: read inside the text only.
inline uint64_t MixWords(uint64_t h, const char* text, size_t length) {
    auto at = [text](size_t i) {
        uint64_t word;
        memcpy(&word, text + i, sizeof word);
        return word;
    };
    for (size_t i = 0; i + 8 < length; i += 8)
        h = MixWord(h, at(i));
    return MixWord(h, at(length - 8));
}

// After the last word: every bit of the state reaches the high ones.
inline uint64_t FinishWords(uint64_t h) {
    return h * 0x94D049BB133111EBull;
}

} // namespace tmk
