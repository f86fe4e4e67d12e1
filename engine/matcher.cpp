// Instruction matching and encoding: a text-pattern matcher driven by the loaded CPU table.
//
//   instruction text: mnemonic { literal | '|' form-key [ '-' form-key ] }
//   form text:        { literal | '{' field-key any-character }
//   field text:       value , minimum , maximum
//                   | '@' list-key , minimum , maximum        (one name of a list: its index)
//                   | '@&' list-key , minimum , maximum       (names of a list: a mask of their indexes)
//
// Entries and forms are tried in table order and the first that matches the whole line wins; errors of
// failed attempts are weighed by EndAttempt.
//
// The texts are followed character by character as written, but what would be read from them again and
// again in every attempt is read once, on first use, into a MatchCache: the keys of groups and markers
// with the records they name, the tokens of field expressions, the names of lists, the next candidate
// of every entry. Each of these stands for one reading of the text at one position and leaves the same
// state behind; a text that cannot be read in advance (a key that is a label, say) is read as before.
// Beside the table, the cache remembers by source text where a line's attempts can start (the ones
// before fail on the text alone) and the outcome of lines that their text alone decides.
#include <bit>
#include <cstring>
#include <deque>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <new>
#include <string>
#include <unordered_map>

#include "known_runs.h"
#include "labelled_outcomes.h"
#include "line_template.h"
#include "name_index.h"
#include "replay_log.h"
#include "tmk.h"

namespace tmk {

namespace {

constexpr int kMaxKey = 32767;
constexpr int kListItems = 32; // items 0 to 31 of a list operand count

inline int ByteCount(const SymbolRecord* r) {
    return static_cast<int>(r->kind & 0xFF);
}
inline const uint8_t* OpcodeBytes(const SymbolRecord* r) {
    const char* name = r->name();
    return reinterpret_cast<const uint8_t*>(name + strlen(name) + 1);
}

// The first record of a numbered table (sections 1 and 2) whose key equals `key`.
const SymbolRecord* FindKeyed(SymbolRecord* const* table, int64_t key) {
    if (key < 0 || key > kMaxKey) return nullptr;
    for (const SymbolRecord* r = table[key % 256]; r; r = r->next)
        if (static_cast<uint32_t>(r->value) >> 16 == static_cast<uint32_t>(key)) return r;
    return nullptr;
}

// An expression of a field text grouped as the evaluator groups it: nodes in the order the evaluator
// finishes them (operands before their operator), so that evaluating them in order applies the same
// operators to the same values.
struct ExpressionNode {
    enum Type : uint8_t { kValue, kUnary, kBinary };
    Type type;
    TableToken value;  // kValue
    int32_t code = 0;  // kUnary, kBinary
    uint8_t left = 0;  // operand of kUnary, left operand of kBinary
    uint8_t right = 0; // right operand of kBinary
};

// The same expression as steps for the computation: constant parts folded, a constant right operand
// held in its step. Step j leaves its value in slot j.
struct ExpressionStep {
    // Values first, then the operators.
    enum Op : uint8_t {
        kOperand,
        kLocation,
        kCodeCount,
        kConstant,
        kUnary,
        kAdd,
        kSubtract,
        kMultiply,
        kAnd,
        kOr,
        kShiftLeft,
        kShiftRight,
        kDivide,
        kLess,
        kLessEqual,
        kGreater,
        kGreaterEqual,
        kEqual,
        kNotEqual,
        kOther
    };
    Op op;
    bool rightConstant = true; // the right operand is `constant` (for values: no right operand)
    uint8_t left = 0;
    uint8_t right = 0;
    int32_t code = 0;     // the evaluator's code of the operator
    int32_t constant = 0; // kConstant's value, and the right operand where rightConstant
};

struct CompiledExpression {
    static constexpr size_t kMaxNodes = 64;
    int begin = 0, end = 0; // the text it takes, the ending ',' or end of line included
    bool endsWithComma = false;
    std::vector<ExpressionNode> nodes;
    std::vector<ExpressionStep> steps;
    uint8_t result = 0; // the step whose value is the expression's
    // A single value (most minima and maxima): read without the steps.
    // And the operand as a little-endian word ({INV #}>>16: the 16-bit fields of most tables).
    enum Single : uint8_t {
        kNotSingle,
        kSingleOperand,
        kSingleLocation,
        kSingleCount,
        kSingleConstant,
        kSingleSwappedWord
    };
    Single single = kNotSingle;
    int32_t singleValue = 0;
    uint64_t characters[4] = {}; // the characters of that text, as a set

    void NoteCharacters(const char* text) {
        for (int i = begin; i < end; ++i) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            characters[c >> 6] |= uint64_t{1} << (c & 63);
        }
    }
    bool HasCharacter(char ch) const {
        unsigned char c = static_cast<unsigned char>(ch);
        return (characters[c >> 6] >> (c & 63)) & 1;
    }
};

// Reads one expression from tokens read in advance as TTmk::Evaluate reads it from the text, building
// nodes instead of values. Gives up wherever the evaluator would record an error: the text is then
// evaluated as written.
class ExpressionReader {
  public:
    ExpressionReader(const std::vector<TableToken>& tokens, size_t first) : k(tokens), i(first) {}

    bool Read(CompiledExpression& e) {
        e.begin = i < k.size() ? k[i].begin : 0;
        nodes = &e.nodes;
        // The evaluator ends a whole expression at its ending token, never with a token put back.
        if (Expression(kTopLevel) < 0 || !last || pushedBack || !IsEnd(KindType(last->kind))) return false;
        e.endsWithComma = KindType(last->kind) == kTypeSeparator;
        e.end = last->end;
        return true;
    }
    size_t Position() const { return i; }

  private:
    static constexpr int kTopLevel = 15; // the evaluator's levels
    static constexpr int kGroupLevel = 13;
    const std::vector<TableToken>& k;
    size_t i;
    const TableToken* last = nullptr;
    bool pushedBack = false;
    int depth = 0;
    std::vector<ExpressionNode>* nodes = nullptr;

    const TableToken* Next() {
        if (pushedBack) {
            pushedBack = false;
            return last;
        }
        if (i >= k.size()) return nullptr;
        last = &k[i];
        if (last->kind != kTokenEndOfLine) ++i; // the end of line is read again and again
        return last;
    }
    int Add(ExpressionNode node) {
        if (nodes->size() >= CompiledExpression::kMaxNodes) return -1;
        nodes->push_back(node);
        return static_cast<int>(nodes->size() - 1);
    }
    static bool IsEnd(uint32_t type) { return type == kTypeSeparator || type == kTypeEndOfLine; }
    static bool KnownUnary(int32_t code) {
        switch (code) {
        case '!':
        case '~':
        case 7:
        case '+':
        case '-':
        case 4:
        case 5:
        case 6:
        case '{': return true;
        default: return false;
        }
    }
    static bool KnownBinary(int32_t code) {
        switch (code) {
        case '*':
        case '/':
        case '%':
        case '+':
        case '-':
        case 0x3C3C:
        case 0x3E3E:
        case '<':
        case 0x3C3D:
        case '>':
        case 0x3E3D:
        case 0x3D3D:
        case 0x213D:
        case '&':
        case '^':
        case '|':
        case 0x2626:
        case 0x7C7C: return true;
        default: return false;
        }
    }

    int Expression(int limit) {
        int v;
        const TableToken* t = Next();
        if (!t) return -1;
        uint32_t type = KindType(t->kind);
        if (type == kTypeValue) {
            ExpressionNode node{ExpressionNode::kValue, *t};
            v = Add(node);
        } else if (type == kTypeOperator && (KindFlags(t->kind) & 2)) {
            int32_t code = t->value;
            int level = code == '+' || code == '-' ? 1 : static_cast<int>(KindPrecedence(t->kind));
            if (depth >= kMaxExpressionDepth || !KnownUnary(code)) return -1;
            ++depth;
            int o = Expression(level);
            --depth;
            if (o < 0) return -1;
            if (code == '{' || code == '+') {
                v = o; // a group and a unary plus pass the value on: no node for them
            } else {
                ExpressionNode node{ExpressionNode::kUnary, {}, code, static_cast<uint8_t>(o)};
                v = Add(node);
            }
        } else {
            return -1;
        }
        while (v >= 0) {
            t = Next();
            if (!t) return -1;
            type = KindType(t->kind);
            if (IsEnd(type)) {
                if (limit != kTopLevel) pushedBack = true;
                return limit == kGroupLevel ? -1 : v;
            }
            if (type != kTypeOperator || !(KindFlags(t->kind) & 1)) return -1;
            int p = static_cast<int>(KindPrecedence(t->kind));
            if (p >= limit) {
                pushedBack = true;
                return v;
            }
            int32_t code = t->value;
            if (code == '}') return limit == kGroupLevel ? v : -1;
            if (depth >= kMaxExpressionDepth || !KnownBinary(code)) return -1;
            ++depth;
            int r = Expression(p);
            --depth;
            if (r < 0) return -1;
            ExpressionNode node{
                ExpressionNode::kBinary, {}, code, static_cast<uint8_t>(v), static_cast<uint8_t>(r)};
            v = Add(node);
        }
        return -1;
    }
};

// The field of an operand marker: its place in the code and its text, read once.
struct CompiledField {
    bool nameList = false;
    bool isList = false; // '@&': a mask of names
    // A '$' in the text: a forward reference of the first pass reads as the location counter, not as 0.
    bool hasDollar = false;
    // The text reads the location counter ('$' alone; "$FF" is a number), so that the outcome depends
    // on where the line stands. Where the text cannot be read in advance, as hasDollar.
    bool readsLocation = false;
    bool fixedListKey = false; // the list key is a number of the text: the same list on every line
    int exprStart = 0;         // where the first expression (or the list key) begins
    TableTokens tokens;        // from exprStart on
    // The expressions, from the first on, as far as they can be read in advance without an error.
    std::vector<CompiledExpression> expressions;
    // Those a plain field reads one after the other, where all three are among them: its value, maximum
    // and minimum (each the first expression that starts where the one before it ends).
    const CompiledExpression* valueAndRange[3] = {};
    // The three as one computation where more than one of them takes steps (a branch's reach): the
    // steps they have in common are made once. Empty otherwise.
    std::vector<ExpressionStep> rangeSteps;
    uint8_t rangeResults[3] = {};
};

struct CompiledList {
    bool valid = false; // a plain list of strings; any other text is searched by scanning it
    std::vector<std::pair<const char*, size_t>> names;
    // The names that can match a source character, in list order, by that character (folded to upper
    // case, and as it is for CASE ON): bucket c is order[start[c]] .. order[start[c + 1] - 1]. An empty
    // name can match anything.
    struct ByFirst {
        std::vector<uint16_t> order;
        uint32_t start[257] = {};
    } folded, exact;
};

struct CompiledForm;

// A key read at a fixed offset of a text: the token that ends at `end`.
struct Marker {
    int at = 0;  // offset just after the '{'
    int end = 0; // offset after the key and the marker's closing character
    int64_t key = 0;
    const SymbolRecord* field = nullptr;
    CompiledField* compiled = nullptr;
};

struct CompiledForm {
    const SymbolRecord* record = nullptr;
    int count = 0;
    const uint8_t* bytes = nullptr;
    std::vector<Marker> markers;
};

struct Group {
    int at = 0;  // offset just after the '|'
    int end = 0; // offset after the key or key range
    int64_t firstKey = 0, lastKey = 0;
    std::vector<CompiledForm*> forms; // for firstKey, firstKey + 1, ...; shorter when a key has no form
};

struct CompiledInstruction;

// Where the attempts on a line can start without changing its outcome: at `candidate`, after its first
// `forms` forms. Every attempt before that point failed on the text alone (see Matcher::Learn).
struct Resume {
    const SymbolRecord* candidate = nullptr;
    const CompiledInstruction* instruction = nullptr;
    int forms = 0;
};

// Resume points by the source text they depend on: a trie over the characters from the mnemonic on,
// one root per first entry and case mode. A node's resume point holds for every line that begins with
// the characters on the path to it.
struct ResumeTrie {
    static constexpr size_t kMaxNodes = size_t{1} << 20; // 16 MiB at most; after that nothing is learnt
    struct Node {
        uint32_t child = 0;
        uint32_t sibling = 0;
        uint32_t resume = 0; // 1 + index into resumes, or 0
        char ch = 0;
    };
    // Read at random for every line, and megabytes long in a large program: on huge pages from 2 MiB.
    std::vector<Node, LargeAllocator<Node>> nodes = std::vector<Node, LargeAllocator<Node>>(1); // 0: "none"
    std::vector<Resume, LargeAllocator<Resume>> resumes;

    uint32_t Child(uint32_t node, char ch) const {
        uint32_t k = nodes[node].child;
        while (k && nodes[k].ch != ch)
            k = nodes[k].sibling;
        return k;
    }
    uint32_t NewNode(char ch) {
        Node fresh;
        fresh.ch = ch;
        nodes.push_back(fresh);
        return static_cast<uint32_t>(nodes.size() - 1);
    }
    // The deepest resume point on the path of `text` (which ends with its newline), or null; `last` is
    // the last character of the text that leads to it.
    const Resume* Find(uint32_t root, const char* text, const char*& last) const {
        const Resume* found = nullptr;
        uint32_t node = root;
        for (const char* p = text;; ++p) {
            node = Child(node, *p);
            if (!node) break;
            if (nodes[node].resume) {
                found = &resumes[nodes[node].resume - 1];
                last = p;
            }
            if (*p == '\n' || *p == '\0') break;
        }
        return found;
    }
    void Add(uint32_t root, const char* first, const char* last, const Resume& resume) {
        if (nodes.size() + static_cast<size_t>(last - first) + 1 > kMaxNodes) return;
        uint32_t node = root;
        for (const char* p = first; p <= last; ++p) {
            uint32_t k = Child(node, *p);
            if (!k) {
                k = NewNode(*p);
                nodes[k].sibling = nodes[node].child;
                nodes[node].child = k;
            }
            node = k;
        }
        if (nodes[node].resume) return;
        resumes.push_back(resume);
        nodes[node].resume = static_cast<uint32_t>(resumes.size());
    }
};

#ifdef __SSE2__
// 16 bytes from kTextMasks + 16 - n keep the first n bytes of a block.
alignas(16) constexpr unsigned char kTextMasks[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The characters of a block that are blanks (space or tab): all ones there; and as a mask, bit i for
// character i.
inline __m128i BlanksOf(__m128i x) {
    return _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\t')));
}
inline unsigned BlankMask(__m128i x) {
    return static_cast<unsigned>(_mm_movemask_epi8(BlanksOf(x)));
}
#endif

// Lines whose outcome follows from their text alone (no label, no location counter, every attempt
// before the one that succeeded failed on the text): the entry that succeeded and the bytes, by text.
// The bytes are kept with the outcome (unless the memo is full of them). Blanks at the end
// of the text (before a comment) are no part of it: the attempts skip blanks before every character
// they compare, a name ends at a blank as at the newline, and a string that a blank could end in is
// an error. The text begins with the operation word, and while the loaded entries stay as they are
// (the memo goes with them) a word always finds the same first entry: the text alone is the key.
class ResultMemo {
  public:
    // At most about 16 MiB in all; after that nothing more is kept.
    static constexpr size_t kMaxEntries = size_t{1} << 17;
    static constexpr size_t kMaxCharacters = size_t{1} << 22;
    static constexpr size_t kMaxBytes = size_t{1} << 20;
    struct Entry {
        uint64_t hash = 0; // 0 marks a free slot
        const SymbolRecord* candidate = nullptr;
        uint32_t text = 0;  // offset into chars
        uint32_t bytes = 0; // offset into codes
        uint16_t length = 0;
        // The length of the word the text begins with where an indented line that begins with the
        // text has it for its operation word (see TTmk::TakeKnownLine); 0 where it has not.
        uint16_t wordLength = 0;
        int16_t count = 0;
        bool caseSensitive = false;
        bool bytesKnown = false;
    };
    using Key = TTmk::LineKey;

    // The key of the text from `text` to its newline; false for a text without one. The text lies in a
    // buffer that ends at `limit`. The hash depends on the kept characters alone: the same text with
    // more blanks after it (before a comment) finds the same entry.
    // Inline: made for nearly every line, most often by TTmk::TakeKnownLine.
    [[gnu::always_inline]] static bool MakeKey(bool caseSensitive, const char* text, const char* limit,
                                               Key& key) {
#ifdef __SSE2__
        // Most texts end within 16 characters: found and hashed in one block.
        const bool block = limit - text >= 16;
        if (block) {
            __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
            unsigned newline =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n'))));
            unsigned stops = newline | static_cast<unsigned>(
                                           _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_setzero_si128())));
            if (stops) {
                int at = std::countr_zero(stops);
                if (!(newline >> at & 1)) return false; // a terminator before the newline
                // The characters from the blanks at the end on are no part of the text.
                int length = at;
                if (at > 0 && TTmk::IsBlank(text[at - 1])) {
                    unsigned blanks = BlankMask(chunk);
                    unsigned others = ~blanks & ((1u << at) - 1);
                    length = others ? 32 - std::countl_zero(others) : 0;
                }
                key = {caseSensitive,
                       text,
                       static_cast<size_t>(length),
                       ShortHash(chunk, length, caseSensitive),
                       text + at,
                       false,
                       true};
                return true;
            }
        }
#else
        (void)limit;
#endif
        const char* p = text;
        const char* end = nullptr;
#ifdef __SSE2__
        // A longer text (one with blanks before a comment, mostly): its newline and the blanks before it
        // found 16 characters at a time.
        if (block) {
            for (p = text + 16; !end && limit - p >= 16; p += 16) {
                __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                unsigned newline =
                    static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n'))));
                unsigned stops = newline | static_cast<unsigned>(
                                               _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_setzero_si128())));
                if (!stops) continue;
                int at = std::countr_zero(stops);
                if (!(newline >> at & 1)) return false;
                end = p + at;
            }
            if (end) {
                p = end;
                while (end - text >= 16) {
                    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
                    unsigned blanks = BlankMask(chunk);
                    if (unsigned others = ~blanks & 0xFFFFu) {
                        end += 16 - std::countl_zero(others); // past its last character that is no blank
                        break;
                    }
                    end -= 16;
                }
            }
        }
#endif
        if (!end) {
            for (; *p != '\n'; ++p)
                if (*p == '\0') return false;
            end = p;
        }
        while (end > text && TTmk::IsBlank(end[-1]))
            --end;
        const size_t length = static_cast<size_t>(end - text);
#ifdef __SSE2__
        if (length <= 16) {
            alignas(16) char copy[16] = {};
            memcpy(copy, text, length);
            key = {caseSensitive,
                   text,
                   length,
                   ShortHash(_mm_load_si128(reinterpret_cast<const __m128i*>(copy)), static_cast<int>(length),
                             caseSensitive),
                   p,
                   false,
                   block};
            return true;
        }
        key = {caseSensitive, text, length, LongHash(text, length, caseSensitive), p, false, false};
