// The expression evaluator: recursive precedence climbing over the scanner's tokens.
//
//   expression -> operand { binary-operator operand }      (levels 2..11, left associative)
//   operand    -> value | string | unary-operator operand | '{' expression '}'
#include "tmk.h"

namespace tmk {

namespace {

constexpr int kTopLevel = 15;
constexpr int kGroupLevel = 13;

inline bool IsEnd(uint32_t type) {
    return type == kTypeSeparator || type == kTypeEndOfLine;
}

} // namespace

int32_t TTmk::EvaluateExpression(Cursor& cursor) {
    expressionError = kOff;
    expressionDepth = 0;
    labelRead = singleLabel = nullptr;
    labelNamesRead = 0;
    singleValue = false;
    // Most operands are one value (a name, a number) and the end: read here as Evaluate reads them,
    // without its calls. Any other token is pushed back and read again where Evaluate would read it.
    int32_t v;
    SymbolRecord* t = ScanToken(cursor);
    uint32_t type = KindType(t->kind);
    if (type == kTypeValue || type == kTypeString) {
        v = t->value;
        const SymbolRecord* label = labelRead; // before the next token, which may be another name
        if (IsEnd(KindType(ScanEndToken(cursor)->kind))) {
            if (expressionError) return 0;
            singleLabel = label;
            singleValue = true;
            return v;
        }
        tokenPushedBack = kOn;
        v = EvaluateOperators(cursor, kTopLevel, v);
    } else {
        tokenPushedBack = kOn;
        v = Evaluate(cursor, kTopLevel);
    }
    return expressionError ? 0 : v;
}

int32_t TTmk::ApplyUnary(int32_t code, int32_t o) {
    uint32_t u = static_cast<uint32_t>(o);
    switch (code) {
    case '!': return o == 0 ? 1 : 0;
    case '~':
    case 7: return static_cast<int32_t>(~u); // NOT
    case '+': return o;
    case '-': return static_cast<int32_t>(0u - u);
    case 4: // INV: the four bytes in reverse order
        return static_cast<int32_t>((u >> 24) | ((u >> 8) & 0xFF00u) | ((u << 8) & 0xFF0000u) | (u << 24));
    case 5: return static_cast<int32_t>(u & 0xFFu);       // LOW
    case 6: return static_cast<int32_t>((o >> 8) & 0xFF); // HIGH
    case '{': return o;
    default: RecordError(54, tokenStart); return o;
    }
}

int32_t TTmk::ApplyBinary(int32_t code, int32_t v, int32_t r) {
    uint32_t a = static_cast<uint32_t>(v);
    uint32_t b = static_cast<uint32_t>(r);
    switch (code) {
    case '*': return static_cast<int32_t>(a * b);
    case '/':
    case '%':
        if (r == 0) {
            RecordError(53, tokenStart - 2);
            return v;
        }
        if (r == -1) return code == '/' ? static_cast<int32_t>(0u - a) : 0; // no trap at INT32_MIN / -1
        return code == '/' ? v / r : v % r;
    case '+': return static_cast<int32_t>(a + b);
    case '-': return static_cast<int32_t>(a - b);
    case 0x3C3C:
    case 0x3E3E:
        if (r > 31) {
            RecordError(48, tokenStart);
            return v;
        }
        return code == 0x3C3C ? static_cast<int32_t>(a << (b & 31)) : v >> (b & 31);
    case '<': return v < r;
    case 0x3C3D: return v <= r;
    case '>': return v > r;
    case 0x3E3D: return v >= r;
    case 0x3D3D: return v == r;
    case 0x213D: return v != r;
    case '&': return static_cast<int32_t>(a & b);
    case '^': return static_cast<int32_t>(a ^ b);
    case '|': return static_cast<int32_t>(a | b);
    case 0x2626: return v != 0 && r != 0;
    case 0x7C7C: return v != 0 || r != 0;
    default: RecordError(55, tokenStart); return v;
    }
}

int32_t TTmk::Evaluate(Cursor& cursor, int limit) {
    int32_t v = 0;
    // Operand phase.
    for (;;) {
        SymbolRecord* t = ScanToken(cursor);
        uint32_t type = KindType(t->kind);
        if (type == kTypeValue || type == kTypeString) {
            v = t->value;
            break;
        }
        if (type == kTypeOperator) {
            if (!(KindFlags(t->kind) & 2)) {
                RecordError(49, tokenStart);
                continue;
            }
            int32_t code = t->value;
            int level = code == '+' || code == '-' ? 1 : static_cast<int>(KindPrecedence(t->kind));
            if (expressionDepth >= kMaxExpressionDepth) {
                // Too deeply nested to follow: report it and drop the rest of the expression.
                RecordError(code == '{' ? 42 : 50, tokenStart);
                while (!IsEnd(KindType(ScanToken(cursor)->kind))) {
                }
                if (limit != kTopLevel) tokenPushedBack = kOn;
                return 0;
            }
            ++expressionDepth;
            int32_t o = Evaluate(cursor, level);
            --expressionDepth;
            v = ApplyUnary(code, o);
            break;
        }
        if (type == kTypeSeparator) {
            if (limit != kTopLevel) tokenPushedBack = kOn;
            RecordError(52, tokenStart);
            return t->value;
        }
        if (type == kTypeEndOfLine) {
            if (limit != kTopLevel) tokenPushedBack = kOn;
            RecordError(47, tokenStart);
            return t->value;
        }
        RecordError(45, tokenStart);
        return t->value;
    }
    return EvaluateOperators(cursor, limit, v);
}

// The operator loop of Evaluate, after its first operand `v`.
int32_t TTmk::EvaluateOperators(Cursor& cursor, int limit, int32_t v) {
    for (;;) {
        SymbolRecord* t = ScanToken(cursor);
        uint32_t type = KindType(t->kind);
        if (type == kTypeValue || type == kTypeString) {
            RecordError(44, tokenStart);
            continue;
        }
        if (IsEnd(type)) {
            if (limit != kTopLevel) tokenPushedBack = kOn;
            if (limit == kGroupLevel) RecordError(42, tokenStart);
            return v;
        }
        if (type != kTypeOperator) continue; // unrecognised: the scanner has reported it
        if (!(KindFlags(t->kind) & 1)) {
            RecordError(50, tokenStart);
            continue;
        }
        int p = static_cast<int>(KindPrecedence(t->kind));
        if (p >= limit) {
            tokenPushedBack = kOn;
            return v;
        }
        int32_t code = t->value;
        if (code == '}') {
            if (limit == kGroupLevel) return v;
            RecordError(46, tokenStart);
            continue;
        }
        if (expressionDepth >= kMaxExpressionDepth) {
            RecordError(50, tokenStart);
            while (!IsEnd(KindType(ScanToken(cursor)->kind))) {
            }
            if (limit != kTopLevel) tokenPushedBack = kOn;
            return 0;
        }
        ++expressionDepth;
        int32_t r = Evaluate(cursor, p);
        --expressionDepth;
        v = ApplyBinary(code, v, r);
    }
}

int TTmk::LabelsOfExpression(const char* from, const char* to, const char* endToken, int count,
                             const SymbolRecord* own, bool laterPass, bool* location, uint32_t names,
                             const SymbolRecord* last) {
    const int room = static_cast<int>(sizeof valuesRead.labels / sizeof valuesRead.labels[0]);
    auto take = [&](const SymbolRecord* label) {
        return label != own && LabelTakenAgain(label) && count < room &&
               !(laterPass && label->value > locationCounter);
    };
    // Most expressions name one label or none: the one the reading found last (tested first: in a
    // later pass most such lines read a label beyond them).
    if (names == 1 && (!last || !take(last))) return -1;
    if (!ReadsOnlyText(from, to, true, location)) return -1;
    if (names == 0) return count;
    if (names == 1) {
        valuesRead.labels[count] = last;
        valuesRead.values[count] = last->value;
        return count + 1;
    }
    // What reading the tokens changes is put back: the names were found before, so that no error is
    // recorded either.
    const Cursor cursor = lineCursor;
    const int16_t pushedBack = tokenPushedBack, undefined = undefinedInPass1, error = expressionError;
    const char* start = tokenStart;
    const uint32_t kind = token->kind;
    const int32_t value = token->value;
    const SymbolRecord* label = labelRead;
    const uint16_t errorCode = lineError, errorColumn = lineErrorColumn;
    const bool more = moreErrors;
    lineCursor.current = from;
    tokenPushedBack = kOff;
    bool known = true;
    for (;;) {
        labelRead = nullptr;
        const SymbolRecord* read = ScanToken(lineCursor);
        if (tokenStart >= endToken || KindType(read->kind) == kTypeEndOfLine) {
            known = tokenStart == endToken;
            break;
        }
        const SymbolRecord* found = labelRead;
        if (!found) {
            if (read->kind == kKindLabel) { // a name no record was found for
                known = false;
                break;
            }
            continue;
        }
        if (!take(found)) {
            known = false;
            break;
        }
        valuesRead.labels[count] = found;
        valuesRead.values[count] = found->value;
        ++count;
    }
    lineCursor = cursor;
    tokenPushedBack = pushedBack;
    undefinedInPass1 = undefined;
    expressionError = error;
    tokenStart = start;
    token->kind = kind;
    token->value = value;
    token->name()[0] = '\0';
    labelRead = label;
    lineError = errorCode;
    lineErrorColumn = errorColumn;
    moreErrors = more;
    return known ? count : -1;
}

} // namespace tmk
