// Control directives: EQU, SETL, ALIAS, ORG, END, INCL, LIST, CASE, PAGE, TITL, WDLN, TAB and RPTXT.
#include <gtest/gtest.h>

#include "probe.h"

using namespace tmktest;

namespace {

struct DirectiveCase {
    const char* name;
    const char* source;
    unsigned error;  // first error of the run, 0 for none
    unsigned column; // its column (checked when error is set)
    int errors;      // errors of the last pass
};

const DirectiveCase kCases[] = {
    {"EquWithoutLabel", "\tEQU\t5\n", 29, 1, 1},
    {"EquTwiceDifferent", "A\tEQU\t1\nA\tEQU\t2\n", 32, 1, 2},
    {"EquTwiceSame", "A\tEQU\t1\nA\tEQU\t1\n", 0, 0, 0},
    {"SetlTwice", "A\tSETL\t1\nA\tSETL\t2\n", 0, 0, 0},
    {"SetlWithoutLabel", "\tSETL\t1\n", 29, 1, 1},
    {"EquAfterSetl", "A\tSETL\t1\nA\tEQU\t2\n", 32, 1, 1}, // SETL takes its value back silently
    {"AliasUnknown", "X ALIAS \"NOSUCH\"\n", 33, 7, 1},    // before the token (tokenStart 8)
    {"AliasNotString", "X ALIAS 5\n", 28, 7, 1},
    {"AliasWithoutLabel", "\tALIAS\t\"EQU\"\n", 29, 1, 1},
    {"EndWithOpenIf", "\tIF\t1\n\tEND\n", 38, 0, 1},
    {"LinesAfterEndIgnored", "\tEND\n\tFOO\n(\n", 0, 0, 0},
    // Prepared "\tDIR\tOPERAND": the directive at 9, the operand at 17, which is where the scan of the
    // operand starts (the blanks after the operation word were skipped by the statement processor).
    {"InclNotString", "\tINCL\tFILE\n", 28, 17, 1}, // 28 replaces the 40 of FILE (EndAttempt)
    {"ListOnUnquoted", "\tLIST\tON\n", 28, 17, 1},
    {"ListOther", "\tLIST\t\"MAYBE\"\n", 34, 17, 1},
    {"ListLowerCase", "\tLIST\t\"on\"\n", 0, 0, 0},
    {"CaseOther", "\tCASE\t\"YES\"\n", 34, 17, 1},
    {"CaseUnquoted", "\tCASE\t1\n", 28, 17, 1},
    {"Page2", "\tPAGE\t2\n", 36, 18, 1}, // tokenStart as the expression left it: the newline
    {"Page1", "\tPAGE\t1\n", 36, 18, 1},
    {"Page0", "\tPAGE\t0\n", 0, 0, 0},
    {"TitlNumber", "\tTITL\t5\n", 28, 17, 1},
    {"Tab1", "\tTAB\t1\n", 36, 17, 1}, // before the token: the newline (18) minus one
    {"Tab41", "\tTAB\t41\n", 36, 18, 1},
    {"Wdln0", "\tWDLN\t0\n", 36, 17, 1},
    {"Wdln17", "\tWDLN\t17\n", 36, 18, 1},
    {"RptxtNotString", "\tRPTXT\t5,\"X\"\n", 28, 16, 1}, // before the token at 17
    {"RptxtSecondNotString", "\tRPTXT\t\"ABC\",5\n", 28, 0, 1},
};

class DirectiveTest : public ::testing::TestWithParam<DirectiveCase> {};

TEST_P(DirectiveTest, Errors) {
    const DirectiveCase& c = GetParam();
    auto r = Assemble(c.source);
    auto e = FirstError(r);
    EXPECT_EQ(e.first, c.error) << r.errorFile;
    if (c.error && c.column) {
        EXPECT_EQ(e.second, c.column) << r.errorFile;
    }
    EXPECT_EQ(r.errors, c.errors) << r.errorFile;
}

INSTANTIATE_TEST_SUITE_P(Directives, DirectiveTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Directives, EquAndSetlValues) {
    auto r = Assemble("A\tEQU\t1\nA\tEQU\t2\nS\tSETL\t1\nS\tSETL\t2\n");
    EXPECT_EQ(Label(r, "A"), 2); // the new value is stored even with error 32
    EXPECT_EQ(r.passes, 6);      // a value that keeps changing runs to pass 5
    EXPECT_EQ(Label(r, "S"), 2);
    EXPECT_EQ(r.engine->FindSymbol("S", tmk::kClassLabel)->kind, tmk::kKindRedefinable);
    EXPECT_EQ(r.engine->FindSymbol("A", tmk::kClassLabel)->kind, tmk::kKindLabel);
}

TEST(Directives, AliasWorksLikeTheDirectiveIncludingItsClass) {
    auto r =
        Assemble("MYEQU\tALIAS\t\"equ\"\nV\tMYEQU\t5\nWHEN\tALIAS\t\"IF\"\n\tWHEN\t0\nA\tEQU\t1\n\tENDI\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(Label(r, "V"), 5);
    EXPECT_FALSE(Label(r, "A").has_value());
    EXPECT_EQ(r.engine->FindSymbol("WHEN", 0)->kind, tmk::kKindConditional);
}

TEST(Directives, OrgSetsTheCounterAndTheLabelTakesTheNewOrigin) {
    auto r = Assemble("L\tORG\t100H\nM\n\tORG\t10H\n\tORG\tNOPE\nN\n");
    EXPECT_EQ(Label(r, "L"), 0x100);
    EXPECT_EQ(Label(r, "M"), 0x100);
    // ORG with an undefined label: error 40 and no change (pass 1 took the location counter 10H).
    EXPECT_EQ(Label(r, "N"), 0x10);
    EXPECT_EQ(FirstError(r).first, 40u);
    EXPECT_EQ(r.errors, 1);
}

TEST(Directives, EndDefinesItsLabelAndStopsReading) {
    auto r = Assemble("\tORG\t4\nFIN\tEND\t100H\nX\tEQU\t1\n");
    EXPECT_EQ(r.errors, 0);
    EXPECT_EQ(Label(r, "FIN"), 4);
    EXPECT_FALSE(Label(r, "X").has_value());
    EXPECT_EQ(r.engine->totalLines, 2u);
    // The END line shows its start address.
    auto lines = SplitLines(ListingLines(r.listing));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "    00100 " + std::string(22, ' ') + "FIN\tEND\t100H");
}

TEST(Directives, InclReadsTheFileAndReturns) {
    RunOptions o;
    o.extraFiles["INC.ASM"] = "B\tEQU\t2\n\tFOO\n";
    auto r = Assemble("\tINCL\t\"INC.ASM\"\nC\tEQU\tB+1\n\tBAR\n", o);
    EXPECT_EQ(Label(r, "C"), 3);
    auto errors = ParseErrors(r.errorFile);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].path.find("/INC.ASM"), std::string::npos);
    EXPECT_EQ(errors[0].line, 2u);
    EXPECT_NE(errors[1].path.find("/MAIN.ASM"), std::string::npos);
    EXPECT_EQ(errors[1].line, 3u);
}