#else
        uint64_t h = 1469598103934665603ull ^ (caseSensitive ? 2 : 0);
        for (const char* q = text; q < end; ++q)
            h = (h ^ static_cast<unsigned char>(*q)) * 1099511628211ull;
        h = (h ^ '\n') * 1099511628211ull;
        key = {caseSensitive, text, length, h ? h : 1, p, false, false};
#endif
        return true;
    }
    Entry* Find(const Key& key) {
        if (slots.empty()) return nullptr;
        for (size_t i = key.hash & (slots.size() - 1);; i = (i + 1) & (slots.size() - 1)) {
            Entry& e = slots[i];
            if (e.hash == 0) return nullptr;
            if (e.hash == key.hash && e.caseSensitive == key.caseSensitive && e.length == key.length &&
                SameText(&chars[e.text], key))
                return &e;
        }
    }
    // The length of the word the text begins with, as ProcessLine reads the first word of a line,
    // where it reads it as the operation word; 0 where it reads a line number or a label, or where
    // the token's buffer cuts the word.
    static uint16_t OperationWordLength(const char* text, size_t length) {
        if (length == 0 || !TTmk::StartsWord(text[0])) return 0;
        size_t n = 1;
        while (n < length && TTmk::IsWordChar(text[n]))
            ++n;
        if (n >= static_cast<size_t>(kTokenTextCapacity)) return 0;
        if (memchr(text, ':', n) == text + n - 1) return 0;
        return static_cast<uint16_t>(n);
    }
    // Null when the memo is full.
    Entry* Add(const Key& key) {
        if (used >= kMaxEntries || key.length > 65535 || charsUsed + key.length > kMaxCharacters)
            return nullptr;
        // At most three in four slots full: a smaller table, which every line looks up, stays in the
        // caches better than one at most half full (the probes are one cache line mostly).
        if ((used + 1) * 4 > slots.size() * 3 &&
            !slots.Grow(
                1024, [](const Entry& e) { return e.hash; }, [](const Entry& e) { return e.hash != 0; }))
            return nullptr;
        chars.resize(charsUsed + key.length + kTextBlock);
        memcpy(&chars[charsUsed], key.text, key.length);
        size_t i = key.hash & (slots.size() - 1);
        while (slots[i].hash != 0)
            i = (i + 1) & (slots.size() - 1);
        Entry& e = slots[i];
        e.hash = key.hash;
        e.caseSensitive = key.caseSensitive;
        e.text = static_cast<uint32_t>(charsUsed);
        e.length = static_cast<uint16_t>(key.length);
        e.wordLength = OperationWordLength(key.text, key.length);
        charsUsed += key.length;
        ++used;
        return &e;
    }
    void SetBytes(Entry& e, const uint16_t* cells, int count) {
        if (codes.size() + static_cast<size_t>(count) > kMaxBytes) return; // the line stays to be matched
        e.bytes = static_cast<uint32_t>(codes.size());
        for (int i = 0; i < count; ++i)
            codes.push_back(static_cast<uint8_t>(cells[i]));
        e.bytesKnown = true;
    }
    const uint8_t* Bytes(const Entry& e) const {
        return codes.data() + e.bytes;
    }

  private:
    // Up to 8 MiB: grown in place, on huge pages from 2 MiB (see DoublingCells).
    DoublingCells<Entry> slots;
    size_t used = 0;
    // The texts, one after the other, and a block's worth of zeros after the last (see SameText).
    static constexpr size_t kTextBlock = 16;
    std::vector<char> chars;
    size_t charsUsed = 0;
    std::vector<uint8_t> codes;

#ifdef __SSE2__
    // The hash of a text of at most 16 characters, from a block that holds it.
    [[gnu::always_inline]] static uint64_t ShortHash(__m128i chunk, int length, bool caseSensitive) {
        __m128i kept =
            _mm_and_si128(chunk, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kTextMasks + 16 - length)));
        uint64_t low = static_cast<uint64_t>(_mm_cvtsi128_si64(kept));
        uint64_t high = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(kept, kept)));
        // Mixed down to the low bits, which choose the slot.
        uint64_t h = low * 0x9E3779B97F4A7C15ull;
        h ^= std::rotl(high * 0xC2B2AE3D27D4EB4Full, 31) ^ (caseSensitive ? 2 : 0);
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        return h ? h : 1;
    }
    // The hash of a longer text: eight characters at a time, the last eight overlapping those before,
    // read inside the text only.
    static uint64_t LongHash(const char* text, size_t length, bool caseSensitive) {
        uint64_t h = FinishWords(
            MixWords(0xC2B2AE3D27D4EB4Full * (length + 1) ^ (caseSensitive ? 2 : 0), text, length));
        h ^= h >> 32;
        return h ? h : 1;
    }
#endif
    // Whether a stored text is the key's. A short text of a key made a block at a time is compared as
    // a block too: 16 characters can be read at both.
    static bool SameText(const char* stored, const Key& key) {
#ifdef __SSE2__
        if (key.block && key.length <= kTextBlock) {
            __m128i mask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kTextMasks + 16 - key.length));
            __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(stored)), mask);
            __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(key.text)), mask);
            return _mm_movemask_epi8(_mm_cmpeq_epi8(a, b)) == 0xFFFF;
        }
#endif
        return memcmp(stored, key.text, key.length) == 0;
    }
};

struct CompiledInstruction {
    int count = 0;
    const uint8_t* bytes = nullptr;
    std::vector<Group> groups;
    const SymbolRecord* nextCandidate = nullptr;               // the next instruction entry of the chain
    mutable const CompiledInstruction* nextCompiled = nullptr; // what was read from it, once known
    std::string head;                    // the text before the first group (or all of it), without blanks
    int headEnd = 0;                     // where that text ends
    mutable uint32_t resumeRoot[2] = {}; // trie roots of the lines that start with this entry, by case mode
    // The first pass's templates of lines that start with this entry: 1 + index into the cache's, or 0;
    // a new one takes the place of the oldest.
    static constexpr int kTemplates = 16;
    mutable uint32_t templates[kTemplates] = {};
    mutable uint8_t nextTemplate = 0;
    // The place of the i-th newest template (0: the newest).
    uint32_t& Newest(int i) const { return templates[(nextTemplate + kTemplates - 1 - i) % kTemplates]; }
};

template <typename T> const T* FindAt(const std::vector<T>& v, int at) {
    for (const T& x : v)
        if (x.at == at) return &x;
    return nullptr;
}

} // namespace

struct MatchCache {
    uint32_t generation = 0;
    std::unordered_map<const SymbolRecord*, std::unique_ptr<CompiledInstruction>> instructions;
    std::unordered_map<const SymbolRecord*, std::unique_ptr<CompiledForm>> forms;
    std::unordered_map<const SymbolRecord*, std::unique_ptr<CompiledField>> fields;
    std::unordered_map<const SymbolRecord*, std::unique_ptr<CompiledList>> lists;
    static constexpr size_t kRecentLists = 64;
    static constexpr size_t kRecentInstructions = 1024;
    std::pair<const SymbolRecord*, const CompiledInstruction*> recentInstructions[kRecentInstructions] = {};
    std::pair<const SymbolRecord*, const CompiledList*> recentLists[kRecentLists] = {};
    ResumeTrie resumeTrie;
    ResultMemo results;
    BlockArena logBlocks; // before the logs, which it outlives
    ReplayLog replay;
    KnownRuns runs;
    // What a later pass notes for the pass after it (see TTmk::NoteRunsForNextPass), and that pass.
    KnownRuns nextRuns;
    int nextRunsPass = 0;
    KnownRuns& Noted(int pass) { return pass == 1 ? runs : nextRuns; }
    std::deque<LineTemplate> templates; // a few per entry at most
    LabelledOutcomes labelled;
    // The first pass's lines noted pending (see TTmk::ValuesRead): each one's instruction line sequence,
    // where the replay log keeps it, and its record among the runs.
    struct Pending {
        uint32_t sequence;
        const uint8_t* logged;
        uint8_t* record;
    };
    std::vector<Pending> pending;
    KnownExpansions expansions;
};

void MatchCacheDeleter::operator()(MatchCache* cache) const {
    delete cache;
}

