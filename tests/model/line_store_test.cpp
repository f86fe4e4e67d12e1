/*
 * Checks text storage on three levels: positions that move through the lines of a store, edits
 * made on the store itself, and documents loaded from and saved to real files. The position tests
 * build a small store, move a position and compare line and column with values worked out by hand.
 * One store test runs the same random edits on a plain vector and compares the two at the end. The
 * file tests work in a scratch directory made anew for each test; they write raw bytes, let a
 * document load, edit and save them, and read the bytes back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "edit_core.h"
#include "line_store.h"

namespace tmk {
namespace {

// Appends at Count(), so the lines keep the order of the list. An empty list gives a store of 0
// lines, not one empty line.
TLineStore Store(const std::vector<std::string>& lines) {
    TLineStore store;
    for (const std::string& line : lines)
        store.InsertLine(store.Count(), line);
    return store;
}

// One row: a start, a signed distance and the position expected after the move.
struct MoveCase {
    int32_t line, column;
    int64_t by; // Advance by this (negative: Retreat)
    int32_t wantLine, wantColumn;
};

// Lines of 4, 0, 3 and 2 bytes: the line ends count as one position each.
TEST(BufferPos, AdvanceAndRetreatWalkAcrossLineEnds) {
    const TLineStore store = Store({"abcd", "", "efg", "hi"});
    const MoveCase cases[] = {
        {0, 4, 1, 1, 0},                       // end of a line to the start of the next
        {1, 0, 1, 2, 0},                       // over an empty line
        {2, 0, -1, 1, 0},                      // start of a line back to the end of the previous
        {1, 0, -1, 0, 4},    {0, 0, -1, 0, 0}, // stays at the start of the text
        {3, 2, 1, 3, 2},                       // stays at the end of the text
        {0, 1, 9, 3, 0},                       // 3 + 1 + 1 + 3 + 1 = 9
        {0, 0, 1000, 3, 2},                    // more than the rest stops at the end
        {3, 2, -1000, 0, 0}, {2, 3, -5, 0, 4}, // efg back over the empty line
    };
    for (const MoveCase& c : cases) {
        TBufferPos p(store, c.line, c.column);
        // Negative distances go through Advance too, so it has to walk backward as Retreat does.
        p.Advance(c.by);
        EXPECT_EQ(p.line, c.wantLine) << c.line << ":" << c.column << " by " << c.by;
        EXPECT_EQ(p.column, c.wantColumn) << c.line << ":" << c.column << " by " << c.by;
    }
}

TEST(BufferPos, RetreatAtColumnZeroOfLineFiveLandsOnEndOfLineFour) {
    const TLineStore store = Store({"a", "b", "c", "d", "four", "five"});
    TBufferPos p(store, 5, 0);
    // Retreat takes a positive count for a backward step, unlike the table above, which passes
    // negative counts to Advance.
    p.Retreat(1);
    EXPECT_EQ(p, TBufferPos(store, 4, 4));
}

TEST(BufferPos, NormalizeBringsOutOfRangeColumnsBack) {
    const TLineStore store = Store({"ab", "cde"});
    TBufferPos p(store, 0, 4); // 2 past the end of "ab": one for the line end, one into "cde"
    p.Normalize();
    EXPECT_EQ(p, TBufferPos(store, 1, 1));
    p.column = -3; // back over the line end into "ab"
    p.Normalize();
    EXPECT_EQ(p, TBufferPos(store, 0, 0));
    // No line follows to take the surplus, so the column is cut to the length of "cde", 3.
    p = TBufferPos(store, 1, 99);
    p.Normalize();
    EXPECT_EQ(p, TBufferPos(store, 1, 3));
}

TEST(BufferPos, LineStartAndEndWithAll) {
    const TLineStore store = Store({"abc", "de", "fghi"});
    TBufferPos p(store, 1, 1);
    p.ToLineEnd(false);
    EXPECT_EQ(p, TBufferPos(store, 1, 2));
    EXPECT_TRUE(p.AtLineEnd());
    p.ToLineEnd(true);
    EXPECT_EQ(p, TBufferPos(store, 2, 4));
    p.ToLineStart(false);
    EXPECT_EQ(p, TBufferPos(store, 2, 0));
    // Back to the middle line, so that the jump to the text start has to change the line as well
    // as the column.
    p = TBufferPos(store, 1, 1);
    p.ToLineStart(true);
    EXPECT_EQ(p, TBufferPos(store, 0, 0));
    EXPECT_TRUE(TBufferPos(store, 0, 2).IsBefore(TBufferPos(store, 1, 0)));
    EXPECT_FALSE(TBufferPos(store, 1, 0).IsBefore(TBufferPos(store, 1, 0)));
}

TEST(BufferPos, WordBoundariesWithTheEditorDelimiters) {
    // The length is given as 25 to take in every listed character but not the terminating zero,
    // which would otherwise count as a delimiter.
    constexpr std::string_view delimiters{"\"\\\t +-=/~!(){}[]<>'?.,;: ", 25};
    const TLineStore store = Store({"LD (HL),A", "word", ""});
    TBufferPos start(store, 0, 4); // on the H
    start.ToWordStart(delimiters);
    // Column 3 holds the opening parenthesis, a delimiter, so column 4 already is the start of the
    // word and the position stays.
    EXPECT_EQ(start.column, 4);
    TBufferPos end(store, 0, 4);
    end.ToWordEnd(delimiters);
    EXPECT_EQ(end.column, 6); // the closing parenthesis
    TBufferPos plain(store, 1, 2);
    plain.ToWordStart(delimiters);
    EXPECT_EQ(plain.column, 0);
    // Goes on from column 0, where ToWordStart left it. No delimiter follows, so the word ends at
    // the line length, 4.
    plain.ToWordEnd(delimiters);
    EXPECT_EQ(plain.column, 4);
    TBufferPos atEnd(store, 0, 9); // the line end: the last byte (A) is the nearest one
    atEnd.ToWordStart(delimiters);
    EXPECT_EQ(atEnd.column, 8);
    // An empty line has no nearest byte to look at; both calls must leave column 0 alone.
    TBufferPos empty(store, 2, 0);
    empty.ToWordStart(delimiters);
    empty.ToWordEnd(delimiters);
    EXPECT_EQ(empty.column, 0);
}

TEST(LineStore, PrimitiveEdits) {
    TLineStore store = Store({"abcd", "efgh"});
    store.SplitLine(TBufferPos(store, 0, 1));
    store.InsertCharAt(TBufferPos(store, 1, 0), 'X');
    store.EraseChars(TBufferPos(store, 2, 2), 99); // only what the line holds
    store.JoinWithNext(2);                         // the last line: nothing
    store.InsertLine(store.Count(), "end");
    store.JoinWithNext(0);
    EXPECT_EQ(store.Count(), 3);
    EXPECT_EQ(store.Line(0), "aXbcd");
    EXPECT_EQ(store.Line(1), "ef");
    EXPECT_EQ(store.Line(2), "end");
    store.RemoveLine(1);
    EXPECT_EQ(store.Line(1), "end");
    store.Clear();
    // A cleared store has no line at all, whereas a document loaded from an empty file has one
    // empty line.
    EXPECT_EQ(store.Count(), 0);
}

// Line edits far apart and close together keep the order of the lines (the store is a gap buffer).
TEST(LineStore, ManyInsertsAndRemovalsKeepOrder) {
    TLineStore store;
    std::vector<std::string> model;
    // A fixed seed repeats the same edits on every run, so a failure can be reproduced.
    unsigned seed = 7;
    // The comma makes the lambda return the shifted value, not the seed. The low bits of such a
    // generator repeat after short periods, and the small remainders taken below would show it.
    // Unsigned overflow wraps by definition.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
    for (int k = 0; k < 30000; ++k) {
        // The index may equal the size: an insert there appends, and a removal there is skipped.
        const int32_t at = static_cast<int32_t>(next() % (model.size() + 1));
        // About two draws in three insert. An empty model inserts without a second draw, as there
        // is nothing to remove.
        if (model.empty() || next() % 3 != 0) {
            store.InsertLine(at, std::to_string(k));
            model.insert(model.begin() + at, std::to_string(k));
        } else if (at < static_cast<int32_t>(model.size())) {
            const int32_t n = static_cast<int32_t>(next() % 4 + 1);
            store.RemoveLines(at, n);
            // The range is cut at the end of the text, and the store is expected to do the same by
            // itself: with 5 lines, removing 4 from index 3 takes 2.
            model.erase(model.begin() + at, model.begin() + std::min<size_t>(model.size(), at + n));
        }
    }
    // Stops the test on different counts, since the loop below would then index past the end of
    // the model.
    ASSERT_EQ(store.Count(), static_cast<int32_t>(model.size()));
    for (int32_t i = 0; i < store.Count(); ++i)
        ASSERT_EQ(store.Line(i), model[i]) << i;
}

// Gives each test a directory named after it, so tests running side by side do not share files as
// long as their names differ.
class FileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("tmk-model-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was broken off skips TearDown; its leftovers would upset the test that counts
        // directory entries.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir / name).string();
        // Binary mode keeps returns and line feeds as given. The temporary stream closes at the
        // end of the statement, so the bytes are in the file before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A file that cannot be opened reads as an empty string.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    std::filesystem::path dir;
};

struct RoundTrip {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

// Every file comes back byte for byte; the lines are what the editor shows.
TEST_F(FileTest, UnchangedFilesSaveByteForByte) {
    // A final line end shows no extra line, so "" and "\n" look alike but must save differently.
    // Returns are hidden only if every line feed has one before it; a single bare line feed turns
    // them into text, as in the mixed row. A return at the very end, with no line feed, stays in
    // its line.
    const RoundTrip cases[] = {
        {"empty", "", {""}},
        {"one line end", "\n", {""}},
        {"no final line end", "abc", {"abc"}},
        {"lf", "ab\ncd\n", {"ab", "cd"}},
        {"crlf", "ab\r\ncd\r\n", {"ab", "cd"}},
        {"crlf without final", "ab\r\ncd", {"ab", "cd"}},
        {"two final line feeds", "ab\n\n", {"ab", ""}},
        {"two final crlf", "ab\r\n\r\n", {"ab", ""}},
        {"mixed keeps its returns", "ab\r\ncd\nef\r\n", {"ab\r", "cd", "ef\r"}},
        {"lone return", "a\rb\n", {"a\rb"}},
        {"only a return", "\r", {"\r"}},
        {"crlf with a lone return at the end", "ab\r\ncd\r", {"ab", "cd\r"}},
        {"ctrl-z and tabs stay", "\tx\x1a y\n\x1a", {"\tx\x1a y", "\x1a"}},
        {"nul bytes", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
        {"long line", std::string(100000, 'x') + "\n", {std::string(100000, 'x')}},
    };
    for (const RoundTrip& c : cases) {
        const std::string path = Write("f.txt", c.bytes);
        // A new document for each row, so no line end style or other state carries over from the
        // row before.
        TEditCore doc;
        ASSERT_EQ(doc.Load(path), TLoadOutcome::Complete) << c.name;
        std::vector<std::string> lines;
        for (int32_t i = 0; i < doc.Lines.Count(); ++i)
            lines.push_back(doc.Lines.Line(i));
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_FALSE(doc.Modified);
        ASSERT_TRUE(doc.Save()) << c.name;
        EXPECT_EQ(Read(path), c.bytes) << c.name;
    }
}

TEST_F(FileTest, EditedFilesKeepTheirLineEnds) {
    const std::string crlf = Write("crlf.txt", "ab\r\ncd\r\n");
    TEditCore doc;
    ASSERT_EQ(doc.Load(crlf), TLoadOutcome::Complete);
    doc.Caret = doc.MakePos(1, 2);
    // The line feed goes in behind "cd". On saving it becomes a return and line feed like the
    // others, and "new" gets the final line end the file had.
    doc.InsertText("\nnew", true);
    EXPECT_TRUE(doc.Modified);
    ASSERT_TRUE(doc.Save());
    EXPECT_EQ(Read(crlf), "ab\r\ncd\r\nnew\r\n");
    EXPECT_FALSE(doc.Modified);
    EXPECT_FALSE(doc.CanUndo()); // no undo reaches back past a save

    TEditCore fresh;
    // The text has no final line feed, yet the saved file ends with one.
    fresh.InsertText("x\ny", true);
    ASSERT_TRUE(fresh.SaveAs((dir / "new.txt").string()));
    EXPECT_EQ(Read((dir / "new.txt").string()), "x\ny\n"); // new documents get LF
}

TEST_F(FileTest, MissingFileIsOneEmptyLineAndKeepsItsName) {
    TEditCore doc;
    const std::string path = (dir / "absent.asm").string();
    // The load fails but leaves a document that can be edited, with the name in place for a later
    // save.
    EXPECT_EQ(doc.Load(path), TLoadOutcome::IoError);
    EXPECT_EQ(doc.Lines.Count(), 1);
    EXPECT_EQ(doc.Lines.Line(0), "");
    EXPECT_EQ(doc.FileName, path);
    EXPECT_FALSE(doc.Modified);

    // A name that opens but cannot be read (a directory) is a read error, with the same outcome.
    const std::string folder = (dir / "folder.asm").string();
    std::filesystem::create_directory(folder);
    // The same document is used again, so this also shows that a failed load replaces the earlier
    // name.
    EXPECT_EQ(doc.Load(folder), TLoadOutcome::IoError);
    EXPECT_EQ(doc.Lines.Count(), 1);
    EXPECT_EQ(doc.Lines.Line(0), "");
    EXPECT_EQ(doc.FileName, folder);
}

TEST_F(FileTest, LoadStopsAtTheLineLimit) {
    const std::string path = Write("five.txt", "1\n2\n3\n4\n5\n");
    TEditCore doc;
    EXPECT_EQ(doc.Load(path, 3), TLoadOutcome::TooManyLines);
    EXPECT_EQ(doc.Lines.Count(), 3);
    EXPECT_EQ(doc.Lines.Line(2), "3");
    EXPECT_TRUE(doc.PartLoaded);
    // Complete therefore means fewer lines than the limit: 5 lines pass with 6, not with 5.
    EXPECT_EQ(doc.Load(path, 5), TLoadOutcome::TooManyLines); // reaching the limit is enough
    EXPECT_EQ(doc.Load(path, 6), TLoadOutcome::Complete);
    EXPECT_EQ(doc.Lines.Count(), 5);
    // The third line counts towards the limit although no line feed ends it.
    const std::string unterminated = Write("three.txt", "1\n2\n3");
    EXPECT_EQ(doc.Load(unterminated, 3), TLoadOutcome::TooManyLines);
    EXPECT_EQ(doc.Lines.Count(), 3);
}

TEST_F(FileTest, FailedSaveIsReportedAndLeavesTheOldFileWhole) {
    const std::string path = Write("keep.txt", "old\n");
    TEditCore doc;
    ASSERT_EQ(doc.Load(path), TLoadOutcome::Complete);
    doc.InsertText("changed ", true);

    // The target is a directory now: the rename fails and nothing is left beside it.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_FALSE(doc.Save());
    // A failed save must not do what a successful one does, clear the modified mark and the undo
    // steps, or the user could lose the edit.
    EXPECT_TRUE(doc.Modified);
    EXPECT_TRUE(doc.CanUndo());
    EXPECT_TRUE(std::filesystem::is_directory(path));
    // The one entry is the directory keep.txt itself; a temporary file left behind would make it
    // 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
              1);

    // The missing parent directory is not created.
    EXPECT_FALSE(doc.SaveAs((dir / "no such dir" / "x.txt").string()));
    EXPECT_TRUE(doc.Modified);
    TEditCore untitled;
    EXPECT_FALSE(untitled.Save()); // no name: the caller must ask for one
}

TEST_F(FileTest, ReadOnlyFileIsNotReplaced) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
    const std::string path = Write("locked.txt", "old\n");
    TEditCore doc;
    ASSERT_EQ(doc.Load(path), TLoadOutcome::Complete);
    doc.InsertText("new ", true);
    // Set only after loading. Renaming over a file needs write permission for the directory, not
    // for the file, so a save by rename would replace it unless the file's own permission is
    // looked at.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    EXPECT_FALSE(doc.Save());
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(Read(path), "old\n");
}

TEST_F(FileTest, SaveReplacesTheFileBehindALink) {
    const std::string target = Write("target.txt", "a\n");
    const std::string link = (dir / "link.txt").string();
    std::filesystem::create_symlink(target, link);
    TEditCore doc;
    ASSERT_EQ(doc.Load(link), TLoadOutcome::Complete);
    // Loading leaves the caret at the start of the text, so the b goes in front of the a.
    doc.InsertText("b", true);
    ASSERT_TRUE(doc.Save());
    // Renaming onto the link's own path would put a plain file in its place and leave the target
    // with its old text.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Read(target), "ba\n");
}

} // namespace
} // namespace tmk
