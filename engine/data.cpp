// Data definition directives: integer lists, bytes and strings, IEEE floating-point numbers, reserved
// space, the fill byte and the line alignment.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "known_runs.h"
#include "tmk.h"

namespace tmk {

namespace {

// The conversions read the source's own notation, whatever locale the host program has chosen.
locale_t CLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// The bytes of one value in an IEEE binary interchange format (or the 80-bit extended format, whose
// integer bit is explicit), most significant first, rounded to nearest even. Built arithmetically from
// the value so that the host's own floating-point layout never matters.
struct FloatFormat {
    int bytes;
    int exponentBits;
    int fractionBits;  // stored fraction bits, without the integer bit
    bool explicitLead; // the integer bit is stored (80-bit extended)
};

constexpr FloatFormat kSingle = {4, 8, 23, false};
constexpr FloatFormat kDouble = {8, 11, 52, false};
constexpr FloatFormat kExtended = {10, 15, 63, true};

void EncodeFloat(long double value, const FloatFormat& f, uint8_t* out) {
    const int bias = (1 << (f.exponentBits - 1)) - 1;
    const int maxExponent = (1 << f.exponentBits) - 1;
    const int storedBits = f.fractionBits + (f.explicitLead ? 1 : 0); // at most 64
    const uint64_t lead = f.explicitLead ? uint64_t{1} << f.fractionBits : 0;
    bool negative = std::signbit(value);
    uint32_t exponent = 0;
    uint64_t significand = 0; // the stored bits below the exponent
    if (std::isnan(value)) {
        exponent = static_cast<uint32_t>(maxExponent);
        significand = lead | uint64_t{1} << (f.fractionBits - 1); // quiet NaN
    } else if (std::isinf(value)) {
        exponent = static_cast<uint32_t>(maxExponent);
        significand = lead;
    } else if (value != 0) {
        long double magnitude = std::fabs(value);
        int e = 0;
        long double m = std::frexp(magnitude, &e); // magnitude = m * 2^e, m in [0.5, 1)
        int biased = e - 1 + bias;
        if (biased >= 1) {
            // Normal: fractionBits + 1 significant bits, rounded to nearest even.
            long double scaled = std::rint(std::ldexp(m, f.fractionBits + 1));
            if (scaled >= std::ldexp(1.0L, f.fractionBits + 1)) {
                scaled = std::ldexp(scaled, -1); // rounded up to the next power of two
                ++biased;
            }
            if (biased >= maxExponent) {
                exponent = static_cast<uint32_t>(maxExponent);
                significand = lead;
            } else {
                uint64_t bits = static_cast<uint64_t>(scaled); // exact: at most 64 bits
                exponent = static_cast<uint32_t>(biased);
                significand = f.explicitLead ? bits : bits & ((uint64_t{1} << f.fractionBits) - 1);
            }
        } else {
            // Subnormal: the value in units of the smallest subnormal, rounded to nearest even.
            long double units = std::rint(std::ldexp(magnitude, bias - 1 + f.fractionBits));
            uint64_t bits = static_cast<uint64_t>(units);
            if (bits >> f.fractionBits) {
                exponent = 1; // rounded up to the smallest normal number
                significand = lead;
            } else {
                significand = bits;
            }
        }
    }
    // Assemble sign, exponent and significand as a big number and write it out from the top.
    // hi holds the bits above the lowest 64 (sign and exponent of the 80-bit format).
    uint64_t low;
    uint64_t high;
    if (storedBits == 64) {
        low = significand;
        high = (negative ? uint64_t{1} << f.exponentBits : 0) | exponent;
    } else {
        low = (negative ? uint64_t{1} << (f.bytes * 8 - 1) : 0) |
              static_cast<uint64_t>(exponent) << f.fractionBits | significand;
        high = 0;
    }
    for (int i = 0; i < f.bytes; ++i) {
        int shift = (f.bytes - 1 - i) * 8;
        out[i] = static_cast<uint8_t>(shift >= 64 ? high >> (shift - 64) : low >> shift);
    }
}

// What the items of a data line read in a pass that notes runs, for a run of KnownRuns (see
// TTmk::ValuesRead): each one value, where a name is a label defined before the line. Noted when the line
// ends without an error. An item's first token is read before the expression (which takes it back): Start
// comes before it.
class ItemsRead {
  public:
    explicit ItemsRead(TTmk& tmk) : t(tmk), noting(tmk.notesRuns && !tmk.listStream) {}
    ItemsRead(const ItemsRead&) = delete;
    ItemsRead& operator=(const ItemsRead&) = delete;
    // The flag stays set for the line as the scanner leaves it.
    ~ItemsRead() { t.undefinedInPass1 = static_cast<int16_t>(t.undefinedInPass1 | undefined); }
    void Start() {
        if (!noting) return;
        if (t.tokenPushedBack) {
            // A token read before: a name was looked up then. A separator or the end is no name.
            uint32_t type = KindType(t.token->kind);
            if (type != kTypeSeparator && type != kTypeEndOfLine) noting = false;
            return;
        }
        undefined = static_cast<int16_t>(undefined | t.undefinedInPass1);
        t.undefinedInPass1 = kOff;
        t.labelRead = nullptr;
        t.locationRead = false;
    }
    int32_t Evaluate() {
        if (!noting) return t.EvaluateExpression(t.lineCursor);
        const SymbolRecord* first = t.labelRead; // the label the item's first token was found as
        int32_t value = t.EvaluateExpression(t.lineCursor);
        if (t.undefinedInPass1 != kOff || !t.singleValue || (first && count == KnownRuns::kMaxValues)) {
            noting = false;
        } else if (first) {
            read.labels[count] = first;
            read.values[count++] = value;
        }
        location = location || t.locationRead;
        return value;
    }
    void Note() {
        if (!noting || t.undefinedInPass1 != kOff) return;
        read.count = count;
        read.data = true;
        read.anywhere = !location;
        t.valuesRead = read;
    }

