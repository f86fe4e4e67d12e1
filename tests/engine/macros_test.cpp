// Macros: definition, parameter substitution, local labels, nesting rules, line numbers and listing.
#include <gtest/gtest.h>

#include "probe.h"

using namespace tmktest;

namespace {

TEST(Macros, ParametersAreSubstituted) {
    auto r = Assemble("M\tMACRO\tX,Y\nA\tEQU\tX\nB\tEQU\tY*2\n\tENDM\n\tM\t1,2\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(Label(r, "A"), 1);
    EXPECT_EQ(Label(r, "B"), 4);
}

TEST(Macros, NoWordBoundariesInSubstitution) {
    auto r = Assemble("M\tMACRO\tX\n\tXOR\n\tENDM\n\tM\t1\n");
    EXPECT_NE(r.listing.find("\t1OR\n"), std::string::npos) << r.listing;
}

TEST(Macros, MissingArgumentsLeaveTheFormalAndSurplusIsIgnored) {
    auto r = Assemble("Y\tEQU\t9\nM\tMACRO\tX,Y\nV\tEQU\tX+Y\n\tENDM\n\tM\t1\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(Label(r, "V"), 10); // 1 + the label Y
    r = Assemble("M\tMACRO\tX\nV\tEQU\tX\n\tENDM\n\tM\t4,5,6\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(Label(r, "V"), 4);
}

TEST(Macros, TheCharacterAfterAnInsertedArgumentIsNotExamined) {
    // ZZ with the argument "3+" becomes 3+Z (the second Z is stepped over), so R = 3 + the label Z.
    auto r = Assemble("Z\tEQU\t7\nM\tMACRO\tZ\nR\tEQU\tZZ\n\tENDM\n\tM\t3+\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(Label(r, "R"), 10);
}

TEST(Macros, FormalsMatchIgnoringCaseWhenFolding) {
    // The body is stored as read (lower case x), the formal list is prepared (upper case X).
    auto r = Assemble("M\tMACRO\tx\nV\tEQU\tx+1\n\tENDM\n\tM\t5\n");
    EXPECT_EQ(Label(r, "V"), 6);
    // With CASE ON the match is exact: x is not X.
    r = Assemble("\tCASE\t\"ON\"\nM\tMACRO\tX\nV\tEQU\tx+1\nW\tEQU\tX+1\n\tENDM\n\tM\t5\nx\tEQU\t100\n");
    EXPECT_EQ(Label(r, "V"), 101);
    EXPECT_EQ(Label(r, "W"), 6);
}

TEST(Macros, FormalsAreFoundAnywhereInALongLine) {
    // Past the 16th and 32nd characters, in either case, next to characters from 128 on, and at the
    // end of the line; each expansion takes its own arguments on every line.
    const std::string body = "M\tMACRO\tPQ,R\n"
                             "V\tEQU\t1+2+3+4+5+6+7+8+9+PQ+R\n"
                             "W\tEQU\t0+0+0+0+0+0+0+0+0+0+0+0+0+0+0+0+pq\n"
                             "X\tEQU\t\"\xE9\"+r ; \xE9\xE9 PQ\n"
                             "\tENDM\n";
    auto r = Assemble(body + "\tM\t10,20\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(Label(r, "V"), 45 + 10 + 20);
    EXPECT_EQ(Label(r, "W"), 10);
    EXPECT_EQ(Label(r, "X"), 0xE9 + 20);
}

TEST(Macros, LabelsAreLocalToTheirExpansion) {
    auto r = Assemble("M\tMACRO\nL\nLV\tSETL\tL\n\tENDM\n\tM\n\tORG\t5\n\tM\nV\tEQU\tL\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    // Two records named L: expansion 1 at 0 and expansion 2 at 5.
    std::vector<std::pair<uint32_t, int32_t>> records;
    for (tmk::SymbolRecord* head : r.engine->tables[3])
        for (tmk::SymbolRecord* s = head; s; s = s->next)
            if (std::string(s->name()) == "L") records.push_back({s->kind, s->value});
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], std::make_pair(0x42010001u, 0));
    EXPECT_EQ(records[1], std::make_pair(0x42010002u, 5));
    EXPECT_EQ(Label(r, "LV"), 5); // the second expansion saw its own L
    EXPECT_EQ(Label(r, "V"), 0);  // outside, the first expansion's L
}

TEST(Macros, EveryExpansionFindsItsOwnLabelAmongThousands) {
    // 32,770 expansions, each with its own L: expansion k (from 0) puts L at 2k and then LOW L. The
    // numbers pass 32767, where a signed comparison of owners would go wrong, and every lookup must
    // find its own L among all the others without looking at them one by one.
    constexpr int kCalls = 32770;
    std::string source = "\tHOF\t\"BIN8\"\nM\tMACRO\nL\tDFB\t0\n\tDFB\tLOW L\n\tENDM\n";
    for (int i = 0; i < kCalls; ++i)
        source += "\tM\n";
    RunOptions options;
    options.listing = false;
    options.object = true;
    auto r = Assemble(source, options);
    EXPECT_EQ(r.errors, 0) << r.errorFile.substr(0, 400);
    ASSERT_EQ(r.object.size(), 2u * kCalls);
    int wrong = 0;
    for (int k = 0; k < kCalls; ++k)
        if (r.object[2 * k] != 0 || static_cast<unsigned char>(r.object[2 * k + 1]) != ((2 * k) & 0xFF))
            ++wrong;
    EXPECT_EQ(wrong, 0);
}

TEST(Macros, GlobalLabelIsSharedByExpansions) {
    // L exists outside before the expansion: the expansion finds that record instead of making its own.
    auto r = Assemble("L\nM\tMACRO\nL\n\tENDM\n\tM\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    int count = 0;
    for (tmk::SymbolRecord* head : r.engine->tables[3])
        for (tmk::SymbolRecord* s = head; s; s = s->next)
            if (std::string(s->name()) == "L") ++count;
    EXPECT_EQ(count, 1);
}

TEST(Macros, ErrorsCarryTheCallLineAndEndmDoesNotCount) {
    // Line 5 is the call: the FOO of the body is reported there; the BAR after the expansion is line 6.
    auto r = Assemble("M\tMACRO\n\tFOO\n\tENDM\n\n\tM\n\tBAR\n");
    auto errors = ParseErrors(r.errorFile);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].line, 5u);
    EXPECT_EQ(errors[0].code, 35u);
    EXPECT_EQ(errors[1].line, 6u);
    // Six lines, the supplied END, and the expansion's closing line, which counts in the run's total
    // although it does not advance the file's line number.
    EXPECT_EQ(r.engine->totalLines, 8u);
}

TEST(Macros, ACallInsideABodyReplacesTheRestOfIt) {
    auto r = Assemble("N\tMACRO\nB\tEQU\t2\n\tENDM\nM\tMACRO\n\tN\nA\tEQU\t1\n\tENDM\n\tM\nC\tEQU\t3\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(Label(r, "B"), 2);
    EXPECT_FALSE(Label(r, "A").has_value());
    EXPECT_EQ(Label(r, "C"), 3);
}

TEST(Macros, CallBeforeDefinitionExpandsFromPass2) {
    auto r = Assemble("\tM\nM\tMACRO\nA\tEQU\t1\n\tENDM\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile; // error 35 of pass 1 is not reported
    EXPECT_EQ(Label(r, "A"), 1);
}

TEST(Macros, MacroWithoutLabelIsPassedOver) {
    auto r = Assemble("\tMACRO\nA\tEQU\t1\n\tFOO\n\tENDM\nB\tEQU\t2\n");
    auto errors = ParseErrors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 29u);
    EXPECT_EQ(errors[0].column, 1u);
    EXPECT_FALSE(Label(r, "A").has_value());
    EXPECT_EQ(Label(r, "B"), 2);
}

TEST(Macros, DefinitionBodyIsNotAssembledAndReportsNothing) {
    auto r = Assemble("M\tMACRO\n\tFOO\nA\tEQU\t1/0\n\tENDM\nB\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_FALSE(Label(r, "A").has_value());
    EXPECT_EQ(r.engine->FindSymbol("M", 0)->kind, tmk::kKindMacro);
}

TEST(Macros, ListingOfAnExpansion) {
    auto r = Assemble("M\tMACRO\tP\nV\tEQU\tP\n\tENDM\n\tM\t7\nW\n");
    auto lines = SplitLines(ListingLines(r.listing));
    const std::string blank(32, ' ');
    const std::string address = "    00000 " + std::string(22, ' ');
    std::vector<std::string> expected = {
        blank + "M\tMACRO\tP", // definition lines assemble nothing
        blank + "V\tEQU\tP",
        blank + "\tENDM",
        address + "\tM\t7",                          // the call
        " 00000007         =             V\tEQU\t7", // the substituted body line
        address + "\tENDM",                          // the closing line of the expansion
        address + "W",
        address + "\tEND",
    };
    EXPECT_EQ(lines, expected);
}

TEST(Macros, CallInSkippedTextIsExpandedAndSkipped) {
    auto r = Assemble("M\tMACRO\nA\tEQU\t1\n\tFOO\n\tENDM\n\tIF\t0\n\tM\n\tENDI\nB\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_FALSE(Label(r, "A").has_value());
    EXPECT_TRUE(Label(r, "B").has_value());
}

// A 6502 program's object (BIN8 from 0, no listing: the later passes replay the lines kept).
RunResult Object6502(const std::string& body) {
    RunOptions options;
    options.listing = false;
    options.object = true;
    return Assemble("\tCPU\t\"6502.TBL\"\n\tHOF\t\"BIN8\"\n\tORG\t0\n" + body, options);
}

TEST(Macros, ExpansionsReadLabelsOfNoExpansionInEveryPass) {
    // Each expansion's lines are replayed in the later passes, the labels of no expansion taken with
    // their values then: LDA #LOW V is A9 lo, STA zp 85 zp, LDA zp A5 zp, LDA abs AD lo hi. The
    // argument is put in as text: #HIGH TEXT+1 is (HIGH TEXT)+1, 13H.
    const std::string setp = "SETP\tMACRO\tP,V\n\tLDA\t#LOW V\n\tSTA\tP\n\tLDA\t#HIGH V\n"
                             "\tSTA\tP+1\n\tLDA\tV\n\tENDM\nPTR\tEQU\t$10\n";
    auto r = Object6502(setp + "TEXT\tEQU\t$1234\n\tSETP\tPTR,TEXT\n\tSETP\tPTR+2,TEXT+1\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(r.object, std::string("\xA9\x34\x85\x10\xA9\x12\x85\x11\xAD\x34\x12"
                                    "\xA9\x35\x85\x12\xA9\x13\x85\x13\xAD\x35\x12",
                                    22));
    // G moves in the second pass (LDA ZPF takes zero page once ZPF is known): the expansion reads
    // its new value, 2, and LDA G becomes a zero-page LDA.
    r = Object6502(setp + "\tLDA\tZPF\nG\tNOP\n\tSETP\tPTR,G\nZPF\tEQU\t$20\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(r.object, std::string("\xA5\x20\xEA\xA9\x02\x85\x10\xA9\x00\x85\x11\xA5\x02", 13));
}

TEST(Macros, AnExpansionDoesNotTakeTheLabelOfAnotherAgain) {
    // N, called before its definition, expands from the second pass on: M's expansion then has
    // another number than in the first pass, where it defined its own L at 0 (F, not defined yet,
    // counts as the location counter, so F-5 is not 0) and read it. In the second pass F-5 is 0, this
    // expansion defines no L, and the L of the first pass belongs to another expansion: L is
    // undefined at the call (line 14), not the zero page at 0 (A5 00).
    auto r = Object6502("\tN\nM\tMACRO\n\tIF\tF-5\nL\tNOP\n\tENDI\n\tLDA\tL\n\tENDM\n"
                        "N\tMACRO\nX\tEQU\t1\n\tENDM\n\tM\nF\tEQU\t5\n");
    auto errors = ParseErrors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u) << r.errorFile;
    EXPECT_EQ(errors[0].line, 14u);
    EXPECT_EQ(errors[0].code, 40u);
    EXPECT_EQ(r.object.find("\xA5\x00"), std::string::npos);
}

TEST(Macros, LabelOnTheCallLineTakesTheAddress) {
    auto r = Assemble("M\tMACRO\n\tENDM\n\tORG\t7\nHERE:\tM\n");
    EXPECT_EQ(Label(r, "HERE"), 7);
    EXPECT_EQ(r.engine->FindSymbol("HERE", tmk::kClassLabel)->kind, tmk::kKindLabel); // not local
}

} // namespace
