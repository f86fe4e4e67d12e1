// Lexical scanning: character classes, cursor moves, names, words and the token scanner.
#include <bit>
#include <cstdlib>
#include <cstring>

#include "tmk.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tmk {

namespace {

enum : uint8_t {
    kLetter = 1,
    kDigit = 2,
    kHexDigit = 4,
    kIdent = 8,       // letters, digits, '_', '?'
    kName = 16,       // identifier characters and '.'
    kWord = 32,       // name characters and ':'
    kWhite = 64,      // blank, tab, newline, carriage return, vertical tab, form feed
    kNameStart = 128, // letters, '_', '.', '?': the characters that begin a name token
};

// One class table instead of chains of comparisons: these tests run on every byte of every pass.
struct CharClasses {
    uint8_t bits[256] = {};
    constexpr CharClasses() {
        for (int c = 'A'; c <= 'Z'; ++c)
            bits[c] |= kLetter | kIdent | kName | kWord | kNameStart;
        for (int c = 'a'; c <= 'z'; ++c)
            bits[c] |= kLetter | kIdent | kName | kWord | kNameStart;
        for (int c = '0'; c <= '9'; ++c)
            bits[c] |= kDigit | kHexDigit | kIdent | kName | kWord;
        for (int c = 'A'; c <= 'F'; ++c)
            bits[c] |= kHexDigit;
        for (int c = 'a'; c <= 'f'; ++c)
            bits[c] |= kHexDigit;
        bits['_'] |= kIdent | kName | kWord | kNameStart;
        bits['?'] |= kIdent | kName | kWord | kNameStart;
        bits['.'] |= kName | kWord | kNameStart;
        bits[':'] |= kWord;
        for (int c : {' ', '\t', '\n', '\r', '\v', '\f'})
            bits[c] |= kWhite;
    }
};
constexpr CharClasses kClasses;

inline bool Has(int c, uint8_t bit) {
    return (kClasses.bits[static_cast<unsigned char>(c)] & bit) != 0;
}

// Operator tokens: code, kind. Two-character operators are found by their first character.
struct OperatorKind {
    int32_t code;
    uint32_t kind;
};

OperatorKind SingleOperator(int c) {
    switch (c) {
    case '!': return {0x21, 0x02130000};
    case '%': return {0x25, 0x01230000};
    case '&': return {0x26, 0x01730000};
    case '*': return {0x2A, 0x01230000};
    case '+': return {0x2B, 0x03330000};
    case '-': return {0x2D, 0x03330000};
    case '/': return {0x2F, 0x01230000};
    case '<': return {0x3C, 0x01530000};
    case '>': return {0x3E, 0x01530000};
    case '^': return {0x5E, 0x01830000};
    case '{': return {0x7B, 0x02D30000};
    case '|': return {0x7C, 0x01930000};
    case '}': return {0x7D, 0x01C30000};
    case '~': return {0x7E, 0x02130000};
    default: return {0, kTokenUnrecognised};
    }
}

OperatorKind DoubleOperator(int first, int second) {
    switch (first << 8 | second) {
    case '!' << 8 | '=': return {0x213D, 0x01630000};
    case '&' << 8 | '&': return {0x2626, 0x01A30000};
    case '<' << 8 | '<': return {0x3C3C, 0x01430000};
    case '<' << 8 | '=': return {0x3C3D, 0x01530000};
    case '=' << 8 | '=': return {0x3D3D, 0x01630000};
    case '>' << 8 | '=': return {0x3E3D, 0x01530000};
    case '>' << 8 | '>': return {0x3E3E, 0x01430000};
    case '|' << 8 | '|': return {0x7C7C, 0x01B30000};
    default: return {0, 0};
    }
}

} // namespace

bool TTmk::IsIdentChar(int c) {
    return Has(c, kIdent);
}
bool TTmk::IsNameChar(int c) {
    return Has(c, kName);
}
bool TTmk::IsWordChar(int c) {
    return Has(c, kWord);
}
bool TTmk::IsWhite(int c) {
    return Has(c, kWhite);
}

