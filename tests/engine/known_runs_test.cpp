// Runs of lines the first pass took whole from remembered outcomes, taken at once by the later passes:
// their bytes, addresses, line counts and status reports, the states that make a pass read them line
// by line again, and a failed object write inside a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"
#include "probe.h"

using namespace tmktest;

namespace {

RunOptions ObjectOnly() {
    RunOptions o;
    o.listing = false; // a listing has every line listed: no run is taken then
    o.object = true;
    return o;
}

std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s += static_cast<char>(b);
    return s;
}

TEST(KnownRuns, RunsGiveTheirLinesBytesAddressesCountsAndStatus) {
    // 201 lines of three texts met before (the first of each is matched; a comment is no part of the
    // text), then a label, a forward reference and an error.
    std::string source = "    CPU \"6502.TBL\"\n    HOF \"BIN8\"\n    ORG 0\n";
    for (int i = 0; i < 67; ++i)
        source += "    LDA #1\n    INX\n    LDA #2 ; twice\n";
    source += "HERE: NOP\n    JMP LATER\n    INX\n    INX\n    INX\nLATER: RTS\n    FOO\n";
    auto r = Assemble(source, ObjectOnly());
    // A9 01, E8, A9 02 67 times: 335 bytes; HERE at 335 (14FH); LATER after NOP, JMP and three INX at
    // 335 + 1 + 3 + 3 = 342 (156H).
    std::string expected;
    for (int i = 0; i < 67; ++i)
        expected += Bytes({0xA9, 0x01, 0xE8, 0xA9, 0x02});
    expected += Bytes({0xEA, 0x4C, 0x56, 0x01, 0xE8, 0xE8, 0xE8, 0x60});
    EXPECT_EQ(r.object, expected);
    EXPECT_EQ(Label(r, "HERE"), 0x14F);
    EXPECT_EQ(Label(r, "LATER"), 0x156);
    auto errors = ParseErrors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u) << r.errorFile;
    EXPECT_EQ(errors[0].line, 3u + 201u + 6u + 1u);
    // Every pass reports the line count at lines 1, 66, 131 and 196, all but the first inside the run.
    std::vector<unsigned long> reported;
    for (const StatusCall& s : r.status)
        if (s.item == tmk::kStatusFileLine) reported.push_back(std::stoul(s.text));
    for (unsigned long line : {66ul, 131ul, 196ul})
        EXPECT_EQ(std::count(reported.begin(), reported.end(), line), r.passes - 1) << line;
}

struct StateCase {
    const char* name;
    const char* last; // the source's last line: its state stays for the next pass
    std::string object;
    unsigned errors;
};

TEST(KnownRuns, AStateTheFirstPassEndedInReadsTheLinesAgain) {
    // The lines "lda #1", "inx", "lda #2" are taken from remembered outcomes in the first pass; the
    // state the pass ends in stays for the next, which then gives them other bytes.
    const StateCase cases[] = {
        // Case-sensitive, the lower-case words name no instruction.
        {"case", "    CASE \"ON\"", "", 3},
        // Every line's bytes padded to an even count with FFH.
        {"alignment", "    ALGN 2", Bytes({0xA9, 0x01, 0xE8, 0xFF, 0xA9, 0x02}), 0},
    };
    for (const StateCase& c : cases) {
        std::string source = "    CPU \"6502.TBL\"\n    HOF \"BIN8\"\n    ORG 0\n";
        for (int i = 0; i < 3; ++i)
            source += "    lda #1\n    inx\n    lda #2\n";
        source += std::string(c.last) + "\n";
        auto r = Assemble(source, ObjectOnly());
        std::string expected;
        for (int i = 0; i < 3; ++i)
            expected += c.object;
        EXPECT_EQ(r.object, expected) << c.name;
        EXPECT_EQ(ParseErrors(r.errorFile).size(), 3 * c.errors) << c.name << "\n" << r.errorFile;
    }
}

TEST(KnownRuns, AFailedObjectWriteInARunIsReportedAtItsLine) {
    if (!std::ifstream("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // The object stream's buffer holds 256 KiB: DFS fills it but 16 bytes, lines 4 to 11 fill those
    // (two bytes each), and the record completed by line 19 is the first that finds it full.
    std::string source = "    CPU \"6502.TBL\"\n    HOF \"BIN8\"\n    DFS 262128\n";
    for (int i = 0; i < 20; ++i)
        source += "    LDA #1\n";
    TempDir dir;
    std::string main = dir.Write("MAIN.ASM", source);
    std::string errors = dir.path() + "/MAIN.ERR";
    tmk::TTmk engine;
    EXPECT_EQ(engine.Assemble(main.c_str(), "", "/dev/full", errors.c_str()), 1);
    auto found = ParseErrors(dir.Read("MAIN.ERR"));
    ASSERT_EQ(found.size(), 1u) << dir.Read("MAIN.ERR");
    EXPECT_EQ(found[0].line, 19u);
    EXPECT_EQ(found[0].code, 2u);
}

} // namespace
