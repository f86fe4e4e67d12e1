// Bad input: the engine reports errors and finishes; nothing crashes, hangs or writes past a buffer.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <unistd.h>

#include "probe.h"

using namespace tmktest;
using tmk::TTmk;

namespace {

TEST(Robustness, BinaryGarbage) {
    std::mt19937 random(12345);
    std::string garbage;
    for (int i = 0; i < 200000; ++i)
        garbage += static_cast<char>(random() & 0xFF);
    auto r = Assemble(garbage);
    EXPECT_GT(r.errors, 0);
    EXPECT_EQ(r.engine->fileTop, -1);
}

TEST(Robustness, OnlyNulBytes) {
    // NUL bytes read as blanks: 254 blanks a line, nothing to assemble.
    auto r = Assemble(std::string(10000, '\0'));
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(r.engine->totalLines, 10000u / 254 + 1 + 1); // 39 full pieces, the rest, the supplied END
}

TEST(Robustness, TenMegabyteLine) {
    auto r = Assemble(std::string(10 * 1024 * 1024, 'X'));
    EXPECT_EQ(r.errors, 0) << r.errorFile.substr(0, 200);
    EXPECT_EQ(r.passes, 3);
}

TEST(Robustness, HundredThousandNestedBraces) {
    auto r = Assemble("V\tEQU\t" + std::string(100000, '{') + "1" + std::string(100000, '}') + "\n");
    EXPECT_GT(r.errors, 0);
    EXPECT_EQ(Label(r, "V"), 0);
    auto errors = ParseErrors(r.errorFile);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].code, 42u); // the first piece ends inside its groups
}

TEST(Robustness, UnterminatedStrings) {
    auto r = Assemble("\tTITL\t\"abc\n\tLIST\t\"ON\n\tRPTXT\t\"A\nV\tEQU\t\"\nW\tEQU\t\"ab\n\"\n");
    auto errors = ParseErrors(r.errorFile);
    ASSERT_GE(errors.size(), 5u);
    for (const auto& e : errors)
        EXPECT_TRUE(e.code == 41 || e.code == 34 || e.code == 28 || e.code == 1 || e.code == 37 ||
                    e.code == 31)
            << e.code;
}

TEST(Robustness, TenThousandIfs) {
    std::string source;
    for (int i = 0; i < 10000; ++i)
        source += "\tIF\t1\n";
    auto r = Assemble(source);
    EXPECT_EQ(r.errors, 1);
    EXPECT_EQ(FirstError(r).first, 4u);
    std::string pairs;
    for (int i = 0; i < 10000; ++i)
        pairs += "\tIF\t0\n\tELSE\n\tENDI\n";
    r = Assemble(pairs);
    EXPECT_EQ(r.errors, 0);
}

TEST(Robustness, TabsGrowALinePastItsBuffer) {
    // With TAB 40, 200 tabs would make 8000 blanks: the prepared line is cut after 1022 characters and
    // error 31 points at the cut.
    auto r = Assemble("\tTAB\t40\n" + std::string(200, '\t') + "X\n");
    auto errors = ParseErrors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 31u);
    EXPECT_EQ(errors[0].line, 2u);
    EXPECT_EQ(errors[0].column, 1023u);
}

TEST(Robustness, ReplacementsGrowALinePastItsBuffer) {
    // Six replacements of 200 characters would make 1205: cut after 1022 and reported.
    auto r = Assemble("\tRPTXT\t\"R\",\"" + std::string(200, 'x') + "\"\nR R R R R R\n\tFOO\n");
    auto errors = ParseErrors(r.errorFile);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].code, 31u);
    EXPECT_EQ(errors[0].line, 2u);
    EXPECT_EQ(errors[0].column, 1023u); // where the text was cut
    EXPECT_EQ(errors[1].line, 3u);
}