namespace {

// Copies the name at the cursor, which stops at the separator `stop`, and moves the cursor past it.
// Names longer than the buffer are read to their end; the excess characters are not kept. Returns the
// length kept. The text can be read up to `readable` (the cursor itself where that is not known).
// Inline: the names and numbers of every operand are read through it.
inline int CopyName(Cursor& cursor, char stop, char* buffer, int capacity, const char* readable) {
    // A local pointer: a store into the buffer could otherwise alias the cursor, which would be read
    // again for every character.
    const char* p = cursor.current;
    int n = 0;
#ifdef __SSE2__
    // Sixteen characters at a time where both the text and the buffer hold them: labels are often
    // longer than a few characters.
    while (readable - p >= 16 && n + 16 <= capacity - 1) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Signed comparisons: the bytes from 128 on are negative, and no name characters.
        __m128i folded = _mm_or_si128(x, _mm_set1_epi8(0x20));
        __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(folded, _mm_set1_epi8('a' - 1)),
                                       _mm_cmplt_epi8(folded, _mm_set1_epi8('z' + 1)));
        __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('0' - 1)),
                                      _mm_cmplt_epi8(x, _mm_set1_epi8('9' + 1)));
        __m128i other = _mm_or_si128(
            _mm_cmpeq_epi8(x, _mm_set1_epi8('_')),
            _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('?')), _mm_cmpeq_epi8(x, _mm_set1_epi8('.'))));
        __m128i name = _mm_andnot_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(stop)),
                                        _mm_or_si128(letter, _mm_or_si128(digit, other)));
        unsigned ends = ~static_cast<unsigned>(_mm_movemask_epi8(name)) & 0xFFFFu;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(buffer + n), x);
        int k = ends ? std::countr_zero(ends) : 16;
        p += k;
        n += k;
        if (k < 16) {
            buffer[n] = '\0';
            cursor.current = p;
            return n;
        }
    }
#else
    (void)readable;
#endif
    for (char c; Has(c = *p, kName) && c != stop; ++p)
        if (n < capacity - 1) buffer[n++] = c;
    buffer[n] = '\0';
    cursor.current = p;
    return n;
}

} // namespace

int TTmk::ScanName(Cursor& cursor, char* buffer, int capacity) {
    SkipBlanks(cursor);
    return CopyName(cursor, separator, buffer, capacity, Readable(cursor.current));
}

int TTmk::ScanWord(Cursor& cursor, char* buffer, int first, int capacity, size_t* length) {
    int n = 0;
    if (first != '\n' && first != '\0') buffer[n++] = static_cast<char>(first);
    const char* p = cursor.current;
    for (; IsWordChar(*p); ++p)
        if (n < capacity - 1) buffer[n++] = *p;
    buffer[n] = '\0';
    if (length) *length = static_cast<size_t>(n);
    cursor.current = p;
    return NextChar(cursor);
}

namespace {

inline int DigitValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return 99;
}

// The rules of strtoul for a text of name characters (no blanks or signs can occur): base 0 reads a
// "0x" prefix as hexadecimal and a leading 0 as octal, base 16 skips a "0x" prefix, and a prefix not
// followed by a digit leaves just the 0. Returns the position after the digits (the text itself when
// there are none); the value saturates at 0xFFFFFFFF. Numbers are read in every operand and every table
// field of every pass, so this avoids the library's locale and overflow machinery.
const char* ParseUnsigned(const char* text, int base, uint32_t& value) {
    const char* s = text;
    bool hexPrefix = s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && DigitValue(s[2]) < 16;
    if (base == 0) base = hexPrefix ? 16 : s[0] == '0' ? 8 : 10;
    if (base == 16 && hexPrefix) s += 2;
    uint64_t v = 0;
    const char* digits = s;
    for (int d; (d = DigitValue(static_cast<unsigned char>(*s))) < base; ++s) {
        v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        if (v > 0xFFFFFFFFull) v = 0x100000000ull; // stays above the limit while digits follow
    }
    value = v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
    return s == digits ? text : s;
}

} // namespace

