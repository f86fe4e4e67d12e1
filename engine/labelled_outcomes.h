// Lines met again in the first pass whose outcome one of their entry's templates gave, where each
// operand is a number or an expression of labels that every lookup of their names finds (see
// TTmk::LabelTakenAgain) and no field reads the location counter: `STA TMP` or `STA PTR+1` twenty lines
// after the last one. The same text names the same labels; while they have the values they had, the
// operands have the values they had, the template's outcome holds for the line as it held, with the
// same spans and field values, and the operands need not be read nor their ranges checked again. Kept by
// text, from the second time a text is met: most lines that name a label are met once, and the first pass
// keeps nothing for them here.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "replay_log.h"
#include "tmk.h"

namespace tmk {

class LabelledOutcomes {
  public:
    using Key = TTmk::LineKey;
    // At most 32,768 outcomes (about 5 MiB with their table) and 1 MiB of texts; after that nothing
    // more is kept.
    static constexpr size_t kMaxOutcomes = size_t{1} << 15;
    static constexpr size_t kMaxCharacters = size_t{1} << 20;

    struct Outcome {
        uint32_t templateSlot = 0; // 1 + index among the match cache's templates
        uint32_t templateVersion = 0;
        uint8_t spans = 0, reads = 0;
        uint16_t from[ReplayLog::kMaxReads] = {}, to[ReplayLog::kMaxReads] = {}; // offsets from the word
        const SymbolRecord* labels[ReplayLog::kMaxReads] = {}; // each read's label, where it is one
        int32_t values[ReplayLog::kMaxReads] = {};
        int32_t fieldValues[ReplayLog::kMaxChecks] = {};
        // What each read left of the names it read (see TTmk::LabelsOfExpression).
        uint32_t readNames[ReplayLog::kMaxReads] = {};
        const SymbolRecord* readLast[ReplayLog::kMaxReads] = {};
        // The labels the reads named, each with the value it had (see TTmk::ValuesRead).
        uint8_t named = 0;
        const SymbolRecord* namedLabels[ReplayLog::kMaxReads] = {};
        int32_t namedValues[ReplayLog::kMaxReads] = {};
    };

    // Whether lines are looked up here at all: a program whose lines seldom take a kept outcome (most
    // of its texts met once or twice) soon stops keeping and looking.
    bool InUse() const { return inUse; }

    // The outcome kept for the text, or null.
    Outcome* Find(const Key& key) {
        if (slots.empty()) return nullptr;
        if (++looks == kWindow) {
            inUse = taken * kFewTaken >= kWindow;
            looks = taken = 0;
        }
        return Kept(key);
    }

    // That the outcome Find gave was taken.
    void Taken() { ++taken; }

    // A place for the outcome of a text met before (as far as the record of the texts met once tells):
    // the one kept for it, to be written again, or a new one. Null for a text met first now, and when
    // full or out of memory. (An outcome given out before may move.)
    Outcome* Keep(const Key& key) {
        uint32_t mark = static_cast<uint32_t>(key.hash >> 32) | 1;
        uint32_t& seen = metOnce[key.hash & (kMetOnce - 1)];
        if (seen != mark) {
            seen = mark;
            return nullptr;
        }
        // (One whose labels have other values now takes the new ones.)
        if (Outcome* kept = Kept(key)) return kept;
        if (outcomes.size() >= kMaxOutcomes || key.length > UINT16_MAX ||
            chars.size() + key.length > kMaxCharacters)
            return nullptr;
        try {
            if ((outcomes.size() + 1) * 2 > slots.size()) Grow();
            chars.insert(chars.end(), key.text, key.text + key.length);
            outcomes.emplace_back();
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        size_t i = key.hash & (slots.size() - 1);
        while (slots[i].hash != 0)
            i = (i + 1) & (slots.size() - 1);
        slots[i] = {key.hash, static_cast<uint32_t>(chars.size() - key.length),
                    static_cast<uint32_t>(outcomes.size() - 1), static_cast<uint16_t>(key.length),
                    key.caseSensitive};
        return &outcomes.back();
    }

  private:
    struct Slot {
        uint64_t hash; // 0 marks a free slot (no key has hash 0)
        uint32_t text; // offset into chars
        uint32_t outcome;
        uint16_t length;
        bool caseSensitive;
    };
    // Of each window of lookups, at least one in kFewTaken takes its outcome, or none is made again.
    static constexpr uint32_t kWindow = 4096, kFewTaken = 8;
    bool inUse = true;
    uint32_t looks = 0, taken = 0;
    std::vector<Slot> slots;
    std::vector<Outcome> outcomes;
    std::vector<char> chars;
    // The texts met once, as far as it goes: a mark of each text's hash by a part of that hash, the
    // newest in each place (a small table that stays in the caches).
    static constexpr size_t kMetOnce = 8192;
    std::vector<uint32_t> metOnce = std::vector<uint32_t>(kMetOnce);

    Outcome* Kept(const Key& key) {
        if (slots.empty()) return nullptr;
        for (size_t i = key.hash & (slots.size() - 1);; i = (i + 1) & (slots.size() - 1)) {
            const Slot& s = slots[i];
            if (s.hash == 0) return nullptr;
            if (s.hash == key.hash && s.caseSensitive == key.caseSensitive && s.length == key.length &&
                memcmp(&chars[s.text], key.text, key.length) == 0)
                return &outcomes[s.outcome];
        }
    }

    void Grow() {
        std::vector<Slot> grown(slots.empty() ? 1024 : slots.size() * 2, Slot{0, 0, 0, 0, false});
        for (const Slot& s : slots) {
            if (s.hash == 0) continue;
            size_t i = s.hash & (grown.size() - 1);
            while (grown[i].hash != 0)
                i = (i + 1) & (grown.size() - 1);
            grown[i] = s;
        }
        slots.swap(grown);
    }
};

} // namespace tmk
