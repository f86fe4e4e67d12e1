// Error reporting: the message table, the error line, what is reported when, and the error stream.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "probe.h"

using namespace tmktest;
using tmk::TTmk;

namespace {

TEST(Errors, MessageTable) {
    // Codes index the table directly, so 57 entries make 56 the last valid code, which is the NIL
    // checked at the end of this test. A new message changes this count.
    EXPECT_EQ(sizeof TTmk::messages / sizeof TTmk::messages[0], 57u);
    EXPECT_STREQ(TTmk::Message(0), "Not an Error");
    EXPECT_STREQ(TTmk::Message(1), "Source file did not open");
    EXPECT_STREQ(TTmk::Message(12), "Interrupted by user");
    for (unsigned code = 13; code <= 25; ++code)
        EXPECT_STREQ(TTmk::Message(code), "") << code;
    EXPECT_STREQ(TTmk::Message(26), "Missing operand");
    EXPECT_STREQ(TTmk::Message(28), "A \"Character string\" is required");
    EXPECT_STREQ(TTmk::Message(38), "Violation of conditional block (IF-ELSE-ENDI)");
    EXPECT_STREQ(TTmk::Message(39), "Decreasing Program Counter In 'HEX' File");
    EXPECT_STREQ(TTmk::Message(41), "Missing \" at end of character string");
    EXPECT_STREQ(TTmk::Message(54), "Assembler Trap!  Undefined unary operator");
    EXPECT_STREQ(TTmk::Message(55), "Assembler Trap!  Undefined binary operator");
    EXPECT_STREQ(TTmk::Message(56), "NIL");
}

TEST(Errors, ErrorLineFormat) {
    auto r = Assemble("\n\nX\tEQU\t1+NOPE\n");
    std::string path = r.engine->fileStack[0].path; // completed and upper case
    for (char c : path)
        EXPECT_FALSE(c >= 'a' && c <= 'z') << path;
    // The suffix is nine characters long, so the comparison covers the separator as well as the
    // whole file name.
    EXPECT_EQ(path.substr(path.size() - 9), "/MAIN.ASM");
    // Prepared "X       EQU     1+NOPE": NOPE starts at column 19.
    EXPECT_EQ(r.errorFile, path + "(3,19): Error 40 - Undefined label\n");
}

TEST(Errors, RecordErrorKeepsTheFirstAndObeysTheState) {
    ScanBench b;
    TTmk& t = b.t;
    b.Load("ABCDEF");
    // Positions are pointers into the line and columns count from 1, so line + 3 is stored as
    // column 4. The second call points further left, at column 2, and still loses: the order of
    // the calls decides, not the position.
    t.RecordError(45, t.line + 3);
    t.RecordError(32, t.line + 1);
    EXPECT_EQ(t.lineError, 45);
    EXPECT_EQ(t.lineErrorColumn, 4);
    EXPECT_EQ(t.phaseError, tmk::kOn);      // the flags are set all the same
    EXPECT_EQ(t.expressionError, tmk::kOn); // from the 45
    for (int16_t state : {2, 4, 6, 127}) {
        b.Load("X");
        // Switched off by hand so that the check below can tell a suppressed call from one that
        // set the flag.
        t.phaseError = tmk::kOff;
        t.condState = state;
        t.RecordError(32, t.line);
        EXPECT_EQ(t.lineError, 0) << state;
        EXPECT_EQ(t.phaseError, tmk::kOff) << state;
    }
    b.Load("X");
    t.condState = 1; // HEX OFF: errors still count
    t.RecordError(36, t.line - 5);
    EXPECT_EQ(t.lineError, 36);
    EXPECT_EQ(t.lineErrorColumn, 1); // a position before the line counts as column 1
}

TEST(Errors, EndAttemptKeepsTheFurthestError) {
    ScanBench b;
    TTmk& t = b.t;
    b.Load("ABCDEFGH");
    // Offset 4 becomes column 5. EndAttempt moves this pair to bestError and bestErrorColumn and
    // clears lineError, which leaves room for the next attempt to record its own first error.
    t.RecordError(36, t.line + 4);
    t.EndAttempt();
    EXPECT_EQ(t.bestError, 36);
    EXPECT_EQ(t.bestErrorColumn, 5);
    EXPECT_EQ(t.lineError, 0);
    EXPECT_EQ(t.expressionError, tmk::kOff);
    t.lineErrorColumn = 0;
    t.RecordError(40, t.line + 2);
    t.EndAttempt(); // column 3 is not further than 5
    EXPECT_EQ(t.bestError, 36);
}

TEST(Errors, OnlyTheLastPassIsInTheErrorFile) {
    // Pass 2: error 32 at L (it moves to 10) and 35 at FOO; pass 3: only the 35.
    auto r = Assemble("\tORG\tF\nL\n\tFOO\nF\tEQU\t10\n");
    // The counter ends one above the last pass run, so 4 means three passes. F is still unknown
    // when pass 1 reaches ORG, so L settles at 10 only in pass 2, and pass 3 confirms it.
    EXPECT_EQ(r.passes, 4);
    auto errors = ParseErrors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 35u);
    EXPECT_EQ(r.errors, 1);
}