void TTmk::ConvertNumber(const char* text, int base) {
    uint32_t v = 0;
    const char* end = ParseUnsigned(text, base, v);
    token->value = static_cast<int32_t>(v);
    if (end == text || *end != '\0') RecordError(43, tokenStart);
}

namespace {

// The value of a number's text of `length` name characters: the base comes from a suffix letter (H, O
// or Q, D, B; D and B not after a "0x" prefix, where they are hexadecimal digits), and the digits
// before it must be all of the text. False when they are not.
bool NumberValue(const char* text, size_t length, uint32_t& value) {
    // Most numbers are short plain decimals: up to 9 digits, no leading 0 (which would make them
    // octal) and no suffix, so the general reading below would give exactly their decimal value.
    if (length > 0 && length <= 9 && text[0] != '0') {
        uint32_t v = 0;
        size_t i = 0;
        for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
            v = v * 10 + static_cast<uint32_t>(text[i] - '0');
        if (i == length) {
            value = v;
            return true;
        }
    }
    int base = 0;
    int last = length ? text[length - 1] & ~0x20 : 0; // upper-cased (letters only matter here)
    bool secondIsX = length > 1 && (text[1] & ~0x20) == 'X';
    // Short hexadecimal numbers with their suffix ("0FFH"), without a "0x" prefix: up to eight digits,
    // which the general reading below would give without saturating.
    if (last == 'H' && length >= 2 && length <= 9 && !secondIsX) {
        uint32_t v = 0;
        size_t i = 0;
        for (int d; i + 1 < length && (d = DigitValue(static_cast<unsigned char>(text[i]))) < 16; ++i)
            v = v << 4 | static_cast<uint32_t>(d);
        if (i + 1 == length) {
            value = v;
            return true;
        }
    }
    if (last == 'H') {
        base = 16;
    } else if (last == 'O' || last == 'Q') {
        base = 8;
    } else if (last == 'D' && !secondIsX) {
        base = 10;
    } else if (last == 'B' && !secondIsX) {
        base = 2;
    }
    // The suffix letter is no digit of its base, so the digits stop before it; with a suffix a "0x"
    // prefix is followed by at least one more character (the suffix), which is the only case where
    // the prefix test looks past the digits, and H, O and Q are no hexadecimal digits either.
    size_t digits = base != 0 ? length - 1 : length;
    value = 0;
    const char* end = ParseUnsigned(text, base, value);
    return end != text && end == text + digits;
}

} // namespace

// The number at the cursor, which ScanToken has moved past any blanks.
void TTmk::ScanNumber(Cursor& cursor) {
    char* text = token->name();
    int length = CopyName(cursor, separator, text, kTokenTextCapacity, Readable(cursor.current));
    token->kind = kTokenValue;
    uint32_t v = 0;
    bool valid = NumberValue(text, static_cast<size_t>(length), v);
    token->value = static_cast<int32_t>(v);
    if (!valid) RecordError(43, tokenStart);
}

void TTmk::ScanString(Cursor& cursor) {
    token->kind = kTokenString;
    token->value = 0;
    stringLength = 0;
    char* text = token->name();
    int n = 0;
    uint32_t value = 0;
    for (;;) {
        int c = NextChar(cursor);
        if (c == '"') break;
        value = value * 256u + static_cast<uint32_t>(c);
        ++stringLength;
        if (c == '\n' || c == '\0') {
            const char* at = &cursor == &lineCursor ? cursor.current - 1 : tokenStart;
            RecordError(41, at);
            break;
        }
        if (n < kTokenTextCapacity - 1) text[n++] = static_cast<char>(c);
    }
    text[n] = '\0';
    token->value = static_cast<int32_t>(value);
}

