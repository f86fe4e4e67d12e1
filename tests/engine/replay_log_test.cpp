// The first pass's record of value-decided lines, as a later pass reads it back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "replay_log.h"

namespace {

using tmk::ReplayLog;

ReplayLog::Shape ShapeWith(uint8_t reads, uint8_t inserts, int16_t n) {
    ReplayLog::Shape shape;
    memset(&shape, 0, sizeof shape);
    shape.reads = reads;
    shape.inserts = inserts;
    shape.n = n;
    return shape;
}

ReplayLog::Line LineWith(const std::string& text, int32_t value, const tmk::SymbolRecord* label = nullptr) {
    ReplayLog::Line line;
    memset(&line, 0, sizeof line);
    line.text = text.c_str();
    line.textLength = static_cast<uint16_t>(text.size());
    line.locationCounter = value;
    line.reads[0] = {1, 2, 3, value, label};
    line.inserts[0] = value * 2;
    return line;
}

TEST(ReplayLog, ALaterPassTakesTheLinesOfItsSequenceInOrder) {
    ReplayLog log;
    const std::string a = "JSR A\n", b = "LDA B,Y\n", c = "JMP C\n";
    ASSERT_EQ(log.NextSequence(1), 0u);
    for (uint32_t sequence = 1; sequence < 10; ++sequence)
        EXPECT_EQ(log.NextSequence(1), sequence);
    // Only its address is kept: the log never reads the record.
    const auto* label = reinterpret_cast<const tmk::SymbolRecord*>(&a);
    ASSERT_TRUE(log.Add(2, ShapeWith(1, 1, 3), LineWith(a, 20, label)));
    size_t afterFirst = log.Bytes();
    ASSERT_TRUE(log.Add(5, ShapeWith(1, 1, 3), LineWith(b, 50)));
    // The same shape is kept once: the second line costs less than the first.
    EXPECT_LT(log.Bytes() - afterFirst, afterFirst);
    ASSERT_TRUE(log.Add(9, ShapeWith(1, 1, 2), LineWith(c, 90)));

    ReplayLog::Line line;
    ASSERT_EQ(log.NextSequence(2), 0u); // a new pass counts from the start again
    EXPECT_FALSE(log.MayHave(0));
    EXPECT_FALSE(log.MayHave(1));
    ASSERT_TRUE(log.MayHave(2));
    ASSERT_TRUE(log.Take(2, line));
    EXPECT_EQ(std::string(line.text, line.textLength), a);
    EXPECT_EQ(line.locationCounter, 20);
    EXPECT_EQ(line.reads[0].from, 1);
    EXPECT_EQ(line.reads[0].end, 2);
    EXPECT_EQ(line.reads[0].tokenStart, 3);
    EXPECT_EQ(line.reads[0].value, 20);
    EXPECT_EQ(line.reads[0].label, label);
    EXPECT_EQ(line.inserts[0], 40);
    EXPECT_EQ(line.shape->n, 3);
    // Line 5 is passed over when line 7 is asked for; line 9 is still there.
    EXPECT_FALSE(log.Take(3, line));
    EXPECT_FALSE(log.Take(7, line));
    ASSERT_TRUE(log.Take(9, line));
    EXPECT_EQ(std::string(line.text, line.textLength), c);
    EXPECT_EQ(line.shape->n, 2);
    EXPECT_EQ(line.reads[0].label, nullptr);
    EXPECT_FALSE(log.MayHave(10));
    EXPECT_FALSE(log.Take(10, line));

    // A third pass reads them all again.
    log.NextSequence(3);
    log.NextSequence(3);
    log.NextSequence(3);
    ASSERT_TRUE(log.Take(2, line));
    ASSERT_TRUE(log.Take(5, line));
    EXPECT_EQ(std::string(line.text, line.textLength), b);
    EXPECT_EQ(line.reads[0].value, 50);
}

TEST(ReplayLog, LinesBeyondItsLimitsAreNotKept) {
    ReplayLog log;
    log.NextSequence(1);
    EXPECT_FALSE(log.Add(0, ShapeWith(ReplayLog::kMaxReads + 1, 0, 1), LineWith("X\n", 1)));
    EXPECT_FALSE(log.Add(0, ShapeWith(0, ReplayLog::kMaxInserts + 1, 1), LineWith("X\n", 1)));
    // Lines of a thousand characters fill the log up to its limit, never past it, across blocks of
    // growing sizes; every one comes back, in order, whole.
    const std::string text(1000, 'A');
    uint32_t kept = 0;
    while (log.Add(kept, ShapeWith(1, 1, 1), LineWith(text, static_cast<int32_t>(kept))))
        ++kept;
    EXPECT_GT(kept, 1000u);
    EXPECT_LE(log.Bytes(), ReplayLog::kMaxBytes);
    ReplayLog::Line line;
    log.NextSequence(2);
    for (uint32_t sequence = 0; sequence < kept; ++sequence) {
        ASSERT_TRUE(log.Take(sequence, line)) << sequence;
        ASSERT_EQ(line.locationCounter, static_cast<int32_t>(sequence));
        ASSERT_EQ(line.inserts[0], static_cast<int32_t>(sequence) * 2);
        ASSERT_EQ(std::string(line.text, line.textLength), text);
    }
    EXPECT_FALSE(log.Take(kept, line));
}

} // namespace