TEST(Errors, FatalErrorReplacesTheLineError) {
    // The INCL line first records nothing; the fatal error takes column 1.
    auto r = Assemble("\tINCL\t\"MISSING.ASM\"\n");
    EXPECT_EQ(FirstError(r), std::make_pair(1u, 1u));
    // In pass 1 the fatal line is listed at once.
    auto lines = SplitLines(r.listing);
    ASSERT_GE(lines.size(), 2u);
    // The address field takes 10 columns and the blank code field 22, so source text starts after
    // 32 columns.
    EXPECT_EQ(lines[0], "    00000 " + std::string(22, ' ') + "\tINCL\t\"MISSING.ASM\"");
    EXPECT_NE(lines[1].find("(1,1): Error 1 - Source file did not open"), std::string::npos);
}

// Runs one assembly in a fresh folder with the given names (the folder is the current directory).
struct NamedRun {
    // Members are destroyed in reverse order, so the engine goes before the folder it worked in.
    TempDir dir;
    uint16_t result = 0;
    std::unique_ptr<TTmk> engine;
    // ASSERT macros need a function returning void, so the outcome is left in result and engine. A
    // failed ASSERT leaves only Run, not the calling test.
    void Run(const char* main, const char* list, const char* object, const char* errors) {
        char previous[4096];
        ASSERT_TRUE(getcwd(previous, sizeof previous));
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        // The list of status calls outlives a run; without clearing it, the checks on items 209
        // and 215 would also see calls of earlier tests.
        StatusCalls().clear();
        engine = std::make_unique<TTmk>();
        result = engine->Assemble(main, list, object, errors);
        // The current directory belongs to the whole process, so it is put back before other tests
        // use relative paths.
        ASSERT_EQ(chdir(previous), 0);
    }
};

TEST(Errors, MainSourceThatDoesNotOpen) {
    NamedRun run;
    run.Run("NOFILE.ASM", "", "", "E.ERR");
    EXPECT_EQ(run.result, 1);
    // The temporary folder may be reached through a symbolic link, while getcwd gives the resolved
    // path; canonical makes the expected text match.
    std::string cwd = std::filesystem::canonical(run.dir.path()).string();
    std::string upper;
    for (char c : cwd)
        upper += static_cast<char>(toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(run.dir.Read("E.ERR"), upper + "/NOFILE.ASM(0,1): Error 1 - Source file did not open\n");
    EXPECT_EQ(run.engine->pass, 1); // no pass ran
    // Item 209 still shows the path that was tried.
    bool shown = false;
    // Each item 209 overwrites the flag, so the last one reported decides.
    for (const auto& s : StatusCalls())
        if (s.item == 209) shown = s.text == upper + "/NOFILE.ASM";
    EXPECT_TRUE(shown);
}

TEST(Errors, ObjectFileThatDoesNotOpen) {
    NamedRun run;
    run.dir.Write("MAIN.ASM", "A\n");
    run.Run("MAIN.ASM", "L.LST", "NODIR/X.HEX", "E.ERR");
    EXPECT_EQ(run.result, 1);
    auto errors = ParseErrors(run.dir.Read("E.ERR"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 7u);
    EXPECT_EQ(errors[0].line, 0u);
    EXPECT_EQ(errors[0].column, 1u);
    EXPECT_EQ(run.engine->pass, 1);
    int checksums = 0;
    for (const auto& s : StatusCalls())
        if (s.item == 215) {
            ++checksums;
            EXPECT_EQ(s.text, "        0");
        }
    // The checksum item is sent exactly once, with a zero, even though no pass ran.
    EXPECT_EQ(checksums, 1);
}

TEST(Errors, ListingAndObjectThatDoNotOpenAreTwoErrors) {
    NamedRun run;
    run.dir.Write("MAIN.ASM", "A\n");
    run.Run("MAIN.ASM", "NODIR/L.LST", "NODIR/X.HEX", "E.ERR");
    EXPECT_EQ(run.result, 2);
    auto errors = ParseErrors(run.dir.Read("E.ERR"));
    ASSERT_EQ(errors.size(), 2u);
    // A listing that fails to open does not stop the attempt on the object file: both errors are
    // written, listing first, and the result counts both.
    EXPECT_EQ(errors[0].code, 8u);
    EXPECT_EQ(errors[1].code, 7u);
}

TEST(Errors, ErrorFileThatCannotBeCreatedFallsBackToTheConsole) {
    NamedRun run;
    run.dir.Write("MAIN.ASM", "\tFOO\n");
    // Capture has to start before the run, and it ends before the first check so that failure
    // messages reach the real console.
    testing::internal::CaptureStdout();
    run.Run("MAIN.ASM", "", "", "NODIR/E.ERR");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(run.result, 1);
    // On the console the error comes after its listing-style line.
    size_t at = out.find("    00000 " + std::string(22, ' ') + "\tFOO\n");
    // The position found here is where the next search starts, which proves that the error follows
    // its source line.
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_NE(out.find("/MAIN.ASM(1,12): Error 35 - Symbol not found\n", at), std::string::npos) << out;
}

TEST(Errors, ConsoleShowsEveryPassFromTheSecond) {
    NamedRun run;
    run.dir.Write("MAIN.ASM", "\tORG\tF\nL\n\tFOO\nF\tEQU\t10\n");
    testing::internal::CaptureStdout();
    run.Run("MAIN.ASM", "", "", "");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(run.result, 1);
    size_t count = 0;
    for (size_t p = out.find("Error 35"); p != std::string::npos; p = out.find("Error 35", p + 1))
        ++count;
    EXPECT_EQ(count, 2u); // passes 2 and 3
    // The 32 belongs to pass 2 alone, where L moves from 0 to 10. The console keeps it, whereas an
    // error file would hold only the errors of pass 3.
    EXPECT_NE(out.find("(2,1): Error 32"), std::string::npos);
}

} // namespace