TEST(Robustness, SubstitutionGrowsALinePastItsBuffer) {
    auto r =
        Assemble("M\tMACRO\tP\nQ\tEQU\tP+P+P+P+P+P\n\tENDM\n\tM\t" + std::string(240, '1') + "\n\tFOO\n");
    auto errors = ParseErrors(r.errorFile);
    ASSERT_GE(errors.size(), 2u);
    EXPECT_EQ(errors[0].code, 31u);
    EXPECT_EQ(errors[0].line, 4u);
    EXPECT_EQ(errors.back().line, 5u);
    EXPECT_EQ(errors.back().code, 35u);
}

TEST(Robustness, SourceEndingInsideADefinitionEnds) {
    auto r = Assemble("M\tMACRO\nA\n");
    EXPECT_EQ(r.passes, 3);
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    // The run also finishes when the unfinished definition is inside an include.
    RunOptions o;
    o.extraFiles["INC.ASM"] = "N\tMACRO\n";
    r = Assemble("\tINCL\t\"INC.ASM\"\nB\n", o);
    EXPECT_EQ(r.passes, 3);
}

TEST(Robustness, MacroCallingItselfIsStoppedAtTheCallLine) {
    auto r = Assemble("M\tMACRO\n\tM\n\tENDM\n\n\tM\nAFTER\n");
    EXPECT_EQ(r.errors, 1);
    EXPECT_EQ(r.passes, 2); // fatal in pass 1
    auto errors = ParseErrors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 11u);
    EXPECT_EQ(errors[0].line, 5u);
    EXPECT_EQ(errors[0].column, 1u);
}

TEST(Robustness, TwoMacrosCallingEachOtherAreStoppedToo) {
    auto r = Assemble("A\tMACRO\n\tB\n\tENDM\nB\tMACRO\n\tA\n\tENDM\n\tA\n");
    EXPECT_EQ(r.errors, 1);
    EXPECT_EQ(FirstError(r).first, 11u);
}

TEST(Robustness, RecursionThatAddsLabelsOrReplacementsStopsQuickly) {
    // Every expansion adds a local label (or a replacement) that later lines search; the chain is
    // bounded by its number of expansions, so the run stays fast.
    auto r = Assemble("M\tMACRO\nL\n\tM\n\tENDM\n\tM\n");
    EXPECT_EQ(FirstError(r), std::make_pair(11u, 1u));
    EXPECT_EQ(ParseErrors(r.errorFile)[0].line, 5u);
    r = Assemble("M\tMACRO\n\tRPTXT\t\"Q\",\"R\"\n\tM\n\tENDM\n\tM\n");
    EXPECT_EQ(FirstError(r).first, 11u);
    EXPECT_EQ(r.errors, 1);
}

TEST(Robustness, RecursionThroughTheLastLineOfAnExpansionIsStopped) {
    // A definition left open by the end of the source ends with a call of itself; that call is on the
    // closing line of each expansion, which must still count as part of the chain.
    auto r = Assemble("\tM\nM\tMACRO\n\tM\n");
    EXPECT_EQ(r.errors, 1);
    auto errors = ParseErrors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 11u);
    EXPECT_EQ(errors[0].line, 1u);
}

TEST(Robustness, LongBodyCallingItselfHitsTheLineLimit) {
    std::string body;
    for (int i = 0; i < 400; ++i)
        body += "\n"; // 400 empty lines: the line limit comes before the expansion limit
    auto r = Assemble("M\tMACRO\n" + body + "\tM\n\tENDM\n\n\tM\n");
    EXPECT_EQ(r.errors, 1);
    auto errors = ParseErrors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 11u);
    EXPECT_EQ(errors[0].line, 405u);
}

TEST(Robustness, EmptyMainSourceNameIsFatalError1NamingTheDirectory) {
    TempDir dir;
    char previous[4096];
    ASSERT_TRUE(getcwd(previous, sizeof previous));
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    TTmk t;
    uint16_t result = t.Assemble("", "", "", "E.ERR");
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(result, 1);
    std::string upper;
    for (char c : std::filesystem::canonical(dir.path()).string())
        upper += static_cast<char>(toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(dir.Read("E.ERR"), upper + "/(0,1): Error 1 - Source file did not open\n");
}

TEST(Robustness, EndmOutsideADefinitionTakesNoLineBack) {
    auto r = Assemble("\tENDM\n\tFOO\n\tENDM\n\tENDM\n\tBAR\n");
    auto errors = ParseErrors(r.errorFile);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].line, 2u);
    EXPECT_EQ(errors[1].line, 5u);
}

