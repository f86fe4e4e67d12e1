// Statement processing: line numbers, labels, operation words, their errors and the end of the line.
#include <gtest/gtest.h>

#include "probe.h"

using namespace tmktest;

namespace {

const std::string kBlankPrefix(32, ' ');

// The prefix of an address line with 5-digit addresses and no code: "    %05lX " and 22 blanks.
std::string AddressPrefix(const char* digits) {
    return std::string("    ") + digits + " " + std::string(22, ' ');
}

TEST(Statement, EmptyAndCommentLinesShowNoAddress) {
    auto r = Assemble("\tORG\t10H\n\n; only a comment\n   \nL\n");
    auto lines = SplitLines(ListingLines(r.listing));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], AddressPrefix("00010") + "\tORG\t10H");
    EXPECT_EQ(lines[1], kBlankPrefix);
    EXPECT_EQ(lines[2], kBlankPrefix + "; only a comment");
    EXPECT_EQ(lines[3], kBlankPrefix + "   ");
    EXPECT_EQ(lines[4], AddressPrefix("00010") + "L"); // a label alone shows the address
}

struct LineCase {
    const char* source;
    unsigned error;
    unsigned column;
};

TEST(Statement, ErrorsOfTheLineLayout) {
    const LineCase cases[] = {
        {"0 X:\tEQU\t1", 27, 2},                      // line number 0: at the character after the number
        {"000 X:\tEQU\t1", 27, 4}, {"*", 37, 1},      // one column before the '*' is column 0, counted as 1
        {"   *", 37, 3},           {"\tFOO", 35, 12}, // tab to column 9, FOO 9-11, the newline at 12
        {"\tFOO 1,2", 35, 13},                        // the cursor stands on the 1 after the blanks
        {"L:\tFOO", 35, 12},       {"\tLIST \"ON\" 5", 31, 20}, // the 5 is column 19: one column after it
        {"\tEQU\t1", 29, 1},
    };
    for (const LineCase& c : cases) {
        auto r = Assemble(std::string(c.source) + "\n");
        auto e = FirstError(r);
        EXPECT_EQ(e.first, c.error) << c.source << "\n" << r.errorFile;
        EXPECT_EQ(e.second, c.column) << c.source;
        EXPECT_EQ(r.errors, 1) << c.source << "\n" << r.errorFile;
    }
}

TEST(Statement, LineNumbersAreIgnored) {
    auto r = Assemble("0010 X:\tEQU\t5\n0020\tORG\t7\n0030 Y:\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(Label(r, "X"), 5);
    EXPECT_EQ(Label(r, "Y"), 7);
}

TEST(Statement, ColumnOneWordIsAlwaysALabel) {
    // ORG in column 1 is a label named ORG; after a blank a word ending with ':' is a label too.
    auto r = Assemble("\tORG\t3\nORG\n LOOP:\tORG\t9\nEND:\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(Label(r, "ORG"), 3);
    EXPECT_EQ(Label(r, "LOOP"), 9);
    EXPECT_EQ(Label(r, "END"), 9); // and the pass did not end there
    EXPECT_EQ(r.engine->totalLines, 5u);
}

TEST(Statement, LabelOnAnUnknownOperationStaysUndefined) {
    auto r = Assemble("L:\tFOO\n");
    EXPECT_EQ(FirstError(r).first, 35u);
    EXPECT_FALSE(Label(r, "L").has_value());
}

TEST(Statement, DirectiveNameIsNotAValueInExpressions) {
    auto r = Assemble("V\tEQU\tORG\n");
    EXPECT_EQ(FirstError(r).first, 40u);
}

TEST(Statement, OnlyTheFirstErrorOfALineCounts) {
    auto r = Assemble("\tFOO\t(\n");
    auto errors = ParseErrors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 35u);
}

} // namespace
