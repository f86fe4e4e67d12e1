// Lexical scanning: character classes, cursor moves, names, words and the token scanner.
#include <cstdlib>
#include <cstring>

#include "tmk.h"

namespace tmk {

namespace {

enum : uint8_t {
    kLetter = 1,
    kDigit = 2,
    kHexDigit = 4,
    kIdent = 8,  // letters, digits, '_', '?'
    kName = 16,  // identifier characters and '.'
    kWord = 32,  // name characters and ':'
    kWhite = 64, // blank, tab, newline, carriage return, vertical tab, form feed
};

// One class table instead of chains of comparisons: these tests run on every byte of every pass.
struct CharClasses {
    uint8_t bits[256] = {};
    constexpr CharClasses() {
        for (int c = 'A'; c <= 'Z'; ++c)
            bits[c] |= kLetter | kIdent | kName | kWord;
        for (int c = 'a'; c <= 'z'; ++c)
            bits[c] |= kLetter | kIdent | kName | kWord;
        for (int c = '0'; c <= '9'; ++c)
            bits[c] |= kDigit | kHexDigit | kIdent | kName | kWord;
        for (int c = 'A'; c <= 'F'; ++c)
            bits[c] |= kHexDigit;
        for (int c = 'a'; c <= 'f'; ++c)
            bits[c] |= kHexDigit;
        bits['_'] |= kIdent | kName | kWord;
        bits['?'] |= kIdent | kName | kWord;
        bits['.'] |= kName | kWord;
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

// Names longer than the buffer are read to their end; the excess characters are not kept.
void TTmk::ScanName(Cursor& cursor, char* buffer, int capacity) {
    SkipBlanks(cursor);
    int n = 0;
    for (;;) {
        char c = *cursor.current;
        if (!IsNameChar(c) || c == separator) break;
        if (n < capacity - 1) buffer[n++] = c;
        ++cursor.current;
    }
    buffer[n] = '\0';
}

int TTmk::ScanWord(Cursor& cursor, char* buffer, int first, int capacity) {
    int n = 0;
    if (first != '\n' && first != '\0') buffer[n++] = static_cast<char>(first);
    int c;
    while (IsWordChar(c = NextChar(cursor)))
        if (n < capacity - 1) buffer[n++] = static_cast<char>(c);
    buffer[n] = '\0';
    return c;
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

void TTmk::ConvertNumber(const char* text, int base, const char* fullText) {
    (void)fullText;
    uint32_t v = 0;
    const char* end = ParseUnsigned(text, base, v);
    token->value = static_cast<int32_t>(v);
    if (end == text || *end != '\0') RecordError(43, tokenStart);
}

void TTmk::ScanNumber(Cursor& cursor) {
    char* text = token->name();
    ScanName(cursor, text);
    token->kind = kTokenValue;
    size_t length = strlen(text);
    char digits[kTokenTextCapacity];
    memcpy(digits, text, length + 1);
    int base = 0;
    int last = length ? text[length - 1] & ~0x20 : 0; // upper-cased (letters only matter here)
    bool secondIsX = length > 1 && (text[1] & ~0x20) == 'X';
    if (last == 'H') {
        base = 16;
    } else if (last == 'O' || last == 'Q') {
        base = 8;
    } else if (last == 'D' && !secondIsX) {
        base = 10;
    } else if (last == 'B' && !secondIsX) {
        base = 2;
    }
    if (base != 0) digits[length - 1] = '\0';
    ConvertNumber(digits, base, text);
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

SymbolRecord* TTmk::ScanToken(Cursor& cursor) {
    if (tokenPushedBack) {
        tokenPushedBack = kOff;
        return token;
    }
    tokenStart = lineCursor.current;
    token->kind = kTokenUnrecognised;
    token->value = 0;
    token->name()[0] = '\0';
    SkipBlanks(cursor);
    int c = NextChar(cursor);
    if (c == static_cast<unsigned char>(separator)) {
        token->kind = kTokenSeparator;
        return token;
    }
    if (Has(c, kLetter) || c == '_' || c == '.' || c == '?') {
        BackChar(cursor, c);
        ScanName(cursor, token->name());
        SymbolRecord* found = FindSymbol(token->name(), kClassOperator);
        if (!found) found = FindSymbol(token->name(), kClassLabel);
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
    if (Has(c, kDigit)) {
        BackChar(cursor, c);
        ScanNumber(cursor);
        return token;
    }
    token->value = c;
    switch (c) {
    case '\n':
    case '\0':
        token->kind = kTokenEndOfLine;
        token->value = 10;
        return token;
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
            ConvertNumber(token->name(), 16, token->name());
        } else {
            token->value = locationCounter;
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

} // namespace tmk
