// Macro calls whose expansions the first pass knew, taken whole by the later passes: their bytes, the
// counts and numbers the expansions leave, and the calls that must be expanded again.
#include <gtest/gtest.h>

#include <string>

#include "probe.h"

using namespace tmktest;

namespace {

const char* const kHead = "    CPU \"6502.TBL\"\n    HOF \"BIN8\"\n    ORG 0\n";
const char* const kSetw =
    "SETW MACRO P,V\n    LDA #LOW V\n    STA P\n; the high byte\n    LDA #HIGH V\n    STA P+1\n    ENDM\n"
    "PTR EQU $10\n";

RunOptions ObjectAndListing() {
    RunOptions o;
    o.object = true;
    return o;
}

// The run without a listing, checked against the run with one (which expands every call).
RunResult AssembledBothWays(const std::string& body) {
    const std::string source = kHead + body;
    auto r = Assemble(source, ObjectOnly());
    auto listed = Assemble(source, ObjectAndListing());
    EXPECT_EQ(r.object, listed.object);
    EXPECT_EQ(ErrorList(r), ErrorList(listed));
    EXPECT_EQ(r.engine->totalLines, listed.engine->totalLines);
    EXPECT_EQ(r.passes, listed.passes);
    return r;
}

TEST(KnownExpansions, CallsGiveTheirBytesCountsAndExpansionNumbers) {
    // SETW's lines read PTR and TEXT, defined before: its calls are noted and taken. LOC labels a line
    // of its own: expanded in every pass, each expansion with its own L (numbers 2 and 4, which the
    // calls taken must count), at 8 and at 20. FOO is line 3 + 13 + 6: an expansion's lines do not
    // count in the file, and the lines counted in all are the same as where each call is expanded.
    auto r = AssembledBothWays(
        std::string(kSetw) + "LOC MACRO\nL   NOP\n    JMP L\n    ENDM\nTEXT EQU $1234\n"
                             "    SETW PTR,TEXT\n    LOC\n    SETW PTR+2,TEXT\n    LOC\n    NOP\n    FOO\n");
    EXPECT_EQ(r.object, Bytes({0xA9, 0x34, 0x85, 0x10, 0xA9, 0x12, 0x85, 0x11, 0xEA, 0x4C, 0x08, 0x00, 0xA9,
                               0x34, 0x85, 0x12, 0xA9, 0x12, 0x85, 0x13, 0xEA, 0x4C, 0x14, 0x00, 0xEA}));
    auto errors = ParseErrors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u) << r.errorFile;
    EXPECT_EQ(errors[0].line, 22u);
    EXPECT_EQ(errors[0].code, 35u);
    ASSERT_NE(r.engine->CurrentKnownExpansions(), nullptr);
    EXPECT_EQ(r.engine->CurrentKnownExpansions()->Count(), 2u); // the two SETW calls
}

TEST(KnownExpansions, CallsWhoseStateChangedAreExpandedAgain) {
    struct Case {
        const char* name;
        const char* body;
        std::string object;
        uint16_t errors = 0;
    };
    const Case cases[] = {
        // G moves in the second pass (LDA FAR takes zero page while FAR counts as the location
        // counter, absolute once it is known): the call, whose bytes hold at any address, reads G's
        // new value, 3.
        {"label moved", "    LDA FAR\nG   NOP\n    SETW PTR,G\nFAR EQU $300\n",
         Bytes({0xAD, 0x00, 0x03, 0xEA, 0xA9, 0x03, 0x85, 0x10, 0xA9, 0x00, 0x85, 0x11})},
        // N, defined after its call, expands from the second pass on: the lines after it are counted
        // otherwise there, and SETW is expanded again one byte further on.
        {"lines counted otherwise", "    N\nT   EQU $4321\n    SETW PTR,T\nN MACRO\n    NOP\n    ENDM\n",
         Bytes({0xEA, 0xA9, 0x21, 0x85, 0x10, 0xA9, 0x43, 0x85, 0x11})},
        // A call inside an expansion is part of it; a call that names a label not defined yet
        // reads it in the next pass.
        {"nested and ahead",
         "TWICE MACRO Q\n    LDX #1\n    SETW Q,AHEAD\n    ENDM\n    TWICE PTR\nAHEAD NOP\n",
         Bytes({0xA2, 0x01, 0xA9, 0x0A, 0x85, 0x10, 0xA9, 0x00, 0x85, 0x11, 0xEA})},
        // A directive inside moves the address: each call's NOP lands two bytes on, at 3 and at 6.
        {"directive", "MOVE MACRO\n    ORG $+2\n    NOP\n    ENDM\n    NOP\n    MOVE\n    MOVE\n",
         Bytes({0xEA, 0xFF, 0xFF, 0xEA, 0xFF, 0xFF, 0xEA})},
        // A closing line with more after ENDM reports error 31 at each call, in every pass.
        {"closing line in error", "JUNK MACRO\n    NOP\n    ENDM X\n    JUNK\n    JUNK\n",
         Bytes({0xEA, 0xEA}), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = AssembledBothWays(std::string(kSetw) + c.body);
        EXPECT_EQ(r.errors, c.errors) << r.errorFile;
        EXPECT_EQ(r.object, c.object);
    }
}

TEST(KnownExpansions, RecordsAreFoundInTheOrderOfTheirCalls) {
    tmk::KnownExpansions known;
    const uint8_t bytes[] = {1, 2, 3};
    tmk::KnownExpansions::Expansion e = {};
    e.file = 7;
    e.byteCount = 2;
    e.offset = 10;
    EXPECT_TRUE(known.Add(e, bytes));
    e.offset = 20;
    e.byteCount = 3;
    EXPECT_TRUE(known.Add(e, bytes));
    e.offset = 20; // not after the last one
    EXPECT_FALSE(known.Add(e, bytes));
    ASSERT_EQ(known.Count(), 2u);
    // A pass finds each at its call and passes over those it does not come to; at the same place in
    // another file it finds nothing. The next pass starts again.
    EXPECT_EQ(known.At(2, 5, 7), nullptr);
    EXPECT_EQ(known.At(2, 20, 8), nullptr); // (the one at 10 passed over)
    const tmk::KnownExpansions::Expansion* found = known.At(2, 20, 7);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(known.Bytes(*found)), found->byteCount),
              Bytes({1, 2, 3}));
    EXPECT_EQ(known.At(2, 10, 7), nullptr); // behind the pass
    found = known.At(3, 10, 7);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(known.Bytes(*found)), found->byteCount),
              Bytes({1, 2}));
}

} // namespace
