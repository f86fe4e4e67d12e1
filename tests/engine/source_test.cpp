// Source input: line preparation, reading limits, the supplied END and line counting.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "plain_line.h"
#include "probe.h"

using namespace tmktest;

namespace {

struct PrepareCase {
    const char* raw;
    int tabWidth;
    bool caseOn;
    const char* prepared;
};

const PrepareCase kPrepare[] = {
    {"\tX\n", 8, false, "        X\n"},                 // a tab at column 0 becomes 8 blanks
    {"abc\tX\n", 8, false, "ABC     X\n"},              // after 3 characters, 5 blanks
    {"abcdefgh\tX\n", 8, false, "ABCDEFGH        X\n"}, // at a multiple: a full tab (at least one blank)
    {"ab\tc\n", 4, false, "AB  C\n"},
    {"a\tb\n", 40, false, "A                                       B\n"},
    {"lda \"a;b\tc\" x;comment\n", 8, false, "LDA \"a;b\tc\" X\n"}, // strings keep ; tab and case
    {"lda x\n", 8, true, "lda x\n"},
    {"A\r\n", 8, false, "A \n"},                // control characters become blanks
    {"A\x01\x7F\x80\n", 8, false, "A  \x80\n"}, // 128 to 255 are kept
    {"\"ab\n", 8, false, "\"ab\n\n"},           // an open string keeps the newline and gets another
    {"A;B\n", 8, false, "A\n"},
    {"no newline", 8, false, "NO NEWLINE\n"},
    {"", 8, false, "\n"},
};

TEST(Source, PrepareLine) {
    for (const PrepareCase& c : kPrepare) {
        ScanBench b;
        b.t.tabWidth = static_cast<int16_t>(c.tabWidth);
        b.t.caseSensitive = c.caseOn ? tmk::kOn : tmk::kOff;
        char out[tmk::kLineCapacity];
        b.t.PrepareLine(out, c.raw);
        EXPECT_STREQ(out, c.prepared) << c.raw;
        EXPECT_EQ(b.t.totalLines, 1u) << c.raw;
    }
}

// Runs longer than 16 characters, with the characters that stop a run on either side of the 16th.
const PrepareCase kLongRuns[] = {
    {"abcdefghijklmnopqrstuvwxyz`{@[ABC\n", 8, false, "ABCDEFGHIJKLMNOPQRSTUVWXYZ`{@[ABC\n"},
    {"abcdefghijklmnopqrstu\n", 8, true, "abcdefghijklmnopqrstu\n"},
    {"0123456789abcdefghij\x7Fk\n", 8, false, "0123456789ABCDEFGHIJ K\n"},
    {"abcdefghijklmnop;q\n", 8, false, "ABCDEFGHIJKLMNOP\n"},
    {"abcdefghijklmnopq\"x;y\"z\n", 8, false, "ABCDEFGHIJKLMNOPQ\"x;y\"Z\n"},
    {"\xE1\xFA"
     "abcdefghijklmnopq\n",
     8, false,
     "\xE1\xFA"
     "ABCDEFGHIJKLMNOPQ\n"},
    {"abcdefghijklmnopqr\tX\n", 8, false, "ABCDEFGHIJKLMNOPQR      X\n"},
    {"abcdefghijklmnopqrs\x01t\r\n", 8, false, "ABCDEFGHIJKLMNOPQRS T \n"},
    {"\tlda\tabcdefghijklmnopqrstuvwxyz\t;c\n", 8, false,
     "        LDA     ABCDEFGHIJKLMNOPQRSTUVWXYZ      \n"},
    {"a\t\tb\n", 3, false, "A     B\n"},
};

TEST(Source, PrepareLineInWholeBuffers) {
    // The statement's own buffers are prepared 16 characters at a time, reading and writing past the
    // text: what lies there must not show.
    auto check = [](const PrepareCase& c) {
        ScanBench b;
        b.t.tabWidth = static_cast<int16_t>(c.tabWidth);
        b.t.caseSensitive = c.caseOn ? tmk::kOn : tmk::kOff;
        char raw[tmk::kLineCapacity];
        memset(raw, 'z', sizeof raw);
        size_t length = strlen(c.raw);
        memcpy(raw, c.raw, length + 1);
        char out[tmk::kLineCapacity];
        memset(out, '#', sizeof out);
        b.t.PrepareLine(out, raw, length, true);
        EXPECT_STREQ(out, c.prepared) << c.raw;
        EXPECT_EQ(b.t.totalLines, 1u) << c.raw;
    };
    for (const PrepareCase& c : kPrepare)
        check(c);
    for (const PrepareCase& c : kLongRuns)
        check(c);
    // At the limit: 1021 characters and the newline fit; 1023 are cut to 1022 and a newline.
    std::string fits = std::string(1021, 'a') + "\n", cut(1023, 'a');
    std::string fitsPrepared = std::string(1021, 'A') + "\n", cutPrepared = std::string(1022, 'A') + "\n";
    check({fits.c_str(), 8, false, fitsPrepared.c_str()});
    check({cut.c_str(), 8, false, cutPrepared.c_str()});
    // A tab whose blanks make the rest too long: 1000 + 8 + 14 characters are kept.
    std::string tabCut = std::string(1000, 'a') + "\t" + std::string(15, 'b') + "\n";
    std::string tabCutPrepared = std::string(1000, 'A') + std::string(8, ' ') + std::string(14, 'B') + "\n";
    check({tabCut.c_str(), 8, false, tabCutPrepared.c_str()});
}

TEST(Source, LinesFromTheBlockArePreparedAsPrepareLinePreparesThem) {
    // Each line is read from a block with more text after it, as from the block read ahead: where the
    // reading prepares it too, it must be what PrepareLine makes of it; it is always copied whole.
    auto check = [](const std::string& line, int tabWidth, bool caseOn, bool plain) {
        std::string block = line + "\tLDA\t#1 ; the next line\n" + std::string(32, 'z');
        char to[tmk::kLineCapacity];
        char prepared[tmk::kLineCapacity];
        memset(prepared, '#', sizeof prepared);
        bool newline = false, wasPlain = false;
        size_t take = std::min(block.size(), static_cast<size_t>(tmk::kReadLimit));
        size_t n = tmk::CopyPlainLine(to, prepared, block.data(), take, !caseOn, tabWidth, newline, wasPlain);
        ASSERT_TRUE(newline) << line;
        ASSERT_EQ(n, line.size()) << line;
        EXPECT_EQ(std::string(to, n), line);
        EXPECT_EQ(wasPlain, plain) << line;
        if (!wasPlain) return;
        ScanBench b;
        b.t.tabWidth = static_cast<int16_t>(tabWidth);
        b.t.caseSensitive = caseOn ? tmk::kOn : tmk::kOff;
        char expected[tmk::kLineCapacity];
        std::string raw = line;
        b.t.PrepareLine(expected, raw.c_str());
        EXPECT_STREQ(prepared, expected) << line;
    };
    const struct {
        const char* line;
        int tabWidth;
        bool caseOn;
        bool plain;
    } cases[] = {
        {"\tlda #1\n", 8, false, true},
        {"loop:\tlda\t#1\t\t; count\n", 8, false, true},
        {"a\t\tb\n", 3, false, true},
        {"\tLda\tx\n", 40, true, true},
        {"abcdefghijklmnopqr\tX\n", 8, false, true},         // a tab after 16 characters
        {"abcdefghijklmno\tX\n", 8, false, true},            // the 16th character a tab
        {"\tdfb 1 ; \"a comment's quote\n", 8, false, true}, // nothing after the comment counts
        {"\tdfb \"a;b\"\n", 8, false, false},                // a string is left to PrepareLine
        {"\tnop\r\n", 8, false, false},                      // so is a control character
        {"\n", 8, false, true},
        {"        ; a comment alone\n", 8, false, true},
    };
    for (const auto& c : cases)
        check(c.line, c.tabWidth, c.caseOn, c.plain);
    // Tabs of 40 that would take the line past 1,022 characters are left to PrepareLine, which cuts it.
    check(std::string(30, '\t') + "x\n", 40, false, false);
    // 20 of them make 800 blanks, and the rest fits.
    check(std::string(20, '\t') + "abcdefghijklmnopqrstu\n", 40, false, true);
}

TEST(Source, ExpansionLinesAreNotCounted) {
    ScanBench b;
    b.t.sourceMode = tmk::kExpandingMacro;
    char out[tmk::kLineCapacity];
    b.t.PrepareLine(out, "X\n");
    EXPECT_EQ(b.t.totalLines, 0u);
}

TEST(Source, SuppliedEndIsLineFourOfAThreeLineSource) {
    auto r = Assemble("A\nB\n\tFOO");
    auto lines = SplitLines(ListingLines(r.listing));
    ASSERT_EQ(lines.size(), 5u);             // three lines, the error line, the supplied END
    EXPECT_EQ(lines[2].substr(32), "\tFOO"); // a last line without newline gets one
    EXPECT_EQ(lines[4], "    00000 " + std::string(22, ' ') + "\tEND");
    EXPECT_EQ(r.engine->totalLines, 4u);
    EXPECT_EQ(r.engine->fileStack[0].lineNumber, 4u);
}

TEST(Source, SuppliedEndTakesReplacements) {
    // RPTXT reaches the supplied END too; renamed, the line is still the end of the pass.
    auto r = Assemble("\tRPTXT\t\"END\",\"ORG 5\"\nA\n");
    EXPECT_EQ(r.passes, 3);
    EXPECT_NE(r.listing.find("\tORG 5\n"), std::string::npos) << r.listing;
}

TEST(Source, LongPhysicalLineIsReadInPiecesOf254) {
    // 300 letters in column 1: a label of 254 letters, then one of 46; the next line is line 3.
    std::string source = std::string(300, 'Q') + "\n\tFOO\n";
    auto r = Assemble(source);
    EXPECT_TRUE(Label(r, std::string(254, 'Q')).has_value());
    EXPECT_TRUE(Label(r, std::string(46, 'Q')).has_value());
    auto errors = ParseErrors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 3u);
    // Each piece is listed on a line of its own.
    auto lines = SplitLines(ListingLines(r.listing));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(32), std::string(254, 'Q'));
    EXPECT_EQ(lines[1].substr(32), std::string(46, 'Q'));
}

