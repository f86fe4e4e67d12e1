// Runs the tmk program in a fresh folder and compares its console output, exit status, listing and
// error file with texts worked out by hand. Page headers use a fixed date (SOURCE_DATE_EPOCH=0, UTC).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Each test builds a Folder, writes its sources there, runs the program with Tmk() as a child
// process and compares what came back: the text from standard output, the exit status and any
// files the run left. Expected texts are put together from the shared banner, pass and summary
// constants and the two 32-column line prefixes. Messages that name a file go through Expand(), as
// the folder differs from run to run. The tests share no state beyond these constants, so they can
// run in any order.
struct TmkRun {
    std::string out;
    int status = -1;
};

class Folder {
  public:
    Folder() {
        char pattern[] = "/tmp/tmke2e-XXXXXX";
        // mkdtemp writes the name into the array, which is why pattern is not a string literal.
        // canonical resolves links, so path_ has the form the system reports as current directory
        // even where /tmp is itself a link.
        path_ = std::filesystem::canonical(mkdtemp(pattern)).string();
        // toupper is undefined for negative values, so a char outside ASCII has to go through
        // unsigned char first.
        for (char c : path_)
            upper_ += static_cast<char>(toupper(static_cast<unsigned char>(c)));
    }
    ~Folder() {
        // The overload with an error code does not report a failed removal by throwing; an
        // exception leaving a destructor would end the whole test program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    void Write(const std::string& name, const std::string& text) const {
        // Binary mode keeps the bytes as given. The temporary stream is closed at the end of the
        // statement, so the file is complete before a later Tmk() starts the child.
        std::ofstream(path_ + "/" + name, std::ios::binary) << text;
    }
    // A file that does not exist reads as an empty string, just like an empty one; use Exists()
    // where the difference matters.
    std::string Read(const std::string& name) const {
        std::ifstream in(path_ + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(path_ + "/" + name); }
    // Expected texts write @DIR@ for the folder as the engine shows it (upper case).
    std::string Expand(std::string text) const {
        // 5 is the length of the mark. The search resumes at the start of the inserted path, so
        // the path must not contain the mark itself or the loop would not end.
        for (size_t at = text.find("@DIR@"); at != std::string::npos; at = text.find("@DIR@", at))
            text.replace(at, 5, upper_);
        return text;
    }

    // Runs the program to its end and returns its output and exit status. A status of -1 means
    // that no pipe could be made or that the child did not exit normally, for example because a
    // signal ended it; 127 is also what the child returns when it cannot enter the folder or start
    // the program.
    TmkRun Tmk(const std::vector<std::string>& arguments) const {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return {};
        pid_t child = fork();
        if (child == 0) {
            // Descriptor 1 alone goes into the pipe; what the program writes to descriptor 2
            // appears in the test's own output and not in TmkRun::out.
            dup2(pipeFds[1], 1);
            close(pipeFds[0]);
            close(pipeFds[1]);
            // _exit skips the exit handlers and stdio buffers copied from the test process, which
            // exit would run and flush a second time.
            if (chdir(path_.c_str()) != 0) _exit(127);
            // Set after the fork, so the variable changes in the child and the test process keeps
            // its own environment.
            setenv("SOURCE_DATE_EPOCH", "0", 1);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(TMK_PROGRAM));
            for (const auto& a : arguments)
                argv.push_back(const_cast<char*>(a.c_str()));
            // execv finds the end of the list by this null pointer. The strings still belong to
            // the arguments vector and are not modified, so casting away const is harmless.
            argv.push_back(nullptr);
            execv(TMK_PROGRAM, argv.data());
            _exit(127);
        }
        // The parent has to close its copy of the write end before reading: while any copy is
        // open, read waits for more data instead of returning 0 and the loop below would hang.
        close(pipeFds[1]);
        TmkRun run;
        char buffer[4096];
        ssize_t n;
        // The pipe is drained before waitpid. In the other order a child that writes more than the
        // pipe holds would block, and both processes would wait for each other.
        while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
            run.out.append(buffer, static_cast<size_t>(n));
        close(pipeFds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

  private:
    std::string path_;
    std::string upper_;
};

const std::string kBanner = "Tamrik Meta-Assembler  tmk  Version 4.0\n";
const std::string kPass1 = "\nStarting pass number 1\n";
const std::string kPass2 = "\nStarting pass number 2\n";
const std::string kNoErrors = "\nChecksum = 0\nEnd of Assembly -- No Errors\n";
const std::string kOneError = "\nChecksum = 0\nEnd of Assembly -- 1 Error\n";
// An address line with no code (5-digit addresses): "    %05lX " and 22 blanks.
std::string At(const char* address) {
    return std::string("    ") + address + " " + std::string(22, ' ');
}
const std::string kBlank(32, ' ');

TEST(Tmk, NoArgumentsReportsThePlaceholder) {
    Folder f;
    TmkRun r = f.Tmk({});
    // The placeholder "        .   " is completed with the current directory. Before the first pass
    // the error goes to the console after its listing-style line (the prefix and the empty raw line).
    EXPECT_EQ(r.out, f.Expand(kBanner + At("00000") + "\n" +
                              "@DIR@/        .   (0,1): Error 1 - Source file did not open\n" + kOneError));
    EXPECT_EQ(r.status, 1);
}

// START is 256 and 10H is 16, so the IF is true: BIG becomes 1 and the line after ELSE is skipped.
// LOOP follows ORG START and gets 100H.
const char* kDemo = "; demo\n"
                    "\tTITL\t\"Demo\"\n"
                    "START\tEQU\t100H\n"
                    "\tORG\tSTART\n"
                    "LOOP:\n"
                    "\tIF\tSTART>10H\n"
                    "BIG\tSETL\t1\n"
                    "\tELSE\n"
                    "BIG\tSETL\t0\n"
                    "\tENDI\n"
                    "\tEND\n";

// Page 1 already carries the title although TITL is the second line. The IF line shows the value
// of its condition, 1, while ELSE, the skipped SETL and ENDI have blank prefixes. The form feed
// after END starts the page with the labels, sorted by name.
std::string DemoListing() {
    const std::string header1 = "\nDemo    PAGE 1    Thu Jan  1 00:00:00 1970\n\n";
    const std::string header2 = "\nDemo    PAGE 2    Thu Jan  1 00:00:00 1970\n\n";
    return header1 + kBlank + "; demo\n" + At("00000") + "\tTITL\t\"Demo\"\n" +
           " 00000100         =             START\tEQU\t100H\n" + At("00100") + "\tORG\tSTART\n" +
           At("00100") + "LOOP:\n" + " 00000001         =             \tIF\tSTART>10H\n" +
           " 00000001         =             BIG\tSETL\t1\n" + kBlank + "\tELSE\n" + kBlank +
           "BIG\tSETL\t0\n" + kBlank + "\tENDI\n" + At("00000") + "\tEND\n" + "\f" + header2 +
           "00000001  BIG                00000100  LOOP               00000100  START              \n" +
           "\n\f";
}

TEST(Tmk, CleanRunWithListingNameAttached) {
    Folder f;
    f.Write("DEMO.ASM", kDemo);
    TmkRun r = f.Tmk({"DEMO.ASM", "-LDEMO.LST"});
    EXPECT_EQ(r.out, kBanner + kPass1 + kPass2 + kNoErrors);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(f.Read("DEMO.LST"), DemoListing());
}

TEST(Tmk, ListingNameAsSeparateArgumentAndLowerCaseOption) {
    Folder f;
    f.Write("DEMO.ASM", kDemo);
    // With the option first, the word after -l has to be taken as the listing name; otherwise
    // DEMO.LST would count as the source.
    TmkRun r = f.Tmk({"-l", "DEMO.LST", "DEMO.ASM"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(f.Read("DEMO.LST"), DemoListing());
}

TEST(Tmk, ErrorsOnTheConsoleWithoutAnErrorFile) {
    Folder f;
    f.Write("E.ASM", "\tFOO\n");
    TmkRun r = f.Tmk({"E.ASM", "-L", "E.LST"});
    // Tabs advance to columns 9, 17 and so on: FOO fills columns 9 to 11 and the error points just
    // behind it, at 12. Pass 1 meets the same line but reports nothing.
    std::string errorLine = "@DIR@/E.ASM(1,12): Error 35 - Symbol not found\n";
    EXPECT_EQ(r.out, f.Expand(kBanner + kPass1 + kPass2 + At("00000") + "\tFOO\n" + errorLine + kOneError));
    EXPECT_EQ(r.status, 1);
    // The listing has the error line right under its line; END ends the page; no labels.
    EXPECT_EQ(f.Read("E.LST"), f.Expand(At("00000") + "\tFOO\n" + errorLine + At("00000") + "\tEND\n\f\n\f"));
}

TEST(Tmk, ErrorsInTheErrorFile) {
    Folder f;
    f.Write("E.ASM", "\tFOO\nV\tEQU\t1/0\n");
    TmkRun r = f.Tmk({"E.ASM", "-E", "E.ERR"});
    EXPECT_EQ(r.out, kBanner + kPass1 + kPass2 + "\nChecksum = 0\nEnd of Assembly -- 2 Errors\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(f.Read("E.ERR"), f.Expand("@DIR@/E.ASM(1,12): Error 35 - Symbol not found\n"
                                        "@DIR@/E.ASM(2,18): Error 53 - Division by zero attempted\n"));
}

TEST(Tmk, ErrorOptionTakesTheNextWordWhateverItIs) {
    Folder f;
    f.Write("E.ASM", "\tFOO\n");
    // If -L were read as an option here, a warning about its missing name would show up in the
    // output and no file called "-L" would exist.
    TmkRun r = f.Tmk({"E.ASM", "-E", "-L"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBanner + kPass1 + kPass2 + kOneError);
    EXPECT_EQ(f.Read("-L"), f.Expand("@DIR@/E.ASM(1,12): Error 35 - Symbol not found\n"));
}

TEST(Tmk, Warnings) {
    Folder f;
    f.Write("A.ASM", "A\n");
    // B.ASM is not written, yet no open error follows: the extra name is just dropped. Each
    // ignored word gives one warning, in the order of the words, and warnings leave the exit
    // status at 0.
    TmkRun r = f.Tmk({"A.ASM", "B.ASM", "-X", "-", "-L"});
    EXPECT_EQ(r.out, kBanner + "\nWarning -- Extra Source File Ignored\n" +
                         "\nWarning -- Illegal Option Ignored\n" + "\nWarning -- Illegal Option Ignored\n" +
                         "\nWarning -- -L Option Ignored, No File Name\n" + kPass1 + kPass2 + kNoErrors);
    EXPECT_EQ(r.status, 0);
    // The walk ends at the -L without a name: what follows is not examined.
    r = f.Tmk({"A.ASM", "-H"});
    EXPECT_EQ(r.out,
              kBanner + "\nWarning -- -H Option Ignored, No File Name\n" + kPass1 + kPass2 + kNoErrors);
    r = f.Tmk({"A.ASM", "-e"});
    EXPECT_EQ(r.out,
              kBanner + "\nWarning -- -E Option Ignored, No File Name\n" + kPass1 + kPass2 + kNoErrors);
}

TEST(Tmk, WordAfterAnIllegalOptionIsExaminedNormally) {
    Folder f;
    f.Write("A.ASM", "\tFOO\n");
    TmkRun r = f.Tmk({"-Z", "A.ASM", "-EA.ERR"});
    EXPECT_EQ(r.out, kBanner + "\nWarning -- Illegal Option Ignored\n" + kPass1 + kPass2 + kOneError);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(f.Exists("A.ERR"));
}

TEST(Tmk, HelpAndVersion) {
    Folder f;
    TmkRun r = f.Tmk({"--help"});
    EXPECT_EQ(r.status, 0);
    // Searching backwards from position 0 can match at the very start alone, so this checks that
    // the output begins with the banner.
    EXPECT_EQ(r.out.rfind(kBanner, 0), 0u) << r.out;
    EXPECT_NE(r.out.find("Usage"), std::string::npos);
    EXPECT_NE(r.out.find("-L"), std::string::npos);
    r = f.Tmk({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kBanner);
}

TEST(Tmk, ExitStatusIsTheErrorCountCappedAt255) {
    Folder f;
    std::string source;
    for (int i = 0; i < 300; ++i)
        source += "\tFOO\n";
    f.Write("MANY.ASM", source);
    TmkRun r = f.Tmk({"MANY.ASM", "-E", "MANY.ERR"});
    // The system passes on just the low 8 bits of a status, so 300 would arrive as 44 and 256 as a
    // clean 0 without the cap. The summary line still gives the full count.
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, kBanner + kPass1 + kPass2 + "\nChecksum = 0\nEnd of Assembly -- 300 Errors\n");
}

TEST(Tmk, PhaseErrorPassesThreeToFive) {
    Folder f;
    f.Write("P.ASM", "X\n\tORG\t5\nX\n");
    TmkRun r = f.Tmk({"P.ASM", "-E", "P.ERR"});
    EXPECT_EQ(r.out, kBanner + kPass1 + kPass2 + "\nStarting pass number 3  Phase Error!\n" +
                         "\nStarting pass number 4  Phase Error!\n" +
                         "\nStarting pass number 5  Phase Error!\n" +
                         "\nChecksum = 0\nEnd of Assembly -- 2 Errors\n");
    EXPECT_EQ(r.status, 2);
    // Only the last pass is in the error file.
    EXPECT_EQ(f.Read("P.ERR"),
              f.Expand("@DIR@/P.ASM(1,1): Error 32 - Phase error, value of label changes\n"
                       "@DIR@/P.ASM(3,1): Error 32 - Phase error, value of label changes\n"));
    // On the console every pass from the second shows its errors: 1 + 2 + 2 + 2.
    r = f.Tmk({"P.ASM"});
    size_t count = 0;
    for (size_t at = r.out.find("Error 32"); at != std::string::npos; at = r.out.find("Error 32", at + 1))
        ++count;
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(r.status, 2);
}

TEST(Tmk, FatalErrorInPass1EndsTheRun) {
    Folder f;
    f.Write("F.ASM", "\tINCL\t\"NO.ASM\"\nA\n");
    TmkRun r = f.Tmk({"F.ASM"});
    // The fatal error is placed at the INCL line of the including file, in column 1, and no second
    // pass starts.
    EXPECT_EQ(r.out, f.Expand(kBanner + kPass1 + At("00000") + "\tINCL\t\"NO.ASM\"\n" +
                              "@DIR@/F.ASM(1,1): Error 1 - Source file did not open\n" + kOneError));
    EXPECT_EQ(r.status, 1);
}

TEST(Tmk, MainSourceOrListingThatDoesNotOpen) {
    Folder f;
    TmkRun r = f.Tmk({"NONE.ASM", "-ENONE.ERR"});
    EXPECT_EQ(r.out, kBanner + kOneError);
    EXPECT_EQ(f.Read("NONE.ERR"), f.Expand("@DIR@/NONE.ASM(0,1): Error 1 - Source file did not open\n"));
    EXPECT_EQ(r.status, 1);

    f.Write("A.ASM", "A\n");
    r = f.Tmk({"A.ASM", "-L", "NODIR/A.LST"});
    EXPECT_EQ(r.out, f.Expand(kBanner + At("00000") + "\n" +
                              "@DIR@/A.ASM(0,1): Error 8 - List file did not open\n" + kOneError));
    EXPECT_EQ(r.status, 1);
}

TEST(Tmk, ErrorFileThatCannotBeWrittenIsReportedAndCounted) {
    // /dev/full can be opened like a normal file but fails writes with "no space left", so the
    // failure comes at writing or closing and not at opening.
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    Folder f;
    f.Write("E.ASM", "\tFOO\n");
    TmkRun r = f.Tmk({"E.ASM", "-E", "/dev/full"});
    // The error line is lost with the device; its failure is reported on the console and counted.
    EXPECT_EQ(r.out,
              f.Expand(kBanner + kPass1 + kPass2 + "@DIR@/E.ASM(0,1): Error 2 - Disk or directory full\n" +
                       "\nChecksum = 0\nEnd of Assembly -- 2 Errors\n"));
    EXPECT_EQ(r.status, 2);
}

TEST(Tmk, ListingThatCannotBeWrittenIsReportedAndCounted) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    Folder f;
    f.Write("A.ASM", "A\n");
    TmkRun r = f.Tmk({"A.ASM", "-L", "/dev/full"});
    // The buffered listing fails when it is closed at the end of the run: fatal error 2, outside any
    // line, on the error stream (the console), and counted.
    EXPECT_EQ(r.out, f.Expand(kBanner + kPass1 + kPass2 +
                              "@DIR@/A.ASM(0,1): Error 2 - Disk or directory full\n" + kOneError));
    EXPECT_EQ(r.status, 1);
}

TEST(Tmk, SecondNameForAnOptionReplacesTheFirst) {
    Folder f;
    f.Write("A.ASM", "A\n");
    TmkRun r = f.Tmk({"A.ASM", "-L", "X.LST", "-LY.LST"});
    EXPECT_EQ(r.status, 0);
    // The replaced name must not leave even an empty file behind.
    EXPECT_FALSE(f.Exists("X.LST"));
    EXPECT_TRUE(f.Exists("Y.LST"));
}

TEST(Tmk, MacroIncludeAndReplacementTogether) {
    Folder f;
    f.Write("INC.ASM", "BASE\tEQU\t10H\n");
    f.Write("M.ASM", "\tINCL\t\"INC.ASM\"\n"
                     "\tRPTXT\t\"TWO\",\"2\"\n"
                     "ADD\tMACRO\tX,Y\n"
                     "SUM\tSETL\tX+Y\n"
                     "\tENDM\n"
                     "\tADD\tBASE,TWO\n");
    // BASE is 10H and TWO is replaced by 2 before the macro receives it, so X+Y becomes BASE+2 and
    // SUM is 12H.
    TmkRun r = f.Tmk({"M.ASM", "-L", "M.LST"});
    EXPECT_EQ(r.status, 0) << r.out;
    // Pass 2: the include's line comes after the INCL line; the RPTXT line shows its own replacement
    // ("TWO" between quotes is a whole word); the expansion shows the substituted line, then its ENDM.
    std::string expected =
        At("00000") + "\tINCL\t\"INC.ASM\"\n" + " 00000010         =             BASE\tEQU\t10H\n" +
        At("00000") + "\tRPTXT\t\"2\",\"2\"\n" + kBlank + "ADD\tMACRO\tX,Y\n" + kBlank + "SUM\tSETL\tX+Y\n" +
        kBlank + "\tENDM\n" + At("00000") + "\tADD\tBASE,2\n" +
        " 00000012         =             SUM\tSETL\tBASE+2\n" + At("00000") + "\tENDM\n" + At("00000") +
        "\tEND\n" + "\f" + "00000010  BASE               00000012  SUM                \n\f";
    EXPECT_EQ(f.Read("M.LST"), expected);
}

} // namespace