[[gnu::noinline, gnu::cold]] MatchCache* TTmk::FreshMatchCache() {
    try {
        matchCache.reset(new MatchCache);
        MatchCache& fresh = *matchCache;
        fresh.generation = tableGeneration;
        fresh.logBlocks.ShareRegions(fileStack[0]);
        fresh.replay.UseArena(&fresh.logBlocks);
        fresh.runs.UseArena(&fresh.logBlocks);
        fresh.nextRuns.UseArena(&fresh.logBlocks);
        return matchCache.get();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

KnownExpansions* TTmk::CurrentKnownExpansions() {
    MatchCache* cache = CurrentMatchCache();
    return cache ? &cache->expansions : nullptr;
}

ReplayLog* TTmk::CurrentReplayLog() {
    MatchCache* cache = CurrentMatchCache();
    return cache ? &cache->replay : nullptr;
}

// (Inline: every instruction line asks for it.)
inline MatchCache* TTmk::CurrentMatchCache() {
    // What was read from the table stays valid while no entry is added.
    if (matchCache && matchCache->generation == tableGeneration) [[likely]]
        return matchCache.get();
    return FreshMatchCache();
}

namespace {

inline int Fold(int c) {
    return c >= 'a' && c <= 'z' ? c - 32 : c;
}

// Difference of two compared characters; never 0 at the end of a text, so that no loop can stand still.
inline int16_t Difference(int source, int pattern) {
    if (source == pattern && pattern != '\0') return 0;
    return static_cast<int16_t>(source != pattern ? source - pattern : 1);
}

// What reading a line's expressions again changes, put back where a later pass or a template does
// not take the line after all (the line had no error before).
struct ReadState {
    explicit ReadState(const TTmk& t)
        : cursor(t.lineCursor), separator(t.separator), codeCount(t.codeCount),
          tokenPushedBack(t.tokenPushedBack), undefinedInPass1(t.undefinedInPass1),
          expressionError(t.expressionError), expressionDepth(t.expressionDepth), tokenStart(t.tokenStart),
          tokenKind(t.token->kind), tokenValue(t.token->value), lineErrorColumn(t.lineErrorColumn),
          operandValue(t.operandValue) {}
    void Restore(TTmk& t) const {
        t.lineCursor = cursor;
        t.separator = separator;
        t.codeCount = codeCount;
        t.tokenPushedBack = tokenPushedBack;
        t.undefinedInPass1 = undefinedInPass1;
        t.expressionError = expressionError;
        t.expressionDepth = expressionDepth;
        t.tokenStart = tokenStart;
        t.token->kind = tokenKind;
        t.token->value = tokenValue;
        t.lineError = 0;
        t.lineErrorColumn = lineErrorColumn;
        t.operandValue = operandValue;
    }
    Cursor cursor;
    char separator;
    int16_t codeCount, tokenPushedBack, undefinedInPass1, expressionError;
    int expressionDepth;
    const char* tokenStart;
    uint32_t tokenKind;
    int32_t tokenValue;
    uint16_t lineErrorColumn;
    int32_t operandValue;
};

class Matcher {
  public:
    explicit Matcher(TTmk& tmk) : t(tmk) {}
    void Run();
    // A line kept for replay whose reads are each one name, replayed from its kept text at its address
    // (see TTmk::CompletePendingLines): its byte count, its bytes in the code cells and the labels it
    // read with their values; -1 where the replay would not hold.
    int ReplayNamesOnly(const ReplayLog::Line& line, const SymbolRecord** labels, int32_t* values);

  private:
    TTmk& t;
    MatchCache* cache = nullptr; // null when memory ran out: everything is read from the texts
    Cursor pattern = {};
    const CompiledInstruction* instruction = nullptr;
    const uint8_t* bytes = nullptr; // opcode bytes of the candidate
    int n = 0;
    const SymbolRecord* form = nullptr;
    const CompiledForm* compiledForm = nullptr;
    Cursor formText = {};
    int c = 0; // byte count of the form tried last
    bool success = false;
    bool abandoned = false; // the table is defective: matching stops at once

    // Most attempts fail on the text alone: a character that differs, a name that is not in a list.
    // Such a failure depends on nothing but the characters the attempt read, so a line that begins
    // with the same characters fails there too, whatever its values, and its attempts can start after
    // them. Every run notes where that point is (`resume`) and which characters decided it (up to
    // `resumeSeen`); later lines that begin with those characters start there, and note further.
    // Skipped attempts leave nothing that a successful one reads (each attempt starts from
    // EndAttempt and clears its cells); only errors of failed attempts decide a line that fails, so a
    // line that fails after a skip is matched again from its first entry.
    const char* seen = nullptr; // the furthest source character read so far
    bool prefixOpen = false;    // learning: no attempt has yet succeeded or failed for a value
    bool learnable = false;     // learning: everything read so far was followed in advance
    Resume resume;              // the start of the attempt made last while prefixOpen
    const char* resumeSeen = nullptr;
    int formsTried = 0;                  // forms attempted in the current candidate
    int formsToSkip = 0;                 // resumed run: forms of the first candidate that fail on the text
    const SymbolRecord* first = nullptr; // the entry the line's mnemonic found
    const CompiledInstruction* firstInstruction = nullptr;
    bool resumed = false;
    bool restart = false; // a resumed run met a path that depends on an earlier attempt: start again
    bool Stopped() const { return abandoned || restart; }
    void Saw(const char* p) {
        if (p > seen) seen = p;
    }
    void SkipSourceBlanks() {
        TTmk::SkipBlanks(t.lineCursor);
        Saw(t.lineCursor.current);
    }
    // A complete text that failed only for an error: not a failure on the text, unless the attempt
    // read nothing but the text and the table, so that the error follows from them. (Such an attempt
    // succeeds in skipped text, where errors are not recorded; but there its outcome is neither
    // counted, emitted nor listed.)
    void FailedForValue() {
        if (textOnly) return;
        prefixOpen = false;
        onlyTextFailures = false;
    }
    bool onlyTextFailures = true; // no attempt of this run failed for a value
    bool textOnly = true;         // the attempt made last read nothing but the text and the table
    void Attempts(const SymbolRecord* candidate, const CompiledInstruction* compiled);

    // Forms of one line often read the same operand expression from the same place (an address in
    // a zero-page form, then in an absolute one): its value and what reading it left, by where it
    // starts and what ends it. Only readings without an error are kept.
    struct Reading {
        const char* from;
        char separator;
        const char* end;
        int32_t value;
        uint32_t kind;
        int32_t tokenValue;
        const char* tokenStart;
        int16_t tokenPushedBack;
        int16_t undefinedInPass1;
        int logged; // its index among the reads noted for a later pass, or -1
    };
    int readingCount = 0;
    int32_t EvaluateOperand(char next);
    void Learn(uint32_t& root);

    // A first pass notes what a run that its values decided read and inserted (see ReplayLog); a later
    // pass repeats the run's outcome where its line reads the same (and notes it again where not).
    // `replayable` holds while the run reads nothing but the source, its values and what was read from the
    // table in advance. `checked` holds while every operand's field was checked from what was read in advance
    // (the checks are noted), `exact` while no forward reference was counted as 0 or the location counter.
    bool replayable = false;
    bool checked = false;
    bool exact = true;
    // A later pass's line whose kept outcome no longer holds (a forward reference that now takes
    // another form, mostly): its run is noted in place of what was kept, for the pass after it.
    bool renote = false;
    const ReplayLog::Shape* failedShape = nullptr; // the kept outcome's shape then
    uint32_t sequence = 0;                         // of the line among the pass's instruction lines
    int readCount = 0;
    int operandRead = -1; // the noted read of the operand read last
    int checkCount = 0;
    int lastCheck = -1;     // the check of the operand read last; -1 after a name
    int insertCount = 0;    // of the attempt made last
    int16_t clearCount = 0; // the byte count the attempt made last started with
    void NoteRead(const char* from, int32_t value);
    void LeaveAsShape(const ReplayLog::Shape& shape, const char* tokenStart);
    // The entry's and the form's bytes of a kept line's shape, into the code cells.
    void AddShapeBytes(const ReplayLog::Shape& shape) {
        for (int i = 0; i < shape.n; ++i)
            t.codeBytes[i] = static_cast<uint16_t>(t.codeBytes[i] | shape.bytes[i]);
        for (int i = 0; i < shape.formCount; ++i)
            t.codeBytes[i] = static_cast<uint16_t>(t.codeBytes[i] | shape.formBytes[i]);
    }
    void NoteCheck(const CompiledField* field, uint8_t outcome);
    void NoteInsert(int position, int width, int32_t value);
    void KeepForReplay();
    bool Replay();
    bool Recheck(const ReplayLog::Shape& shape, const int32_t* values, int32_t* fieldValues,
                 const int16_t* undefined = nullptr);
    void Keep(ResultMemo::Entry* known, const ResultMemo::Key& key);

    // Templates (see LineTemplate). `looking` holds while every test the attempts made of an operand's
    // characters is noted; a resumed run's resume point depends on the characters up to `trieSeen`.
    static constexpr int kMaxRawLooks = 32;
    bool looking = false;
    const char* operandsFrom = nullptr; // the character after the operation word
    const char* trieSeen = nullptr;
    int rawLookCount = 0;
    uint64_t sameMask = 0; // characters from operandsFrom on that decided something
    void Looked(const char* at, uint8_t kind, char c = 0, const void* list = nullptr) {
        if (!looking || at < operandsFrom) return;
        if (kind == LineTemplate::kSame) {
            size_t bit = static_cast<size_t>(at - operandsFrom);
            if (bit < 64)
                sameMask |= uint64_t{1} << bit;
            else
                looking = false;
            return;
        }
        // Every candidate of an entry compares the operand's first character with its own.
        uint16_t position = static_cast<uint16_t>(at - t.wordStart);
        for (int i = 0; i < rawLookCount; ++i)
            if (rawLooks[i].position == position && rawLooks[i].kind == kind && rawLooks[i].c == c &&
                rawLooks[i].list == list)
                return;
        if (rawLookCount == kMaxRawLooks) {
            looking = false;
            return;
        }
        rawLooks[rawLookCount++] = {list, position, kind, c};
    }
    void LookedAtComparison(const char* at, int pattern) {
        Looked(at, t.mismatch ? LineTemplate::kNot : LineTemplate::kSame, static_cast<char>(pattern));
    }
    void KeepTemplate(const CompiledInstruction* compiled, const ReplayLog::Kept& kept);
    // `logged`: the line is kept for replay.
    void NoteValuesRead(const ReplayLog::Shape& shape, const ReplayLog::Line& line, bool exact, bool logged);
    int NoteValues(int count, const ReplayLog::ReadAt& read, int i, int32_t value, bool laterPass);
    // What the reading of each read of the line left (see TTmk::LabelsOfExpression).
    uint32_t readNames[ReplayLog::kMaxReads] = {};
    const SymbolRecord* readLast[ReplayLog::kMaxReads] = {};
    void ReadLeft(int i) {
        readNames[i] = t.labelNamesRead;
        readLast[i] = t.labelRead;
    }
    static bool HoldsAnywhere(const ReplayLog::Shape& shape);
    bool TakeOver(const CompiledInstruction* compiled, const ResultMemo::Key& key);
    bool FromTemplate(LineTemplate& kept, uint32_t slot, const ResultMemo::Key& key,
                      const LabelledOutcomes::Outcome* given = nullptr);
    bool TemplateHolds(LineTemplate& kept, const ResultMemo::Key& key, uint16_t* newFrom, uint16_t* newTo,
                       int32_t* values, int16_t* undefined, const SymbolRecord** labels,
                       int32_t* fieldValues);
    void TakeTemplate(LineTemplate& kept, const ResultMemo::Key& key, const uint16_t* newFrom,
                      const uint16_t* newTo, const int32_t* values, const int16_t* undefined,
                      const SymbolRecord* const* labels, const int32_t* fieldValues);
    bool TakeLabelled(const ResultMemo::Key& key);
    void KeepLabelled(const LineTemplate& kept, uint32_t slot, const ResultMemo::Key& key,
                      const uint16_t* newFrom, const uint16_t* newTo, const int32_t* values,
                      const SymbolRecord* const* labels, const int32_t* fieldValues);

    bool TryCandidate(const SymbolRecord* candidate);
    void Group();
    void Operand();
    bool SearchName(const SymbolRecord* list, int& index);
    int32_t EvaluateField(Cursor& field, const CompiledField* compiled);
    const CompiledExpression* Known(const Cursor& field, const CompiledField* compiled, int32_t& v);
    void LeaveAfter(Cursor& field, const CompiledExpression& e);
    void CheckRange(Cursor& field, const CompiledField* compiled, const char* errorAt);
    bool ValueAndRange(Cursor& field, const CompiledField* compiled, uint8_t& outcome);
    bool Value(const CompiledExpression& e, int32_t& v);
    // A range error stands one before the source position.
    const char* RangeErrorAt() const {
        const Cursor& source = t.lineCursor;
        return source.current > source.start ? source.current - 1 : source.current;
    }
    bool Compute(const CompiledExpression& e, int32_t& result);
    bool Compute(const std::vector<ExpressionStep>& steps, int32_t* values);
    // A field's value, maximum and minimum with the operand and location counter now.
    bool FieldValues(const CompiledField& field, int32_t& value, int32_t& maximum, int32_t& minimum);
    void PlanSteps(CompiledExpression& e);
    void PlanRange(CompiledField& field);
    void PlanSteps(const std::vector<ExpressionNode>& nodes, const size_t* roots, int rootCount,
                   std::vector<ExpressionStep>& steps, uint8_t* results);
    void Insert(int position, int width, int32_t value);
    void Clear(int count);
    bool ReadKey(Cursor& text, int64_t& key);
    void KeyTaken();
    void Defective();
    bool SourceAtEnd() {
        Saw(t.lineCursor.current);
        return *t.lineCursor.current == '\n';
    }

    // The source from the mnemonic on without its blanks, as the loop over an entry's text reads it:
    // character j and the position after reading it. The end of the line is read again and again.
    void CompactSource();
    char SourceChar(size_t j) const { return compact.text[j < compact.count ? j : compact.count - 1]; }
    // Where character j stands in the line (the end of the line for j past it).
    const char* SourceAt(size_t j) const {
        return j + 1 < compact.count ? compact.after[j] - 1 : compact.after[compact.count - 1];
    }

    // What is read in advance, on first use; null when it cannot be (memory exhausted).
    const CompiledInstruction* InstructionOf(const SymbolRecord* record);
    const CompiledInstruction* CompileInstruction(const SymbolRecord* record);
    CompiledForm* FormOf(const SymbolRecord* record);
    CompiledForm* CompileForm(const SymbolRecord* record);
    CompiledField* FieldOf(const SymbolRecord* record);
    CompiledField* CompileField(const SymbolRecord* record);
    const CompiledList* ListOf(const SymbolRecord* record);
    const CompiledList* CompileList(const SymbolRecord* record);
    bool ReadKeyAhead(const char* text, const char*& p, int64_t& key);

    // The large parts come last, after every member with an initial value (a Matcher is made for every
    // line, and the initial values are then stored together); they have none themselves.
    static constexpr int kReadings = 8;
    Reading readings[kReadings];
    LineTemplate::RawLook rawLooks[kMaxRawLooks];
    // What is noted, as far as the counts go.
    ReplayLog::Shape noted;
    ReplayLog::Line notedLine;
    struct Compact {
        size_t count = 0; // up to and including the end of the line
        bool valid = false;
        char text[kLineCapacity];
        const char* after[kLineCapacity];
    } compact;
};

// A key of a group or marker read in advance: a plain number (what ReadKey reads from the text).
bool Matcher::ReadKeyAhead(const char* text, const char*& p, int64_t& key) {
    TableToken k;
    if (!t.ReadTableToken(text, p, k) || k.source != TableToken::kFixed || KindType(k.kind) != kTypeValue)
        return false;
    key = k.value;
    return true;
}

const CompiledInstruction* Matcher::InstructionOf(const SymbolRecord* record) {
    if (!cache) return nullptr;
    // Every line asks for the first entry of its mnemonic: a direct-mapped memo first.
    auto& recent = cache->recentInstructions[(reinterpret_cast<uintptr_t>(record) >> 4) %
                                             MatchCache::kRecentInstructions];
    if (recent.first == record) return recent.second;
    const CompiledInstruction* compiled = nullptr;
    try {
        compiled = CompileInstruction(record);
    } catch (const std::bad_alloc&) {
        return nullptr; // read from the text instead
    }
    if (compiled) recent = {record, compiled};
    return compiled;
}

const CompiledInstruction* Matcher::CompileInstruction(const SymbolRecord* record) {
    auto& slot = cache->instructions[record];
    if (slot) return slot.get();
    auto compiled = std::make_unique<CompiledInstruction>();
    compiled->count = ByteCount(record);
    compiled->bytes = OpcodeBytes(record);
    const SymbolRecord* next = record->next;
    while (next && (next->kind & kClassMask) != kClassInstruction)
        next = next->next;
    compiled->nextCandidate = next;
    const char* h = record->name();
    for (; *h && *h != '|'; ++h)
        if (!TTmk::IsBlank(*h)) compiled->head += *h;
    compiled->headEnd = static_cast<int>(h - record->name());
    // The groups where the main loop meets them: it reads the text one character at a time, skipping
    // blanks, and a group's keys right after its '|'.
    const char* text = record->name();
    const char* p = text;
    for (;;) {
        while (TTmk::IsBlank(*p))
            ++p;
        if (*p == '\0') break;
        if (*p++ != '|') continue;
        struct Group g;
        g.at = static_cast<int>(p - text);
        if (!ReadKeyAhead(text, p, g.firstKey)) break;
        g.lastKey = g.firstKey;
        if (*p == '-') {
            ++p;
            if (!ReadKeyAhead(text, p, g.lastKey)) break;
        }
        g.end = static_cast<int>(p - text);
        for (int64_t key = g.firstKey;; ++key) {
            const SymbolRecord* f = FindKeyed(t.tables[2], key);
            if (!f) break;
            CompiledForm* cf = FormOf(f);
            if (!cf) return nullptr;
            g.forms.push_back(cf);
            if (key >= g.lastKey) break;
        }
        compiled->groups.push_back(std::move(g));
    }
    slot = std::move(compiled);
    return slot.get();
}

CompiledForm* Matcher::FormOf(const SymbolRecord* record) {
    if (!cache) return nullptr;
    try {
        return CompileForm(record);
    } catch (const std::bad_alloc&) {
        return nullptr; // read from the text instead
    }
}

CompiledForm* Matcher::CompileForm(const SymbolRecord* record) {
    auto& slot = cache->forms[record];
    if (slot) return slot.get();
    auto compiled = std::make_unique<CompiledForm>();
    compiled->record = record;
    compiled->count = ByteCount(record);
    compiled->bytes = OpcodeBytes(record);
    // The markers where the form loop meets them: one character at a time, a marker's key and closing
    // character right after its '{'.
    const char* text = record->name();
    const char* p = text;
    while (*p != '\0') {
        if (*p++ != '{') continue;
        Marker m;
        m.at = static_cast<int>(p - text);
        if (!ReadKeyAhead(text, p, m.key)) break;
        if (*p != '\n' && *p != '\0') ++p;
        m.end = static_cast<int>(p - text);
        m.field = FindKeyed(t.tables[1], m.key);
        if (m.field) {
            m.compiled = FieldOf(m.field);
            if (!m.compiled) return nullptr;
        }
        compiled->markers.push_back(m);
    }
    slot = std::move(compiled);
    return slot.get();
}

CompiledField* Matcher::FieldOf(const SymbolRecord* record) {
    if (!cache) return nullptr;
    try {
        return CompileField(record);
    } catch (const std::bad_alloc&) {
        return nullptr; // read from the text instead
    }
}

CompiledField* Matcher::CompileField(const SymbolRecord* record) {
    auto& slot = cache->fields[record];
    if (slot) return slot.get();
    auto compiled = std::make_unique<CompiledField>();
    const char* text = record->name();
    const char* p = text;
    if (*p == '@') {
        compiled->nameList = true;
        ++p;
        if (*p == '&') {
            compiled->isList = true;
            ++p;
        }
    }
    compiled->exprStart = static_cast<int>(p - text);
    compiled->hasDollar = strchr(text, '$') != nullptr;
    compiled->tokens.text = text;
    bool readToEnd = false;
    for (TableToken k; t.ReadTableToken(text, p, k);) {
        compiled->tokens.tokens.push_back(k);
        compiled->readsLocation = compiled->readsLocation || k.source == TableToken::kLocation;
        if (k.kind == kTokenEndOfLine) {
            readToEnd = true;
            break;
        }
    }
    if (!readToEnd) compiled->readsLocation = compiled->hasDollar;
    // The expressions one after the other, as long as they can be read in advance.
    for (size_t i = 0; i < compiled->tokens.tokens.size();) {
        ExpressionReader reader(compiled->tokens.tokens, i);
        CompiledExpression e;
        if (!reader.Read(e)) break;
        e.NoteCharacters(text);
        PlanSteps(e);
        compiled->expressions.push_back(std::move(e));
        if (!compiled->expressions.back().endsWithComma) break;
        i = reader.Position();
    }
    if (!compiled->nameList) {
        auto startingAt = [&](int begin) -> const CompiledExpression* {
            for (const CompiledExpression& e : compiled->expressions)
                if (e.begin == begin) return &e;
            return nullptr;
        };
        const CompiledExpression* value = startingAt(compiled->exprStart);
        const CompiledExpression* maximum = value ? startingAt(value->end) : nullptr;
        const CompiledExpression* minimum = maximum ? startingAt(maximum->end) : nullptr;
        if (minimum) {
            compiled->valueAndRange[0] = value;
            compiled->valueAndRange[1] = maximum;
            compiled->valueAndRange[2] = minimum;
            PlanRange(*compiled);
        }
    }
    if (compiled->nameList && !compiled->expressions.empty()) {
        compiled->fixedListKey = true;
        for (const ExpressionNode& node : compiled->expressions[0].nodes)
            if (node.type == ExpressionNode::kValue && node.value.source != TableToken::kFixed)
                compiled->fixedListKey = false;
    }
    slot = std::move(compiled);
    return slot.get();
}

// A list of double-quoted names separated by commas, read as the name search reads it with the
// separator ','.
const CompiledList* Matcher::ListOf(const SymbolRecord* record) {
    if (!cache) return nullptr;
    // The few lists of a table are asked for again and again: a small direct-mapped memo first.
    auto& recent = cache->recentLists[(reinterpret_cast<uintptr_t>(record) >> 4) % MatchCache::kRecentLists];
    if (recent.first == record) return recent.second;
    const CompiledList* compiled = nullptr;
    try {
        compiled = CompileList(record);
    } catch (const std::bad_alloc&) {
        return nullptr; // read from the text instead
    }
    if (compiled) recent = {record, compiled};
    return compiled;
}

const CompiledList* Matcher::CompileList(const SymbolRecord* record) {
    auto& slot = cache->lists[record];
    if (slot) return slot.get();
    auto compiled = std::make_unique<CompiledList>();
    const char* p = record->name();
    compiled->valid = true;
    for (;;) {
        while (TTmk::IsBlank(*p))
            ++p;
        if (*p == '\n' || *p == '\0') break;
        const char* name = nullptr;
        if (*p == '"') {
            name = ++p;
            while (*p != '"' && *p != '\n' && *p != '\0')
                ++p;
        }
        // Only complete strings of up to 255 characters are kept whole by the scanner.
        if (!name || *p != '"' || p - name > 255) {
            compiled->valid = false;
            break;
        }
        compiled->names.emplace_back(name, static_cast<size_t>(p - name));
        ++p;
        while (TTmk::IsBlank(*p))
            ++p;
        if (*p == '\n' || *p == '\0') break;
        if (*p != ',') {
            compiled->valid = false;
            break;
        }
        ++p;
    }
    if (compiled->valid && compiled->names.size() <= 65535) {
        for (bool fold : {true, false}) {
            CompiledList::ByFirst& by = fold ? compiled->folded : compiled->exact;
            for (int c = 0; c < 256; ++c) {
                by.start[c] = static_cast<uint32_t>(by.order.size());
                for (size_t i = 0; i < compiled->names.size(); ++i) {
                    const auto& name = compiled->names[i];
                    int first = name.second ? static_cast<unsigned char>(name.first[0]) : -1;
                    if (first < 0 || (fold ? Fold(first) == Fold(c) : first == c))
                        by.order.push_back(static_cast<uint16_t>(i));
                }
            }
            by.start[256] = static_cast<uint32_t>(by.order.size());
        }
    } else {
        compiled->valid = false;
    }
    slot = std::move(compiled);
    return slot.get();
}

inline void CopyBytes(uint16_t* cells, const uint8_t* bytes, int count) {
    for (int i = 0; i < count; ++i)
        cells[i] = bytes[i];
}

// What matching leaves for a line whose outcome is remembered: its entry, count and bytes (empty cells
// in the first pass, which writes none), the label defined where `labelled`, the cursor at the newline.
inline void TakeRemembered(TTmk& t, const ResultMemo& memo, const ResultMemo::Entry& known,
                           const char* newline, bool labelled) {
    t.EndAttempt();
    t.foundSymbol = const_cast<SymbolRecord*>(known.candidate);
    int count = known.count < kCodeCells ? known.count : kCodeCells;
    if (t.pass >= 2)
        CopyBytes(t.codeBytes, memo.Bytes(known), count);
    else
        for (int i = 0; i < count; ++i)
            t.codeBytes[i] = 0;
    t.codeCount = known.count;
    if (labelled) t.DefineLabel();
    t.lineCursor.current = newline;
}

void Matcher::Clear(int count) {
    insertCount = 0;
    clearCount = static_cast<int16_t>(count);
    int cells = count < kCodeCells ? count : kCodeCells;
    for (int i = 0; i < cells; ++i)
        t.codeBytes[i] = 0;
    t.codeCount = static_cast<int16_t>(count);
}

void Matcher::CompactSource() {
    const char* p = t.wordStart;
    compact.count = 0;
    compact.valid = false;
    while (compact.count < static_cast<size_t>(kLineCapacity)) {
        while (TTmk::IsBlank(*p))
            ++p;
        char ch = *p;
        bool end = ch == '\n' || ch == '\0';
        if (!end) ++p;
        compact.text[compact.count] = ch;
        compact.after[compact.count] = p;
        ++compact.count;
        if (end) {
            compact.valid = true;
            return;
        }
    }
}

// A group or marker that names no entry, or a key that is not a number: the table cannot be followed.
// In skipped text the line assembles nothing, so the match is only given up there.
void Matcher::Defective() {
    abandoned = true;
    t.separator = ',';
    t.fieldCursor = nullptr;
    t.fieldTokens = nullptr;
    if (!(t.condState & 6)) t.FatalError(6);
}

bool Matcher::ReadKey(Cursor& text, int64_t& key) {
    replayable = false; // the table text may name labels
    t.tokenPushedBack = kOff;
    const SymbolRecord* token = t.ScanToken(text);
    if (KindType(token->kind) != kTypeValue) {
        Defective();
        return false;
    }
    key = token->value;
    return true;
}

// A key taken as read in advance leaves the scanner as reading it would (where it was read from).
void Matcher::KeyTaken() {
    t.tokenPushedBack = kOff;
    t.tokenStart = t.lineCursor.current;
}

// The expression read in advance that starts where `field` stands, with its value; null where the
// evaluator must read the text.
const CompiledExpression* Matcher::Known(const Cursor& field, const CompiledField* compiled, int32_t& v) {
    int at = static_cast<int>(field.current - field.start);
    for (const CompiledExpression& e : compiled->expressions) {
        if (e.begin != at) continue;
        // Another separator than ',' reads the text the same way unless it occurs in it.
        if (t.separator != ',' && e.HasCharacter(t.separator)) return nullptr;
        return Value(e, v) ? &e : nullptr; // an error on the way: the evaluator records it
    }
    return nullptr;
}

// The value of an expression read in advance; false where computing it would record an error.
inline bool Matcher::Value(const CompiledExpression& e, int32_t& v) {
    switch (e.single) {
    case CompiledExpression::kSingleOperand: v = t.operandValue; return true;
    case CompiledExpression::kSingleLocation: v = t.locationCounter; return true;
    case CompiledExpression::kSingleCount: v = t.codeCount; return true;
    case CompiledExpression::kSingleConstant: v = e.singleValue; return true;
    case CompiledExpression::kSingleSwappedWord:
        v = static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(t.operandValue))) >> 16;
        return true;
    default: return Compute(e, v);
    }
}

// A plain field's value and range check where all three expressions were read in advance: what
// EvaluateField and CheckRange do, without looking for each expression. False where the evaluator must
// read one of them (nothing is changed then).
bool Matcher::ValueAndRange(Cursor& field, const CompiledField* compiled, uint8_t& outcome) {
    if (!compiled || !compiled->valueAndRange[0] || t.separator != ',') return false;
    int32_t value, maximum, minimum;
    if (!FieldValues(*compiled, value, maximum, minimum)) return false;
    t.fieldValue = value;
    LeaveAfter(field, *compiled->valueAndRange[2]); // as reading the three leaves it
    const char* errorAt = RangeErrorAt();
    outcome = static_cast<uint8_t>((maximum > t.operandValue ? 1 : 0) | (minimum < t.operandValue ? 2 : 0));
    if (outcome & 1) t.RecordError(36, errorAt);
    if (outcome & 2) t.RecordError(36, errorAt);
    return true;
}

// The state the evaluator leaves after reading `e`: the ending token read, no error.
void Matcher::LeaveAfter(Cursor& field, const CompiledExpression& e) {
    field.current = field.start + e.end;
    t.tokenPushedBack = kOff;
    t.tokenStart = t.lineCursor.current;
    t.token->name()[0] = '\0';
    if (e.endsWithComma) {
        t.token->kind = kTokenSeparator;
        t.token->value = t.separator == ',' ? 0 : 44;
    } else {
        t.token->kind = kTokenEndOfLine;
        t.token->value = 10;
    }
    t.expressionError = kOff;
    t.expressionDepth = 0;
}

int32_t Matcher::EvaluateField(Cursor& field, const CompiledField* compiled) {
    t.tokenPushedBack = kOff;
    int32_t v;
    if (compiled) {
        if (const CompiledExpression* e = Known(field, compiled, v)) {
            LeaveAfter(field, *e);
            return v;
        }
    }
    replayable = false; // the table text may name labels
    t.fieldCursor = &field;
    t.fieldTokens = compiled ? &compiled->tokens : nullptr;
    v = t.EvaluateExpression(field);
    t.fieldCursor = nullptr;
    t.fieldTokens = nullptr;
    return v;
}

// The range check of a field: its maximum, then its minimum against the operand. Where both were read
// in advance, the state of the evaluator is left once, as reading the two leaves it (an error 36 in
// between changes nothing of that state).
void Matcher::CheckRange(Cursor& field, const CompiledField* compiled, const char* errorAt) {
    int32_t maximum, minimum;
    const CompiledExpression* high = compiled ? Known(field, compiled, maximum) : nullptr;
    if (high) {
        Cursor after = {field.start, field.start + high->end};
        if (const CompiledExpression* low = Known(after, compiled, minimum)) {
            LeaveAfter(field, *low);
            if (maximum > t.operandValue) t.RecordError(36, errorAt);
            if (minimum < t.operandValue) t.RecordError(36, errorAt);
            return;
        }
    }
    if (EvaluateField(field, compiled) > t.operandValue) t.RecordError(36, errorAt);
    if (EvaluateField(field, compiled) < t.operandValue) t.RecordError(36, errorAt);
}

// One operator of the evaluator; false where it would record an error (division by zero, a shift of
// 32 or more), which only the evaluator does. The operators of byte and bit arithmetic here, as
// ApplyBinary computes them.
inline bool Operate(TTmk& t, ExpressionStep::Op op, int32_t code, int32_t l, int32_t r, int32_t& out) {
    uint32_t a = static_cast<uint32_t>(l), b = static_cast<uint32_t>(r);
    switch (op) {
    case ExpressionStep::kAdd: out = static_cast<int32_t>(a + b); return true;
    case ExpressionStep::kSubtract: out = static_cast<int32_t>(a - b); return true;
    case ExpressionStep::kMultiply: out = static_cast<int32_t>(a * b); return true;
    case ExpressionStep::kLess: out = l < r; return true;
    case ExpressionStep::kLessEqual: out = l <= r; return true;
    case ExpressionStep::kGreater: out = l > r; return true;
    case ExpressionStep::kGreaterEqual: out = l >= r; return true;
    case ExpressionStep::kEqual: out = l == r; return true;
    case ExpressionStep::kNotEqual: out = l != r; return true;
    case ExpressionStep::kAnd: out = static_cast<int32_t>(a & b); return true;
    case ExpressionStep::kOr: out = static_cast<int32_t>(a | b); return true;
    case ExpressionStep::kShiftLeft:
        if (r > 31) return false;
        out = static_cast<int32_t>(a << (b & 31));
        return true;
    case ExpressionStep::kShiftRight:
        if (r > 31) return false;
        out = l >> (b & 31);
        return true;
    case ExpressionStep::kDivide:
        if (r == 0) return false;
        out = t.ApplyBinary(code, l, r);
        return true;
    default: out = t.ApplyBinary(code, l, r); return true;
    }
}

ExpressionStep::Op OperatorOf(int32_t code) {
    switch (code) {
    case '+': return ExpressionStep::kAdd;
    case '-': return ExpressionStep::kSubtract;
    case '*': return ExpressionStep::kMultiply;
    case '<': return ExpressionStep::kLess;
    case 0x3C3D: return ExpressionStep::kLessEqual;
    case '>': return ExpressionStep::kGreater;
    case 0x3E3D: return ExpressionStep::kGreaterEqual;
    case 0x3D3D: return ExpressionStep::kEqual;
    case 0x213D: return ExpressionStep::kNotEqual;
    case '&': return ExpressionStep::kAnd;
    case '|': return ExpressionStep::kOr;
    case 0x3C3C: return ExpressionStep::kShiftLeft;
    case 0x3E3E: return ExpressionStep::kShiftRight;
    case '/':
    case '%': return ExpressionStep::kDivide;
    default: return ExpressionStep::kOther;
    }
}

// The steps of an expression whose nodes are read: a part that depends on no operand, location
// counter or byte count is computed now, unless computing it would record an error.
void Matcher::PlanSteps(const std::vector<ExpressionNode>& nodes, const size_t* roots, int rootCount,
                        std::vector<ExpressionStep>& steps, uint8_t* results) {
    struct Known {
        bool constant;
        int32_t value;
        int slot; // -1: a constant not yet in a slot
    };
    std::vector<Known> known(nodes.size());
    // Every step computes without side effects, so a step that repeats an earlier one (the location
    // counter plus the byte count, three times in a branch's reach) takes the earlier one's value.
    auto push = [&](ExpressionStep step) {
        for (size_t j = 0; j < steps.size(); ++j) {
            const ExpressionStep& s = steps[j];
            if (s.op == step.op && s.rightConstant == step.rightConstant && s.left == step.left &&
                s.right == step.right && s.code == step.code && s.constant == step.constant)
                return static_cast<int>(j);
        }
        steps.push_back(step);
        return static_cast<int>(steps.size() - 1);
    };
    auto slotOf = [&](size_t i) {
        if (known[i].slot < 0)
            known[i].slot = push({ExpressionStep::kConstant, true, 0, 0, 0, known[i].value});
        return static_cast<uint8_t>(known[i].slot);
    };
    for (size_t i = 0; i < nodes.size(); ++i) {
        const ExpressionNode& node = nodes[i];
        Known& k = known[i];
        k = {false, 0, -1};
        switch (node.type) {
        case ExpressionNode::kValue:
            switch (node.value.source) {
            case TableToken::kOperandValue: k.slot = push({ExpressionStep::kOperand}); break;
            case TableToken::kLocation: k.slot = push({ExpressionStep::kLocation}); break;
            case TableToken::kCodeCount: k.slot = push({ExpressionStep::kCodeCount}); break;
            default: k = {true, node.value.value, -1}; break;
            }
            break;
        case ExpressionNode::kUnary:
            // Every unary operator the reader takes computes without an error.
            if (known[node.left].constant)
                k = {true, t.ApplyUnary(node.code, known[node.left].value), -1};
            else
                k.slot = push({ExpressionStep::kUnary, true, slotOf(node.left), 0, node.code});
            break;
        case ExpressionNode::kBinary: {
            const Known &l = known[node.left], &r = known[node.right];
            ExpressionStep::Op op = OperatorOf(node.code);
            int32_t v;
            if (l.constant && r.constant && Operate(t, op, node.code, l.value, r.value, v)) {
                k = {true, v, -1};
            } else if (r.constant) {
                k.slot = push({op, true, slotOf(node.left), 0, node.code, r.value});
            } else {
                uint8_t left = slotOf(node.left);
                k.slot = push({op, false, left, slotOf(node.right), node.code});
            }
            break;
        }
        }
    }
    for (int r = 0; r < rootCount; ++r)
        results[r] = slotOf(roots[r]);
}

void Matcher::PlanSteps(CompiledExpression& e) {
    // The whole expression is the last node.
    if (e.nodes.empty()) return;
    const size_t root = e.nodes.size() - 1;
    PlanSteps(e.nodes, &root, 1, e.steps, &e.result);
    // One step is a single value: also where operators on constants were computed in advance (a
    // minimum of -128 is the constant 128 negated) and where a group or a unary plus passes one on.
    if (e.steps.size() == 1) {
        switch (e.steps[0].op) {
        case ExpressionStep::kOperand: e.single = CompiledExpression::kSingleOperand; break;
        case ExpressionStep::kLocation: e.single = CompiledExpression::kSingleLocation; break;
        case ExpressionStep::kCodeCount: e.single = CompiledExpression::kSingleCount; break;
        case ExpressionStep::kConstant:
            e.single = CompiledExpression::kSingleConstant;
            e.singleValue = e.steps[0].constant;
            break;
        default: break;
        }
    } else if (e.steps.size() == 3 && e.result == 2) {
        const ExpressionStep* s = e.steps.data();
        if (s[0].op == ExpressionStep::kOperand && s[1].op == ExpressionStep::kUnary && s[1].code == 4 &&
            s[1].left == 0 && s[2].op == ExpressionStep::kShiftRight && s[2].rightConstant &&
            s[2].left == 1 && s[2].constant == 16)
            e.single = CompiledExpression::kSingleSwappedWord;
    }
}

// The nodes of a field's three expressions one after the other, planned together.
void Matcher::PlanRange(CompiledField& field) {
    int taking = 0;
    size_t total = 0;
    for (const CompiledExpression* e : field.valueAndRange) {
        if (e->single == CompiledExpression::kNotSingle) ++taking;
        total += e->nodes.size();
    }
    // Each node makes a step at most, each result one more (a constant's).
    if (taking < 2 || total + 3 > CompiledExpression::kMaxNodes) return;
    std::vector<ExpressionNode> nodes;
    size_t roots[3];
    for (int r = 0; r < 3; ++r) {
        const std::vector<ExpressionNode>& own = field.valueAndRange[r]->nodes;
        const uint8_t offset = static_cast<uint8_t>(nodes.size());
        for (ExpressionNode node : own) {
            node.left = static_cast<uint8_t>(node.left + offset);
            node.right = static_cast<uint8_t>(node.right + offset);
            nodes.push_back(node);
        }
        roots[r] = nodes.size() - 1;
    }
    PlanSteps(nodes, roots, 3, field.rangeSteps, field.rangeResults);
}

bool Matcher::FieldValues(const CompiledField& field, int32_t& value, int32_t& maximum, int32_t& minimum) {
    if (field.rangeSteps.empty())
        return Value(*field.valueAndRange[0], value) && Value(*field.valueAndRange[1], maximum) &&
               Value(*field.valueAndRange[2], minimum);
    int32_t values[CompiledExpression::kMaxNodes];
    if (!Compute(field.rangeSteps, values)) return false;
    value = values[field.rangeResults[0]];
    maximum = values[field.rangeResults[1]];
    minimum = values[field.rangeResults[2]];
    return true;
}

// The value of an expression read in advance; false where an operator would record an error.
bool Matcher::Compute(const CompiledExpression& e, int32_t& result) {
    int32_t values[CompiledExpression::kMaxNodes];
    if (!Compute(e.steps, values)) return false;
    result = values[e.result];
    return true;
}

// Every step's value in `values` (at least as many as there are steps).
bool Matcher::Compute(const std::vector<ExpressionStep>& planned, int32_t* values) {
    size_t count = planned.size();
    if (count == 0) return false;
    values[0] = 0; // what the first step reads as its (unused) left operand
    const ExpressionStep* steps = planned.data();
    for (size_t j = 0; j < count; ++j) {
        const ExpressionStep& s = steps[j];
        int32_t l = values[s.left];
        int32_t r = s.rightConstant ? s.constant : values[s.right];
        int32_t v;
        switch (s.op) {
        case ExpressionStep::kOperand: v = t.operandValue; break;
        case ExpressionStep::kLocation: v = t.locationCounter; break;
        case ExpressionStep::kCodeCount: v = t.codeCount; break;
        case ExpressionStep::kConstant: v = r; break;
        case ExpressionStep::kUnary:
            // INV, in every little-endian word of the tables, without the call.
            v = s.code == 4 ? static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(l)))
                            : t.ApplyUnary(s.code, l);
            break;
        default:
            if (!Operate(t, s.op, s.code, l, r, v)) return false;
            break;
        }
        values[j] = v;
    }
    return true;
}

