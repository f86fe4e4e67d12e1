// Symbol table: the hash permutation, hashing, name comparison, lookup by class, local labels and the
// pass rules of label definition.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "probe.h"

using namespace tmktest;
using tmk::TTmk;

namespace {

TEST(Symbols, HashPermutationFollowsTheGenerator) {
    TTmk t;
    // First draw by hand: state = 1 * 22695477 + 1 = 22695478 = 0x015A4E36; (state >> 16) & 0x7FFF =
    // 0x015A = 346; 346 mod 256 = 90, so entries 0 and 90 are swapped first. No later draw picks 0 or
    // 90 while i passes them in a way that moves entry 0 again, so entry 0 ends as 90 (checked against
    // the full rebuild below). Final entries worked out by replaying the 256 draws: 0..7 are 90, 146,
    // 230, 66, 54, 205, 187, 115 and entry 255 is 124.
    const int16_t expected[] = {90, 146, 230, 66, 54, 205, 187, 115};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(t.hashPerm[i], expected[i]) << i;
    EXPECT_EQ(t.hashPerm[255], 124);

    // Independent rebuild with 64-bit arithmetic, and the permutation property.
    int16_t perm[256];
    for (int i = 0; i < 256; ++i)
        perm[i] = static_cast<int16_t>(i);
    uint64_t state = 1;
    for (int i = 0; i < 256; ++i) {
        state = (state * 22695477ull + 1ull) % (1ull << 32);
        int r = static_cast<int>((state >> 16) & 0x7FFF) % 256;
        std::swap(perm[i], perm[r]);
    }
    bool seen[256] = {};
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(t.hashPerm[i], perm[i]) << i;
        ASSERT_TRUE(t.hashPerm[i] >= 0 && t.hashPerm[i] < 256);
        seen[t.hashPerm[i]] = true;
    }
    EXPECT_EQ(std::count(seen, seen + 256, true), 256);
}

TEST(Symbols, HashNameStopsAtWhiteSpaceBarAndCaret) {
    TTmk t;
    // "A": h = perm[0 ^ 65] = perm[65]; the values below come from the permutation of the test above.
    EXPECT_EQ(t.HashName("A"), t.hashPerm[65]);
    EXPECT_EQ(t.HashName("A"), 198);
    EXPECT_EQ(t.HashName("END"), 227);
    EXPECT_EQ(t.HashName("EQU"), 117);
    EXPECT_EQ(t.HashName("IF"), 40);
    EXPECT_EQ(t.HashName(""), 0);
    EXPECT_EQ(t.HashName("AB"), t.hashPerm[t.hashPerm[65] ^ 'B']);
    for (const char* trailer : {" X", "\tX", "\nX", "\rX", "\vX", "\fX", "|X", "^X"})
        EXPECT_EQ(t.HashName((std::string("EQU") + trailer).c_str()), 117) << trailer;
    EXPECT_NE(t.HashName("EQU1"), 117);
}

TEST(Symbols, CompareName) {
    EXPECT_EQ(TTmk::CompareName("NOP", "NOP"), 0);
    EXPECT_EQ(TTmk::CompareName("NOP", "NOP A,B"), 0);
    EXPECT_EQ(TTmk::CompareName("NOP", "NOP|X"), 0);
    EXPECT_EQ(TTmk::CompareName("NOP", "NOP^X"), 0);
    EXPECT_EQ(TTmk::CompareName("NOP", "NOP\t"), 0);
    EXPECT_EQ(TTmk::CompareName("NOP", "NOPX"), 0 - 'X');
    EXPECT_EQ(TTmk::CompareName("NOPX", "NOP"), 'X');
    EXPECT_EQ(TTmk::CompareName("NOP", "nop"), 'N' - 'n');       // exact in case
    EXPECT_EQ(TTmk::CompareName("A\xC0", "A\x40"), 0xC0 - 0x40); // unsigned bytes
}

TEST(Symbols, LookupByClassAndTrailers) {
    ScanBench b;
    TTmk& t = b.t;
    t.InsertSymbol("LD A,B", tmk::kClassInstruction, 1);
    t.InsertSymbol("LD", tmk::kKindLabel, 2);
    t.InsertSymbol("LD", tmk::kKindLabel, 3);   // a second record of the same name comes after the first
    EXPECT_EQ(t.FindSymbol("LD", 0)->value, 1); // the oldest of any class
    EXPECT_EQ(t.FindSymbol("LD", tmk::kClassLabel)->value, 2);
    EXPECT_EQ(t.FindSymbol("LD", tmk::kClassInstruction)->value, 1);
    EXPECT_EQ(t.FindSymbol("LD", tmk::kClassMacro), nullptr);
    t.InsertSymbol("LDX", tmk::kKindLabel, 4);
    EXPECT_EQ(t.FindSymbol("LDX", 0)->value, 4);
    EXPECT_EQ(t.FindSymbol("L", 0), nullptr);
    // Registered directives and keywords.
    EXPECT_EQ(t.FindSymbol("ORG", tmk::kClassDirective)->value, 16);
    EXPECT_EQ(t.FindSymbol("ORG", tmk::kClassDirective)->kind, tmk::kKindDirective);
    EXPECT_EQ(t.FindSymbol("IF", 0)->kind, tmk::kKindConditional);
    EXPECT_EQ(t.FindSymbol("ENDM", 0)->kind, tmk::kKindMacroDirective);
    EXPECT_EQ(t.FindSymbol("HIGH", 0)->kind, tmk::kKindOperatorKeyword);
    EXPECT_EQ(t.FindSymbol("org", 0), nullptr);
}

