// Runs of lines whose bytes the first pass knew, taken at once by the later passes: their bytes,
// addresses, line counts and status reports, lines whose bytes follow from labels, the runs a pass whose
// labels moved notes for the next, runs in included files, the states that make a pass read the lines
// one by one again, and a failed object write inside a run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "probe.h"

using namespace tmktest;

namespace {

// A BIN8 object of `bytes` from address 0, then FFH up to an RTS at 100H.
std::string WithRtsAt100H(std::string bytes) {
    return bytes + std::string(0x100 - bytes.size(), '\xFF') + "\x60";
}

// What an assembly without an error file writes to the console, where its errors then go.
std::string ConsoleOf(const std::string& source, RunOptions o = ObjectOnly()) {
    TempDir out;
    const std::string path = out.Write("CONSOLE", "");
    fflush(stdout);
    const int saved = dup(1);
    FILE* file = fopen(path.c_str(), "w");
    if (saved < 0 || !file) return "";
    dup2(fileno(file), 1);
    o.errorFile = false;
    Assemble(source, o);
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    fclose(file);
    return out.Read("CONSOLE");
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

struct ValuesCase {
    const char* name;
    const char* body;
    std::string object;
};

// Each body after a 6502 CPU line, object format BIN8 and ORG 0: its object, and no error.
template <size_t N> void ExpectObjects(const ValuesCase (&cases)[N]) {
    for (const ValuesCase& c : cases) {
        auto r = Assemble(std::string("    CPU \"6502.TBL\"\n    HOF \"BIN8\"\n    ORG 0\n") + c.body,
                          ObjectOnly());
        EXPECT_EQ(r.object, c.object) << c.name;
        EXPECT_EQ(r.errors, 0) << c.name << "\n" << r.errorFile;
    }
}

// The run's errors, each as its line and code, in order.
void ExpectErrors(const RunResult& r, std::initializer_list<std::pair<unsigned long, unsigned>> expected) {
    auto errors = ParseErrors(r.errorFile);
    ASSERT_EQ(errors.size(), expected.size()) << r.errorFile;
    size_t i = 0;
    for (const auto& [line, code] : expected) {
        EXPECT_EQ(errors[i].line, line) << i;
        EXPECT_EQ(errors[i].code, code) << i;
        ++i;
    }
}

// A body that defines a label twice: every later pass finds its value changed at both lines.
void ExpectValueChangedAt(const char* body, unsigned first, unsigned second) {
    auto r =
        Assemble(std::string("    CPU \"6502.TBL\"\n    HOF \"BIN8\"\n    ORG 0\n") + body, ObjectOnly());
    ExpectErrors(r, {{first, 32u}, {second, 32u}});
}

TEST(KnownRuns, LinesWhoseBytesFollowFromLabelsReadBeforeJoinTheRuns) {
    // Lines whose operand is a label defined before them, or an expression of such labels, are taken in
    // runs with their neighbours where the labels have the values the first pass read and the run starts
    // at the same address.
    const ValuesCase cases[] = {
        // BACK at 0: JMP BACK, BNE BACK from 8 (-10: F6), LDA BACK,X on page zero; the forward JMP to FWD
        // (17, 11H) ends the run.
        {"read before",
         "BACK: NOP\n    LDA #1\n    LDA #1\n    JMP BACK\n    BNE BACK\n    LDA BACK,X\n"
         "    LDA #1\n    JMP FWD\nFWD: RTS\n",
         Bytes({0xEA, 0xA9, 0x01, 0xA9, 0x01, 0x4C, 0x00, 0x00, 0xD0, 0xF6, 0xB5, 0x00, 0xA9, 0x01, 0x4C,
                0x11, 0x00, 0x60})},
        // JMP B is of the kind of JMP A just before: its outcome comes from that line's template.
        {"template", "A: NOP\nB: NOP\n    JMP A\n    JMP B\n    JMP A\n",
         Bytes({0xEA, 0xEA, 0x4C, 0x00, 0x00, 0x4C, 0x01, 0x00, 0x4C, 0x00, 0x00})},
        // V is 0 in the first pass (LATER is not yet defined) and 8 in the second.
        {"value changed", "V SETL LATER\n    LDA #1\n    LDA #1\n    LDA V\n    LDA #1\nLATER: RTS\n",
         Bytes({0xA9, 0x01, 0xA9, 0x01, 0xA5, 0x08, 0xA9, 0x01, 0x60})},
        // LDA FWD takes two bytes in the first pass (FWD counted as 0) and three in the second: the run
        // after it starts one address later, and BNE BACK reaches back from 8, not 7.
        {"address moved",
         "BACK: NOP\n    LDA FWD\n    LDA #1\n    LDA #1\n    BNE BACK\n    LDA #1\n    ORG 0100H\nFWD: "
         "RTS\n",
         Bytes({0xEA, 0xAD, 0x00, 0x01, 0xA9, 0x01, 0xA9, 0x01, 0xD0, 0xF6, 0xA9, 0x01}) +
             std::string(0x100 - 12, '\xFF') + Bytes({0x60})},
        // A at 2 and B at 3 in the first pass, one later in the second (LDA FWD grows): JMP A+1 at 5 to
        // 4, LDA #LOW B at 8 (A9 04), B-A stays 1 (LDA 1,X: B5 01 at 10), A+B goes from 5 to 7 (A9 07 at
        // 12); then NOP, JMP A+1 again.
        {"expressions",
         "    LDA FWD\nA:  NOP\nB:  NOP\n    JMP A+1\n    LDA #LOW B\n    LDA B-A,X\n    LDA #A+B\n    NOP\n"
         "    JMP A+1\n    ORG 0100H\nFWD: RTS\n",
         Bytes({0xAD, 0x00, 0x01, 0xEA, 0xEA, 0x4C, 0x04, 0x00, 0xA9, 0x04, 0xB5, 0x01, 0xA9, 0x07, 0xEA,
                0x4C, 0x04, 0x00}) +
             std::string(0x100 - 18, '\xFF') + Bytes({0x60})},
        // Labels defined before and after, and a number, in one expression: A at 1, LATER at 5, so
        // 1 + 5 - 5 = 1 (4 in the first pass, which reads LATER as the location counter, 2).
        {"expression read ahead", "    NOP\nA:  NOP\n    LDA #A+5-LATER\n    NOP\nLATER: RTS\n",
         Bytes({0xEA, 0xEA, 0xA9, 0x01, 0xEA, 0x60})},
    };
    ExpectObjects(cases);
}

TEST(KnownRuns, LinesThatDefineLabelsAndDataLinesJoinTheRuns) {
    // A label defined in a run keeps the address of its line; a data line's items are numbers,
    // strings, the location counter or labels read before it, each with the value of its pass; an EQU
    // or SETL line's label keeps its value where the labels its expression reads keep theirs.
    const ValuesCase cases[] = {
        // A at 0, B at 2, C at 5: JMP A and JMP B read labels the run defined.
        {"labels", "A: LDA #1\nB: INX\n    LDA #1\nC: JMP A\n    JMP B\n",
         Bytes({0xA9, 0x01, 0xE8, 0xA9, 0x01, 0x4C, 0x00, 0x00, 0x4C, 0x02, 0x00})},
        // LDA FWD grows from 2 to 3 bytes: A moves from 2 to 3, and so does the JMP's operand.
        {"label moved", "    LDA FWD\nA: NOP\n    JMP A\n    ORG 0100H\nFWD: RTS\n",
         Bytes({0xAD, 0x00, 0x01, 0xEA, 0x4C, 0x03, 0x00}) + std::string(0x100 - 7, '\xFF') + Bytes({0x60})},
        // 1, 2, "AB" at 1; B at 5: its own address twice, then once as a byte.
        {"data", "    NOP\n    DFB 1,2,\"AB\"\nB: DWL B,$\n    DFB B\n",
         Bytes({0xEA, 0x01, 0x02, 0x41, 0x42, 0x05, 0x00, 0x05, 0x00, 0x05})},
        // Data lines before the first instruction line: B at 0, LDA FWD at 8, which grows from 2 to 3
        // bytes, so that C moves from 10 to 11.
        {"data first", "B: DWL B,$\n    DFB 1,2,\"AB\"\n    LDA FWD\nC: DWL C\n    ORG 0100H\nFWD: RTS\n",
         Bytes({0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x41, 0x42, 0xAD, 0x00, 0x01, 0x0B, 0x00}) +
             std::string(0x100 - 13, '\xFF') + Bytes({0x60})},
        // LATER is not yet defined when the first pass reads it: 6 (NOP, DWL's 4 bytes, NOP).
        {"forward item", "    NOP\n    DWL 1234H,LATER\n    NOP\nLATER: NOP\n",
         Bytes({0xEA, 0x34, 0x12, 0x06, 0x00, 0xEA, 0xEA})},
        // V is 0 in the first pass and 5 in the second (NOP, 01, two bytes of DWL, 01 before LATER).
        {"value changed", "V SETL LATER\n    NOP\n    DFB 1\n    DWL V\n    DFB 1\nLATER: RTS\n",
         Bytes({0xEA, 0x01, 0x05, 0x00, 0x01, 0x60})},
        // A string not followed by a separator: the next item's name is read with the string's item
        // and taken back. V is 3 in the second pass.
        {"item after a string", "V SETL LATER\n    NOP\n    DFB \"A\" V\nLATER: RTS\n",
         Bytes({0xEA, 0x41, 0x03, 0x60})},
        // The location counter after an address that moved: DWL $ at 3, not 2.
        {"data moved", "    LDA FWD\n    DWL $\n    DFB 1,2\n    ORG 0100H\nFWD: RTS\n",
         Bytes({0xAD, 0x00, 0x01, 0x03, 0x00, 0x01, 0x02}) + std::string(0x100 - 7, '\xFF') + Bytes({0x60})},
    };
    ExpectObjects(cases);
    // EQU and SETL lines join the runs with the values of the labels they read and of their own.
    const ValuesCase values[] = {
        // A at 2 and B at 3 in the first pass, one later in the second (LDA FWD grows): LEN stays 1,
        // HERE moves from 4 to 5 (its phase error asks for a third pass), X is 5 in every pass.
        {"equ",
         "    LDA FWD\nA:  NOP\nB:  NOP\nLEN EQU B-A\nHERE EQU $\nX EQU 5\n    LDA #LEN\n    JMP HERE\n"
         "    LDA #X\n    ORG 0100H\nFWD: RTS\n",
         Bytes({0xAD, 0x00, 0x01, 0xEA, 0xEA, 0xA9, 0x01, 0x4C, 0x05, 0x00, 0xA9, 0x05}) +
             std::string(0x100 - 12, '\xFF') + Bytes({0x60})},
        // V is 2 at the end of each pass, when the next one comes to V SETL 1; N counts on from 0 in
        // each pass, reading its own value.
        {"setl",
         "    NOP\nV SETL 1\n    LDA #V\nV SETL 2\n    LDA #V\nN SETL 0\nN SETL N+1\n    DFB N\n"
         "N SETL N+1\n    DFB N\n",
         Bytes({0xEA, 0xA9, 0x01, 0xA9, 0x02, 0x01, 0x02})},
    };
    ExpectObjects(values);
    // A defined twice in a run of three lines: the second definition gives A the address 2, and every
    // later pass finds the value changed at both (0 at line 4, 2 at line 6), as without runs.
    ExpectValueChangedAt("A: NOP\n    NOP\nA: NOP\n", 4, 6);
}

TEST(KnownRuns, LinesWithoutAnOperationJoinTheRuns) {
    // Blank lines, comments and labels alone on their line lie in the runs with the lines around them.
    const ValuesCase cases[] = {
        // A alone at 2, B (after blank and comment lines) at 3: JMP A, JMP B.
        {"blank, comment, label",
         "    LDA #1\n\n; note\nA:\n    NOP\n  \t\nB:   ; here\n    JMP A\n    JMP B\n",
         Bytes({0xA9, 0x01, 0xEA, 0x4C, 0x02, 0x00, 0x4C, 0x03, 0x00})},
        // LDA FWD grows from 2 to 3 bytes: A, alone on its line, moves from 2 to 3.
        {"label moved", "    LDA FWD\n; A follows\nA:\n\n    JMP A ; back\n    ORG 0100H\nFWD: RTS\n",
         Bytes({0xAD, 0x00, 0x01, 0x4C, 0x03, 0x00}) + std::string(0x100 - 6, '\xFF') + Bytes({0x60})},
    };
    ExpectObjects(cases);
    // A alone on its line twice: as for labelled instruction lines, every later pass finds the value
    // changed at both (0 at line 4, 1 at line 7).
    ExpectValueChangedAt("A:\n    NOP\n\nA:\n    NOP\n", 4, 7);
}

TEST(KnownRuns, LinesThatNameLabelsAheadJoinTheRunsWithTheirValues) {
    // A line whose operands are labels defined after it takes its run's bytes with the values they
    // have at the end of the first pass, where they keep them; where one moved, and where a label is
    // missing or a value is out of range, the line is read as before.
    const ValuesCase cases[] = {
        // FWD at 0BH: JMP, BNE from 3 (0BH - 5 = 6), LDA FWD,Y, JSR.
        {"named ahead", "    JMP FWD\n    BNE FWD\n    LDA FWD,Y\n    JSR FWD\nFWD: RTS\n",
         Bytes({0x4C, 0x0B, 0x00, 0xD0, 0x06, 0xB9, 0x0B, 0x00, 0x20, 0x0B, 0x00, 0x60})},
        // LDA GROW grows from 2 to 3 bytes: FWD is 5 at the end of the first pass and 6 in the second,
        // so the second pass's JMP FWD still reads 5 and the third one 6.
        {"named ahead, moved", "    LDA GROW\n    JMP FWD\nFWD: NOP\n    ORG 0100H\nGROW: RTS\n",
         Bytes({0xAD, 0x00, 0x01, 0x4C, 0x06, 0x00, 0xEA}) + std::string(0x100 - 7, '\xFF') + Bytes({0x60})},
    };
    ExpectObjects(cases);
    auto r = Assemble("    CPU \"6502.TBL\"\n    HOF \"BIN8\"\n    ORG 0\n    BNE FAR\n    JMP NOWHERE\n"
                      "    DFS 200\nFAR: RTS\n",
                      ObjectOnly());
    ExpectErrors(r, {{4, 36u}, {5, 40u}}); // the branch does not reach FAR at 205
    // The Z80's: FWD at 8: JP, JR from 3 (8 - 5 = 3), LD HL.
    auto z =
        Assemble("    CPU \"Z80.TBL\"\n    HOF \"BIN8\"\n    ORG 0\n    JP FWD\n    JR FWD\n    LD HL,FWD\n"
                 "FWD: NOP\n",
                 ObjectOnly());
    EXPECT_EQ(z.object, Bytes({0xC3, 0x08, 0x00, 0x18, 0x03, 0x21, 0x08, 0x00, 0x00}));
    EXPECT_EQ(z.errors, 0) << z.errorFile;
}

TEST(KnownRuns, APassWhoseLabelsMovedNotesItsRunsForTheNext) {
    // B lies at FFH in the first pass, so LDA B takes the zero-page form in the second too; LDA C grows
    // there, B moves to 100H, and the third pass takes the absolute form for LDA B: every label after
    // it moves once more, and the runs the second pass noted after B no longer hold in the third.
    std::string source = "    CPU \"6502.TBL\"\n    HOF \"BIN8\"\n    ORG 0\n    LDA B\n    LDA C\n";
    for (int i = 0; i < 125; ++i)
        source += "    LDA #1\n";
    source += "    NOP\nB:  NOP\nD:  INX\n    JMP D\n    LDA #1\n    BNE D\nC:  RTS\n";
    auto r = Assemble(source, ObjectOnly());
    // Last pass: LDA B and LDA C three bytes each, 250 bytes of LDA #1 from 6, NOP at 256, B at 257
    // (101H), D at 258 (102H), JMP D at 259, LDA #1 at 262, BNE D at 264 (258 - 266 = -8: F8H), C at 266
    // (10AH).
    std::string expected = Bytes({0xAD, 0x01, 0x01, 0xAD, 0x0A, 0x01});
    for (int i = 0; i < 125; ++i)
        expected += Bytes({0xA9, 0x01});
    expected += Bytes({0xEA, 0xEA, 0xE8, 0x4C, 0x02, 0x01, 0xA9, 0x01, 0xD0, 0xF8, 0x60});
    EXPECT_EQ(r.object, expected);
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(r.passes - 1, 4);
    EXPECT_EQ(Label(r, "C"), 0x10A);

    // A line whose label moved has that as its first error, and a data line's range checks then record
    // nothing: the next pass reads it again and reports the byte or word out of range (X moved first, so the
    // second pass notes the lines after it).
    auto d = Assemble("    CPU \"6502.TBL\"\n    HOF \"BIN8\"\n    ORG 0\n    LDA FWD\nX:  NOP\nA:  DFB 300\n"
                      "B:  DWL 12345H\n    NOP\n    ORG 0100H\nFWD: RTS\n",
                      ObjectOnly());
    ExpectErrors(d, {{6, 36u}, {7, 36u}});
}

TEST(KnownRuns, ARunWhoseLinesMovedIsTakenAsFarAsItsLinesHoldThere) {
    // LDA FWD takes the zero-page form in the first pass and the absolute one in the second, so every
    // line after it moves by one byte there: of the run the first pass noted from NOP on, the second
    // takes the lines whose bytes follow from their text alone (DFB 7,9 among them) and reads the
    // others again, each where it stands: DWL $ (the location counter), B (its label moved), JMP B and
    // DWL B (the label's value), E alone on its line.
    auto r = Assemble("    CPU \"6502.TBL\"\n    HOF \"BIN8\"\n    ORG 0\n    LDA FWD\n    NOP\n    INX\n"
                      "    DFB 7,9\n    DWL $\n    INX\nB:  NOP\n    JMP B\n    INX\n; a comment\n    INX\n"
                      "    DWL B\nE:\n    INX\n    DWL E\n    ORG 100H\nFWD: RTS\n",
                      ObjectOnly());
    // Last pass: LDA FWD at 0 (AD 00 01), NOP at 3, INX at 4, DFB 7,9 at 5, DWL $ at 7 (07 00), INX at
    // 9, B at 10 (0AH), JMP B at 11 (4C 0A 00), INX at 14 and 15, DWL B at 16 (0A 00), E at 18 (12H),
    // INX at 18, DWL E at 19 (12 00), then FFH up to FWD at 100H.
    EXPECT_EQ(r.object, WithRtsAt100H(Bytes({0xAD, 0x00, 0x01, 0xEA, 0xE8, 0x07, 0x09, 0x07, 0x00, 0xE8, 0xEA,
                                             0x4C, 0x0A, 0x00, 0xE8, 0xE8, 0x0A, 0x00, 0xE8, 0x12, 0x00})));
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(r.passes - 1, 3);
    EXPECT_EQ(Label(r, "E"), 0x12);

    // Lines matched in full whose bytes follow from their text (CLC and SEC, each met for the first
    // time) join a run as lines taken from the remembered outcomes do, and give their bytes one byte
    // further on; the line after them, whose bytes follow from the label it reads, is read again.
    // Last pass: AD 00 01, CLC at 3, B at 4, JMP B at 5 (4C 04 00).
    auto m = Assemble("    CPU \"6502.TBL\"\n    HOF \"BIN8\"\n    ORG 0\n    LDA FWD\n    CLC\nB:  SEC\n"
                      "    JMP B\n    ORG 100H\nFWD: RTS\n",
                      ObjectOnly());
    EXPECT_EQ(m.object, WithRtsAt100H(Bytes({0xAD, 0x00, 0x01, 0x18, 0x38, 0x4C, 0x04, 0x00})));
    EXPECT_EQ(m.errors, 0) << m.errorFile;

    // Lines whose bytes follow from the values they read (STA T,X reads T, which stays at 0; STA 5,X a
    // number) give them at any address unless a field they check reads the location counter (BNE 20).
    // Last pass: NOP at 0, AD 00 01, 95 00 at 4, 95 05 at 6, BNE 20 at 8 (20 - 10 = 0AH; 0BH one byte
    // lower in the first pass).
    auto k = Assemble("    CPU \"6502.TBL\"\n    HOF \"BIN8\"\n    ORG 0\nT:  NOP\n    LDA FWD\n    STA T,X\n"
                      "    STA 5,X\n    BNE 20\n    ORG 100H\nFWD: RTS\n",
                      ObjectOnly());
    EXPECT_EQ(k.object, WithRtsAt100H(Bytes({0xEA, 0xAD, 0x00, 0x01, 0x95, 0x00, 0x95, 0x05, 0xD0, 0x0A})));
    EXPECT_EQ(k.errors, 0) << k.errorFile;

    // A line whose label moved, inside a run, reports its phase error on the console with its own
    // address, bytes and text: L at 5 (4 in the first pass), NOP.
    std::string console =
        ConsoleOf("    CPU \"6502.TBL\"\n    HOF \"BIN8\"\n    ORG 0\n    LDA FWD\n    NOP\n"
                  "    INX\nL:  NOP\n    ORG 100H\nFWD: RTS\n");
    EXPECT_NE(console.find(" 0005 EA                L:  NOP\n"), std::string::npos) << console;
    EXPECT_NE(console.find("(7,1): Error 32 - Phase error, value of label changes\n"), std::string::npos)
        << console;
}

TEST(KnownRuns, ALargeMainFileGivesTheBytesItsLinesGiveIncluded) {
    // More than a megabyte of lines of every kind the runs hold, with forward references between them:
    // as the main file (runs, and the logs on shared pages) and included (read line by line), with the
    // same bytes. Each ORG 1000H starts again below the 16-bit limit (4,000 blocks of 14 bytes).
    std::string body;
    for (int k = 0; k < 16000; ++k) {
        if (k % 4000 == 0) body += "    ORG 1000H\n";
        std::string name = "L" + std::to_string(k);
        body += name + ": LDA #" + std::to_string(k % 256) + "\n    JMP " + name + "\n    DWL " + name +
                ",$\n    DFB " + std::to_string(k % 7) + ",2\n    LDA L" + std::to_string(k + 1) + "\n";
    }
    body += "L16000: RTS\n";
    const std::string head = "    CPU \"6502.TBL\"\n    HOF \"INT8\"\n";
    ASSERT_GE(head.size() + body.size(), size_t{1} << 20);
    auto whole = Assemble(head + body, ObjectOnly());
    RunOptions included = ObjectOnly();
    included.extraFiles["BODY.ASM"] = body;
    auto read = Assemble(head + "    INCL \"BODY.ASM\"\n", included);
    EXPECT_EQ(whole.errors, 0) << whole.errorFile.substr(0, 400);
    EXPECT_EQ(read.errors, 0) << read.errorFile.substr(0, 400);
    EXPECT_GT(whole.object.size(), 16000u * 14 * 2); // every byte as two digits
    EXPECT_TRUE(whole.object == read.object);
    EXPECT_EQ(whole.checksum, read.checksum);
}

TEST(KnownRuns, LinesOfIncludedFilesAreTakenInRunsWhereTheirFileStandsAgain) {
    // PART.ASM included twice: LDA FWD grows from two bytes to three between the two, so the second
    // time its lines stand one byte further on, and DWL $ gives another word. Last pass: NOP at 0, the
    // first PART from 1 (A9 01, E8, 4C 00 00, DWL $ at 7: 07 00), AD 00 01 at 9, the second PART from 12
    // (DWL $ at 18: 12 00), FFH up to FWD at 100H.
    RunOptions twice = ObjectOnly();
    twice.extraFiles["PART.ASM"] = "    LDA #1\n    INX\n    JMP START\n    DWL $\n";
    auto r = Assemble("    CPU \"6502.TBL\"\n    HOF \"BIN8\"\n    ORG 0\nSTART: NOP\n    INCL \"PART.ASM\"\n"
                      "    LDA FWD\n    INCL \"PART.ASM\"\n    ORG 100H\nFWD: RTS\n",
                      twice);
    EXPECT_EQ(r.object, WithRtsAt100H(Bytes({0xEA, 0xA9, 0x01, 0xE8, 0x4C, 0x00, 0x00, 0x07, 0x00, 0xAD,
                                             0x00, 0x01, 0xA9, 0x01, 0xE8, 0x4C, 0x00, 0x00, 0x12, 0x00})));
    EXPECT_EQ(r.errors, 0) << r.errorFile;

    // A label of an included file that moved: its phase error names that file and its line there. L
    // at 4 in the first pass, 5 after it (AD 00 01, NOP, INX), so JMP L gives 4C 05 00.
    const std::string head = "    CPU \"6502.TBL\"\n    HOF \"BIN8\"\n    ORG 0\n";
    RunOptions moved = ObjectOnly();
    moved.extraFiles["PART.ASM"] = "    NOP\n    INX\nL:  NOP\n    JMP L\n";
    const std::string source = head + "    LDA FWD\n    INCL \"PART.ASM\"\n    ORG 100H\nFWD: RTS\n";
    auto m = Assemble(source, moved);
    EXPECT_EQ(m.object, WithRtsAt100H(Bytes({0xAD, 0x00, 0x01, 0xEA, 0xE8, 0xEA, 0x4C, 0x05, 0x00})));
    EXPECT_EQ(m.errors, 0) << m.errorFile;
    const std::string console = ConsoleOf(source, moved);
    EXPECT_NE(console.find("PART.ASM(3,1): Error 32 - Phase error, value of label changes\n"),
              std::string::npos)
        << console;
}

TEST(KnownRuns, APassThatIncludesOtherFilesThanThePassBeforeReadsItsOwnLines) {
    // FLAG is not yet defined in the first pass, where it reads as the location counter (0): there a
    // condition on it comes out the other way round from the later passes, which leave out a file the
    // first included, or include one it left out. The lines after it then stand elsewhere among the
    // characters read: where the first pass noted a run of other lines, of the same file or of another.
    // (The text after each such position is longer than the run noted there, which would fit it.)
    struct Case {
        const char* name;
        const char* head; // after ORG 0
        const char* flag;
        std::string object;
    };
    const std::string pair = "    LDA #1\n    INX\n";
    std::string pairs;
    for (int i = 0; i < 8; ++i)
        pairs += pair;
    const Case cases[] = {
        // Left out from the second pass on, where the first read it in place of the second of the
        // pairs after it: eight times A9 01 E8 from 0, L at 24 (18H).
        {"left out later", "    IF FLAG+1\n    INCL \"ONE.ASM\"\n    ENDI\n", "-1",
         [] {
             std::string o;
             for (int i = 0; i < 8; ++i)
                 o += Bytes({0xA9, 0x01, 0xE8});
             return o + Bytes({0x4C, 0x18, 0x00});
         }()},
        // TWO.ASM (LDA #3, INX nine times) included from the second pass on: the second line pair of
        // PART.ASM (LDA #2, INY ten times) then starts where the first pass read the pairs after it.
        // A9 03 E8 nine times, A9 02 C8 ten times, the pairs from 57, L at 81 (51H).
        {"another file", "    IF FLAG\n    INCL \"TWO.ASM\"\n    ENDI\n    INCL \"PART.ASM\"\n", "1",
         [] {
             std::string o;
             for (int i = 0; i < 9; ++i)
                 o += Bytes({0xA9, 0x03, 0xE8});
             for (int i = 0; i < 10; ++i)
                 o += Bytes({0xA9, 0x02, 0xC8});
             for (int i = 0; i < 8; ++i)
                 o += Bytes({0xA9, 0x01, 0xE8});
             return o + Bytes({0x4C, 0x51, 0x00});
         }()},
    };
    for (const Case& c : cases) {
        RunOptions o = ObjectOnly();
        o.extraFiles["ONE.ASM"] = pair;
        for (int i = 0; i < 9; ++i)
            o.extraFiles["TWO.ASM"] += "    LDA #3\n    INX\n";
        for (int i = 0; i < 10; ++i)
            o.extraFiles["PART.ASM"] += "    LDA #2\n    INY\n";
        const std::string source = "    CPU \"6502.TBL\"\n    HOF \"BIN8\"\n    ORG 0\n" +
                                   std::string(c.head) + pairs + "L:  JMP L\nFLAG EQU " + c.flag +
                                   "\n    NOP\n    NOP\n    NOP\n    NOP\n";
        auto r = Assemble(source, o);
        EXPECT_EQ(r.object, c.object + std::string(4, '\xEA')) << c.name;
        EXPECT_EQ(r.errors, 0) << c.name << "\n" << r.errorFile;
    }
}

struct StateCase {
    const char* name;
    const char* text; // a line, three times in a row
    const char* last; // the source's last line: its state stays for the next pass
    std::string object;
    unsigned error; // 0, or the error of each of the lines in the last pass
    unsigned column;
};

TEST(KnownRuns, AStateTheFirstPassEndedInReadsTheLinesAgain) {
    // The lines are taken from remembered outcomes in the first pass; the state that pass ends in stays
    // for the next, which then gives them other bytes or errors.
    const std::string tabs(40, '\t');
    const StateCase cases[] = {
        // Case-sensitive, the lower-case words name no instruction.
        {"case", "    lda #1\n    inx\n    lda #2", "    CASE \"ON\"", "", 35, 0},
        // Every line's bytes padded to an even count with FFH.
        {"alignment", "    LDA #1\n    INX\n    LDA #2", "    ALGN 2",
         Bytes({0xA9, 0x01, 0xE8, 0xFF, 0xA9, 0x02}), 0, 0},
        // Forty tabs of 40 columns before the comment: more than the line's 1,024 characters, cut at 1,023.
        {"tab width", nullptr, "    TAB 40", Bytes({0xA9, 0x01}), 31, 1023},
    };
    for (const StateCase& c : cases) {
        std::string text = c.text ? c.text : "    LDA #1" + tabs + ";";
        std::string source = "    CPU \"6502.TBL\"\n    HOF \"BIN8\"\n    ORG 0\n";
        for (int i = 0; i < 3; ++i)
            source += text + "\n";
        source += std::string(c.last) + "\n";
        auto r = Assemble(source, ObjectOnly());
        std::string expected;
        for (int i = 0; i < 3; ++i)
            expected += c.object;
        EXPECT_EQ(r.object, expected) << c.name;
        auto errors = ParseErrors(r.errorFile);
        size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n') + 1);
        ASSERT_EQ(errors.size(), c.error ? 3 * lines : 0) << c.name << "\n" << r.errorFile;
        for (const auto& e : errors) {
            EXPECT_EQ(e.code, c.error) << c.name;
            if (c.column) {
                EXPECT_EQ(e.column, c.column) << c.name;
            }
        }
    }
}

TEST(KnownRuns, AFailedObjectWriteInARunIsReportedAtItsLine) {
    if (!std::ifstream("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // The object stream's buffer holds 64 KiB: DFS fills it but 16 bytes, lines 4 to 11 fill those
    // (two bytes each), and the record completed by line 19 is the first that finds it full.
    std::string source = "    CPU \"6502.TBL\"\n    HOF \"BIN8\"\n    DFS 65520\n";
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