  private:
    TTmk& t;
    bool noting;
    int16_t undefined = kOff;
    bool location = false; // an item was the location counter
    int count = 0;
    TTmk::ValuesRead read = {};
};

} // namespace

// DWL, DWM, DFL, DLL: expressions separated by ','; an empty item is 0.
void TTmk::DoIntegerList(int code) {
    DefineLabel();
    stringLength = 0;
    ItemsRead items(*this);
    for (;;) {
        items.Start();
        SymbolRecord* t = ScanToken(lineCursor);
        uint32_t type = KindType(t->kind);
        if (type == kTypeEndOfLine) break;
        int32_t value = 0;
        if (type != kTypeSeparator) {
            tokenPushedBack = kOn;
            value = items.Evaluate();
        }
        uint32_t u = static_cast<uint32_t>(value);
        switch (code) {
        case 3: // DWL
        case 4: // DWM
            // (Recorded behind an earlier error too, where it keeps the line from a run.)
            if (value > 65535 || value < -32768) RecordError(36, tokenStart - 1);
            if (code == 3) {
                AppendCode(static_cast<int>(u & 0xFF));
                AppendCode(static_cast<int>((u >> 8) & 0xFF));
            } else {
                AppendCode(static_cast<int>((u >> 8) & 0xFF));
                AppendCode(static_cast<int>(u & 0xFF));
            }
            break;
        default: // DFL (5) most significant byte first, DLL (6) least significant first
            for (int i = 0; i < 4; ++i) {
                int shift = code == 5 ? 24 - 8 * i : 8 * i;
                AppendCode(static_cast<int>((u >> shift) & 0xFF));
            }
            if (stringLength > 4) RecordError(51, tokenStart);
            break;
        }
    }
    if (codeCount == 0) RecordError(26, tokenStart - 1);
    items.Note();
}

// DFB: byte expressions and strings; a string is its characters when it starts an item.
void TTmk::DoDfb() {
    DefineLabel();
    ItemsRead items(*this);
    for (;;) {
        items.Start();
        SymbolRecord* t = ScanToken(lineCursor);
        uint32_t type = KindType(t->kind);
        if (type == kTypeEndOfLine) break;
        if (type == kTypeString) {
            for (const char* p = t->name(); *p; ++p)
                AppendCode(static_cast<unsigned char>(*p));
            t = ScanToken(lineCursor);
            if (KindType(t->kind) != kTypeSeparator) tokenPushedBack = kOn;
            continue;
        }
        int32_t value = 0;
        if (type != kTypeSeparator) {
            tokenPushedBack = kOn;
            value = items.Evaluate();
        }
        if (value >= 256 || value < -128) RecordError(36, tokenStart - 1);
        AppendCode(static_cast<int>(static_cast<uint32_t>(value) & 0xFF));
    }
    if (codeCount == 0) RecordError(26, tokenStart - 1);
    items.Note();
}

// DFF, DFDF, DFLDF: decimal floating-point numbers separated by ','; no symbols, no expressions.
void TTmk::DoFloatList(int code) {
    DefineLabel();
    const FloatFormat& format = code == 26 ? kSingle : code == 27 ? kDouble : kExtended;
    locale_t c = CLocale();
    for (;;) {
        const char* start = lineCursor.current;
        char* end = const_cast<char*>(start);
        long double value = 0;
        if (code == 28) {
            value = c ? strtold_l(start, &end, c) : strtold(start, &end);
        } else {
            double d = c ? strtod_l(start, &end, c) : strtod(start, &end);
            // DFF rounds this double value once more, to single precision, in EncodeFloat.
            value = d;
        }
        if (end == start) {
            value = 0;
        } else {
            lineCursor.current = end;
        }
        uint8_t bytes[10];
        EncodeFloat(value, format, bytes);
        for (int i = 0; i < format.bytes; ++i)
            AppendCode(bytes[i]);
        SymbolRecord* t = ScanToken(lineCursor);
        if (KindType(t->kind) == kTypeEndOfLine) break;
    }
}

// [label] DFS count: reserves count address units.
void TTmk::DoDfs() {
    DefineLabel();
    int32_t n = EvaluateExpression(lineCursor);
    if (lineError != 0) return;
    if (n < 1) {
        RecordError(36, tokenStart - 1);
        return;
    }
    locationCounter = static_cast<int32_t>(static_cast<uint32_t>(locationCounter) + static_cast<uint32_t>(n));
    if (pass > 1) {
        dfsGap = kOn;
        SetObjectAddress(static_cast<uint32_t>(locationCounter));
    }
}

// [label] FILL byte: the pad and gap byte; address jumps are filled from now on.
void TTmk::DoFill() {
    DefineLabel();
    gapFill = kOn;
    int32_t value = EvaluateExpression(lineCursor);
    if (value >= -128 && value <= 255) {
        fillByte = static_cast<int16_t>(static_cast<uint32_t>(value) & 0xFF);
    } else {
        fillByte = 255;
        RecordError(36, tokenStart);
    }
}

// [label] ALGN n: every following line is padded to a multiple of n bytes.
void TTmk::DoAlgn() {
    SetFromOperand(alignment, 1, 16);
}

} // namespace tmk