TEST(Source, NamesLongerThan256CharactersKeepTheirFirst256) {
    // A physical line holds 254 characters, so the long name is made by two replacements around a dot
    // (a name character that ends a replacement's word): 200 + 1 + 200 characters, of which 256 stay.
    auto r = Assemble("\tRPTXT\t\"LONG\",\"" + std::string(200, 'N') + "\"\nLONG.LONG\tEQU\t1\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(Label(r, std::string(200, 'N') + "." + std::string(55, 'N')), 1);
}

TEST(Source, NulBytesReadAsBlanks) {
    auto r = Assemble(std::string("A\tEQU\t1\0+1\n", 11));
    // "1 +1": a blank between the operands is allowed.
    EXPECT_EQ(Label(r, "A"), 2);
    EXPECT_EQ(r.errors, 0) << r.errorFile;
}

TEST(Source, LinesAcrossReadBlocksStayWhole) {
    // Sources are read in blocks of 64 KiB: lines that straddle a block boundary, an overlong line cut
    // in pieces across it, and the lines after an include (read from the includer's own block) keep
    // their text and their line numbers.
    RunOptions o;
    o.extraFiles["INC.ASM"] = "INC\tEQU\t7\n";
    std::string source = "\tINCL\t\"INC.ASM\"\nAFTER\tEQU\t5\n";
    const size_t kBlock = 1 << 16;
    int n = 0;
    char text[32];
    while (source.size() < kBlock - 100) {
        snprintf(text, sizeof text, "X%d\tEQU\t%d\n", n, n); // lengths vary, so lines straddle
        source += text;
        ++n;
    }
    source += std::string(300, 'Q') + "\n"; // 254 characters, then 46, across the boundary
    int more = n + 2000;
    for (; n < more; ++n) {
        snprintf(text, sizeof text, "X%d\tEQU\t%d\n", n, n);
        source += text;
    }
    source += "\tFOO\n";
    auto r = Assemble(source, o);
    EXPECT_EQ(Label(r, "INC"), 7);
    EXPECT_EQ(Label(r, "AFTER"), 5);
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(Label(r, "X" + std::to_string(i)), i);
    EXPECT_TRUE(Label(r, std::string(254, 'Q')).has_value());
    EXPECT_TRUE(Label(r, std::string(46, 'Q')).has_value());
    auto errors = ParseErrors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, static_cast<unsigned>(2 + n + 2 + 1)); // the pieces count as two lines
}

