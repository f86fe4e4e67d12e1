// Listing: prefixes, LIST control, page accounting with title headers, and the label table.
#include <gtest/gtest.h>

#include <cstdlib>

#include "probe.h"

using namespace tmktest;

namespace {

const std::string kNoCode(22, ' ');

std::string Address(const char* digits) {
    return std::string("    ") + digits + " " + kNoCode;
}

// Page headers need a fixed date: 0 seconds after the epoch, in UTC.
class FixedDate : public ::testing::Test {
  protected:
    void SetUp() override { setenv("SOURCE_DATE_EPOCH", "0", 1); }
    void TearDown() override { unsetenv("SOURCE_DATE_EPOCH"); }
};

TEST_F(FixedDate, DateTextHasTheStandardForm) {
    tmk::TTmk t;
    EXPECT_STREQ(t.dateText, "Thu Jan  1 00:00:00 1970\n");
    setenv("SOURCE_DATE_EPOCH", "1000000000", 1);
    tmk::TTmk u;
    EXPECT_STREQ(u.dateText, "Sun Sep  9 01:46:40 2001\n");
}

TEST_F(FixedDate, PagesWithTitle) {
    // Page length 5 with a 3-line header leaves 2 lines per page. Pass 2 starts with the header of
    // page 1 (the title and page length are left from pass 1). The END line ends its page (pageEject),
    // the label table follows on the last page: A, B, C on one line, then "\n\f".
    auto r = Assemble("\tTITL\t\"T\"\n\tPAGE\t5\nA\nB\nC\n");
    auto header = [](int page) {
        return "\nT    PAGE " + std::to_string(page) +
               "    Thu Jan  1 00:00:00 1970\n\n"; // the date brings its own newline
    };
    std::string a = Address("00000");
    std::string expected =
        header(1) + a + "\tTITL\t\"T\"\n" + a + "\tPAGE\t5\n" + "\f" + header(2) + a + "A\n" + a + "B\n" +
        "\f" + header(3) + a + "C\n" + a + "\tEND\n" + "\f" + header(4) +
        "00000000  A                  00000000  B                  00000000  C                  \n" + "\n\f";
    EXPECT_EQ(r.listing, expected);
}

TEST(Listing, PageWithoutOperandEndsThePageWithoutHeader) {
    auto r = Assemble("A\n\tPAGE\nB\n");
    std::string a = Address("00000");
    std::string expected = a + "A\n" + a + "\tPAGE\n" + "\f" + a + "B\n" + a + "\tEND\n" + "\f" +
                           "00000000  A                  00000000  B                  \n\f";
    EXPECT_EQ(r.listing, expected);
}

TEST(Listing, LabelTableSortedByBytesThreeToALine) {
    auto r = Assemble("\tCASE\t\"ON\"\nALPHA\nbeta\nGamma\ndelta\n");
    size_t start = r.listing.find('\f');
    ASSERT_NE(start, std::string::npos);
    EXPECT_EQ(r.listing.substr(start + 1), "00000000  ALPHA              00000000  Gamma              "
                                           "00000000  beta               \n"
                                           "00000000  delta              \n\f");
    r = Assemble("ALPHA\nbeta\nGamma\ndelta\n");
    start = r.listing.find('\f');
    EXPECT_EQ(r.listing.substr(start + 1), "00000000  ALPHA              00000000  BETA               "
                                           "00000000  DELTA              \n"
                                           "00000000  GAMMA              \n\f");
}

// Names that agree in their first eight characters and more: ordered by the rest, a shorter one first.
TEST(Listing, LabelTableOrdersNamesBeyondTheirFirstEightCharacters) {
    auto r = Assemble("ABCDEFGHJ\nABCDEFGHI2\nABCDEFGH\nABCDEFGHI1\nABCDEFG\nABCDEFGHI\nB\n");
    size_t start = r.listing.find('\f');
    ASSERT_NE(start, std::string::npos);
    EXPECT_EQ(r.listing.substr(start + 1), "00000000  ABCDEFG            00000000  ABCDEFGH           "
                                           "00000000  ABCDEFGHI          \n"
                                           "00000000  ABCDEFGHI1         00000000  ABCDEFGHI2         "
                                           "00000000  ABCDEFGHJ          \n"
                                           "00000000  B                  \n\f");
    // Sixteen characters alike and more, and the end of a name at the end of a block of eight.
    r = Assemble(
        "ABCDEFGHIJKLMNOPQ2\nABCDEFGHIJKLMNOPQ\nABCDEFGHIJKLMNOP\nABCDEFGHIJKLMNOPQ1\nABCDEFGHIJKLMNOO\n");
    start = r.listing.find('\f');
    ASSERT_NE(start, std::string::npos);
    EXPECT_EQ(r.listing.substr(start + 1),
              "00000000  ABCDEFGHIJKLMNOO   00000000  ABCDEFGHIJKLMNOP   "
              "00000000  ABCDEFGHIJKLMNOPQ  \n"
              "00000000  ABCDEFGHIJKLMNOPQ1  00000000  ABCDEFGHIJKLMNOPQ2  \n\f");
}

TEST(Listing, LongLabelNamesAreNotCut) {
    auto r = Assemble("A_VERY_LONG_LABEL_NAME\tEQU\t0ABCDH\n");
    size_t start = r.listing.find('\f');
    EXPECT_EQ(r.listing.substr(start + 1), "0000ABCD  A_VERY_LONG_LABEL_NAME  \n\f");
}

TEST(Listing, OnlyLabelsAreInTheTable) {
    auto r = Assemble("M\tMACRO\n\tENDM\nV\tEQU\t1\nS\tSETL\t2\n");
    size_t start = r.listing.find('\f');
    EXPECT_EQ(r.listing.substr(start + 1), "00000002  S                  00000001  V                  \n\f");
}

TEST(Listing, ListOffAtTheEndLeavesOutTheTable) {
    auto r = Assemble("A\n\tLIST\t\"OFF\"\nB\n");
    EXPECT_EQ(r.listing, Address("00000") + "A\n" + Address("00000") + "\tLIST\t\"OFF\"\n");
    EXPECT_EQ(r.engine->listStream, nullptr); // closed all the same
}

TEST(Listing, EqualsSignLinesAndErrorLineBelowTheLine) {
    auto r = Assemble("VAL\tEQU\t1234H\nNEG\tEQU\t-1\n\tFOO\n");
    auto lines = SplitLines(ListingLines(r.listing));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], " 00001234         =             VAL\tEQU\t1234H");
    EXPECT_EQ(lines[1], " FFFFFFFF         =             NEG\tEQU\t-1");
    EXPECT_EQ(lines[2], Address("00000") + "\tFOO");
    std::string path = r.engine->fileStack[0].path;
    EXPECT_EQ(lines[3], path + "(3,12): Error 35 - Symbol not found");
    EXPECT_EQ(r.errorFile, path + "(3,12): Error 35 - Symbol not found\n");
}