// ORs the low `width` bits of `value` into bit positions position .. position + width - 1 of the code
// cells read as one big-endian bit string, through a 40-bit window starting at cell position / 8.
void Matcher::Insert(int position, int width, int32_t value) {
    uint32_t shifted = static_cast<uint32_t>(value) << (32 - width);
    int first = position / 8;
    uint64_t window = (static_cast<uint64_t>(shifted) << 8) >> (position % 8);
    for (int j = 0; j < 5; ++j) {
        int cell = first + j;
        if (cell >= kCodeCells) break;
        t.codeBytes[cell] = static_cast<uint16_t>(t.codeBytes[cell] | ((window >> (32 - 8 * j)) & 0xFF));
    }
}

// `reach` is the last source character read.
inline bool NameMatches(TTmk& t, const char* name, size_t length, const char* s, const char*& reach) {
    size_t i = 0;
    if (t.caseSensitive)
        while (i < length && s[i] == name[i])
            ++i;
    else
        while (i < length &&
               Fold(static_cast<unsigned char>(s[i])) == Fold(static_cast<unsigned char>(name[i])))
            ++i;
    if (s + i > reach) reach = s + i;
    if (i < length) return false;
    int after = static_cast<unsigned char>(s[length]);
    return TTmk::IsWhite(after) || after == ',' || after == static_cast<unsigned char>(t.separator) ||
           t.separator == '{';
}

// Tries the names of `list` in order at the source position; on a match the source moves past the name.
bool Matcher::SearchName(const SymbolRecord* list, int& index) {
    Cursor& source = t.lineCursor;
    SkipSourceBlanks();
    t.tokenPushedBack = kOff;
    // A '"' separator would read the list's quotes as separators: then the text is scanned.
    const CompiledList* compiled = t.separator != '"' ? ListOf(list) : nullptr;
    if (compiled && compiled->valid) {
        t.tokenStart = source.current; // where scanning the list's items would leave it
        // Only the names that start with the source's character (or are empty) can match.
        const CompiledList::ByFirst& by = t.caseSensitive ? compiled->exact : compiled->folded;
        int first = static_cast<unsigned char>(*source.current);
        const char* reach = source.current;
        bool found = false;
        const char* at = source.current;
        for (uint32_t k = by.start[first]; k < by.start[first + 1]; ++k) {
            const auto& name = compiled->names[by.order[k]];
            if (NameMatches(t, name.first, name.second, source.current, reach)) {
                source.current += name.second;
                index = by.order[k];
                found = true;
                break;
            }
        }
        Saw(reach);
        if (!found) {
            Looked(at, LineTemplate::kNoName, t.separator, compiled);
        } else {
            // Every character that the names tried read.
            for (const char* p = at; p <= reach; ++p)
                Looked(p, LineTemplate::kSame);
        }
        return found;
    }
    learnable = false;
    replayable = false; // the table text is scanned
    Cursor items = {list->name(), list->name()};
    const char* reach = source.current;
    for (int i = 0;; ++i) {
        const SymbolRecord* item = t.ScanToken(items);
        uint32_t type = KindType(item->kind);
        if (type == kTypeEndOfLine) return false;
        if (type == kTypeString) {
            const char* name = item->name();
            size_t length = strlen(name);
            if (NameMatches(t, name, length, source.current, reach)) {
                source.current += length;
                index = i;
                return true;
            }
        }
        if (KindType(t.ScanToken(items)->kind) == kTypeEndOfLine) return false;
    }
}

// One operand marker of a form, after its '{'.
void Matcher::Operand() {
    Cursor& source = t.lineCursor;
    int64_t key;
    const Marker* marker =
        compiledForm ? FindAt(compiledForm->markers, static_cast<int>(formText.current - formText.start))
                     : nullptr;
    if (marker) {
        key = marker->key;
        KeyTaken();
        formText.current = formText.start + marker->end;
    } else {
        learnable = false;
        textOnly = false;
        if (!ReadKey(formText, key)) return;
        TTmk::NextChar(formText); // the closing character of the marker, normally '}'
    }
    char next = *formText.current;
    t.separator = next;
    const SymbolRecord* field = marker ? marker->field : FindKeyed(t.tables[1], key);
    if (!field) {
        Defective();
        return;
    }
    const CompiledField* compiled = marker ? marker->compiled : FieldOf(field);
    int position = (static_cast<uint32_t>(field->value) >> 8) & 0xFF;
    int width = static_cast<uint32_t>(field->value) & 0xFF;
    if (width < 1 || width > 32) {
        Defective();
        return;
    }
    Cursor fieldText = {field->name(), field->name()};
    t.fieldTokenHint = 0;
    bool nameList;
    bool isList = false;
    if (compiled) {
        nameList = compiled->nameList;
        isList = compiled->isList;
        fieldText.current += compiled->exprStart;
    } else {
        int first = TTmk::NextChar(fieldText);
        nameList = first == '@';
        if (nameList) {
            int ch = TTmk::NextChar(fieldText);
            isList = ch == '&';
            if (!isList) TTmk::BackChar(fieldText, ch);
        } else {
            TTmk::BackChar(fieldText, first);
        }
    }
    if (!compiled) learnable = false;
    if (!compiled || compiled->readsLocation) textOnly = false;
    if (nameList && !(compiled && compiled->fixedListKey)) {
        // Which list is searched depends on values: an earlier attempt may have left them.
        if (resumed) {
            t.separator = ',';
            restart = true;
            return;
        }
        learnable = false;
    }
    bool rangeChecked = false; // the value and its range
    if (nameList) {
        lastCheck = -1;
        if (!(compiled && compiled->fixedListKey)) checked = false; // the list depends on a value
        if (isList) t.operandValue = 0;
        int32_t listKey = EvaluateField(fieldText, compiled);
        const SymbolRecord* list = t.tables[0][static_cast<uint32_t>(listKey) % 256];
        if (!list) {
            Defective();
            return;
        }
        if (!isList) {
            int index = 0;
            if (!SearchName(list, index)) {
                // No name of the list: the attempt fails here, without range check or comparison.
                t.mismatch = 1;
                t.separator = ',';
                return;
            }
            t.fieldValue = index;
            t.operandValue = index;
        } else {
            const char* afterLast = source.current; // where the operand began, then after each name
            for (;;) {
                const char* searchFrom = source.current;
                int index = 0;
                if (!SearchName(list, index)) {
                    source.current = afterLast;
                    break;
                }
                if (index < kListItems)
                    t.operandValue =
                        static_cast<int32_t>(static_cast<uint32_t>(t.operandValue) + (1u << index));
                afterLast = source.current;
                SkipSourceBlanks();
                Looked(source.current, LineTemplate::kSame);
                if (*source.current == ',') ++source.current;
                SkipSourceBlanks();
                Looked(source.current, LineTemplate::kSame);
                if (*source.current == t.separator) break;
                if (source.current == searchFrom) break; // an empty name matched: no progress
            }
            t.fieldValue = t.operandValue;
        }
    } else {
        t.undefinedInPass1 = kOff;
        t.tokenPushedBack = kOff;
        const char* from = source.current;
        t.operandValue = EvaluateOperand(next);
        Saw(source.current); // the scanner reads no further than the character after the expression
        if (textOnly && !TTmk::ReadsOnlyText(from, source.current)) textOnly = false;
        // A forward reference of the first pass counts as 0, or as the location counter in fields that
        // are relative to it, which keeps short relative forms in reach.
        bool relative = compiled ? compiled->hasDollar : strchr(fieldText.current, '$') != nullptr;
        if (t.undefinedInPass1 && !relative) t.operandValue = 0;
        if (next != '\0' && KindType(t.token->kind) == kTypeSeparator && source.current > source.start)
            --source.current;
        t.separator = ',';
        uint8_t outcome = 0;
        rangeChecked = ValueAndRange(fieldText, compiled, outcome);
        if (rangeChecked) {
            if (replayable) NoteCheck(compiled, outcome);
        } else {
            checked = false;
            lastCheck = -1;
            t.fieldValue = EvaluateField(fieldText, compiled);
        }
    }
    if (!rangeChecked) CheckRange(fieldText, compiled, RangeErrorAt());
    // The first pass inserts too: a line whose outcome follows from its text keeps its bytes then.
    if (t.mismatch == 0 && t.lineError == 0) {
        Insert(position, width, t.fieldValue);
        if (replayable) NoteInsert(position, width, t.fieldValue);
    }
    SkipSourceBlanks();
    bool matched = *formText.current == '\0' && SourceAtEnd() && t.mismatch == 0;
    if (matched && t.lineError == 0) {
        success = true;
    } else {
        if (matched) FailedForValue();
        if (!(nameList && next == '{')) {
            const char* at = source.current;
            int s = TTmk::NextChar(source);
            int p = TTmk::NextChar(formText);
            t.mismatch = Difference(s, p);
            LookedAtComparison(at, p);
        }
    }
    t.separator = ',';
}

