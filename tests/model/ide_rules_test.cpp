// Error-file lines, output names, the unregister option, the tab-size reading and the recent files.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "error_file.h"
#include "output_names.h"

namespace tmk {
namespace {

// The help topic is the error number plus 100, so error 40 gives 140. The text starts behind the
// colon and space and loses its line feed.
TEST(ErrorLine, EngineFormatGivesFilePositionTextAndTopic) {
    const TErrorMessage m = ParseErrorLine("A.ASM(12,5): Error 40 - Undefined label\n");
    EXPECT_TRUE(m.HasText);
    EXPECT_EQ(m.FileName, "A.ASM");
    EXPECT_EQ(m.Line, 12);
    EXPECT_EQ(m.Column, 5);
    EXPECT_EQ(m.Text, "Error 40 - Undefined label");
    EXPECT_EQ(m.HelpTopic, 140);
}

TEST(ErrorLine, OddForms) {
    struct Case {
        const char* line;
        const char* file;
        int lineNo, column, topic;
        bool hasText;
    };
    const Case cases[] = {
        {"/SRC/X(1).ASM(7,2): Error 3 - Bad\n", "/SRC/X", 1, 1, -1, true}, // split at the first "("
        {"B.ASM(9): Error 12 - Text\n", "B.ASM", 9, 1, 112, true},         // no column
        {"NOPAREN\n", "NOPAREN", 1, 1, 0, false},                          // no ")" at all
        {"C.ASM): Error 5 - T", "C.ASM", 1, 1, 105, true},                 // ")" without "("
        {"D.ASM(99999999999,3): Error 1 - X\n", "D.ASM", INT32_MAX, 3, 101, true},
        {"E.ASM(2,4)", "E.ASM", 2, 4, 100, true}, // nothing after the position
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const TErrorMessage m = ParseErrorLine(c.line);
        EXPECT_EQ(m.FileName, c.file);
        EXPECT_EQ(m.Line, c.lineNo);
        EXPECT_EQ(m.Column, c.column);
        EXPECT_EQ(m.HasText, c.hasText);
        // A topic of -1 marks a case whose topic is left open. A line without text is not checked
        // for one either.
        if (c.hasText && c.topic >= 0) {
            EXPECT_EQ(m.HelpTopic, c.topic);
        }
    }
}

class ErrorFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the path, which keeps the tests of this fixture out of each
        // other's files.
        dir = std::filesystem::temp_directory_path() /
              ("tmk_errfile_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was broken off may have left the folder behind, so it is cleared before use
        // as well as in TearDown.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (dir / name).string();
        // Binary mode keeps "\n" a single byte on every platform. The temporary stream closes at
        // the end of this statement, so the file is complete before its path is returned. Folders
        // in the name must exist already.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::filesystem::path dir;
};

TEST_F(ErrorFile, StepsStopAtTheLastMessage) {
    const std::string path =
        Write("P.ERR", "A(1,1): Error 1 - a\nA(2,1): Error 2 - b\nA(3,1): Error 3 - c\n");
    std::string line;
    // The message number counts from 1 and is passed by reference, so the reader can correct it:
    // asking for 4 of 3 messages gives the third and sets n to 3. The line keeps its line feed.
    int n = 2;
    ASSERT_TRUE(ReadErrorFileLine(path, n, line));
    EXPECT_EQ(n, 2);
    EXPECT_EQ(line, "A(2,1): Error 2 - b\n");
    n = 4; // one beyond: the last message stands
    ASSERT_TRUE(ReadErrorFileLine(path, n, line));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(line, "A(3,1): Error 3 - c\n");
}

TEST_F(ErrorFile, MissingOrEmptyFileReadsNothing) {
    // Both arguments start with recognizable values, because a failed read must leave the number
    // and the line as they were.
    std::string line = "kept";
    int n = 1;
    EXPECT_FALSE(ReadErrorFileLine((dir / "NONE.ERR").string(), n, line));
    EXPECT_FALSE(ReadErrorFileLine(Write("E.ERR", ""), n, line));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(line, "kept");
}

TEST_F(ErrorFile, LongLinesAreReadInPieces) {
    const std::string path = Write("L.ERR", std::string(300, 'x') + "\nA(2,1): Error 2 - b\n");
    std::string line;
    int n = 2;
    ASSERT_TRUE(ReadErrorFileLine(path, n, line));
    // A piece counts as a line of its own. Message 2 is therefore the rest of the long first line
    // with its line feed, and not the line that begins with "A(2,1)". The check needs
    // kErrorLinePiece to be below 300 and the rest to fit into one piece.
    EXPECT_EQ(line, std::string(300 - kErrorLinePiece, 'x') + "\n");
}

TEST_F(ErrorFile, UpperCaseNamesFindTheFile) {
    // The folder and the file both differ in case from the path asked for, so each part has to be
    // matched, not just the file name.
    std::filesystem::create_directories(dir / "Src");
    const std::string real = Write("Src/Inc.asm", "x\n");
    std::string upper = (dir / "SRC" / "INC.ASM").string();
    EXPECT_EQ(ResolvePathIgnoringCase(upper), real);
    EXPECT_EQ(ResolvePathIgnoringCase(real), real);
    const std::string missing = (dir / "SRC" / "NONE.ASM").string();
    // When no file matches, the path comes back exactly as given, including the upper-case folder
    // that does exist in another spelling.
    EXPECT_EQ(ResolvePathIgnoringCase(missing), missing);
    EXPECT_TRUE(SameFileNameIgnoringCase("/a/Inc.asm", "/A/INC.ASM"));
    EXPECT_FALSE(SameFileNameIgnoringCase("/a/Inc.asm", "/A/INC.AS"));
}

// Only the part from the last dot of the file name is replaced: "A.B.ASM" keeps "A.B". A name
// without a dot gets the extension added.
TEST(OutputNames, ExtensionsReplaceTheLastOne) {
    struct Case {
        const char* main;
        const char* list;
        const char* object;
        const char* error;
    };
    const Case cases[] = {
        {"/src/PROG.ASM", "/src/PROG.LST", "/src/PROG.HEX", "/src/PROG.ERR"},
        {"/src/PROG", "/src/PROG.LST", "/src/PROG.HEX", "/src/PROG.ERR"},
        {"A.B.ASM", "A.B.LST", "A.B.HEX", "A.B.ERR"},
        {"/dir.d/prog", "/dir.d/prog.LST", "/dir.d/prog.HEX", "/dir.d/prog.ERR"}, // dot in a folder only
    };
    for (const Case& c : cases) {
        const TOutputNames n = DeriveOutputNames(c.main);
        EXPECT_EQ(n.List, c.list);
        EXPECT_EQ(n.Object, c.object);
        EXPECT_EQ(n.Error, c.error);
    }
}

// After the dash, any beginning of "unregister" of at least one letter counts, in upper or lower
// case. A longer word, a second dash or a slash does not.
TEST(CommandLine, UnregisterPrefixes) {
    for (const char* yes : {"-u", "-U", "-unreg", "-UNREGISTER", "-UnRegister"})
        EXPECT_TRUE(IsUnregisterOption(yes)) << yes;
    for (const char* no : {"-", "u", "/u", "-unregisterx", "-x", "unregister", "--unregister", ""})
        EXPECT_FALSE(IsUnregisterOption(no)) << no;
}

// Leading blanks are skipped and reading stops at the first character that is not a digit, so "
// 12abc" gives 12. Input without a number gives 0, and a number too large gives INT_MAX.
TEST(TabsInput, LeadingNumber) {
    EXPECT_EQ(LeadingDecimal("2"), 2);
    EXPECT_EQ(LeadingDecimal("16"), 16);
    EXPECT_EQ(LeadingDecimal(" 12abc"), 12);
    EXPECT_EQ(LeadingDecimal("abc"), 0);
    EXPECT_EQ(LeadingDecimal(""), 0);
    EXPECT_EQ(LeadingDecimal("-3"), -3);
    EXPECT_EQ(LeadingDecimal("99999999999999"), INT_MAX);
}

TEST(RecentFiles, MostRecentFirstWithoutDuplicatesAtMostEight) {
    TRecentFiles r;
    // Ten names go into a list of eight, so the two oldest, f0 and f1, drop out and f2 is last.
    for (int k = 0; k < 10; ++k)
        r.SaveAsChoice("f" + std::to_string(k));
    ASSERT_EQ(r.Names().size(), 8u);
    EXPECT_EQ(r.Names().front(), "f9");
    EXPECT_EQ(r.Names().back(), "f2");
    r.SaveAsChoice("f5");
    EXPECT_EQ(r.Names()[0], "f5");
    EXPECT_EQ(r.Names()[5], "f4"); // f5 f9 f8 f7 f6 f4 f3 f2: f5 left its old place
    EXPECT_EQ(r.Names().size(), 8u);
    // The number 31990 belongs to the first entry and the others count up from there. With eight
    // names 31997 is the last, and a number on either side of that span gives an empty string.
    EXPECT_EQ(r.NameOf(31990), "f5");
    EXPECT_EQ(r.NameOf(31990 + 8), "");
    EXPECT_EQ(r.NameOf(31989), "");
    // The index counts from 0 but the menu shows it from 1.
    EXPECT_EQ(TRecentFiles::MenuText(0, "/a/B.ASM"), "&1 /a/B.ASM");
}

} // namespace
} // namespace tmk