TEST(Directives, MissingIncludeIsFatalInPass1) {
    auto r = Assemble("A\tEQU\t1\n\tINCL\t\"NONE.ASM\"\nB\tEQU\t2\n");
    EXPECT_EQ(r.errors, 1);
    EXPECT_EQ(r.passes, 2); // only pass 1 ran
    auto errors = ParseErrors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].path.find("/MAIN.ASM"), std::string::npos);
    EXPECT_EQ(errors[0].line, 2u);
    EXPECT_EQ(errors[0].column, 1u);
    EXPECT_EQ(errors[0].code, 1u);
    EXPECT_EQ(errors[0].message, "Source file did not open");
    EXPECT_FALSE(Label(r, "B").has_value()); // the pass ended after the INCL line
}

TEST(Directives, SixthFileLevelIsFatalError3) {
    RunOptions o;
    for (int i = 1; i <= 5; ++i)
        o.extraFiles["I" + std::to_string(i) + ".ASM"] = "\tINCL\t\"I" + std::to_string(i + 1) + ".ASM\"\n";
    auto r = Assemble("\tINCL\t\"I1.ASM\"\n", o);
    auto errors = ParseErrors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 3u);
    EXPECT_NE(errors[0].path.find("/I4.ASM"), std::string::npos); // main + I1..I4 are five levels
    EXPECT_EQ(r.errors, 1);
}

TEST(Directives, ListOffAndOn) {
    auto r = Assemble("\tLIST\t\"off\"\nA\n\tLIST\t\"ON\"\nB\n");
    auto lines = SplitLines(ListingLines(r.listing));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("\tLIST\t\"off\""), std::string::npos);
    EXPECT_NE(lines[1].find("\tLIST\t\"ON\""), std::string::npos);
    EXPECT_EQ(lines[2].substr(32), "B");
    EXPECT_EQ(lines[3].substr(32), "\tEND");
}