TEST(Source, PlainLinesArePreparedWhileRead) {
    // Lines of blanks and printable characters only are prepared while they are read from the block:
    // upper-cased unless CASE is on, past 16 and 32 characters, with a comment, a string or a tab after
    // the first 16 characters left to the full preparation, across a block boundary, and listed as read.
    std::string source = "short equ 1\n"
                         "a_label_longer_than_thirty_two_chars equ 2\n"
                         "sixteen_letters_ equ 3 ;a comment, \"not\" a string\n"
                         "str_after_sixteenth equ \"x\"\n" // "x" is 120
                         "tab_after_sixteenth\tequ 4\n"
                         "    CASE \"ON\"\n"
                         "lower EQU 5\n"
                         "Lower EQU 6\n"
                         "    CASE \"OFF\"\n";
    const size_t kBlock = 1 << 16;
    int n = 0;
    char text[32];
    while (source.size() < kBlock + 100) {
        snprintf(text, sizeof text, "x%d equ %d\n", n, n); // lengths vary, so one line straddles
        source += text;
        ++n;
    }
    source += " foo\n";
    auto r = Assemble(source);
    EXPECT_EQ(Label(r, "SHORT"), 1);
    EXPECT_EQ(Label(r, "A_LABEL_LONGER_THAN_THIRTY_TWO_CHARS"), 2);
    EXPECT_EQ(Label(r, "SIXTEEN_LETTERS_"), 3);
    EXPECT_EQ(Label(r, "STR_AFTER_SIXTEENTH"), 120);
    EXPECT_EQ(Label(r, "TAB_AFTER_SIXTEENTH"), 4);
    EXPECT_EQ(Label(r, "lower"), 5);
    EXPECT_EQ(Label(r, "Lower"), 6);
    EXPECT_FALSE(Label(r, "LOWER").has_value());
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(Label(r, "X" + std::to_string(i)), i);
    auto errors = ParseErrors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, static_cast<unsigned>(9 + n + 1));
    auto lines = SplitLines(ListingLines(r.listing));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(32), "short equ 1");
    EXPECT_EQ(lines[1].substr(32), "a_label_longer_than_thirty_two_chars equ 2");
}