// Operands are a few characters long: a loop costs less than the library call.
inline bool ReadsByteCount(const char* from, const char* to) {
    for (const char* p = from; p < to; ++p)
        if (*p == '`') return true;
    return false;
}

int32_t Matcher::EvaluateOperand(char next) {
    Cursor& source = t.lineCursor;
    const char* from = source.current;
    for (int i = 0; i < readingCount; ++i) {
        const Reading& r = readings[i];
        if (r.from != from || r.separator != next) continue;
        source.current = r.end;
        t.token->kind = r.kind;
        t.token->value = r.tokenValue;
        t.token->name()[0] = '\0';
        t.tokenStart = r.tokenStart;
        t.tokenPushedBack = r.tokenPushedBack;
        t.undefinedInPass1 = r.undefinedInPass1;
        t.expressionError = kOff;
        t.expressionDepth = 0;
        operandRead = r.logged;
        return r.value;
    }
    bool clean = t.lineError == 0;
    int32_t value = t.EvaluateExpression(source);
    operandRead = -1;
    if (replayable) {
        if (clean)
            NoteRead(from, value);
        else
            replayable = false;
    }
    // The reading ends with a separator or the end of the line, whose token has no name. One that reads
    // the byte count is the count of this attempt's form only: other forms read it for themselves.
    uint32_t type = KindType(t.token->kind);
    if (!t.expressionError && readingCount < kReadings && t.token->name()[0] == '\0' &&
        (type == kTypeSeparator || type == kTypeEndOfLine) && t.expressionDepth == 0 &&
        !ReadsByteCount(from, source.current))
        readings[readingCount++] = {from,
                                    next,
                                    source.current,
                                    value,
                                    t.token->kind,
                                    t.token->value,
                                    t.tokenStart,
                                    t.tokenPushedBack,
                                    t.undefinedInPass1,
                                    operandRead};
    return value;
}

inline bool InLine(const TTmk& t, const char* p) {
    return p >= t.line && p < t.line + kLineCapacity;
}

// A value the attempts read from the source: kept where the evaluator read it without an error and to an
// end token without a name. A forward reference, which a later pass reads otherwise, makes the line
// inexact: a later pass then checks its ranges again.
void Matcher::NoteRead(const char* from, int32_t value) {
    if (readCount >= ReplayLog::kMaxReads || t.lineError != 0 || t.expressionError ||
        t.expressionDepth != 0 || t.token->name()[0] != '\0' || !InLine(t, from) ||
        !InLine(t, t.lineCursor.current) || !InLine(t, t.tokenStart)) {
        replayable = false;
        return;
    }
    // The byte count in an operand differs from form to form: a read of it is not repeated.
    if (ReadsByteCount(from, t.lineCursor.current)) {
        replayable = false;
        return;
    }
    if (t.undefinedInPass1) exact = false; // a later pass reads another value
    operandRead = readCount;
    noted.read[readCount] = {t.token->kind, t.token->value, t.codeCount, t.tokenPushedBack, t.separator, {}};
    notedLine.reads[readCount] = {static_cast<uint16_t>(from - t.line),
                                  static_cast<uint16_t>(t.lineCursor.current - t.line),
                                  static_cast<uint16_t>(t.tokenStart - t.line), value, t.singleLabel};
    ReadLeft(readCount);
    ++readCount;
}

// An operand's field checked against its range, from what was read in advance.
void Matcher::NoteCheck(const CompiledField* field, uint8_t outcome) {
    lastCheck = -1;
    if (checkCount >= ReplayLog::kMaxChecks || operandRead < 0) {
        checked = false;
        return;
    }
    noted.check[checkCount] = {field, t.codeCount, static_cast<uint8_t>(operandRead), outcome, {}};
    lastCheck = checkCount++;
}

void Matcher::NoteInsert(int position, int width, int32_t value) {
    if (insertCount >= ReplayLog::kMaxInserts) {
        replayable = false;
        return;
    }
    noted.insertPosition[insertCount] = static_cast<uint8_t>(position);
    noted.insertWidth[insertCount] = static_cast<uint8_t>(width);
    noted.insertCheck[insertCount] = lastCheck >= 0 ? static_cast<uint8_t>(lastCheck) : ReplayLog::kNoCheck;
    notedLine.inserts[insertCount] = value;
    ++insertCount;
}

// After a run that succeeded and that its values decided (in the first pass, or in a later one whose
// kept outcome no longer held): what a later pass needs to see that its line reads the same, and what
// the run left.
void Matcher::KeepForReplay() {
    if (!compact.valid || (!exact && !checked)) return; // a later pass could not take it
    const char* newline = compact.after[compact.count - 1];
    if (*newline != '\n' || !InLine(t, t.wordStart) || !InLine(t, newline) || !InLine(t, t.tokenStart) ||
        t.token->name()[0] != '\0' || t.fieldCursor || t.fieldTokens || t.fieldTokenHint > UINT32_MAX)
        return;
    // The rest of what the shape and the line hold.
    ReplayLog::Shape& shape = noted;
    shape.first = first;
    shape.found = t.foundSymbol;
    shape.bytes = bytes;
    shape.formBytes = form ? (compiledForm ? compiledForm->bytes : OpcodeBytes(form)) : nullptr;
    shape.tokenKind = t.token->kind;
    shape.tokenValue = t.token->value;
    shape.fieldTokenHint = static_cast<uint32_t>(t.fieldTokenHint);
    shape.expressionDepth = t.expressionDepth;
    shape.n = static_cast<int16_t>(n);
    shape.formCount = static_cast<int16_t>(form ? c : 0);
    shape.clearCount = clearCount;
    shape.tokenPushedBack = t.tokenPushedBack;
    shape.expressionError = t.expressionError;
    shape.separator = t.separator;
    shape.caseSensitive = t.caseSensitive != 0;
    shape.reads = static_cast<uint8_t>(readCount);
    shape.inserts = static_cast<uint8_t>(insertCount);
    shape.checks = static_cast<uint8_t>(checked ? checkCount : 0);
    shape.finalCheck = lastCheck >= 0 ? static_cast<uint8_t>(lastCheck) : ReplayLog::kNoCheck;
    shape.exact = exact;
    shape.checked = checked;
    shape.anywhere = HoldsAnywhere(shape);
    memset(shape.unused, 0, sizeof shape.unused);
    ReplayLog::Line& line = notedLine;
    line.locationCounter = t.locationCounter;
    line.fieldValue = t.fieldValue;
    line.operandValue = t.operandValue;
    line.wordOffset = static_cast<uint16_t>(t.wordStart - t.line);
    line.textLength = static_cast<uint16_t>(newline - t.wordStart + 1);
    line.tokenStart = static_cast<uint16_t>(t.tokenStart - t.line);
    line.text = t.wordStart;
    ReplayLog::Kept kept =
        renote ? cache->replay.Replace(shape, line) : cache->replay.Add(sequence, shape, line);
    if (kept && looking && shape.checked && firstInstruction) KeepTemplate(firstInstruction, kept);
    NoteValuesRead(shape, line, exact, static_cast<bool>(kept));
}

// A read of a kept line for a run: a label with its value, a number (which gives its value again from
// the text), or an expression of numbers and labels, each label with its value (the expression gives
// its value again where they keep theirs). `count` labels are noted so far; the count after the read,
// or -1 where it cannot be noted.
int Matcher::NoteValues(int count, const ReplayLog::ReadAt& read, int i, int32_t value, bool laterPass) {
    if (!read.label) {
        if (TTmk::ReadsOnlyText(t.line + read.from, t.line + read.end)) return count;
        const SymbolRecord* own = t.lineDefined ? t.definedLabels[t.lineDefined - 1] : nullptr;
        return t.LabelsOfExpression(t.line + read.from, t.line + read.end, t.line + read.tokenStart, count,
                                    own, laterPass, nullptr, readNames[i], readLast[i]);
    }
    if (count >= KnownRuns::kMaxValues) return -1;
    t.valuesRead.labels[count] = read.label;
    t.valuesRead.values[count] = value;
    return count + 1;
}

// Whether a kept line's bytes follow from the values it read wherever it stands: every field its
// attempts read was checked in advance, and none reads the location counter.
bool Matcher::HoldsAnywhere(const ReplayLog::Shape& shape) {
    if (!shape.checked) return false;
    for (int k = 0; k < shape.checks; ++k)
        if (static_cast<const CompiledField*>(shape.check[k].field)->readsLocation) return false;
    return true;
}

namespace {

// Whether the text from `from` to `to` is one name, as the scanner reads it whole (not cut at
// `separator`, nor beyond its buffer), and blanks after it.
bool IsOneName(const char* from, const char* to, char separator) {
    while (to > from && TTmk::IsBlank(to[-1]))
        --to;
    if (from == to || to - from >= kTokenTextCapacity || !TTmk::StartsWord(static_cast<unsigned char>(*from)))
        return false;
    for (const char* p = from; p < to; ++p)
        if (!TTmk::IsNameChar(static_cast<unsigned char>(*p)) || *p == separator) return false;
    return true;
}

} // namespace

void Matcher::NoteValuesRead(const ReplayLog::Shape& shape, const ReplayLog::Line& line, bool exact,
                             bool logged) {
    static_assert(KnownRuns::kMaxValues == ReplayLog::kMaxReads, "every read of a line fits a run's record");
    static_assert(sizeof t.valuesRead.labels / sizeof t.valuesRead.labels[0] == KnownRuns::kMaxValues);
    t.valuesRead.count = -1;
    t.valuesRead.data = t.valuesRead.fromText = false;
    // (A listing has every line listed: the later passes take no run then.)
    if (t.pass != 1 || t.listStream || shape.reads > KnownRuns::kMaxValues) return;
    if (!exact) {
        // Its labels are found once the pass has defined them (a replay would find them then), where
        // each read is one name.
        if (!logged || !shape.checked || shape.reads == 0) return;
        for (int i = 0; i < shape.reads; ++i)
            if (!IsOneName(t.line + line.reads[i].from, t.line + line.reads[i].tokenStart,
                           shape.read[i].separator))
                return;
        t.valuesRead.count = KnownRuns::kMaxValues;
        for (int i = 0; i < KnownRuns::kMaxValues; ++i) {
            t.valuesRead.labels[i] = nullptr;
            t.valuesRead.values[i] = 0;
        }
        t.valuesRead.anywhere = shape.anywhere;
        t.valuesRead.pending = true;
        return;
    }
    int labels = 0;
    for (int i = 0; i < shape.reads && labels >= 0; ++i)
        labels = NoteValues(labels, line.reads[i], i, line.reads[i].value, false);
    if (labels < 0) return;
    t.valuesRead.count = labels;
    t.valuesRead.anywhere = shape.anywhere;
}

// A later pass: the line kept for this one, if its text and mode are the same and its reads end as they
// ended. With the first pass's values and address its attempts would run as they ran, and with others
// where every range check they made comes out as it came out (nothing else in them depends on a value).
// The line then ends as they left it, with the fields inserted; otherwise nothing is changed.
bool Matcher::Replay() {
    if (!cache->replay.MayHave(sequence)) return false;
    ReplayLog::Line line;
    if (!cache->replay.Take(sequence, line)) return false;
    const ReplayLog::Shape& shape = *line.shape;
    if (shape.first != first || shape.caseSensitive != (t.caseSensitive != 0) || (t.condState & 6) ||
        t.lineError != 0 || t.wordStart != t.line + line.wordOffset ||
        memcmp(t.wordStart, line.text, line.textLength) != 0)
        return false;
    renote = true; // unless it holds
    failedShape = &shape;
    const ReadState before(t);
    // Each read must end as it ended, without an error; with the values and the address of the first
    // pass the attempts run as they ran, with others where every range check comes out as it came out.
    int32_t values[ReplayLog::kMaxReads];
    int32_t fieldValues[ReplayLog::kMaxChecks];
    bool same = true;
    bool equal = shape.exact && line.locationCounter == t.locationCounter;
    for (int i = 0; i < shape.reads && same; ++i) {
        const ReplayLog::Read& r = shape.read[i];
        const ReplayLog::ReadAt& at = line.reads[i];
        t.lineCursor.current = t.line + at.from;
        t.separator = r.separator;
        t.codeCount = r.codeCount;
        t.tokenPushedBack = kOff;
        t.undefinedInPass1 = kOff;
        if (t.LabelTakenAgain(at.label)) {
            // As reading the same text ends: at the same end token, with the label's value now.
            values[i] = at.label->value;
            t.lineCursor.current = t.line + at.end;
            t.tokenStart = t.line + at.tokenStart;
            t.token->kind = r.tokenKind;
            t.token->value = r.tokenValue;
            t.token->name()[0] = '\0';
            t.tokenPushedBack = r.tokenPushedBack;
            t.expressionError = kOff;
            t.expressionDepth = 0;
        } else {
            values[i] = t.EvaluateExpression(t.lineCursor);
            ReadLeft(i);
        }
        equal = equal && values[i] == at.value;
        same = t.lineCursor.current == t.line + at.end && t.tokenStart == t.line + at.tokenStart &&
               t.token->kind == r.tokenKind && t.token->value == r.tokenValue && t.token->name()[0] == '\0' &&
               t.tokenPushedBack == r.tokenPushedBack && !t.undefinedInPass1 && t.lineError == 0 &&
               !t.expressionError && t.expressionDepth == 0;
        // A name the first pass met before its label was defined: the next pass, where this one is
        // followed by another, takes the label at once.
        if (t.notesRuns && same && !at.label && t.singleLabel && t.LabelTakenAgain(t.singleLabel))
            cache->replay.NoteLabel(i, t.singleLabel);
    }
    if (same && !equal) same = shape.checked && Recheck(shape, values, fieldValues);
    if (!same) {
        before.Restore(t);
        return false;
    }
    // As the run left the line.
    LeaveAsShape(shape, t.line + line.tokenStart);
    const bool fromCheck = !equal && shape.finalCheck != ReplayLog::kNoCheck;
    t.fieldValue = fromCheck ? fieldValues[shape.finalCheck] : line.fieldValue;
    t.operandValue = fromCheck ? values[shape.check[shape.finalCheck].read] : line.operandValue;
    Clear(shape.clearCount);
    for (int i = 0; i < shape.inserts; ++i) {
        uint8_t check = shape.insertCheck[i];
        int32_t value = equal || check == ReplayLog::kNoCheck ? line.inserts[i] : fieldValues[check];
        Insert(shape.insertPosition[i], shape.insertWidth[i], value);
    }
    t.DefineLabel();
    AddShapeBytes(shape);
    t.codeCount = shape.n > shape.formCount ? shape.n : shape.formCount;
    t.lineCursor.current = t.wordStart + line.textLength - 1; // at the newline, as after every match
    // A pass that notes runs: the line's bytes followed from the values of the labels it read, where
    // each read was one (the next pass takes them where those labels keep their values). A label
    // beyond the line has not been defined in this pass yet: its value is likely to change, which
    // would lose the whole run for the next pass, so such a line is left to be read again.
    if (t.notesRuns && !t.listStream && shape.reads <= KnownRuns::kMaxValues) {
        int i = 0, labels = 0;
        for (; i < shape.reads; ++i) {
            const SymbolRecord* label = line.reads[i].label;
            if (label && (!t.LabelTakenAgain(label) || label->value > t.locationCounter)) break;
            if ((labels = NoteValues(labels, line.reads[i], i, values[i], true)) < 0) break;
        }
        if (i == shape.reads) {
            t.valuesRead.count = labels;
            t.valuesRead.data = t.valuesRead.fromText = false;
            t.valuesRead.anywhere = shape.anywhere;
        }
    }
    return true;
}

// The state the run of a kept line left (the errors of its failed attempts only ever decide a line that
// fails; no forward reference is left over), its last token starting at `tokenStart`.
void Matcher::LeaveAsShape(const ReplayLog::Shape& shape, const char* tokenStart) {
    t.foundSymbol = const_cast<SymbolRecord*>(shape.found);
    t.mismatch = 0;
    t.separator = shape.separator;
    t.token->kind = shape.tokenKind;
    t.token->value = shape.tokenValue;
    t.token->name()[0] = '\0';
    t.tokenPushedBack = shape.tokenPushedBack;
    t.tokenStart = tokenStart;
    t.undefinedInPass1 = kOff;
    t.expressionError = shape.expressionError;
    t.expressionDepth = shape.expressionDepth;
    t.fieldTokenHint = shape.fieldTokenHint;
}