TEST(Directives, PageTabWdlnSettings) {
    auto r = Assemble("\tPAGE\t60\n\tWDLN\t2\n\tTAB\t4\n");
    EXPECT_EQ(r.engine->pageLength, 60);
    EXPECT_EQ(r.engine->wordLength, 2);
    EXPECT_EQ(r.engine->tabWidth, 4);
    r = Assemble("\tPAGE\t-1\n\tPAGE\t2\n");
    EXPECT_EQ(r.engine->pageLength, 0); // 2 switches paging off
    r = Assemble("\tPAGE\t-1\n");
    EXPECT_EQ(r.engine->pageLength, 65535);
    r = Assemble("\tTAB\t4\n\tTAB\t41\n\tWDLN\t3\n\tWDLN\t0\n");
    EXPECT_EQ(r.engine->tabWidth, 4); // kept after the rejected value
    EXPECT_EQ(r.engine->wordLength, 3);
}

TEST(Directives, TabWidthAppliesToFollowingLines) {
    // With width 4 the tab before FOO ends at column 4: FOO is 5-7 and the newline 8.
    auto r = Assemble("\tTAB\t4\n\tFOO\n");
    EXPECT_EQ(FirstError(r), std::make_pair(35u, 8u));
}

TEST(Directives, TitlKeepsCaseAndEmptiesWithoutOperand) {
    auto r = Assemble("\tTITL\t\"My Title\"\n");
    EXPECT_STREQ(r.engine->title, "My Title");
    r = Assemble("\tTITL\t\"X\"\n\tTITL\n");
    EXPECT_STREQ(r.engine->title, "");
}

TEST(Directives, RptxtReplacesWholeWordsOnly) {
    auto r = Assemble("\tRPTXT\t\"ABC\",\"7\"\nV\tEQU\tABC+1\nW\tEQU\t1+ABC\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(Label(r, "V"), 8);
    EXPECT_EQ(Label(r, "W"), 8);
    // The listing shows the replaced text.
    EXPECT_NE(r.listing.find("V\tEQU\t7+1\n"), std::string::npos);

    const char* untouched[] = {"V\tEQU\tXABC\n", "V\tEQU\tABC_\n", "V\tEQU\tABC1\n", "V\tEQU\tabc\n"};
    for (const char* line : untouched) {
        r = Assemble(std::string("\tRPTXT\t\"ABC\" \"7\"\n") + line);
        EXPECT_EQ(FirstError(r).first, 40u) << line; // still an (undefined) name
    }
}

TEST(Directives, RptxtNewestFirstAndInsideStrings) {
    // Newest first: Q1 -> 5 runs before P1 -> Q1, so the Q1 that P1 became stays.
    auto r = Assemble("\tRPTXT\t\"P1\",\"Q1\"\n\tRPTXT\t\"Q1\",\"5\"\nV\tEQU\tP1\n");
    EXPECT_NE(r.listing.find("V\tEQU\tQ1\n"), std::string::npos) << r.listing;
    EXPECT_EQ(FirstError(r).first, 40u);
    // Replacements reach into strings; the name is upper-cased with the line.
    r = Assemble("\tRPTXT\t\"name\",\"Joe\"\n\tTITL\t\"NAME\"\n");
    EXPECT_STREQ(r.engine->title, "JOE");
    r = Assemble("\tCASE\t\"ON\"\n\tRPTXT\t\"name\",\"Joe\"\n\tTITL\t\"name NAME\"\n");
    EXPECT_STREQ(r.engine->title, "Joe NAME");
}

TEST(Directives, AliasOfAMacroDirectiveActsInsideADefinition) {
    auto r = Assemble("FINISH\tALIAS\t\"ENDM\"\nM\tMACRO\nA\tEQU\t1\n\tFINISH\n\tM\nB\tEQU\t2\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(Label(r, "A"), 1);
    EXPECT_EQ(Label(r, "B"), 2);
}

TEST(Directives, ReplacementsReachTheLinesBeforeThemInLaterPasses) {
    // Pass 1: ABC is an undefined name (0). Pass 2 replaces it from the first line: V becomes 7, error
    // 32 and a third pass, which is clean.
    auto r = Assemble("V\tEQU\tABC\n\tRPTXT\t\"ABC\",\"7\"\n");
    EXPECT_EQ(r.passes, 4);
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(Label(r, "V"), 7);
}

TEST(Directives, EndInsideAnIncludeEndsThePass) {
    RunOptions o;
    o.extraFiles["INC.ASM"] = "B\n\tEND\nC\n";
    auto r = Assemble("\tINCL\t\"INC.ASM\"\nA\n", o);
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(r.passes, 3);
    EXPECT_TRUE(Label(r, "B").has_value());
    EXPECT_FALSE(Label(r, "C").has_value());
    EXPECT_FALSE(Label(r, "A").has_value());
    EXPECT_EQ(r.engine->fileTop, -1);
}

} // namespace