// Takes the token read in advance at the cursor of a table field, when there is one and the separator
// of the moment reads it the same way; false when the text has to be scanned.
bool TTmk::TakeTableToken(Cursor& cursor) {
    const std::vector<TableToken>& tokens = fieldTokens->tokens;
    ptrdiff_t at = cursor.current - fieldTokens->text;
    size_t i = fieldTokenHint;
    if (i >= tokens.size() || tokens[i].begin != at) {
        // Usually the next one in order; the first token after a cursor move otherwise.
        for (i = 0; i < tokens.size() && tokens[i].begin != at; ++i) {
        }
        if (i == tokens.size()) return false;
    }
    const TableToken& k = tokens[i];
    // Read with the separator ','; another separator reads the same text the same way unless it occurs
    // in it (blanks before the token included), except that a ',' is then an ordinary separator.
    if (separator != ',' && memchr(fieldTokens->text + k.begin, separator, k.end - k.begin)) return false;
    fieldTokenHint = k.begin == k.end ? i : i + 1; // the end of line is read again and again
    tokenStart = lineCursor.current;
    token->name()[0] = '\0';
    cursor.current = fieldTokens->text + k.end;
    token->kind = k.kind;
    switch (k.source) {
    case TableToken::kFixed: token->value = k.value; break;
    case TableToken::kOperandValue: token->value = operandValue; break;
    case TableToken::kLocation: token->value = locationCounter; break;
    case TableToken::kCodeCount: token->value = codeCount; break;
    case TableToken::kComma: token->value = separator == ',' ? 0 : 44; break;
    }
    return true;
}

// Reads the token at `position` of a table text as ScanToken does with the separator ',', without any
// effect, and moves `position` past it. False for a token whose reading depends on more than the text
// or records an error: a name that is no operator, a string, a faulty number, an unknown character.
bool TTmk::ReadTableToken(const char* text, const char*& position, TableToken& out) {
    const char* p = position;
    if (p - text > 65535) return false;
    out.begin = static_cast<uint16_t>(p - text);
    out.source = TableToken::kFixed;
    out.value = 0;
    while (IsBlank(*p))
        ++p;
    int c = static_cast<unsigned char>(*p);
    char name[kTokenTextCapacity];
    if (c == ',') {
        ++p;
        out.source = TableToken::kComma;
        out.kind = kTokenSeparator;
    } else if (Has(c, kLetter) || c == '_' || c == '.' || c == '?' || Has(c, kDigit)) {
        size_t n = 0;
        while (IsNameChar(*p)) {
            if (n >= kTokenTextCapacity - 1) return false;
            name[n++] = *p++;
        }
        name[n] = '\0';
        if (Has(c, kDigit)) {
            uint32_t v = 0;
            if (!NumberValue(name, n, v)) return false;
            out.kind = kTokenValue;
            out.value = static_cast<int32_t>(v);
        } else {
            // Operators are registered once and never change; any other name may.
            const SymbolRecord* found = FindSymbol(name, kClassOperator);
            if (!found) return false;
            out.kind = found->kind;
            out.value = found->value;
        }
    } else if (c == '\n' || c == '\0') {
        out.kind = kTokenEndOfLine;
        out.value = 10;
    } else {
        ++p;
        out.value = c;
        switch (c) {
        case '#':
            out.kind = kTokenValue;
            out.source = TableToken::kOperandValue;
            break;
        case '$':
            out.kind = kTokenValue;
            if (Has(*p, kHexDigit)) {
                size_t n = 0;
                while (IsNameChar(*p)) {
                    if (n >= kTokenTextCapacity - 1) return false;
                    name[n++] = *p++;
                }
                name[n] = '\0';
                uint32_t v = 0;
                const char* end = ParseUnsigned(name, 16, v);
                if (end == name || *end != '\0') return false;
                out.value = static_cast<int32_t>(v);
            } else {
                out.source = TableToken::kLocation;
            }
            break;
        case '`':
            out.kind = kTokenValue;
            out.source = TableToken::kCodeCount;
            break;
        case '"': return false;
        default: {
            OperatorKind pair = DoubleOperator(c, static_cast<unsigned char>(*p));
            if (pair.kind && *p != '\n' && *p != '\0') {
                ++p;
                out.kind = pair.kind;
                out.value = pair.code;
                break;
            }
            OperatorKind single = SingleOperator(c);
            if (single.kind == kTokenUnrecognised) return false;
            out.kind = single.kind;
            out.value = single.code;
            break;
        }
        }
    }
    if (p - text > 65535) return false;
    out.end = static_cast<uint16_t>(p - text);
    position = p;
    return true;
}