// The range checks of a kept line with the values read now (`undefined`: which of them were forward
// references of the first pass; null in a later pass): true where each comes out as it came out, with
// the fields' values.
bool Matcher::Recheck(const ReplayLog::Shape& shape, const int32_t* values, int32_t* fieldValues,
                      const int16_t* undefined) {
    for (int k = 0; k < shape.checks; ++k) {
        const ReplayLog::Check& check = shape.check[k];
        const CompiledField* field = static_cast<const CompiledField*>(check.field);
        // In the first pass a forward reference counts as 0 outside fields relative to the location
        // counter, as Operand counts it.
        t.operandValue = undefined && undefined[check.read] && !field->hasDollar ? 0 : values[check.read];
        t.codeCount = check.codeCount;
        int32_t maximum, minimum;
        if (!FieldValues(*field, fieldValues[k], maximum, minimum)) return false;
        uint8_t outcome =
            static_cast<uint8_t>((maximum > t.operandValue ? 1 : 0) | (minimum < t.operandValue ? 2 : 0));
        if (outcome != check.outcome) return false;
    }
    return true;
}

// After a line was kept for replay: the line as a template for later lines that start with
// the same entry, where every test its attempts made of its operands' characters is known.
void Matcher::KeepTemplate(const CompiledInstruction* compiled, const ReplayLog::Kept& kept) {
    const ReplayLog::Shape* shape = kept.shape;
    const ReplayLog::Line& line = notedLine;
    const int word = line.wordOffset;
    LineTemplate::Read reads[ReplayLog::kMaxReads];
    for (int i = 0; i < shape->reads; ++i) {
        const ReplayLog::ReadAt& r = line.reads[i];
        if (r.from < word || r.tokenStart < r.from || r.end < r.tokenStart) return;
        reads[i] = {static_cast<uint16_t>(r.from - word), static_cast<uint16_t>(r.tokenStart - word),
                    static_cast<uint16_t>(r.end - word)};
    }
    // A resumed run skipped attempts that fail on the characters up to trieSeen: a later line needs
    // the same ones to fail there too.
    uint64_t same = sameMask;
    if (trieSeen && trieSeen >= operandsFrom) {
        size_t through = static_cast<size_t>(trieSeen - operandsFrom) + 1;
        if (through > 64) return;
        same |= through == 64 ? ~uint64_t{0} : (uint64_t{1} << through) - 1;
    }
    if (line.tokenStart < word) return;
    try {
        LineTemplate fresh;
        if (!fresh.Build(t.wordStart, line.textLength, reads, shape->reads, rawLooks, rawLookCount,
                         static_cast<uint16_t>(operandsFrom - t.wordStart), same,
                         static_cast<uint16_t>(line.tokenStart - word)))
            return;
        fresh.shape = kept;
        fresh.fieldValue = line.fieldValue;
        fresh.operandValue = line.operandValue;
        memcpy(fresh.inserts, line.inserts, shape->inserts * sizeof(int32_t));
        uint32_t& slot = compiled->templates[compiled->nextTemplate];
        if (slot) {
            fresh.version = cache->templates[slot - 1].version + 1;
            cache->templates[slot - 1] = std::move(fresh);
        } else {
            cache->templates.push_back(std::move(fresh));
            slot = static_cast<uint32_t>(cache->templates.size());
        }
        compiled->nextTemplate =
            static_cast<uint8_t>((compiled->nextTemplate + 1) % CompiledInstruction::kTemplates);
    } catch (const std::bad_alloc&) {
        // Not kept: lines like this one are matched in full.
    }
}

// Whether two shapes make the same range checks on the same reads, in the same entry and form.
inline bool SameChecks(const ReplayLog::Shape& a, const ReplayLog::Shape& b) {
    if (a.found != b.found || a.formBytes != b.formBytes || a.checks != b.checks) return false;
    for (int k = 0; k < a.checks; ++k) {
        const ReplayLog::Check &x = a.check[k], &y = b.check[k];
        if (x.field != y.field || x.codeCount != y.codeCount || x.read != y.read || x.outcome != y.outcome)
            return false;
    }
    return true;
}

// The outcome of one of the line's entry's templates (the newest first), where it holds.
bool Matcher::TakeOver(const CompiledInstruction* compiled, const ResultMemo::Key& key) {
    const char* newline = key.newline;
    if (t.lineError != 0 || (t.condState & 6) || !InLine(t, newline) || *newline != '\n') return false;
    for (int i = 0; i < CompiledInstruction::kTemplates; ++i) {
        uint32_t slot = compiled->Newest(i);
        if (!slot) continue;
        LineTemplate& kept = cache->templates[slot - 1];
        const ReplayLog::Shape& shape = *kept.shape.shape;
        if (shape.first != first || shape.caseSensitive != (t.caseSensitive != 0)) continue;
        // The checks of the outcome kept for the line came out otherwise with the values it reads now.
        if (failedShape && SameChecks(shape, *failedShape)) continue;
        // Most templates of an entry differ from the line in the character before their first span or
        // in the last one: a look at those two first.
        const size_t before = kept.from[0] - 1, tail = kept.tailLength;
        if (before >= key.length || t.wordStart[before] != kept.text[before] ||
            (tail && t.wordStart[key.length - 1] != kept.text[kept.to[kept.spans - 1] + tail - 1]))
            continue;
        if (FromTemplate(kept, slot, key)) {
            // The template that held is tried first from now on: a line mostly is as the one before
            // it of its entry was, and each try of another template reads the operands once more.
            for (int j = i; j > 0; --j)
                compiled->Newest(j) = compiled->Newest(j - 1);
            compiled->Newest(0) = slot;
            return true;
        }
    }
    return false;
}

// Whether no name of the list searched at `at` matches there (as SearchName searches it).
inline bool NoNameAt(TTmk& t, const CompiledList& list, char separator, const char* at) {
    const CompiledList::ByFirst& by = t.caseSensitive ? list.exact : list.folded;
    int first = static_cast<unsigned char>(*at);
    const char* reach = at;
    const char saved = t.separator;
    t.separator = separator;
    bool found = false;
    for (uint32_t k = by.start[first]; k < by.start[first + 1] && !found; ++k) {
        const auto& name = list.names[by.order[k]];
        found = NameMatches(t, name.first, name.second, at, reach);
    }
    t.separator = saved;
    return !found;
}

// Whether a byte count stands in the text from `from` to `to`, or a blank before `blanksTo`, in text
// that can be read up to `readable`: 16 characters at a time where it can.
inline bool BlankOrCount(const char* from, const char* to, const char* blanksTo, const char* readable) {
#ifdef __SSE2__
    for (; to - from > 0 && readable - from >= 16; from += 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        unsigned blanks = static_cast<unsigned>(_mm_movemask_epi8(BlanksOf(x)));
        if (blanksTo - from < 16) blanks &= blanksTo - from > 0 ? (1u << (blanksTo - from)) - 1 : 0;
        unsigned found =
            blanks | static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('`'))));
        if (to - from < 16) found &= (1u << (to - from)) - 1;
        if (found) return true;
    }
#else
    (void)readable;
#endif
    for (; from < to; ++from)
        if ((from < blanksTo && TTmk::IsBlank(*from)) || *from == '`') return true;
    return false;
}

// Whether the template's outcome holds for this line: its text is the template's outside the spans, each
// span passes the template's looks and reads to the same end, and every range check comes out as
// before; then the attempts would run as the template's ran (see LineTemplate). Gives the spans, the
// values read (`undefined`: the forward references), the labels read and the fields' values; changes
// nothing where the outcome does not hold.
[[gnu::always_inline]] inline bool Matcher::TemplateHolds(LineTemplate& kept, const ResultMemo::Key& key,
                                                          uint16_t* newFrom, uint16_t* newTo, int32_t* values,
                                                          int16_t* undefined, const SymbolRecord** labels,
                                                          int32_t* fieldValues) {
    const char* newline = key.newline;
    const ReplayLog::Shape& shape = *kept.shape.shape;
    const char* w = t.wordStart;
    const char* old = kept.text.data();
    const size_t length = static_cast<size_t>(newline - w) + 1;
    const int last = kept.spans - 1;
    // The text after the last span up to the blanks before the newline.
    const size_t tail = kept.tailLength;
    const size_t trimmed = key.length;
    if (kept.from[0] + tail > trimmed || memcmp(w, old, kept.from[0]) != 0 ||
        memcmp(w + trimmed - tail, old + kept.to[last], tail) != 0)
        return false;
    const ReadState before(t);
    bool same = true;
    size_t at = kept.from[0];
    for (int k = 0; k < kept.spans && same; ++k) {
        if (k > 0) {
            // The text between two spans.
            size_t between = kept.from[k] - kept.to[k - 1];
            at = newTo[k - 1];
            same = at + between + tail <= trimmed && memcmp(w + at, old + kept.to[k - 1], between) == 0;
            at += between;
        }
        newFrom[k] = static_cast<uint16_t>(at);
        // Its fixed characters, before anything is read.
        const size_t fixed = kept.fixed[k];
        if (fixed) same = same && at + fixed <= trimmed && memcmp(w + at, old + kept.from[k], fixed) == 0;
        // The looks at the span's characters, as far as the line goes.
        for (int j = 0; j < kept.looks && same; ++j) {
            const LineTemplate::Look& l = kept.look[j];
            if (l.span != k) continue;
            size_t p = at + l.offset;
            same = p + 1 < length && (l.kind == LineTemplate::kNoName
                                          ? NoNameAt(t, *static_cast<const CompiledList*>(l.list), l.c, w + p)
                                          : kept.Passes(l, w[p]));
        }
        // Its reads, which must end where the first one ends.
        bool firstRead = true;
        for (int i = 0; i < shape.reads && same; ++i) {
            if (kept.readSpan[i] != k) continue;
            const ReplayLog::Read& r = shape.read[i];
            t.lineCursor.current = w + at;
            t.separator = r.separator;
            t.codeCount = r.codeCount;
            t.tokenPushedBack = kOff;
            t.undefinedInPass1 = kOff;
            values[i] = t.EvaluateExpression(t.lineCursor);
            ReadLeft(i);
            undefined[i] = t.undefinedInPass1;
            labels[i] = t.singleLabel;
            same = t.token->kind == r.tokenKind && t.token->value == r.tokenValue &&
                   t.token->name()[0] == '\0' && t.tokenPushedBack == r.tokenPushedBack && t.lineError == 0 &&
                   !t.expressionError && t.expressionDepth == 0 && t.tokenStart > w + at &&
                   t.tokenStart <= newline &&
                   (tail == 0 && k == last ? t.lineCursor.current == newline
                                           : t.lineCursor.current - t.tokenStart == kept.endLength[i]);
            if (!same) break;
            uint16_t to = static_cast<uint16_t>(t.tokenStart - w);
            if (firstRead)
                newTo[k] = to;
            else
                same = to == newTo[k];
            firstRead = false;
        }
        if (!same) break;
        // A span as the template's: no blank from its fixed characters up to the reach, no byte count,
        // and long enough that every look stands in it (a character that decided something leads on
        // to one more).
        size_t spanLength = newTo[k] - newFrom[k];
        const size_t reach = kept.reach[k] < spanLength ? kept.reach[k] : spanLength;
        same = (kept.whole[k] ? spanLength == fixed : spanLength > fixed) &&
               !BlankOrCount(w + newFrom[k] + fixed, w + newTo[k], w + newFrom[k] + reach,
                             t.Readable(w + newFrom[k]));
        for (int j = 0; j < kept.looks && same; ++j) {
            const LineTemplate::Look& l = kept.look[j];
            if (l.span == k) same = l.offset + (l.kind == LineTemplate::kSame ? 1u : 0u) < spanLength;
        }
    }
    same = same && newTo[last] + tail == trimmed;
    // Name searches that started outside the spans (and may have read into them).
    for (int j = 0; j < kept.looks && same; ++j) {
        const LineTemplate::Look& l = kept.look[j];
        if (l.span != LineTemplate::kNoSpan) continue;
        int p = kept.Map(l.offset, newFrom, newTo, static_cast<int>(length) - 1);
        same = p >= 0 && NoNameAt(t, *static_cast<const CompiledList*>(l.list), l.c, w + p);
    }
    same = same && Recheck(shape, values, fieldValues, undefined);
    if (!same) {
        before.Restore(t);
        return false;
    }
    return true;
}

// The template's outcome for this line where it holds, or from what an earlier line of the same text
// read with it (`given`, see TakeLabelled); the line is then noted for a later pass as a full match
// would note it, and in the first pass kept by its text where it may be taken so again. The template is
// slot `slot` of the cache's.
bool Matcher::FromTemplate(LineTemplate& kept, uint32_t slot, const ResultMemo::Key& key,
                           const LabelledOutcomes::Outcome* given) {
    uint16_t newFrom[LineTemplate::kMaxSpans], newTo[LineTemplate::kMaxSpans];
    int32_t values[ReplayLog::kMaxReads];
    int16_t undefined[ReplayLog::kMaxReads];
    const SymbolRecord* labels[ReplayLog::kMaxReads];
    int32_t fieldValues[ReplayLog::kMaxChecks];
    if (given) {
        for (int k = 0; k < given->spans; ++k) {
            newFrom[k] = given->from[k];
            newTo[k] = given->to[k];
        }
        for (int i = 0; i < given->reads; ++i) {
            values[i] = given->values[i];
            undefined[i] = 0;
            labels[i] = given->labels[i];
            // As reading the same text with the same labels would leave them.
            readNames[i] = given->readNames[i];
            readLast[i] = given->readLast[i];
        }
        for (int k = 0; k < kept.shape.shape->checks; ++k)
            fieldValues[k] = given->fieldValues[k];
    } else if (!TemplateHolds(kept, key, newFrom, newTo, values, undefined, labels, fieldValues)) {
        return false;
    }
    TakeTemplate(kept, key, newFrom, newTo, values, undefined, labels, fieldValues);
    if (t.pass <= 1 && !renote && !given && cache->labelled.InUse())
        KeepLabelled(kept, slot, key, newFrom, newTo, values, labels, fieldValues);
    return true;
}

// The template's outcome for the line, whose spans start at `newFrom` and end at `newTo` and whose reads
// gave `values` (`undefined`: which were forward references), the labels read and the fields' values
// from the checks: as a match would leave the line, noted for a later pass as it would note it.
[[gnu::always_inline]] inline void Matcher::TakeTemplate(LineTemplate& kept, const ResultMemo::Key& key,
                                                         const uint16_t* newFrom, const uint16_t* newTo,
                                                         const int32_t* values, const int16_t* undefined,
                                                         const SymbolRecord* const* labels,
                                                         const int32_t* fieldValues) {
    const char* newline = key.newline;
    const ReplayLog::Shape& shape = *kept.shape.shape;
    const char* w = t.wordStart;
    const size_t length = static_cast<size_t>(newline - w) + 1;
    const int last = kept.spans - 1;
    const size_t tail = kept.tailLength;
    // As the template's run left its line.
    const int tokenAt = kept.Map(kept.tokenStart, newFrom, newTo, static_cast<int>(length) - 1);
    LeaveAsShape(shape, w + tokenAt);
    bool exact = true;
    for (int i = 0; i < shape.reads; ++i)
        exact = exact && !undefined[i];
    if (shape.finalCheck != ReplayLog::kNoCheck) {
        const ReplayLog::Check& check = shape.check[shape.finalCheck];
        const CompiledField* field = static_cast<const CompiledField*>(check.field);
        t.fieldValue = fieldValues[shape.finalCheck];
        t.operandValue = undefined[check.read] && !field->hasDollar ? 0 : values[check.read];
    } else {
        t.fieldValue = kept.fieldValue;
        t.operandValue = kept.operandValue;
    }
    Clear(shape.clearCount);
    t.DefineLabel();
    t.codeCount = shape.n > shape.formCount ? shape.n : shape.formCount;
    t.lineCursor.current = newline;
    // Noted for a later pass as the full match would have noted it.
    ReplayLog::Line& line = notedLine;
    line.locationCounter = t.locationCounter;
    line.fieldValue = t.fieldValue;
    line.operandValue = t.operandValue;
    line.wordOffset = static_cast<uint16_t>(w - t.line);
    line.textLength = static_cast<uint16_t>(length);
    line.tokenStart = static_cast<uint16_t>(t.tokenStart - t.line);
    for (int i = 0; i < shape.reads; ++i) {
        int k = kept.readSpan[i];
        uint16_t to = static_cast<uint16_t>(w + newTo[k] - t.line);
        uint16_t end = tail == 0 && k == last ? static_cast<uint16_t>(newline - t.line)
                                              : static_cast<uint16_t>(to + kept.endLength[i]);
        line.reads[i] = {static_cast<uint16_t>(w + newFrom[k] - t.line), end, to, values[i], labels[i]};
    }
    for (int i = 0; i < shape.inserts; ++i) {
        uint8_t check = shape.insertCheck[i];
        line.inserts[i] = check == ReplayLog::kNoCheck ? kept.inserts[i] : fieldValues[check];
    }
    line.text = w;
    bool logged;
    if (exact == (shape.exact != 0)) {
        logged = renote ? static_cast<bool>(cache->replay.Replace(shape, line))
                        : cache->replay.Add(sequence, kept.shape, line);
    } else if (kept.otherExact) {
        logged = renote ? static_cast<bool>(cache->replay.Replace(*kept.otherExact.shape, line))
                        : cache->replay.Add(sequence, kept.otherExact, line);
    } else {
        ReplayLog::Shape other = shape;
        other.exact = exact;
        kept.otherExact =
            renote ? cache->replay.Replace(other, line) : cache->replay.Add(sequence, other, line);
        logged = static_cast<bool>(kept.otherExact);
    }
    NoteValuesRead(shape, line, exact, logged);
    if (t.pass >= 2 || (t.valuesRead.count >= 0 && !t.valuesRead.pending)) {
        // The bytes as a replay makes them: a later pass writes them, and the first may note them for
        // a run (it leaves them out otherwise, and where the run's record is completed later).
        for (int i = 0; i < shape.inserts; ++i)
            Insert(shape.insertPosition[i], shape.insertWidth[i], line.inserts[i]);
        AddShapeBytes(shape);
    }
}

