// Token scanner: number bases and suffixes, strings, operators, special values and cursor moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "probe.h"

using namespace tmktest;
using tmk::TTmk;

namespace {

struct NumberCase {
    const char* text;
    uint32_t value;
    unsigned error; // 0 or 43
};

const NumberCase kNumbers[] = {
    {"1FH", 31, 0},
    {"1fh", 31, 0}, // the scanner upper-cases the suffix itself (CASE ON keeps it lower case)
    {"17O", 15, 0},
    {"17Q", 15, 0},
    {"101B", 5, 0},
    {"99D", 99, 0},
    {"0x1D", 29, 0},  // second character X: D is a hex digit, not a suffix
    {"0x1B", 27, 0},  // likewise for B
    {"0x1FH", 31, 0}, // base 16 by the suffix still allows the 0x prefix
    {"017", 15, 0},   // leading zero: octal
    {"019", 1, 43},   // 9 is not octal
    {"12AB", 1, 43},  // base 2 by the suffix: 2 is not binary
    {"10", 10, 0},    // no suffix, decimal
    {"4294967295", 0xFFFFFFFFu, 0},
    {"4294967296", 0xFFFFFFFFu, 0}, // too large: saturates without an error
    {"99999999999999999999999", 0xFFFFFFFFu, 0},
    {"0", 0, 0},
    {"8O", 0, 43},
    {"2B", 0, 43},
    {"1G", 1, 43},    // G is no suffix: automatic base stops at it
    {"0B101", 0, 43}, // no 0b prefix in the automatic base: octal 0, then B
    {"0B11B", 0, 43}, // nor in base 2
    {"0X", 0, 43},    // a prefix without digits is the octal 0 followed by X

    // Nine digits are the most a plain decimal has without any chance of overflow.
    {"999999999", 999999999u, 0},
    {"1000000000", 1000000000u, 0},
    // Hexadecimal with the suffix: up to eight digits read at once, more saturate, a letter past F is
    // no digit.
    {"0H", 0, 0},
    {"0FFH", 255, 0},
    {"0ffffH", 0xFFFFu, 0},
    {"0FFFFFFFH", 0x0FFFFFFFu, 0},
    {"0FFFFFFFFH", 0xFFFFFFFFu, 0},
    {"01FFFFFFFFH", 0xFFFFFFFFu, 0},
    {"0FGH", 15, 43},
};

class NumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTest, BaseAndSuffix) {
    const NumberCase& c = GetParam();
    ScanBench b;
    tmk::SymbolRecord* t = b.t.ScanToken(b.Load(c.text));
    EXPECT_EQ(t->kind, tmk::kTokenValue);
    if (c.error == 0) {
        EXPECT_EQ(static_cast<uint32_t>(t->value), c.value);
    }
    EXPECT_EQ(b.t.lineError, c.error);
    if (c.error) {
        EXPECT_EQ(b.t.lineErrorColumn, 1u); // at tokenStart, the start of the number
    }
}

INSTANTIATE_TEST_SUITE_P(Scanner, NumberTest, ::testing::ValuesIn(kNumbers));

TEST(Scanner, DollarHexAndLocationCounter) {
    ScanBench b;
    b.t.locationCounter = 0x1234;
    tmk::SymbolRecord* t = b.t.ScanToken(b.Load("$1F"));
    EXPECT_EQ(t->kind, tmk::kTokenValue);
    EXPECT_EQ(t->value, 31);
    t = b.t.ScanToken(b.Load("$ "));
    EXPECT_EQ(t->kind, tmk::kTokenValue);
    EXPECT_EQ(t->value, 0x1234);
    t = b.t.ScanToken(b.Load("$1G"));
    EXPECT_EQ(b.t.lineError, 43);
}

TEST(Scanner, BackquoteIsTheCodeCount) {
    ScanBench b;
    b.t.codeCount = 3;
    tmk::SymbolRecord* t = b.t.ScanToken(b.Load("`"));
    EXPECT_EQ(t->kind, tmk::kTokenValue);
    EXPECT_EQ(t->value, 3);
}

