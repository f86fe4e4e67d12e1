// Pass control and the status items 208 to 215.
#include <gtest/gtest.h>

#include "probe.h"

using namespace tmktest;

namespace {

std::vector<StatusCall> Items(const RunResult& r, int from, int to) {
    std::vector<StatusCall> out;
    for (const auto& s : r.status)
        if (s.item >= from && s.item <= to) out.push_back(s);
    return out;
}

TEST(Run, CleanSourceRunsExactlyTwoPasses) {
    auto r = Assemble("A\tEQU\t1\nB\n");
    EXPECT_EQ(r.errors, 0);
    EXPECT_EQ(r.passes, 3);
    auto passes = Items(r, 208, 208);
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0].text, "1");
    EXPECT_EQ(passes[1].text, "2");
}

TEST(Run, StatusOrderAndFormats) {
    auto r = Assemble("\tFOO\n");
    std::string path = r.engine->fileStack[0].path;
    // 210 (push), 209 (main), then per pass: 208, the counters after line 1, the counters at the end of
    // the pass; then 215 once.
    std::vector<std::pair<int, std::string>> expected = {
        {210, path},        {209, path},     {208, "1"},      {211, "     1"}, {212, "     1"},
        {213, "     0"},    {214, "     0"}, {211, "     2"}, {212, "     2"}, {213, "     0"},
        {214, "     0"},    {208, "2"},      {211, "     1"}, {212, "     1"}, {213, "     0"},
        {214, "     0"},    {211, "     2"}, {212, "     2"}, {213, "     1"}, {214, "     1"},
        {215, "        0"},
    };
    std::vector<std::pair<int, std::string>> actual;
    for (const auto& s : r.status)
        actual.push_back({s.item, s.text});
    EXPECT_EQ(actual, expected);
}

TEST(Run, CountersEverySixtyFifthLine) {
    // 140 lines and the supplied END (141): counters after lines 1, 66 and 131 and at the pass end.
    auto r = Assemble(std::string(140, '\n'));
    std::vector<std::string> lines;
    bool inPass2 = false;
    for (const auto& s : r.status) {
        if (s.item == 208) inPass2 = s.text == "2";
        if (inPass2 && s.item == 211) lines.push_back(s.text);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"     1", "    66", "   131", "   141"}));
}

TEST(Run, CountersAfterAPopShowTheIncludingFile) {
    RunOptions o;
    o.extraFiles["INC.ASM"] = "\tFOO\n\tFOO\n";
    auto r = Assemble("\tINCL\t\"INC.ASM\"\n", o);
    // In pass 2: after the include's two lines it is popped; the counters then show the main file
    // (line 1, no errors of its own) and the pass total of 2 errors.
    std::vector<std::pair<int, std::string>> tail;
    bool inPass2 = false;
    for (const auto& s : r.status) {
        if (s.item == 208) inPass2 = s.text == "2";
        if (inPass2) tail.push_back({s.item, s.text});
    }
    std::string main = r.engine->fileStack[0].path;
    std::string inc = main.substr(0, main.size() - 8) + "INC.ASM";
    std::vector<std::pair<int, std::string>> expected = {
        {208, "2"},      {210, inc},      {211, "     1"}, {212, "     2"},
        {213, "     0"}, {214, "     0"}, {210, main},     {211, "     1"},
        {212, "     3"}, {213, "     0"}, {214, "     2"}, {211, "     2"},
        {212, "     4"}, {213, "     0"}, {214, "     2"}, {215, "        0"},
    };
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(r.errors, 2);
}

TEST(Run, AFrontEndThatShowsNoCountsIsSentNone) {
    // The same run as in StatusOrderAndFormats without items 211 to 214: the rest in the same order.
    TempDir dir;
    std::string main = dir.Write("MAIN.ASM", "\tFOO\n");
    std::string errors = dir.path() + "/MAIN.ERR";
    StatusCalls().clear();
    tmk::TTmk engine;
    engine.sendsCounts = false;
    EXPECT_EQ(engine.Assemble(main.c_str(), "", "", errors.c_str()), 1);
    std::string path = engine.fileStack[0].path;
    std::vector<std::pair<int, std::string>> expected = {
        {210, path}, {209, path}, {208, "1"}, {208, "2"}, {215, "        0"}};
    std::vector<std::pair<int, std::string>> actual;
    for (const auto& s : StatusCalls())
        actual.push_back({s.item, s.text});
    EXPECT_EQ(actual, expected);
}

TEST(Run, FatalErrorInPass1StopsTheRun) {
    auto r = Assemble("\tINCL\t\"NONE.ASM\"\n");
    EXPECT_EQ(Items(r, 208, 208).size(), 1u);
    EXPECT_EQ(r.errors, 1);
    EXPECT_EQ(Items(r, 215, 215).size(), 1u);
}

TEST(Run, ResetsPerPassAndSettingsThatStay) {
    // The TAB setting made late in pass 1 applies from the start of pass 2: the FOO before it is then
    // at column 4 + 3 + 1 = 8 instead of 12.
    auto r = Assemble("\tFOO\n\tTAB\t4\n");
    EXPECT_EQ(FirstError(r), std::make_pair(35u, 8u));
    EXPECT_EQ(r.engine->ifDepth, 0);
    EXPECT_EQ(r.engine->fileTop, -1); // every file popped at the end
}

TEST(Run, ConstructionValues) {
    tmk::TTmk t;
    EXPECT_EQ(t.tabWidth, 8);
    EXPECT_EQ(t.caseSensitive, 0);
    EXPECT_EQ(t.pass, 0);
    EXPECT_EQ(t.objectFormat, 6);
    EXPECT_EQ(t.fillByte, 255);
    EXPECT_EQ(t.addressDigits, 5);
    EXPECT_EQ(t.wordLength, 1);
    EXPECT_EQ(t.alignment, 1);
    EXPECT_EQ(t.sourceMode, 0);
    EXPECT_EQ(t.fileTop, -1);
    EXPECT_EQ(t.cpuLoaded, 0);
    EXPECT_EQ(t.pageLength, 0);
    EXPECT_EQ(t.separator, ',');
    EXPECT_EQ(t.morePasses, 127);
    EXPECT_STREQ(t.title, "");
    EXPECT_STREQ(t.rawLine, "\n");
    EXPECT_EQ(t.rpTxtList, nullptr);
    EXPECT_EQ(t.errorStream, stdout);
    EXPECT_EQ(t.extendedSegment, 0xB0000u);
    for (auto& table : t.tables)
        for (auto* head : table)
            EXPECT_EQ(head, nullptr);
}

} // namespace