// A first-pass line whose outcome a template gave, kept by its text where the same text can take that
// outcome again from its labels' values (see LabelledOutcomes): every read a number or an expression of
// labels, as a run notes them, no field that reads the location counter.
[[gnu::noinline]] void Matcher::KeepLabelled(const LineTemplate& kept, uint32_t slot,
                                             const ResultMemo::Key& key, const uint16_t* newFrom,
                                             const uint16_t* newTo, const int32_t* values,
                                             const SymbolRecord* const* labels, const int32_t* fieldValues) {
    const ReplayLog::Shape& shape = *kept.shape.shape;
    // (As the template's outcome noted them for a run: none where a read named anything else, or a
    // label not defined yet.)
    const TTmk::ValuesRead& named = t.valuesRead;
    if (shape.reads == 0 || named.count < 0 || named.pending || named.count > ReplayLog::kMaxReads ||
        !HoldsAnywhere(shape))
        return;
    for (int i = 0; i < named.count; ++i)
        if (!t.LabelTakenAgain(static_cast<const SymbolRecord*>(named.labels[i]))) return;
    LabelledOutcomes::Outcome* o = cache->labelled.Keep(key);
    if (!o) return;
    o->templateSlot = slot;
    o->templateVersion = kept.version;
    o->spans = kept.spans;
    o->reads = static_cast<uint8_t>(shape.reads);
    for (int k = 0; k < kept.spans; ++k) {
        o->from[k] = newFrom[k];
        o->to[k] = newTo[k];
    }
    for (int i = 0; i < shape.reads; ++i) {
        o->labels[i] = labels[i];
        o->values[i] = values[i];
        o->readNames[i] = readNames[i];
        o->readLast[i] = readLast[i];
    }
    for (int k = 0; k < shape.checks; ++k)
        o->fieldValues[k] = fieldValues[k];
    o->named = static_cast<uint8_t>(named.count);
    for (int i = 0; i < named.count; ++i) {
        o->namedLabels[i] = static_cast<const SymbolRecord*>(named.labels[i]);
        o->namedValues[i] = named.values[i];
    }
}

// The outcome kept for the line's text by KeepLabelled, where its template is still the one it was
// and each label it named has the value it had: each read would read the same value to the same end,
// and each range check would come out as it came out, with the same field values.
bool Matcher::TakeLabelled(const ResultMemo::Key& key) {
    const char* newline = key.newline;
    if (t.lineError != 0 || (t.condState & 6) || !InLine(t, newline) || *newline != '\n') return false;
    const LabelledOutcomes::Outcome* o = cache->labelled.Find(key);
    if (!o || o->templateSlot == 0 || o->templateSlot > cache->templates.size()) return false;
    LineTemplate& kept = cache->templates[o->templateSlot - 1];
    const ReplayLog::Shape& shape = *kept.shape.shape;
    if (kept.version != o->templateVersion || shape.first != first ||
        shape.caseSensitive != (t.caseSensitive != 0) || shape.reads != o->reads || kept.spans != o->spans)
        return false;
    for (int i = 0; i < o->named; ++i)
        if (!t.LabelTakenAgain(o->namedLabels[i]) || o->namedLabels[i]->value != o->namedValues[i])
            return false;
    FromTemplate(kept, o->templateSlot, key, o);
    cache->labelled.Taken();
    return true;
}

// An operand group of the instruction text, after its '|': tries the forms of the key range in order at
// the same source position.
void Matcher::Group() {
    Cursor& source = t.lineCursor;
    const char* remembered = source.current;
    int64_t firstKey, lastKey;
    const struct Group* group =
        instruction ? FindAt(instruction->groups, static_cast<int>(pattern.current - pattern.start))
                    : nullptr;
    if (group) {
        firstKey = group->firstKey;
        lastKey = group->lastKey;
        KeyTaken();
        pattern.current = pattern.start + group->end;
    } else {
        learnable = false;
        if (!ReadKey(pattern, firstKey)) return;
        int ch = TTmk::NextChar(pattern);
        if (ch == '-') {
            if (!ReadKey(pattern, lastKey)) return;
        } else {
            TTmk::BackChar(pattern, ch);
            lastKey = firstKey;
        }
    }
    for (int64_t key = firstKey;; ++key) {
        t.EndAttempt();
        if (group) {
            size_t i = static_cast<size_t>(key - firstKey);
            compiledForm = i < group->forms.size() ? group->forms[i] : nullptr;
            form = compiledForm ? compiledForm->record : nullptr;
        } else {
            form = FindKeyed(t.tables[2], key);
            compiledForm = form ? FormOf(form) : nullptr;
        }
        if (!form) {
            Defective();
            return;
        }
        c = ByteCount(form);
        if (formsToSkip > 0) {
            // Fails on the text, as it did on an earlier line that began like this one.
            --formsToSkip;
            ++formsTried;
            t.mismatch = 1;
            if (key >= lastKey) return;
            continue;
        }
        if (prefixOpen) {
            resume = {t.foundSymbol, instruction, formsTried};
            resumeSeen = seen;
        }
        ++formsTried;
        textOnly = true;
        formText = {form->name(), form->name()};
        Clear(n > c ? n : c);
        do {
            int C = TTmk::NextChar(formText);
            if (C == '{') {
                Operand();
                if (Stopped()) return;
            } else {
                TTmk::BackChar(formText, C);
                SkipSourceBlanks();
                bool matched = *formText.current == '\0' && SourceAtEnd() && t.mismatch == 0;
                if (matched && t.lineError == 0) {
                    success = true;
                } else {
                    if (matched) FailedForValue();
                    const char* at = source.current;
                    int s = TTmk::NextChar(source);
                    int p = TTmk::NextChar(formText);
                    t.mismatch = Difference(s, p);
                    LookedAtComparison(at, p);
                }
            }
        } while (!success && t.mismatch == 0);
        if (success) return;
        source.current = remembered;
        if (key >= lastKey) return;
    }
}

bool Matcher::TryCandidate(const SymbolRecord* candidate) {
    Cursor& source = t.lineCursor;
    source.current = t.wordStart;
    t.EndAttempt();
    if (prefixOpen) {
        resume = {candidate, instruction, 0};
        resumeSeen = seen;
    }
    formsTried = 0;
    textOnly = true;
    c = 0;
    form = nullptr;
    compiledForm = nullptr;
    pattern = {candidate->name(), candidate->name()};
    if (instruction) {
        n = instruction->count;
        bytes = instruction->bytes;
    } else {
        n = ByteCount(candidate);
        bytes = OpcodeBytes(candidate);
    }
    Clear(n);
    success = false;
    if (instruction && compact.valid) {
        // The text before the first group is compared with the source as the loop below compares
        // it, blanks skipped on both sides, only without going through the loop for each character.
        const std::string& head = instruction->head;
        size_t j = 0;
        for (; j < head.size(); ++j) {
            int16_t d =
                Difference(static_cast<unsigned char>(SourceChar(j)), static_cast<unsigned char>(head[j]));
            if (d != 0) {
                Saw(SourceAt(j));
                Looked(SourceAt(j), LineTemplate::kNot, head[j]);
                source.current = compact.after[j < compact.count ? j : compact.count - 1];
                t.mismatch = d;
                return false;
            }
            Looked(SourceAt(j), LineTemplate::kSame);
        }
        if (j > 0) Saw(SourceAt(j - 1));
        if (j > 0) source.current = compact.after[j - 1 < compact.count ? j - 1 : compact.count - 1];
        pattern.current = pattern.start + instruction->headEnd;
    }
    do {
        TTmk::SkipBlanks(pattern);
        SkipSourceBlanks();
        int ch = TTmk::NextChar(pattern);
        if (ch == '|') {
            Group();
            if (Stopped()) return false;
        } else {
            TTmk::BackChar(pattern, ch);
            if (*pattern.current == '\0' && t.mismatch == 0 && t.lineError == 0 && SourceAtEnd()) {
                success = true;
                form = nullptr; // the whole text matched without a group
            } else {
                const char* at = source.current;
                int s = TTmk::NextChar(source);
                int p = TTmk::NextChar(pattern);
                t.mismatch = Difference(s, p);
                LookedAtComparison(at, p);
            }
        }
        // After a failed group a directly following group is an alternative at the same position.
    } while (!success && (t.mismatch == 0 || (*pattern.current == '|' && c != 0)));
    return success;
}

void Matcher::Attempts(const SymbolRecord* candidate, const CompiledInstruction* compiled) {
    const CompiledInstruction* next = compiled;
    while (candidate) {
        t.foundSymbol = const_cast<SymbolRecord*>(candidate);
        instruction = next ? next : InstructionOf(candidate);
        if (!instruction) learnable = replayable = false;
        if (TryCandidate(candidate)) break;
        if (Stopped()) break;
        next = nullptr;
        if (instruction) {
            candidate = instruction->nextCandidate;
            if (candidate && !instruction->nextCompiled) instruction->nextCompiled = InstructionOf(candidate);
            next = instruction->nextCompiled;
        } else {
            do
                candidate = candidate->next;
            while (candidate && (candidate->kind & kClassMask) != kClassInstruction);
        }
    }
}

// After a run that succeeded: keep where its attempts that failed on the text end, unless nothing is
// skipped from there.
void Matcher::Learn(uint32_t& root) {
    if (!learnable || !success || abandoned) return;
    if (resume.candidate == first && resume.forms == 0) return; // nothing to skip
    const char* end = compact.after[compact.count - 1];
    const char* last = resumeSeen < t.wordStart ? t.wordStart : resumeSeen > end ? end : resumeSeen;
    try {
        ResumeTrie& trie = cache->resumeTrie;
        if (!root) root = trie.NewNode(0);
        trie.Add(root, t.wordStart, last, resume);
    } catch (const std::bad_alloc&) {
        // Not learnt: the next line like this one makes every attempt again.
    }
}

// The outcome of a line that follows from its text: its entry, byte count and bytes.
void Matcher::Keep(ResultMemo::Entry* known, const ResultMemo::Key& key) {
    try {
        if (!known) {
            known = cache->results.Add(key);
            if (!known) return; // full
            known->candidate = t.foundSymbol;
            known->count = t.codeCount;
        }
        if (!known->bytesKnown) cache->results.SetBytes(*known, t.codeBytes, t.codeCount);
    } catch (const std::bad_alloc&) {
        // Not kept: the next line like this one is matched again.
    }
}

void Matcher::Run() {
    cache = t.CurrentMatchCache();
    first = t.foundSymbol;
    if (cache) {
        sequence = cache->replay.NextSequence(t.pass);
        if (t.pass >= 2 && Replay()) return;
    }
    // A line matched before whose outcome follows from its text: that outcome.
    ResultMemo::Entry* known = nullptr;
    ResultMemo::Key key = {};
    bool keyed = false;
    if (cache && t.lineKey.text == t.wordStart) {
        key = t.lineKey; // the line's, made before its words were read
        keyed = true;
    } else if (cache) {
        keyed = ResultMemo::MakeKey(t.caseSensitive != 0, t.wordStart, t.line + kLineCapacity, key);
    }
    if (keyed) {
        known = key.absent ? nullptr : cache->results.Find(key);
        if (known && (t.pass < 2 || known->bytesKnown)) {
            TakeRemembered(t, cache->results, *known, key.newline, true);
            return;
        }
    }
    const CompiledInstruction* firstCompiled = InstructionOf(first);
    firstInstruction = firstCompiled;
    operandsFrom = t.lineCursor.current;
    // A line met before whose outcome a template gave from the values of its labels, which they keep.
    if (keyed && t.pass <= 1 && !renote && cache->labelled.InUse() && TakeLabelled(key)) return;
    // A line of a kind matched before: a template's outcome, where it holds for this line (in a later
    // pass, where the outcome kept for the line no longer does).
    if (keyed && (t.pass <= 1 || renote) && firstCompiled && firstCompiled->templates[0] &&
        TakeOver(firstCompiled, key))
        return;
    CompactSource();
    uint32_t* root = cache && firstCompiled && compact.valid
                         ? &firstCompiled->resumeRoot[t.caseSensitive ? 1 : 0]
                         : nullptr;
    const char* startSeen = t.wordStart;
    const Resume* start = root && *root ? cache->resumeTrie.Find(*root, t.wordStart, startSeen) : nullptr;
    // Every run learns how far its attempts fail on the text; a resumed one from where it starts.
    seen = startSeen;
    prefixOpen = learnable = root != nullptr;
    replayable = checked = cache && (t.pass <= 1 || renote) && t.lineError == 0 && !(t.condState & 6);
    looking = replayable;
    if (start) {
        trieSeen = startSeen;
        // What the attempts read before they write it.
        const uint16_t lineError = t.lineError, lineErrorColumn = t.lineErrorColumn;
        const uint16_t bestError = t.bestError, bestErrorColumn = t.bestErrorColumn;
        const Resume from = *start; // the trie may grow below
        resumed = true;
        formsToSkip = from.forms;
        Attempts(from.candidate, from.instruction);
        resumed = false;
        formsToSkip = 0;
        if ((success || abandoned) && !restart) {
            bool further = resume.candidate != from.candidate || resume.forms != from.forms;
            if (further) Learn(*root);
            start = nullptr; // done
        }
        if (start) {
            prefixOpen = learnable = false;
            checked = false; // the checks of both runs are noted
            t.foundSymbol = const_cast<SymbolRecord*>(first);
            t.lineError = lineError;
            t.lineErrorColumn = lineErrorColumn;
            t.bestError = bestError;
            t.bestErrorColumn = bestErrorColumn;
            success = abandoned = restart = false;
            Attempts(first, firstCompiled);
        }
    } else {
        Attempts(first, firstCompiled);
        if (root) Learn(*root);
    }
    t.DefineLabel();
    if (abandoned) {
        t.SkipToEndOfLine(t.lineCursor);
        return;
    }
    if (success) {
        int formCount = form ? c : 0;
        for (int i = 0; i < n; ++i)
            t.codeBytes[i] = static_cast<uint16_t>(t.codeBytes[i] | bytes[i]);
        if (form) {
            const uint8_t* formBytes = compiledForm ? compiledForm->bytes : OpcodeBytes(form);
            for (int i = 0; i < formCount; ++i)
                t.codeBytes[i] = static_cast<uint16_t>(t.codeBytes[i] | formBytes[i]);
        }
        t.codeCount = static_cast<int16_t>(n > formCount ? n : formCount);
        // Kept where the line's outcome follows from its text: no value decided it, and it is not in
        // skipped text (where errors are not recorded, so a failure could look like a success).
        if (keyed && onlyTextFailures && textOnly && !(t.condState & 6)) {
            Keep(known, key);
            // A later pass may take it in a run, as the lines it takes from the remembered outcomes.
            t.valuesRead = {0, {}, {}, false, false, true, false, false};
        } else if (replayable && readCount > 0 && t.lineError == 0) {
            KeepForReplay();
        }
    } else {
        if (t.bestError > t.lineError) {
            t.lineError = t.bestError;
            t.lineErrorColumn = t.bestErrorColumn;
        }
        if (t.lineError == 0) {
            const char* at = t.lineCursor.current - t.line >= 2 ? t.lineCursor.current - 2 : t.line;
            t.RecordError(33, at);
        }
    }
    t.SkipToEndOfLine(t.lineCursor);
}

} // namespace

void TTmk::MatchInstruction() {
    Matcher matcher(*this);
    matcher.Run();
}

bool TTmk::TakeKnownLine(const char* word) {
    return TakeKnownText(word, false);
}

bool TTmk::TakeKnownAfterLabel(const char* word) {
    return TakeKnownText(word, true);
}

// Inline, so that each of the two callers (every line comes to one of them) has it without a call.
[[gnu::always_inline]] inline bool TTmk::TakeKnownText(const char* word, bool labelled) {
    MatchCache* cache = matchCache.get();
    if (!cache || cache->generation != tableGeneration) return false;
    // A line kept for a later pass is read in full, as the match would read it.
    if (pass >= 2 && cache->replay.MayHave(cache->replay.UpcomingSequence(pass))) return false;
    ResultMemo::Key& key = lineKey;
    if (!ResultMemo::MakeKey(caseSensitive != 0, word, line + kLineCapacity, key)) {
        key.text = nullptr;
        return false;
    }
    const ResultMemo::Entry* known = cache->results.Find(key);
    key.absent = !known;
    if (!known || known->wordLength == 0 || (pass >= 2 && !known->bytesKnown)) return false;
    cache->replay.NextSequence(pass);
    // What reading the operation word leaves, then what the match leaves (see Matcher::Run).
    wordStart = word;
    char* name = token->name();
    if (known->wordLength < 8 && line + kLineCapacity - word >= 8)
        memcpy(name, word, 8); // most words are short: one copy, the rest overwritten or past the end
    else
        memcpy(name, word, known->wordLength);
    name[known->wordLength] = '\0';
    TakeRemembered(*this, cache->results, *known, key.newline, labelled);
    // A line of a file a later pass may take in a run with its neighbours: its outcome, bytes included,
    // is known from its text, and nothing about it depends on a state the run does not note. (A listing
    // has every line listed: the later passes take no run then.)
    if (notesRuns && lineLength != 0 && !listStream && fileTop >= 0 && known->bytesKnown && condState == 0 &&
        alignment <= 1 && wordLength <= 1 && !cutErrorAt && sourceMode == kReadingFiles) {
        const FileEntry& file = fileStack[fileTop];
        const uint8_t* bytes = cache->results.Bytes(*known);
        const SymbolRecord* defines = nullptr;
        if (labelled) {
            if (LabelForRun(defines) && ErrorsLeaveLineToRun())
                NoteRunLine(*cache, bytes, known->count, 0, defines);
        } else if (!cache->Noted(pass).Extend(ReadPosition(file) - lineLength, lineLength,
                                              file.startsAt + file.blockOffset, file.id, bytes, known->count,
                                              KnownRuns::Preparation(caseSensitive != 0, tabWidth))) {
            NoteRunLine(*cache, bytes, known->count, 0, nullptr);
        }
    } else if (expansionNote.active && expansionNote.callEnded) [[unlikely]] {
        if (known->bytesKnown && !labelled)
            NoteExpansionLine(cache->results.Bytes(*known), known->count, true);
        else
            expansionNote.active = false;
    }
    return true;
}

// Where the line lies in its file, its bytes, and the state it was prepared and counted in.
uint8_t* TTmk::NoteRunLine(MatchCache& cache, const uint8_t* bytes, int count, uint8_t kind,
                           const SymbolRecord* defines) {
    const FileEntry& file = fileStack[fileTop];
    // An instruction line has taken its sequence number as it was read; other lines take none.
    const bool instruction = !(kind & (KnownRuns::kData | KnownRuns::kEmpty));
    uint32_t sequence = cache.replay.UpcomingSequence(pass) - (instruction ? 1 : 0);
    return cache.Noted(pass).Note(
        {ReadPosition(file) - lineLength, lineLength, file.startsAt + file.blockOffset, file.id,
         file.blockOffset + file.aheadBegin - lineLength, bytes, count,
         KnownRuns::Preparation(caseSensitive != 0, tabWidth), locationCounter, sequence, kind,
         kind & (KnownRuns::kKept | KnownRuns::kData) ? valuesRead.count : 0, valuesRead.labels,
         valuesRead.values, defines, static_cast<uint32_t>(lineDefined - 1)});
}

