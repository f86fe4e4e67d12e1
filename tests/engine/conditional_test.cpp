// Conditional assembly: selection, nesting through false blocks, the depth limit and block errors.
#include <gtest/gtest.h>

#include "probe.h"

using namespace tmktest;

namespace {

struct SelectionCase {
    const char* name;
    const char* source;
    const char* assembled; // labels that must exist, one letter each
    const char* skipped;   // labels that must not exist
};

const SelectionCase kSelections[] = {
    {"FalseThenElse", "\tIF\t0\nA\nB\n\tELSE\nC\nD\n\tENDI\n", "CD", "AB"},
    {"TrueThenElse", "\tIF\t5\nA\n\tELSE\nB\n\tENDI\nC\n", "AC", "B"},
    {"NestedInFalseIsSkippedWithItsElse", "\tIF\t0\n\tIF\t1\nA\n\tELSE\nB\n\tENDI\n\tENDI\nC\n", "C", "AB"},
    {"NestedFalseInTrue", "\tIF\t1\n\tIF\t0\nA\n\tELSE\nB\n\tENDI\nC\n\tENDI\n", "BC", "A"},
    {"SecondElseTogglesAgain", "\tIF\t0\nA\n\tELSE\nB\n\tELSE\nC\n\tENDI\n", "B", "AC"},
    {"ExpressionCondition", "V\tEQU\t3\n\tIF\tV==3\nA\n\tENDI\n\tIF\tV<3\nB\n\tENDI\n", "A", "B"},
    {"LabelOnIfStillSelects", "X\tIF\t0\nA\n\tENDI\nB\n", "B", "A"},
    {"EquInFalseBranch", "\tIF\t0\nA\tEQU\t1\n\tENDI\n", "", "A"},
};

class SelectionTest : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(SelectionTest, Labels) {
    const SelectionCase& c = GetParam();
    auto r = Assemble(c.source);
    for (const char* p = c.assembled; *p; ++p)
        EXPECT_TRUE(Label(r, std::string(1, *p)).has_value()) << *p;
    for (const char* p = c.skipped; *p; ++p)
        EXPECT_FALSE(Label(r, std::string(1, *p)).has_value()) << *p;
}

INSTANTIATE_TEST_SUITE_P(Conditional, SelectionTest, ::testing::ValuesIn(kSelections),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Conditional, LabelOnConditionalLinesIsError29) {
    for (const char* source : {"X\tIF\t1\n\tENDI\n", "\tIF\t1\nX\tELSE\n\tENDI\n", "\tIF\t1\nX\tENDI\n"}) {
        auto r = Assemble(source);
        EXPECT_EQ(FirstError(r), std::make_pair(29u, 1u)) << source;
    }
}

TEST(Conditional, ElseAndEndiOutsideABlockGive38AtColumn1) {
    auto r = Assemble("V\tEQU\t1+2\n\tELSE\n\tENDI\n");
    auto errors = ParseErrors(r.errorFile);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].code, 38u);
    EXPECT_EQ(errors[0].column, 1u);
    EXPECT_EQ(errors[0].line, 2u);
    EXPECT_EQ(errors[1].code, 38u);
    EXPECT_EQ(errors[1].column, 1u);
}

TEST(Conditional, SevenLevelsWorkAndTheEighthIsFatal) {
    std::string seven;
    for (int i = 0; i < 7; ++i)
        seven += "\tIF\t1\n";
    seven += "A\n";
    for (int i = 0; i < 7; ++i)
        seven += "\tENDI\n";
    auto r = Assemble(seven);
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_TRUE(Label(r, "A").has_value());

    std::string eight;
    for (int i = 0; i < 8; ++i)
        eight += "\tIF\t1\n";
    eight += "A\n";
    auto f = Assemble(eight);
    EXPECT_EQ(f.errors, 1);
    EXPECT_EQ(f.passes, 2); // the pass ended after the eighth IF and no pass 2 ran
    auto errors = ParseErrors(f.errorFile);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 4u);
    EXPECT_EQ(errors[0].line, 8u);
    EXPECT_EQ(errors[0].column, 1u);
    EXPECT_EQ(errors[0].message, "Too many conditional blocks");
    EXPECT_FALSE(Label(f, "A").has_value());
}

TEST(Conditional, ErrorsInsideAFalseBranchAreNotReported) {
    auto r = Assemble("\tIF\t0\n\tFOO\nV\tEQU\t1/0\n*\n\tELSE\n\tELSE\n\tENDI\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
}

TEST(Conditional, UndecidableConditionRunsToPassFive) {
    // NOPE is never defined: each pass from 2 on reports error 40 and records 32, so another pass
    // follows; the block counts as false.
    auto r = Assemble("\tIF\tNOPE\nA\n\tENDI\n");
    EXPECT_EQ(r.passes, 6);
    EXPECT_EQ(r.errors, 1);
    EXPECT_EQ(FirstError(r).first, 40u);
    EXPECT_FALSE(Label(r, "A").has_value());
}

TEST(Conditional, ForwardReferenceChangesTheChoiceBetweenPasses) {
    // Pass 1: F is undefined and takes the IF line's address 0: false, so ORG 10 is skipped and L = 0.
    // Pass 2: F = 1, ORG 10 is obeyed, L moves to 10: error 32 and pass 3, which is clean.
    auto r = Assemble("\tIF\tF\n\tORG\t10\n\tENDI\nL\nF\tEQU\t1\n");
    EXPECT_EQ(r.passes, 4);
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(Label(r, "L"), 10);
}

TEST(Conditional, BlockOpenedInAnIncludeClosesInTheIncludingFile) {
    RunOptions o;
    o.extraFiles["INC.ASM"] = "\tIF\t0\n";
    auto r = Assemble("\tINCL\t\"INC.ASM\"\nA\n\tENDI\nB\n", o);
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_FALSE(Label(r, "A").has_value());
    EXPECT_TRUE(Label(r, "B").has_value());
}

TEST(Conditional, ListingOfABlock) {
    auto r = Assemble("\tIF\t0\nA\n\tELSE\nB\n\tENDI\n");
    auto lines = SplitLines(ListingLines(r.listing));
    ASSERT_GE(lines.size(), 5u);
    const std::string blank(32, ' ');
    EXPECT_EQ(lines[0], " 00000000         =             \tIF\t0"); // the IF shows its value
    EXPECT_EQ(lines[1], blank + "A");                               // skipped: blank prefix
    EXPECT_EQ(lines[2], blank + "\tELSE");
    EXPECT_EQ(lines[3], "    00000 " + std::string(22, ' ') + "B");
    EXPECT_EQ(lines[4], blank + "\tENDI");
}

TEST(Conditional, EndSuppliedInsideAnOpenBlockIsObeyedAndReports38) {
    auto r = Assemble("\tIF\t0\nA\n");
    EXPECT_EQ(r.passes, 3);
    EXPECT_EQ(FirstError(r).first, 38u);
    auto errors = ParseErrors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 3u); // the supplied END is line 3
}

} // namespace