struct StringCase {
    const char* text;
    uint32_t value;
    int length;
    const char* stored;
};

TEST(Scanner, StringConstantsPackTheLastFourCharacters) {
    const StringCase cases[] = {
        {"\"AB\"", 0x4142, 2, "AB"},
        {"\"ABCDE\"", 0x42434445, 5, "ABCDE"},
        {"\"\"", 0, 0, ""},
        {"\"a;b\"", 0x613B62, 3, "a;b"},
    };
    for (const StringCase& c : cases) {
        ScanBench b;
        tmk::SymbolRecord* t = b.t.ScanToken(b.Load(c.text));
        EXPECT_EQ(t->kind, tmk::kTokenString) << c.text;
        EXPECT_EQ(static_cast<uint32_t>(t->value), c.value) << c.text;
        EXPECT_EQ(b.t.stringLength, c.length) << c.text;
        EXPECT_STREQ(t->name(), c.stored) << c.text;
        EXPECT_EQ(b.t.lineError, 0) << c.text;
    }
}

TEST(Scanner, UnterminatedStringTakesTheNewlineAndReports41BeforeIt) {
    ScanBench b;
    // "AB then the newline: value 41 42 0A, length 3, text without the newline; the error points at the
    // character before the newline's position (column 3, the B).
    tmk::SymbolRecord* t = b.t.ScanToken(b.Load("\"AB"));
    EXPECT_EQ(t->kind, tmk::kTokenString);
    EXPECT_EQ(t->value, 0x41420A);
    EXPECT_EQ(b.t.stringLength, 3);
    EXPECT_STREQ(t->name(), "AB");
    EXPECT_EQ(b.t.lineError, 41);
    EXPECT_EQ(b.t.lineErrorColumn, 3);
}

struct OperatorCase {
    const char* text;
    int32_t code;
    uint32_t kind;
};

const OperatorCase kOperators[] = {
    {"!", 0x21, 0x02130000},    {"!=", 0x213D, 0x01630000}, {"%", 0x25, 0x01230000},
    {"&", 0x26, 0x01730000},    {"&&", 0x2626, 0x01A30000}, {"*", 0x2A, 0x01230000},
    {"+", 0x2B, 0x03330000},    {"-", 0x2D, 0x03330000},    {"/", 0x2F, 0x01230000},
    {"<", 0x3C, 0x01530000},    {"<<", 0x3C3C, 0x01430000}, {"<=", 0x3C3D, 0x01530000},
    {"==", 0x3D3D, 0x01630000}, {">", 0x3E, 0x01530000},    {">=", 0x3E3D, 0x01530000},
    {">>", 0x3E3E, 0x01430000}, {"^", 0x5E, 0x01830000},    {"{", 0x7B, 0x02D30000},
    {"|", 0x7C, 0x01930000},    {"||", 0x7C7C, 0x01B30000}, {"}", 0x7D, 0x01C30000},
    {"~", 0x7E, 0x02130000},    {"INV", 4, 0x52130000},     {"LOW", 5, 0x52130000},
    {"HIGH", 6, 0x52130000},    {"NOT", 7, 0x52130000},
};

TEST(Scanner, EveryOperatorHasItsCodeAndKind) {
    for (const OperatorCase& c : kOperators) {
        ScanBench b;
        // A digit after the operator shows that exactly the operator's characters were taken.
        tmk::SymbolRecord* t = b.t.ScanToken(b.Load(std::string(c.text) + " 1"));
        EXPECT_EQ(t->kind, c.kind) << c.text;
        EXPECT_EQ(t->value, c.code) << c.text;
        EXPECT_EQ(b.t.lineError, 0) << c.text;
        t = b.t.ScanToken(b.t.lineCursor);
        EXPECT_EQ(t->kind, tmk::kTokenValue) << c.text;
        EXPECT_EQ(t->value, 1) << c.text;
    }
}