TEST(Robustness, DevicesAndDirectoriesAreNotSources) {
    // /dev/zero would feed blank lines for ever; a directory opens for reading on POSIX systems.
    for (const char* name : {"/dev/zero", ".", "/tmp"}) {
        auto r = Assemble(std::string("\tINCL\t\"") + name + "\"\n");
        EXPECT_EQ(FirstError(r).first, 1u) << name;
        EXPECT_EQ(r.errors, 1) << name;
    }
}

TEST(Robustness, ListingThatCannotBeReopenedBetweenPasses) {
    TempDir dir;
    dir.Write("MAIN.ASM", "\tFOO\n");
    std::filesystem::create_directory(dir.path() + "/SUB");
    // At the start of pass 1 the listing is open; its folder goes away, so pass 2 cannot re-create it.
    StatusAction() = [&](const char* text, int item) {
        if (item == 208 && std::string(text) == "1") std::filesystem::remove_all(dir.path() + "/SUB");
    };
    char previous[4096];
    ASSERT_TRUE(getcwd(previous, sizeof previous));
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    TTmk t;
    uint16_t result = t.Assemble("MAIN.ASM", "SUB/MAIN.LST", "", "MAIN.ERR");
    ASSERT_EQ(chdir(previous), 0);
    StatusAction() = nullptr;
    // Pass 2 still runs (its FOO is reported), no pass 3 follows, and the fatal error is counted.
    EXPECT_EQ(result, 2);
    EXPECT_EQ(t.pass, 3);
    auto errors = ParseErrors(dir.Read("MAIN.ERR"));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].code, 8u);
    EXPECT_EQ(errors[0].line, 0u);
    EXPECT_EQ(errors[0].column, 1u);
    EXPECT_EQ(errors[1].code, 35u);
}

TEST(Robustness, ErrorFileWhoseCloseFails) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    TempDir dir;
    dir.Write("MAIN.ASM", "\tFOO\n");
    char previous[4096];
    ASSERT_TRUE(getcwd(previous, sizeof previous));
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    testing::internal::CaptureStdout();
    TTmk t;
    uint16_t result = t.Assemble("MAIN.ASM", "", "", "/dev/full");
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(result, 2); // the FOO and the failed error file
    EXPECT_NE(out.find("/MAIN.ASM(0,1): Error 2 - Disk or directory full\n"), std::string::npos) << out;
}

TEST(Robustness, ListingWriteFailureInThePassEndsIt) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    TempDir dir;
    std::string source;
    for (int i = 0; i < 400; ++i)
        source += "A\n"; // enough listing to fill the stream's buffer
    dir.Write("MAIN.ASM", source);
    char previous[4096];
    ASSERT_TRUE(getcwd(previous, sizeof previous));
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    TTmk t;
    uint16_t result = t.Assemble("MAIN.ASM", "/dev/full", "", "MAIN.ERR");
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(t.pass, 3); // pass 2 ended there and no pass followed
    auto errors = ParseErrors(dir.Read("MAIN.ERR"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 2u);
    EXPECT_EQ(errors[0].column, 1u);
    EXPECT_LT(errors[0].line, 400u);
}

TEST(Robustness, AllPunctuationLines) {
    std::string source;
    for (int c = 33; c < 127; ++c) {
        source += static_cast<char>(c);
        source += "\n\tX";
        source += static_cast<char>(c);
        source += "\nV";
        source += std::to_string(c);
        source += "\tEQU\t1";
        source += static_cast<char>(c);
        source += "\n";
    }
    auto r = Assemble(source);
    EXPECT_GT(r.errors, 0);
}

} // namespace