TEST(Symbols, RegistrationHasThirtySixRecordsWithTheirCodes) {
    ScanBench b;
    const char* directives[] = {"ALGN",  "CPU",  "DFB",  "DWL",  "DWM",   "DFL",  "DLL",   "ALIAS",
                                "END",   "DFS",  "EQU",  "FILL", "HEX",   "HOF",  "INCL",  "LIST",
                                "ORG",   "PAGE", "TITL", "WDLN", "SETL",  "IF",   "ELSE",  "ENDI",
                                "MACRO", "ENDM", "DFF",  "DFDF", "DFLDF", "CASE", "RPTXT", "TAB"};
    for (int code = 0; code < 32; ++code) {
        tmk::SymbolRecord* s = b.t.FindSymbol(directives[code], tmk::kClassDirective);
        ASSERT_NE(s, nullptr) << directives[code];
        EXPECT_EQ(s->value, code) << directives[code];
        uint32_t kind = code >= 21 && code <= 23   ? 0x11000000u
                        : code == 24 || code == 25 ? 0x12000000u
                                                   : 0x10000000u;
        EXPECT_EQ(s->kind, kind) << directives[code];
    }
    const char* keywords[] = {"INV", "LOW", "HIGH", "NOT"};
    for (int i = 0; i < 4; ++i) {
        tmk::SymbolRecord* s = b.t.FindSymbol(keywords[i], tmk::kClassOperator);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->value, 4 + i);
    }
    int records = 0;
    for (tmk::SymbolRecord* head : b.t.tables[3])
        for (tmk::SymbolRecord* r = head; r; r = r->next)
            ++records;
    EXPECT_EQ(records, 36);
}

TEST(Symbols, MacroLocalLookupRule) {
    ScanBench b;
    TTmk& t = b.t;
    t.InsertSymbol("L", 0x42010002u, 20); // local to expansion 2
    t.InsertSymbol("L", 0x42010001u, 10); // local to expansion 1
    t.sourceMode = tmk::kExpandingMacro;
    t.expansionNumber = 1;
    EXPECT_EQ(t.FindSymbol("L", tmk::kClassLabel)->value, 10);
    t.expansionNumber = 3;
    EXPECT_EQ(t.FindSymbol("L", tmk::kClassLabel), nullptr);
    t.sourceMode = tmk::kReadingFiles;
    EXPECT_EQ(t.FindSymbol("L", tmk::kClassLabel)->value, 20); // outside: the first record
    t.InsertSymbol("L", tmk::kKindLabel, 5);
    t.sourceMode = tmk::kExpandingMacro;
    EXPECT_EQ(t.FindSymbol("L", tmk::kClassLabel)->value, 5); // a global label is seen everywhere
}

TEST(Symbols, LabelAloneTakesTheLocationCounter) {
    auto r = Assemble("\tORG\t20H\nHERE\nTHERE:\n\tORG\t30H\n  AGAIN:\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(Label(r, "HERE"), 0x20);
    EXPECT_EQ(Label(r, "THERE"), 0x20);
    EXPECT_EQ(Label(r, "AGAIN"), 0x30);
    EXPECT_EQ(r.engine->FindSymbol("HERE", tmk::kClassLabel)->kind, tmk::kKindLabel);
}

TEST(Symbols, LabelDefinedTwiceRunsToPassFiveWithBothDefinitionsReported) {
    // Pass 1: X = 0 (line 1), the second definition is ignored. Pass 2: line 3 finds 0 != 5: error 32,
    // X = 5. Passes 3 to 5: line 1 finds 5 != 0 and line 3 finds 0 != 5: two errors each.
    auto r = Assemble("X\n\tORG\t5\nX\n");
    EXPECT_EQ(r.passes, 6);
    EXPECT_EQ(r.errors, 2);
    auto errors = ParseErrors(r.errorFile);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].line, 1u);
    EXPECT_EQ(errors[0].column, 1u);
    EXPECT_EQ(errors[0].code, 32u);
    EXPECT_EQ(errors[1].line, 3u);
    EXPECT_EQ(errors[1].code, 32u);
    std::vector<std::string> passTexts;
    for (const auto& s : r.status)
        if (s.item == 208) passTexts.push_back(s.text);
    EXPECT_EQ(passTexts,
              (std::vector<std::string>{"1", "2", "3  Phase Error!", "4  Phase Error!", "5  Phase Error!"}));
}