TEST(Scanner, OneCharacterOperatorPutsTheSecondCharacterBack) {
    ScanBench b;
    tmk::Cursor& cursor = b.Load("<5");
    EXPECT_EQ(b.t.ScanToken(cursor)->value, 0x3C);
    EXPECT_EQ(b.t.ScanToken(cursor)->value, 5);
}

TEST(Scanner, UnrecognisedCharactersGiveError45) {
    const char* cases[] = {"=", "(", ")", "'", "#", "@", "\x80", "\xFF"};
    for (const char* c : cases) {
        ScanBench b;
        tmk::SymbolRecord* t = b.t.ScanToken(b.Load(std::string("  ") + c));
        EXPECT_EQ(t->kind, tmk::kTokenUnrecognised) << c;
        EXPECT_EQ(t->value, static_cast<unsigned char>(c[0])) << c;
        EXPECT_EQ(b.t.lineError, 45) << c;
        EXPECT_EQ(b.t.lineErrorColumn, 1) << c; // tokenStart is taken before the blanks are skipped
    }
}

TEST(Scanner, SeparatorEndOfLineAndForeignComma) {
    ScanBench b;
    tmk::Cursor& cursor = b.Load(",");
    tmk::SymbolRecord* t = b.t.ScanToken(cursor);
    EXPECT_EQ(t->kind, tmk::kTokenSeparator);
    EXPECT_EQ(t->value, 0);
    t = b.t.ScanToken(cursor);
    EXPECT_EQ(t->kind, tmk::kTokenEndOfLine);
    EXPECT_EQ(t->value, 10);
    t = b.t.ScanToken(cursor); // the end of line is returned again
    EXPECT_EQ(t->kind, tmk::kTokenEndOfLine);

    b.t.separator = ';';
    cursor = b.Load(",;");
    t = b.t.ScanToken(cursor);
    EXPECT_EQ(t->kind, tmk::kTokenSeparator);
    EXPECT_EQ(t->value, 44);
    t = b.t.ScanToken(cursor);
    EXPECT_EQ(t->kind, tmk::kTokenSeparator);
    EXPECT_EQ(t->value, 0);
}

TEST(Scanner, NamesAreLookedUpAsOperatorsThenLabels) {
    ScanBench b;
    b.t.InsertSymbol("ALPHA", tmk::kKindLabel, 77);
    tmk::SymbolRecord* t = b.t.ScanToken(b.Load("ALPHA"));
    EXPECT_EQ(t->kind, tmk::kKindLabel);
    EXPECT_EQ(t->value, 77);
    EXPECT_STREQ(t->name(), "ALPHA");
    // A directive name is not looked up: it is an undefined label, reported from pass 2 on.
    b.t.locationCounter = 0x40;
    t = b.t.ScanToken(b.Load("EQU"));
    EXPECT_EQ(t->kind, tmk::kKindLabel);
    EXPECT_EQ(t->value, 0x40);
    EXPECT_EQ(b.t.lineError, 40);
}

TEST(Scanner, UndefinedNameInPass1IsTheLocationCounterWithoutError) {
    ScanBench b;
    b.t.pass = 1;
    b.t.locationCounter = 0x123;
    b.t.undefinedInPass1 = tmk::kOff;
    tmk::SymbolRecord* t = b.t.ScanToken(b.Load("_NOWHERE.X?"));
    EXPECT_EQ(t->value, 0x123);
    EXPECT_STREQ(t->name(), "_NOWHERE.X?");
    EXPECT_EQ(b.t.lineError, 0);
    EXPECT_EQ(b.t.undefinedInPass1, tmk::kOn);
}

TEST(Scanner, PushedBackTokenIsReturnedAgain) {
    ScanBench b;
    tmk::Cursor& cursor = b.Load("5 6");
    EXPECT_EQ(b.t.ScanToken(cursor)->value, 5);
    b.t.tokenPushedBack = tmk::kOn;
    EXPECT_EQ(b.t.ScanToken(cursor)->value, 5);
    EXPECT_EQ(b.t.ScanToken(cursor)->value, 6);
}