TEST(Listing, AddressIsTakenModulo100000H) {
    auto r = Assemble("\tORG\t123456H\nL\n");
    auto lines = SplitLines(ListingLines(r.listing));
    EXPECT_EQ(lines[1], Address("23456") + "L");
}

TEST(Listing, NoListingWithoutAName) {
    RunOptions o;
    o.listing = false;
    auto r = Assemble("\tFOO\n", o);
    EXPECT_EQ(r.errors, 1); // the error file works as usual
    EXPECT_EQ(ParseErrors(r.errorFile).size(), 1u);
}

TEST_F(FixedDate, ErrorLinesCountOnThePage) {
    // As above with 2 lines a page: the error line under FOO takes the last line of page 2.
    auto r = Assemble("\tTITL\t\"T\"\n\tPAGE\t5\n\tFOO\nB\n");
    auto header = [](int page) {
        return "\nT    PAGE " + std::to_string(page) + "    Thu Jan  1 00:00:00 1970\n\n";
    };
    std::string a = Address("00000");
    std::string path = r.engine->fileStack[0].path;
    std::string expected = header(1) + a + "\tTITL\t\"T\"\n" + a + "\tPAGE\t5\n" + "\f" + header(2) + a +
                           "\tFOO\n" + path + "(3,12): Error 35 - Symbol not found\n" + "\f" + header(3) + a +
                           "B\n" + a + "\tEND\n" + "\f" + header(4) + "00000000  B                  " +
                           "\n\f";
    EXPECT_EQ(r.listing, expected);
}

TEST(Listing, OnlyTheLastPassIsListed) {
    auto r = Assemble("X\n\tORG\t5\nX\n");
    EXPECT_EQ(r.passes, 6);
    auto lines = SplitLines(ListingLines(r.listing));
    ASSERT_EQ(lines.size(), 6u); // three lines, two error lines, END
    EXPECT_EQ(lines[0], Address("00000") + "X");
    EXPECT_EQ(lines[3], Address("00005") + "X");
}

TEST(Listing, ListingLargerThanItsBufferKeepsItsOrder) {
    // The stream's buffer holds 64 KiB: past it, listed lines go on to fill and empty it while error
    // lines are written between them by other calls. Every line and error line stays where it belongs.
    std::string source;
    std::vector<int> faulty;
    for (int n = 1; n <= 12000; ++n) {
        if (n % 500 == 0) {
            source += "\tFOO\n";
            faulty.push_back(n);
        } else {
            source += "LABEL" + std::to_string(n) + "\n";
        }
    }
    auto r = Assemble(source);
    std::string path = r.engine->fileStack[0].path;
    std::string expected;
    for (int n = 1; n <= 12000; ++n) {
        if (n % 500 == 0)
            expected += Address("00000") + "\tFOO\n" + path + "(" + std::to_string(n) +
                        ",12): Error 35 - Symbol not found\n";
        else
            expected += Address("00000") + "LABEL" + std::to_string(n) + "\n";
    }
    expected += Address("00000") + "\tEND\n";
    ASSERT_GT(expected.size(), size_t{1} << 18);
    EXPECT_EQ(ListingLines(r.listing), expected);
    EXPECT_EQ(ParseErrors(r.errorFile).size(), faulty.size());
}

TEST(Listing, UnlistedLinesStillReportTheirErrors) {
    auto r = Assemble("\tLIST\t\"OFF\"\n\tFOO\n");
    EXPECT_EQ(r.listing, Address("00000") + "\tLIST\t\"OFF\"\n");
    EXPECT_EQ(ParseErrors(r.errorFile).size(), 1u);
    EXPECT_EQ(r.errors, 1);
}

} // namespace