TEST(Symbols, LabelMovingOnceNeedsAThirdPass) {
    // F is undefined in pass 1 at ORG F (the origin becomes the location counter 0, so L = 0); in pass 2
    // F = 10 moves L to 10: error 32; pass 3 is clean.
    auto r = Assemble("\tORG\tF\nL\nF\tEQU\t10\n");
    EXPECT_EQ(r.passes, 4);
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(Label(r, "L"), 10);
}

TEST(Symbols, LabelSkippedInPass1AndReachedInPass2IsUndefined) {
    // Pass 1: F is undefined, the IF takes the location counter 0, so L is skipped. Pass 2: F = 1, L is
    // reached but was never entered: error 40, at column 1 as a label's phase error, wherever the line
    // before left its last token (after F, or after 12345 where that line comes between).
    for (const char* between : {"", "X\tEQU\t12345\n"}) {
        auto r = Assemble(std::string("\tIF\tF\n") + between + "L\n\tENDI\nF\tEQU\t1\n");
        EXPECT_EQ(r.errors, 1);
        auto errors = ParseErrors(r.errorFile);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, 40u);
        EXPECT_EQ(errors[0].line, *between ? 3u : 2u);
        EXPECT_EQ(errors[0].column, 1u);
        EXPECT_FALSE(Label(r, "L").has_value());
    }
}

TEST(Symbols, LaterPassThatMeetsOtherLabelsDefinesEachByItsName) {
    // Pass 1 skips L (F counts as 0) and defines A and B; pass 2 meets L, A and B, one label more than
    // the first pass at each point: L is undefined (error 40), A and B keep their values 0 and 1, and
    // nothing moves (two passes).
    auto r = Assemble("\tIF\tF\nL\n\tENDI\nA\n\tDFB\t1\nB\n\tDFB\t2\nF\tEQU\t1\n");
    EXPECT_EQ(r.passes, 3);
    auto errors = ParseErrors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u) << r.errorFile;
    EXPECT_EQ(errors[0].code, 40u);
    EXPECT_EQ(errors[0].line, 2u);
    EXPECT_EQ(Label(r, "A"), 0);
    EXPECT_EQ(Label(r, "B"), 1);
}

TEST(Symbols, CaseOnKeepsNamesAsWritten) {
    auto r = Assemble("\tCASE\t\"ON\"\nlow\tEQU\t1\nLow\tEQU\t2\n\torg\t5\n");
    EXPECT_EQ(Label(r, "low"), 1);
    EXPECT_EQ(Label(r, "Low"), 2);
    EXPECT_FALSE(Label(r, "LOW").has_value());
    EXPECT_EQ(FirstError(r).first, 35u); // org is not ORG
}

} // namespace

namespace {

// Records carved from the blocks: every one zero-filled, aligned, apart from all others and marked so
// that SymbolRecord::Free passes it over, across block growth up to a huge page and for records too
// large to share a block (a sanitizer build catches any overlap or overrun).
TEST(RecordArena, RecordsAreZeroFilledAlignedAndApart) {
    tmk::RecordArena arena;
    struct Given {
        tmk::SymbolRecord* record;
        size_t bytes;
    };
    std::vector<Given> given;
    // 40,000 records of 1 to 255 name characters reach past 8 MiB: blocks of 256 KiB doubling to 2 MiB.
    const size_t sizes[] = {1, 7, 31, 255, 3};
    for (int i = 0; i < 40000; ++i) {
        size_t name = sizes[i % 5];
        if (i % 5000 == 1) name = 70000; // a quarter of a first block and more: a block of its own
        if (i % 5000 == 2) name = 200000;
        tmk::SymbolRecord* r = arena.Allocate(name);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->inArena);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(r) % alignof(tmk::SymbolRecord), 0u);
        const char* text = r->name();
        for (size_t k = 0; k <= name; ++k)
            ASSERT_EQ(text[k], '\0') << i << " " << k;
        memset(r->name(), 'A' + i % 26, name);
        tmk::SymbolRecord::Free(r); // passed over: the record stays usable
        given.push_back({r, sizeof(tmk::SymbolRecord) + name + 1});
    }
    std::sort(given.begin(), given.end(), [](const Given& a, const Given& b) { return a.record < b.record; });
    for (size_t i = 1; i < given.size(); ++i)
        ASSERT_LE(reinterpret_cast<char*>(given[i - 1].record) + given[i - 1].bytes,
                  reinterpret_cast<char*>(given[i].record));
    // Beyond any text a line can hold: refused, not carved.
    EXPECT_EQ(arena.Allocate(size_t{1} << 20), nullptr);
}

} // namespace