// Out of line: the statement code that calls it for every instruction line stays inline in the pass loop.
// As for a line taken whole from a remembered outcome, and the line ended without an error.
bool TTmk::RunMayHoldLine(const SymbolRecord*& defines) const {
    defines = nullptr;
    return notesRuns && lineLength != 0 && fileTop >= 0 && ErrorsLeaveLineToRun() && condState == 0 &&
           alignment <= 1 && wordLength <= 1 && !cutErrorAt && sourceMode == kReadingFiles &&
           (LabelForRun(defines) || valuesRead.value); // (an EQU line's label is among its values)
}

[[gnu::noinline]] void TTmk::NoteKeptLine() {
    const SymbolRecord* defines;
    if (codeOverflow || codeCount < 0 || codeCount > kCodeCells || !RunMayHoldLine(defines)) {
        // (No line of an expansion is noted for a run: it is not read from a file.)
        if (expansionNote.active && expansionNote.callEnded) NoteExpansionCells();
        return;
    }
    MatchCache* cache = CurrentMatchCache(); // (data lines before the first instruction line make it)
    if (!cache) return;
    uint8_t bytes[kCodeCells];
    CodeBytesAsBytes(codeCount, bytes);
    const uint8_t kind = valuesRead.fromText ? 0
                                             : (valuesRead.data ? KnownRuns::kData : KnownRuns::kKept) |
                                                   (valuesRead.anywhere ? KnownRuns::kAnywhere : 0);
    uint8_t* record = NoteRunLine(*cache, bytes, codeCount, kind, defines);
    if (record && valuesRead.pending) {
        try {
            // (The matcher kept the line for replay last.)
            cache->pending.push_back(
                {cache->replay.UpcomingSequence(pass) - 1, cache->replay.Last(), record});
        } catch (const std::bad_alloc&) {
            // Left as noted: the next pass reads the line.
        }
    }
}

[[gnu::noinline]] void TTmk::NoteEmptyLine() {
    const SymbolRecord* defines;
    if (listStream || !RunMayHoldLine(defines)) {
        // A line of an expansion being noted: nothing to take where it defines no label.
        if (expansionNote.active && expansionNote.callEnded) NoteExpansionLine(nullptr, 0, true);
        return;
    }
    MatchCache* cache = CurrentMatchCache();
    if (!cache) return;
    NoteRunLine(*cache, nullptr, 0, KnownRuns::kEmpty, defines);
}

namespace {

// Line `index` of a run's text from `text` to `end`, at most kReadLimit characters (`length`): each line
// ends with a newline, unless the file was changed since the run was noted; then the text at hand is
// taken as far as it goes.
const char* LineOfRun(const char* text, const char* end, uint16_t index, size_t& length) {
    auto lineEnd = [end](const char* at) {
        const char* newline = static_cast<const char*>(memchr(at, '\n', static_cast<size_t>(end - at)));
        return newline ? newline + 1 : end;
    };
    for (uint16_t j = 0; j < index; ++j)
        text = lineEnd(text);
    length = static_cast<size_t>(lineEnd(text) - text);
    if (length > static_cast<size_t>(kReadLimit)) length = static_cast<size_t>(kReadLimit);
    return text;
}

} // namespace

[[gnu::noinline]] bool TTmk::SkipKnownRun() {
    MatchCache* cache = matchCache.get();
    // The state each of the run's lines was taken in: read from the block of its file, no replacement
    // or listing, assembled (not skipped), the bytes neither padded nor counted in words.
    if (!cache || cache->generation != tableGeneration || sourceMode != kReadingFiles || fileTop < 0 ||
        listStream || rpTxtList || condStateNext != 0 || expansionRunaway || alignment > 1 || wordLength > 1)
        return false;
    FileEntry& file = fileStack[fileTop];
    // (At the end of a block the next line comes from the next block, or, at the end of an included
    // file, from the file that included it, which may have a run at the same position: it is left to
    // that line.)
    if (!file.ahead || file.aheadBegin == file.aheadEnd || file.id == kNoFileId) return false;
    const uint32_t id = file.id;
    const uint64_t offset = file.blockOffset + file.aheadBegin;
    const size_t unread = file.aheadEnd - file.aheadBegin;
    KnownRuns::Run found;
    const uint8_t* record = nullptr;
    if (!cache->runs.At(pass, ReadPosition(file), found, record)) return false;
    const KnownRuns::Run* run = &found;
    // A pass that read other files than the one that noted the run finds other lines at its position.
    if (run->lines == 0 || run->file != id || run->fileOffset != offset ||
        run->preparation != KnownRuns::Preparation(caseSensitive != 0, tabWidth) || unread < run->length)
        return false;
    ReplayLog& replay = cache->replay;
    uint32_t first = replay.UpcomingSequence(pass);
    // The lines taken: the whole run, or as many of its first lines as hold here.
    KnownRuns::Run taken = *run;
    taken.sequence = first;
    taken.location = locationCounter;
    size_t defined = nextDefinedLabel;
    uint16_t phaseLine = 0; // 1 + the line whose label moved, the last one taken
    if (run->kind != 0) {
        // A line that defines a label would take it from the first pass's records as the first pass
        // defined it (see DefinedBefore) and give it the address of its line: where that is another
        // value, the line records the label's phase error, and is the last one taken (the lines after
        // it may read the label). A line kept for replay and a data line give the bytes they gave where
        // every label they read has the value it had, and only at the same address unless they hold
        // anywhere (KnownRuns::kAnywhere). Any other line gives its bytes at any address.
        const bool moved = locationCounter != run->location;
        const size_t firstDefined = defined;
        const uint8_t* r = record;
        uint32_t at = static_cast<uint32_t>(locationCounter);
        uint16_t i = 0;
        for (; i < run->lines; ++i) {
            const uint8_t* values = KnownRuns::Values(r);
            if (values[0] == 0) { // most lines: bytes from the text alone, no label defined
                at += r[0];
                r = values + 1;
                continue;
            }
            const uint8_t flags = KnownRuns::Flags(values);
            if (flags & (KnownRuns::kLineKept | KnownRuns::kLineData) &&
                ((moved && !(flags & KnownRuns::kLineAnywhere)) || !KnownRuns::SameValues<SymbolRecord>(r)))
                break;
            bool labelMoved = false;
            if (flags & KnownRuns::kDefines) {
                const SymbolRecord* label = KnownRuns::Defines<const SymbolRecord>(r);
                if (defined >= definedLabels.size() || definedLabels[defined] != label || label->sharesName ||
                    label->kind != kKindLabel || !nameIndex.Usable())
                    break;
                // (A data line leaves out its range checks after that error: it is read.)
                labelMoved = static_cast<uint32_t>(label->value) != at;
                if (labelMoved && (flags & KnownRuns::kLineData)) break;
                ++defined;
            }
            int count = 0;
            KnownRuns::Bytes(r, count);
            at += static_cast<uint32_t>(count);
            r = KnownRuns::After(values);
            if (labelMoved) {
                phaseLine = ++i;
                break;
            }
        }
        taken.firstLabel = static_cast<uint32_t>(firstDefined); // where the lines taken define labels
        if (i < run->lines) {
            // What the lines that hold are.
            uint8_t seen = 0;
            uint16_t others = 0; // not instruction lines
            for (const uint8_t* q = record; q != r; q = KnownRuns::Next(q)) {
                const uint8_t flags = KnownRuns::Flags(KnownRuns::Values(q));
                seen |= flags;
                if (flags & (KnownRuns::kLineData | KnownRuns::kLineEmpty)) ++others;
            }
            taken.kind = static_cast<uint8_t>((seen & KnownRuns::kLineKept ? KnownRuns::kKept : 0) |
                                              (seen & KnownRuns::kLineData ? KnownRuns::kData : 0) |
                                              (seen & KnownRuns::kDefines ? KnownRuns::kLabels : 0));
            taken.instructions = static_cast<uint16_t>(i - others);
            // The pass reads the line that does not hold, then comes to the rest of the run: from that
            // line where lines before it are taken, from the next where it is the first.
            uint32_t notedAt =
                static_cast<uint32_t>(run->location) + (at - static_cast<uint32_t>(locationCounter));
            const uint16_t through = i > 0 ? i : 1;
            const char* text = file.ahead + file.aheadBegin;
            const char* end = text + run->length;
            const char* from = text;
            for (uint16_t j = 0; j < through; ++j) {
                const char* newline =
                    static_cast<const char*>(memchr(from, '\n', static_cast<size_t>(end - from)));
                if (!newline) return false; // not the text the run was noted from
                from = newline + 1;
            }
            uint16_t instructions = taken.instructions;
            if (i == 0) {
                const uint8_t flags = KnownRuns::Flags(KnownRuns::Values(r));
                if (!(flags & (KnownRuns::kLineData | KnownRuns::kLineEmpty))) ++instructions;
                int count = 0;
                KnownRuns::Bytes(r, count);
                notedAt += static_cast<uint32_t>(count);
                r = KnownRuns::Next(r);
            }
            if (through < run->lines) {
                KnownRuns::Run rest = *run;
                const uint32_t length = static_cast<uint32_t>(from - text);
                rest.offset = run->offset + length;
                rest.fileOffset = run->fileOffset + length;
                rest.length = run->length - length;
                rest.recordSize = run->recordSize - static_cast<uint32_t>(r - record);
                rest.sequence = run->sequence + instructions;
                rest.location = static_cast<int32_t>(notedAt);
                rest.lines = static_cast<uint16_t>(run->lines - through);
                rest.instructions = static_cast<uint16_t>(run->instructions - instructions);
                cache->runs.KeepRest(rest, r);
            }
            if (i == 0) return false;
            taken.lines = i;
            taken.length = static_cast<uint32_t>(from - text);
            taken.recordSize = static_cast<uint32_t>(r - record);
        }
    }
    const bool kept = taken.kind & KnownRuns::kKept;
    if (kept) {
        // Its lines kept for replay would be replayed with the bytes the first pass gave them: at the
        // same address, every label they read with the value it had. The pass counts its instruction
        // lines as the first did, so the kept lines the run passes over are its own.
        if (first != run->sequence) return false;
    } else if (taken.instructions > 0 && replay.MayHave(first + taken.instructions - 1)) {
        return false; // a line kept for replay is matched in full
    }
    replay.SkipSequences(pass, taken.instructions);
    if (notesRuns) // it holds wherever its state recurs
        cache->nextRuns.Append(taken, record, file.startsAt + file.blockOffset,
                               static_cast<uint32_t>(defined - nextDefinedLabel));
    nextDefinedLabel = defined;
    // What every one of the lines leaves: what the pass loop, reading a line of a file and processing
    // it start from, and what taking a remembered outcome leaves (what only points into the line's
    // buffer is set anew by the next line before it is read).
    equLine = kOff;
    lineError = lineErrorColumn = bestError = bestErrorColumn = 0;
    StartReadingLine();
    expansionLines = 0;
    chainExpansions = 0;
    StartLine();
    cutErrorAt = nullptr;
    mismatch = 0;
    const char* text = file.ahead + file.aheadBegin;
    file.aheadBegin += taken.length;
    // Then each line's counts, address and bytes; the last one's label may have moved. False where
    // the pass ends at the line.
    const uint8_t* codes = nullptr;
    auto takeLine = [&](uint16_t i, bool phase) __attribute__((always_inline)) {
        int count = 0;
        codes = KnownRuns::Bytes(record, count);
        record = KnownRuns::Next(record);
        ++file.lineNumber;
        ++totalLines;
        listAddress = static_cast<uint32_t>(locationCounter);
        if (phase) MoveLabelOfRun();
        locationCounter =
            static_cast<int32_t>(static_cast<uint32_t>(locationCounter) + static_cast<uint32_t>(count));
        codeCount = static_cast<int16_t>(count);
        // Most lines' bytes leave the object record unfinished: nothing to write then.
        if (!EmitWithinRecord(codes, count)) {
            inLine = true;
            EmitBytes(codes, count);
            inLine = false;
        }
        if (phase && endOfPass == kOff) ListLineOfRun(text, taken.length, i, codes, count);
        if (endOfPass != kOff) {
            // Writing the object file failed, which ends the pass: the line is read again, so that its
            // error is written as for any line.
            size_t length = 0;
            text = LineOfRun(text, file.ahead + file.aheadBegin, i, length);
            file.aheadBegin = static_cast<size_t>(text + length - file.ahead);
            memcpy(rawLine, text, length);
            rawLine[length] = '\0';
            --file.lineNumber; // counted again as the line is prepared
            --totalLines;
            inLine = true;
            PrepareLine(line, rawLine, length, true);
            CopyBytes(codeBytes, codes, count);
            if (file.lineNumber % 65 == 1) UpdateStatus();
            ListLine();
            inLine = false;
            return false;
        }
        if (file.lineNumber % 65 == 1) UpdateStatus();
        return true;
    };
    const uint16_t before = phaseLine ? static_cast<uint16_t>(phaseLine - 1) : taken.lines;
    for (uint16_t i = 0; i < before; ++i)
        if (!takeLine(i, false)) return true;
    if (phaseLine && !takeLine(before, true)) return true;
    CopyBytes(codeBytes, codes, codeCount);
    if (kept) replay.PassOver(first + taken.instructions - 1); // its kept lines, as their replays take them
    return true;
}

int Matcher::ReplayNamesOnly(const ReplayLog::Line& line, const SymbolRecord** labels, int32_t* values) {
    const ReplayLog::Shape& shape = *line.shape;
    if (shape.exact || !shape.checked || shape.reads == 0 || shape.reads > KnownRuns::kMaxValues ||
        !t.nameIndex.Usable())
        return -1;
    for (int i = 0; i < shape.reads; ++i) {
        // Each one name (NoteValuesRead found it so), which the scanner finds as it would find it now:
        // an operator first, then a label, which is the whole of the read's value. (The offsets are the
        // line buffer's; the kept text starts at the operation word.)
        const ReplayLog::ReadAt& at = line.reads[i];
        if (at.from < line.wordOffset || at.tokenStart > line.wordOffset + line.textLength) return -1;
        const char* from = line.text + (at.from - line.wordOffset);
        const char separator = shape.read[i].separator;
        size_t length = 0;
        while (TTmk::IsNameChar(static_cast<unsigned char>(from[length])) && from[length] != separator)
            ++length;
        if (length == 0 || at.from + length > at.tokenStart) return -1;
        const TTmk::NameLookup name = t.LookUpName(from, length);
        const SymbolRecord* label =
            t.FindSymbol(name, kClassOperator) ? nullptr : t.FindSymbol(name, kClassLabel);
        if (!t.LabelTakenAgain(label)) return -1;
        labels[i] = label;
        values[i] = label->value;
    }
    t.locationCounter = line.locationCounter;
    int32_t fieldValues[ReplayLog::kMaxChecks];
    if (!Recheck(shape, values, fieldValues)) return -1;
    // The bytes, as the replay makes them.
    Clear(shape.clearCount);
    for (int i = 0; i < shape.inserts; ++i) {
        uint8_t check = shape.insertCheck[i];
        Insert(shape.insertPosition[i], shape.insertWidth[i],
               check == ReplayLog::kNoCheck ? line.inserts[i] : fieldValues[check]);
    }
    AddShapeBytes(shape);
    return shape.n > shape.formCount ? shape.n : shape.formCount;
}

// Each line is replayed as the next pass's Matcher::Replay replays it, from its text kept for replay,
// at the address it had, with the labels it names as they stand now: in the next pass they have these
// values when it comes to the line, unless a line before it moved them (then the run does not hold
// there, and the line is read). Only reads that are one name are taken: they read no other value and
// can record no error.
[[gnu::noinline]] void TTmk::CompletePendingLines() {
    MatchCache* cache = matchCache.get();
    if (!cache || cache->pending.empty()) return;
    std::vector<MatchCache::Pending> pending;
    pending.swap(cache->pending);
    if (cache->generation != tableGeneration || sourceMode != kReadingFiles || fieldTokens) return;
    // What replaying changes, as the pass left it.
    const int32_t location = locationCounter, operand = operandValue;
    const int16_t count = codeCount;
    uint16_t cells[kCodeCells];
    memcpy(cells, codeBytes, sizeof cells);
    Matcher matcher(*this);
    for (const MatchCache::Pending& p : pending) {
        ReplayLog::Line line;
        const SymbolRecord* labels[ReplayLog::kMaxReads];
        int32_t values[ReplayLog::kMaxReads];
        if (!p.logged || cache->replay.LineAt(p.logged, line) != p.sequence) continue;
        const int bytesGiven = matcher.ReplayNamesOnly(line, labels, values);
        if (bytesGiven < 0 || bytesGiven != p.record[0]) continue;
        uint8_t bytes[kCodeCells];
        CodeBytesAsBytes(bytesGiven, bytes);
        KnownRuns::Complete(p.record, bytes, labels, values, line.shape->reads);
    }
    locationCounter = location;
    operandValue = operand;
    codeCount = count;
    memcpy(codeBytes, cells, sizeof cells);
}

[[gnu::noinline, gnu::cold]] void TTmk::MoveLabelOfRun() {
    // As Define leaves the line.
    moreErrors = false;
    RecordError(32, line);
    definedLabels[nextDefinedLabel - 1]->value = locationCounter;
}

// Line `index` of the `length` characters of a run's text from `text`, listed as any line with an error is.
[[gnu::noinline, gnu::cold]] void TTmk::ListLineOfRun(const char* text, uint32_t length, uint16_t index,
                                                      const uint8_t* codes, int count) {
    size_t n = 0;
    const char* from = LineOfRun(text, text + length, index, n);
    memcpy(rawLine, from, n);
    if (n == 0 || rawLine[n - 1] != '\n') rawLine[n++] = '\n';
    rawLine[n] = '\0';
    CopyBytes(codeBytes, codes, count);
    inLine = true;
    ListLine();
    inLine = false;
    lineError = lineErrorColumn = 0;
}

[[gnu::noinline]] void TTmk::TakeRunsNotedForPass() {
    notesRuns = pass == 1;
    MatchCache* cache = matchCache.get();
    if (!cache) return;
    // (Runs noted after the table changed, in a store the pass did not start, are left out.)
    if (cache->nextRunsPass != 0 && cache->nextRunsPass == pass - 1) cache->runs = std::move(cache->nextRuns);
    cache->nextRuns = KnownRuns();
    cache->nextRuns.UseArena(&cache->logBlocks);
    cache->nextRunsPass = 0;
}

[[gnu::noinline, gnu::cold]] void TTmk::NoteRunsForNextPass() {
    notesRuns = true;
    MatchCache* cache = matchCache.get();
    if (!cache || cache->generation != tableGeneration) return;
    cache->nextRuns.AppendPassedOver(pass, cache->runs);
    cache->runs.ReleasePassedOver(pass); // from now on no pass reads them
    cache->nextRunsPass = pass;
}

} // namespace tmk
