// Line templates: which lines can be one, and where a template's positions stand in another line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "line_template.h"

namespace {

using tmk::LineTemplate;

struct BuildCase {
    const char* name;
    const char* text; // from the operation word to the newline
    std::vector<LineTemplate::Read> reads;
    std::vector<LineTemplate::RawLook> looks;
    uint64_t same;       // bit b: position 4 + b decided something
    uint16_t tokenStart; // after the match
    bool builds;
};

void PrintTo(const BuildCase& c, std::ostream* os) {
    *os << c.name;
}

// Operands start at position 4 ("LDA " and "JMP " are four characters).
std::vector<BuildCase> BuildCases() {
    const LineTemplate::RawLook notHash = {nullptr, 4, LineTemplate::kNot, '#'};
    return {
        // LDA L27,X: the expression L27 (4 to 7), ended by the ',' (7 to 8).
        {"OneSpan", "LDA L27,X\n", {{4, 7, 8}}, {notHash}, 0, 9, true},
        // Two forms read the same span: one template span.
        {"SpanReadTwice", "LDA L27,X\n", {{4, 7, 8}, {4, 7, 8}}, {}, 0, 9, true},
        // Two reads from one place to different ends overlap.
        {"SameStartOtherEnd", "LDA 5+3\n", {{4, 5, 6}, {4, 7, 7}}, {}, 0, 7, false},
        {"OverlappingSpans", "LDA 12+34\n", {{4, 9, 9}, {6, 9, 9}}, {}, 0, 9, false},
        // A blank in a span: see SpansKeepTheirCharactersUpToTheLastBlankTheAttemptsComparedOrWhole.
        {"BlankInSpan", "LDA L1 +2\n", {{4, 9, 9}}, {}, 0, 9, true},
        {"ByteCountInSpan", "LDA `+2\n", {{4, 7, 7}}, {}, 0, 7, false},
        // A character compared equal leads on to the next: at the span's last character, the span is
        // kept whole.
        {"SameInsideSpan", "LDA HLX\n", {{4, 7, 7}}, {}, 0b11, 7, true},
        {"SameAtTheSpansEnd", "LDA HL\n", {{4, 6, 6}}, {}, 0b11, 6, true},
        // The scanner's token start may be a span's start or outside a span, not inside one.
        {"TokenStartInsideSpan", "LDA L27\n", {{4, 7, 7}}, {}, 0, 5, false},
        {"TokenStartAtSpanStart", "LDA L27\n", {{4, 7, 7}}, {}, 0, 4, true},
        {"ReadBeforeTheOperands", "LDA L27\n", {{2, 7, 7}}, {}, 0, 7, false},
        {"NoRead", "LDA L27\n", {}, {}, 0, 7, false},
    };
}

class TemplateBuild : public testing::TestWithParam<BuildCase> {};

TEST_P(TemplateBuild, TakesOnlyLinesWhoseSpansStandApart) {
    const BuildCase& c = GetParam();
    LineTemplate t;
    EXPECT_EQ(t.Build(c.text, strlen(c.text), c.reads.data(), static_cast<int>(c.reads.size()),
                      c.looks.data(), static_cast<int>(c.looks.size()), 4, c.same, c.tokenStart),
              c.builds);
}

INSTANTIATE_TEST_SUITE_P(LineTemplate, TemplateBuild, testing::ValuesIn(BuildCases()),
                         [](const testing::TestParamInfo<BuildCase>& info) { return info.param.name; });

// How far into a span the attempts compared (its reach), and the characters a later line must have
// as they stand: up to the last blank within the reach (`L1 +2`, compared up to the 2: three), or all
// of them, the span then of its length too, where an attempt compared the last one (`HL`) or the reach
// ends in a blank. Blanks beyond the reach are the expression's own (`LOW L1`, compared nowhere). Looks
// at the fixed characters are not kept: they hold anyway; a name search is kept, to be made again.
TEST(LineTemplate, SpansKeepTheirCharactersUpToTheLastBlankTheAttemptsComparedOrWhole) {
    static const int kList = 0; // a list of names, opaque to the template
    struct Case {
        const char* text;
        LineTemplate::Read read;
        uint64_t same;
        std::vector<LineTemplate::RawLook> looks;
        int fixed, reach;
        bool whole;
        int looksKept;
    };
    const Case cases[] = {
        {"LDA L27,X\n", {4, 7, 8}, 0b1, {{nullptr, 5, LineTemplate::kNot, '('}}, 0, 2, false, 2},
        {"LDA L1 +2\n", {4, 9, 9}, 0b1, {{nullptr, 8, LineTemplate::kNot, ')'}}, 3, 5, false, 1},
        {"LDA HL\n", {4, 6, 6}, 0b11, {{nullptr, 4, LineTemplate::kNot, '('}}, 2, 2, true, 0},
        {"LDA LOW L1 ,X\n", {4, 11, 12}, 0, {{nullptr, 9, LineTemplate::kNot, '('}}, 4, 6, false, 1},
        {"LDA LOW L1,X\n", {4, 10, 11}, 0, {}, 0, 0, false, 0},
        {"LDA L1 ,X\n", {4, 7, 8}, 0, {{nullptr, 6, LineTemplate::kNot, 'Y'}}, 3, 3, true, 0},
        // A name searched after a blank: it stands there only where what comes before it does.
        {"LDA L1 A,X\n", {4, 8, 9}, 0, {{&kList, 7, LineTemplate::kNoName, ','}}, 3, 4, false, 1},
    };
    for (const Case& c : cases) {
        LineTemplate t;
        ASSERT_TRUE(t.Build(c.text, strlen(c.text), &c.read, 1, c.looks.data(),
                            static_cast<int>(c.looks.size()), 4, c.same, c.read.end))
            << c.text;
        EXPECT_EQ(t.fixed[0], c.fixed) << c.text;
        EXPECT_EQ(t.reach[0], c.reach) << c.text;
        EXPECT_EQ(t.whole[0], c.whole) << c.text;
        EXPECT_EQ(t.looks, c.looksKept) << c.text;
    }
}

// Looks are kept by span and offset; a name search outside the spans keeps its position; other looks
// outside the spans are dropped (the text there is the template's anyway).
TEST(LineTemplate, LooksAreKeptByTheirSpan) {
    const char* text = "LD (IX+D5),(L7)\n";
    // Spans D5 (7 to 9) and L7 (12 to 14).
    LineTemplate::Read reads[] = {{7, 9, 10}, {12, 14, 15}};
    LineTemplate::RawLook looks[] = {
        {nullptr, 12, LineTemplate::kNot, 'H'},   // L of L7 is no H
        {nullptr, 3, LineTemplate::kNot, 'A'},    // outside: dropped
        {&reads, 11, LineTemplate::kNoName, ','}, // a search from the '(' before L7
        {nullptr, 8, LineTemplate::kNot, ')'},    // 5 of D5 is no ')'
    };
    LineTemplate t;
    ASSERT_TRUE(t.Build(text, strlen(text), reads, 2, looks, 4, 3, uint64_t{1} << 4, 15));
    ASSERT_EQ(t.spans, 2);
    ASSERT_EQ(t.looks, 4);
    // The D of D5 (position 3 + 4) decided something: kept as span 0, offset 0.
    EXPECT_EQ(t.look[0].kind, LineTemplate::kSame);
    EXPECT_EQ(t.look[0].span, 0);
    EXPECT_EQ(t.look[0].offset, 0);
    EXPECT_EQ(t.look[1].span, 1);
    EXPECT_EQ(t.look[1].offset, 0);
    EXPECT_EQ(t.look[2].span, LineTemplate::kNoSpan);
    EXPECT_EQ(t.look[2].offset, 11);
    EXPECT_EQ(t.look[3].span, 0);
    EXPECT_EQ(t.look[3].offset, 1);
    EXPECT_EQ(t.readSpan[1], 1);
    EXPECT_EQ(t.endLength[0], 1);

    // In LD (IX+D12),(LABEL): D12 from 7 to 10, LABEL from 13 to 18.
    uint16_t from[] = {7, 13}, to[] = {10, 18};
    EXPECT_EQ(t.Map(3, from, to, 19), 3);   // before the spans
    EXPECT_EQ(t.Map(7, from, to, 19), 7);   // a span's start
    EXPECT_EQ(t.Map(8, from, to, 19), -1);  // inside a span
    EXPECT_EQ(t.Map(9, from, to, 19), 10);  // the ')' after D5
    EXPECT_EQ(t.Map(11, from, to, 19), 12); // the '(' before L7
    EXPECT_EQ(t.Map(12, from, to, 19), 13);
    EXPECT_EQ(t.Map(14, from, to, 19), 18); // the final ')'
    EXPECT_EQ(t.Map(15, from, to, 19), 19); // the newline
}

TEST(LineTemplate, CharactersPassTheLooksAsTheTemplatesDid) {
    const char* text = "X l5\n";
    LineTemplate::Read reads[] = {{2, 4, 4}};
    LineTemplate::RawLook looks[] = {{nullptr, 2, LineTemplate::kNot, 'H'},
                                     {nullptr, 2, LineTemplate::kNot, '('}};
    LineTemplate t;
    ASSERT_TRUE(t.Build(text, strlen(text), reads, 1, looks, 2, 2, 0, 4));
    ASSERT_EQ(t.looks, 2);
    EXPECT_TRUE(t.Passes(t.look[0], 'L'));
    EXPECT_TRUE(t.Passes(t.look[0], 'h'));
    EXPECT_FALSE(t.Passes(t.look[0], 'H'));
    EXPECT_TRUE(t.Passes(t.look[1], 'A'));
    EXPECT_FALSE(t.Passes(t.look[1], '('));
    LineTemplate::Look same = {nullptr, 0, 0, LineTemplate::kSame, 0};
    EXPECT_TRUE(t.Passes(same, 'l'));
    EXPECT_FALSE(t.Passes(same, 'L'));
}

} // namespace