// The name token at the cursor: an operator, a label, or an undefined label, which reads as the location
// counter.
SymbolRecord* TTmk::ScanNameToken(Cursor& cursor) {
    int length = CopyName(cursor, separator, token->name(), kTokenTextCapacity, Readable(cursor.current));
    NameLookup name = LookUpName(token->name(), static_cast<size_t>(length));
    SymbolRecord* found = FindSymbol(name, kClassOperator);
    labelRead = nullptr;
    if (!found) {
        ++labelNamesRead;
        labelRead = found = FindSymbol(name, kClassLabel);
    }
    if (found) {
        token->kind = found->kind;
        token->value = found->value;
    } else {
        token->kind = kKindLabel;
        token->value = locationCounter;
        if (pass <= 1)
            undefinedInPass1 = kOn;
        else
            RecordError(40, tokenStart);
    }
    return token;
}

// The token that begins with the character `c` at the cursor, when that is neither a name, nor a
// number, nor the separator, nor the end of the line.
SymbolRecord* TTmk::ScanMarkToken(Cursor& cursor, int c) {
    token->name()[0] = '\0';
    NextChar(cursor);
    token->kind = kTokenUnrecognised;
    token->value = c;
    switch (c) {
    case ',':
        token->kind = kTokenSeparator;
        token->value = 44;
        return token;
    case '"': ScanString(cursor); return token;
    case '#':
        if (&cursor == fieldCursor) {
            token->kind = kTokenValue;
            token->value = operandValue;
            return token;
        }
        break;
    case '$':
        token->kind = kTokenValue;
        if (Has(*cursor.current, kHexDigit)) {
            ScanName(cursor, token->name());
            ConvertNumber(token->name(), 16);
        } else {
            token->value = locationCounter;
            locationRead = true;
        }
        return token;
    case '`':
        token->kind = kTokenValue;
        token->value = codeCount;
        return token;
    case '!':
    case '&':
    case '<':
    case '=':
    case '>':
    case '|': {
        int second = NextChar(cursor);
        OperatorKind pair = DoubleOperator(c, second);
        if (pair.kind) {
            token->kind = pair.kind;
            token->value = pair.code;
            return token;
        }
        BackChar(cursor, second);
        OperatorKind single = SingleOperator(c);
        token->kind = single.kind;
        if (single.kind != kTokenUnrecognised) token->value = single.code;
        break;
    }
    default: {
        OperatorKind single = SingleOperator(c);
        token->kind = single.kind;
        if (single.kind != kTokenUnrecognised) token->value = single.code;
        break;
    }
    }
    if (token->kind == kTokenUnrecognised) RecordError(45, tokenStart);
    return token;
}

SymbolRecord* TTmk::ScanToken(Cursor& cursor) {
    if (tokenPushedBack) {
        tokenPushedBack = kOff;
        return token;
    }
    if (fieldTokens && &cursor == fieldCursor && TakeTableToken(cursor)) return token;
    tokenStart = lineCursor.current;
    SkipBlanks(cursor);
    // The most frequent tokens are told apart first: the separator, a name, a number, the end of the
    // line. Each path sets the whole token (kind, value and text) itself.
    int c = static_cast<unsigned char>(*cursor.current);
    if (c == static_cast<unsigned char>(separator)) {
        NextChar(cursor);
        token->kind = kTokenSeparator;
        token->value = 0;
        token->name()[0] = '\0';
        return token;
    }
    if (Has(c, kNameStart)) return ScanNameToken(cursor);
    if (Has(c, kDigit)) {
        ScanNumber(cursor);
        return token;
    }
    if (c == '\n' || c == '\0') {
        token->kind = kTokenEndOfLine;
        token->value = 10;
        token->name()[0] = '\0';
        return token;
    }
    return ScanMarkToken(cursor, c);
}

} // namespace tmk
