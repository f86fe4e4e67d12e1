// Lines of one kind that differ in their operands alone: `LDA L1,X` and `LDA L27,X` make the same
// attempts and end in the same form, as long as the attempts find in `L27` what they found in `L1`,
// the operand reads to the same end, and every range check comes out as before. The first pass keeps
// a line that it matched in full and whose outcome its values decided as a template: its text, where
// each expression it read stands (a span), and what the attempts tested of the characters inside the
// spans (its looks). A later line of the same entry takes the template's outcome where its text equals
// the template's outside the spans, its span characters pass the same tests, its expressions read to
// the same ends and its range checks agree; the matcher makes those checks.
//
// Positions are offsets from the operation word. A span is the text an expression was read from, up to
// the token that ended it (a separator or the end of the line), which belongs to the text that follows.
#pragma once

#include <cstdint>
#include <string>

#include "replay_log.h"

namespace tmk {

struct LineTemplate {
    static constexpr int kMaxSpans = ReplayLog::kMaxReads;
    static constexpr int kMaxLooks = 12;
    enum LookKind : uint8_t {
        kSame,   // the character decided something: a later line must have the same one
        kNot,    // it differed from `c`
        kNoName, // no name of the list `list` stood there, searched with the separator `c` (a search
                 // reads on from there, also from outside a span into one: such a look is kept with
                 // its position)
    };
    static constexpr uint8_t kNoSpan = 0xFF;
    struct Look {
        const void* list; // kNoName: the names searched (opaque here)
        uint16_t offset;  // from the start of its span; kNoSpan: the position in the template
        uint8_t span;
        uint8_t kind;
        char c;
    };
    // A look as the attempts made it: where in the line, before the spans are known.
    struct RawLook {
        const void* list;
        uint16_t position;
        uint8_t kind;
        char c;
    };
    // One read of an expression: from, to the start of its ending token, and past that token.
    struct Read {
        uint16_t from, to, end;
    };

    // The line's shape as kept in the replay log, and as kept with the other `exact` (for a line that
    // reads a forward reference where the template read none, or the other way round), once kept.
    ReplayLog::Kept shape, otherExact;
    std::string text; // from the operation word to the newline, inclusive
    uint8_t spans = 0;
    uint8_t looks = 0;
    uint16_t from[kMaxSpans] = {};
    uint16_t to[kMaxSpans] = {};
    uint8_t readSpan[ReplayLog::kMaxReads] = {};
    uint8_t endLength[ReplayLog::kMaxReads] = {}; // of the ending token
    // How many of a span's first characters the attempts compared (`reach`), and how many of them a
    // later line must have as they stand: those up to the last blank among them (the attempts skip
    // blanks, so the characters after one only stand where they stood when those before it do), or all
    // of the span's where an attempt compared its last one and so went on to the text after it
    // (`whole`: the span is then the template's, of its length). A later line's span has no blank
    // from the fixed characters up to the reach; further on the expression may have blanks.
    uint16_t fixed[kMaxSpans] = {};
    uint16_t reach[kMaxSpans] = {};
    bool whole[kMaxSpans] = {};
    uint16_t tokenStart = 0; // the scanner's token start after the match
    uint32_t version = 0;    // counts the templates that took its place before it
    // The text after the last span without the blanks before the newline: a line with more or fewer
    // blanks there (a comment in another column) is of the kind too. Without such text the reads of
    // the last span end at the newline.
    uint16_t tailLength = 0;
    int32_t fieldValue = 0, operandValue = 0;     // as the match left them
    int32_t inserts[ReplayLog::kMaxInserts] = {}; // the shape's inserted values
    Look look[kMaxLooks] = {};

    // Fills the template from a line's text (`length` characters up to and including the newline), its
    // reads and its looks: `raw`, and the characters that decided something (bit b of `same`: position
    // operandsFrom + b). Reads and looks start no earlier than `operandsFrom`. False where the line
    // cannot be one: spans that overlap without being the same, a byte count in a span, too many looks,
    // a token start inside a span.
    bool Build(const char* line, size_t length, const Read* reads, int readCount, const RawLook* raw,
               int rawCount, uint16_t operandsFrom, uint64_t same, uint16_t tokenStartAfter);

    // Where position `p` of the template stands in a line whose spans start at `newFrom` and end at
    // `newTo` and whose newline is at `newNewline`; -1 inside a span (only a span's start has a
    // counterpart) or among the blanks before the newline.
    int Map(int p, const uint16_t* newFrom, const uint16_t* newTo, int newNewline) const;

    // Whether character `ch` passes look `l` (kSame or kNot; the matcher searches for kNoName).
    bool Passes(const Look& l, char ch) const;
};

} // namespace tmk