TEST(Source, IncludePathsAndStatus) {
    RunOptions o;
    o.extraFiles["INC.ASM"] = "B\n";
    auto r = Assemble("\tINCL\t\"INC.ASM\"\nC\n", o);
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    std::string main = r.engine->fileStack[0].path;
    std::string inc = main.substr(0, main.size() - 8) + "INC.ASM";
    // Item 210 for the push of the include and again for the main file after its pop, in each pass.
    std::vector<std::string> current;
    for (const auto& s : r.status)
        if (s.item == 210) current.push_back(s.text);
    EXPECT_EQ(current, (std::vector<std::string>{main, inc, main, inc, main}));
}

TEST(Source, IncludeNameWithDirectoryStaysRelative) {
    RunOptions o;
    o.extraFiles["SUB.ASM"] = "\tFOO\n";
    auto r = Assemble("\tINCL\t\"./sub.asm\"\n", o);
    // The name keeps its relative directory; the file system distinguishes case, so the file SUB.ASM is
    // not found by the name sub.asm.
    EXPECT_EQ(FirstError(r).first, 1u);
    auto errors = ParseErrors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].path.find("/MAIN.ASM"), std::string::npos);
    r = Assemble("\tINCL\t\"./SUB.ASM\"\n", o);
    errors = ParseErrors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].path, "./SUB.ASM");
    EXPECT_EQ(errors[0].code, 35u);
}

} // namespace