TEST(Scanner, CursorPrimitives) {
    char text[] = "A \tB:C.D?E_F,G\n";
    tmk::Cursor c{text, text};
    EXPECT_EQ(TTmk::NextChar(c), 'A');
    TTmk::SkipBlanks(c);
    EXPECT_EQ(*c.current, 'B');
    char buffer[tmk::kTokenTextCapacity];
    int first = TTmk::NextChar(c);
    // ScanWord takes word characters (names and ':'), stops at ',' and consumes it.
    EXPECT_EQ(ScanBench().t.ScanWord(c, buffer, first), ',');
    EXPECT_STREQ(buffer, "B:C.D?E_F");
    EXPECT_EQ(TTmk::NextChar(c), 'G');
    EXPECT_EQ(TTmk::NextChar(c), '\n');
    EXPECT_EQ(TTmk::NextChar(c), '\n'); // stays at the newline
    TTmk::BackChar(c, '\n');            // and backing over it does nothing
    EXPECT_EQ(TTmk::NextChar(c), '\n');

    // ScanName stops at ':' (not a name character) and at the separator.
    char name[] = "  AB.C:D\n";
    tmk::Cursor n{name, name};
    ScanBench b;
    b.t.ScanName(n, buffer);
    EXPECT_STREQ(buffer, "AB.C");
    EXPECT_EQ(*n.current, ':');
    b.t.separator = '.';
    char dotted[] = "AB.C\n";
    tmk::Cursor d{dotted, dotted};
    b.t.ScanName(d, buffer);
    EXPECT_STREQ(buffer, "AB");
}

TEST(Scanner, CharacterClasses) {
    for (int c = 0; c < 256; ++c) {
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        bool ident = letter || (c >= '0' && c <= '9') || c == '_' || c == '?';
        EXPECT_EQ(TTmk::IsIdentChar(c), ident) << c;
        EXPECT_EQ(TTmk::IsNameChar(c), ident || c == '.') << c;
        EXPECT_EQ(TTmk::IsWordChar(c), ident || c == '.' || c == ':') << c;
    }
}

TEST(Scanner, NamesInTheLineBufferEndWhereTheirCharactersEnd) {
    // Names read from the line buffer, which is read 16 characters at a time: of every length around
    // 16 and past the token's 256 characters, ended by every character, by the separator, and at the
    // end of the buffer. A name is its leading name characters up to the separator; 256 are kept.
    ScanBench b;
    char buffer[tmk::kTokenTextCapacity];
    for (char separator : {',', '.'}) {
        b.t.separator = separator;
        for (int length : {1, 15, 16, 17, 31, 32, 33, 255, 256, 257, 300}) {
            for (int end = 1; end < 256; ++end) {
                std::string text;
                for (int i = 0; i < length; ++i)
                    text += "aZ9_?.q"[i % 7];
                text += static_cast<char>(end);
                text += "\n";
                size_t run = 0;
                while (TTmk::IsNameChar(static_cast<unsigned char>(text[run])) && text[run] != separator)
                    ++run;
                for (size_t at : {size_t{0}, tmk::kLineCapacity - text.size()}) {
                    memcpy(b.t.line + at, text.data(), text.size());
                    tmk::Cursor c{b.t.line, b.t.line + at};
                    int kept = b.t.ScanName(c, buffer);
                    ASSERT_EQ(c.current, b.t.line + at + run) << length << " " << end << " " << at;
                    ASSERT_EQ(kept, static_cast<int>(std::min<size_t>(run, 256)));
                    ASSERT_EQ(std::string(buffer), text.substr(0, static_cast<size_t>(kept)));
                }
            }
        }
    }
}

TEST(Scanner, NumbersInAnAssembly) {
    // Through a whole run: the scanner sees the prepared (upper-cased) line.
    auto r = Assemble("A\tEQU\t0x1d\nB\tEQU\t17q\nC\tEQU\t$ff\n");
    EXPECT_EQ(r.errors, 0);
    EXPECT_EQ(Label(r, "A"), 29);
    EXPECT_EQ(Label(r, "B"), 15);
    EXPECT_EQ(Label(r, "C"), 255);
}

} // namespace
