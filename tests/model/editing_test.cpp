/*
 * Exercises the editing operations of TEditCore directly, with no real window behind them.
 * CoreTest joins a core to a recording host, so a test can check the text, the caret, the undo
 * journal and the repaint or scroll requests an edit leaves behind. Text is loaded straight into
 * the line store, past the journal, so Undo only meets the edits a test made itself. The two
 * tables run their cases through one core and undo each case before the next is loaded. The last
 * test makes random edit sequences on a core without a host and undoes them to the start.
 */
#include <gtest/gtest.h>

#include <random>

#include "fixture.h"

namespace tmk::test {
namespace {

// A host that only records, to see what the editing operations ask of the window.
class TRecordingHost final : public TEditHost {
  public:
    void InvalidateToLineEnd(const TBufferPos& pos) override { lineRepaints.push_back(Show(pos)); }
    void InvalidateAll() override { ++allRepaints; }
    void MoveLines(int n) override { moves.push_back(n); }
    void SetScrollRanges(int horizontal, int vertical) override {
        hRange = horizontal;
        vRange = vertical;
    }
    void ScrollToCaret() override { ++scrolls; }

    std::vector<std::string> lineRepaints;
    int allRepaints = 0;
    std::vector<int> moves;
    // Minus one is a range no test expects, so a check of either range fails if SetScrollRanges
    // was not called.
    int hRange = -1;
    int vRange = -1;
    int scrolls = 0;
};

class CoreTest : public ::testing::Test {
  protected:
    // Members are built in declaration order and destroyed in reverse, so host must stay declared
    // before core: it then exists for as long as the core holds this pointer.
    CoreTest() : core(&host) {}
    // Journal, Modified, Overwrite and the host's records keep their values here. A test that
    // loads text twice must undo its edits in between, or the old journal entries would be applied
    // to text they do not belong to.
    void SetLines(const std::vector<std::string>& lines) {
        core.Lines.Clear();
        for (const std::string& line : lines)
            core.Lines.InsertLine(core.Lines.Count(), line);
        // Equal ends mean an empty selection. Tests that move only Caret afterwards leave that
        // empty selection behind at 0:0.
        core.Caret = core.SelStart = core.SelEnd = core.MakePos(0, 0);
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (int32_t i = 0; i < core.Lines.Count(); ++i)
            out.push_back(core.Lines.Line(i));
        return out;
    }
    TBufferPos Pos(int32_t line, int32_t column) const { return TBufferPos(core.Lines, line, column); }

    TRecordingHost host;
    TEditCore core;
};

TEST_F(CoreTest, DeleteCharAtTheEndOfTheTextChangesNothing) {
    SetLines({"ab", "cd"});
    // This is behind the last character of the last line. With an empty selection DeleteSelection
    // works at the caret, as DeleteChar does, so neither call finds anything to take.
    core.Caret = Pos(1, 2);
    core.DeleteChar();
    core.DeleteSelection(true);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"ab", "cd"}));
    EXPECT_FALSE(core.Modified);
    EXPECT_FALSE(core.CanUndo()); // nothing recorded either
    EXPECT_EQ(host.allRepaints, 0);
    EXPECT_TRUE(host.lineRepaints.empty());
}

TEST_F(CoreTest, DeleteCharAtALineEndJoinsAndResetsTheScrollRange) {
    SetLines({"1", "2", "3", "4", "5"});
    // The caret stands behind "3", so the line end goes and "4" moves up to make "34". Four lines
    // remain, which makes the vertical range 3, the index of the last line. A join asks for one
    // full repaint, while the deletion inside a line further down only asks for the rest of that
    // line.
    core.Caret = Pos(2, 1);
    core.DeleteChar();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"1", "2", "34", "5"}));
    EXPECT_EQ(host.vRange, 3);
    EXPECT_EQ(host.hRange, 100);
    EXPECT_EQ(host.allRepaints, 1);
    EXPECT_TRUE(core.Modified);
    core.Caret = Pos(0, 0);
    core.DeleteChar();
    EXPECT_EQ(host.lineRepaints, std::vector<std::string>{"0:0"}); // repainted before the character goes
}

struct SelectionCase {
    const char* name;
    std::vector<std::string> before;
    int32_t fromLine, fromColumn, toLine, toColumn;
    std::vector<std::string> after;
};

TEST_F(CoreTest, DeleteSelectionInTextOrder) {
    const SelectionCase cases[] = {
        {"over four lines", {"abcd", "efgh", "ijkl", "mnop"}, 0, 2, 2, 1, {"abjkl", "mnop"}},
        {"dragged backwards", {"abcd", "efgh", "ijkl", "mnop"}, 2, 1, 0, 2, {"abjkl", "mnop"}},
        {"within a line", {"abcdef"}, 0, 1, 0, 4, {"aef"}},
        {"two whole lines", {"ab", "cd", "ef"}, 0, 0, 2, 0, {"ef"}},
        {"line end only", {"ab", "cd"}, 0, 2, 1, 0, {"abcd"}},
        {"everything", {"ab", "", "cd"}, 0, 0, 2, 2, {""}},
        {"from a line end to the end", {"ab", "cd", "ef"}, 0, 2, 2, 2, {"ab"}},
    };
    for (const SelectionCase& c : cases) {
        SetLines(c.before);
        core.SelStart = Pos(c.fromLine, c.fromColumn);
        core.SelEnd = Pos(c.toLine, c.toColumn);
        // A drag leaves the caret at SelEnd, which in the backwards case is the earlier end.
        core.Caret = core.SelEnd;
        core.DeleteSelection(true);
        EXPECT_EQ(Lines(), c.after) << c.name;
        // The caret must land on the earlier end, which still exists in the shortened text. Lines
        // are compared first and columns only on the same line: for 2:1 to 0:2 both conditions
        // fail and the second end, 0:2, is chosen.
        const TBufferPos start =
            c.fromLine < c.toLine || (c.fromLine == c.toLine && c.fromColumn < c.toColumn)
                ? Pos(c.fromLine, c.fromColumn)
                : Pos(c.toLine, c.toColumn);
        EXPECT_EQ(core.Caret, start) << c.name;
        EXPECT_FALSE(core.HasSelection()) << c.name;
        // One Undo must restore the whole deletion. It also empties the journal for the next case.
        core.Undo();
        EXPECT_EQ(Lines(), c.before) << c.name << " after Undo";
    }
}

// The expected caret is the place behind the last inserted character, counted in the new text.
struct InsertCase {
    const char* name;
    std::vector<std::string> before;
    int32_t line, column;
    bool overwrite;
    std::string text; // one character goes through InsertChar, more through InsertText
    std::vector<std::string> after;
    int32_t caretLine, caretColumn;
};

// In "several line feeds" the text splits "abcd" at 0:1 into "a" and "bcd". "12" completes the
// first line, "34" becomes a line of its own and "56" goes in front of "bcd", which leaves the
// caret at 2:2.
TEST_F(CoreTest, InsertCharAndInsertText) {
    const InsertCase cases[] = {
        {"line feed splits", {"abcd"}, 0, 2, false, "\n", {"ab", "cd"}, 1, 0},
        {"overwrite replaces", {"abcd"}, 0, 1, true, "X", {"aXcd"}, 0, 2},
        {"overwrite at the end appends", {"abcd"}, 0, 4, true, "X", {"abcdX"}, 0, 5},
        {"several line feeds", {"abcd"}, 0, 1, false, "12\n34\n56", {"a12", "34", "56bcd"}, 2, 2},
        {"text ending in a line feed", {"abcd"}, 0, 2, false, "x\ny\n", {"abx", "y", "cd"}, 2, 0},
        {"only line feeds", {"ab"}, 0, 1, false, "\n\n\n", {"a", "", "", "b"}, 3, 0},
        {"into an empty line", {""}, 0, 0, false, "p\nq", {"p", "q"}, 1, 1},
        {"text ignores overwrite", {"abcd"}, 0, 1, true, "XY", {"aXYbcd"}, 0, 3},
        {"tab is a character", {"ab"}, 0, 1, false, "\t", {"a\tb"}, 0, 2},
    };
    for (const InsertCase& c : cases) {
        SetLines(c.before);
        core.Caret = core.SelStart = core.SelEnd = Pos(c.line, c.column);
        // The mode matters for InsertChar only: "X" at 0:1 takes the place of "b", but "XY"
        // through InsertText pushes "bcd" to the right. At a line end there is nothing to replace,
        // so the character is appended.
        core.Overwrite = c.overwrite;
        if (c.text.size() == 1)
            core.InsertChar(c.text[0], true);
        else
            core.InsertText(c.text, true);
        EXPECT_EQ(Lines(), c.after) << c.name;
        EXPECT_EQ(Show(core.Caret), Show(Pos(c.caretLine, c.caretColumn))) << c.name;
        EXPECT_EQ(core.Overwrite, c.overwrite) << c.name;
        EXPECT_EQ(host.vRange, core.Lines.Count() - 1) << c.name;
        // A single Undo takes back the whole insertion, however many line feeds it held, together
        // with a character that was overwritten. Modified must clear again because no edit is
        // left.
        core.Undo();
        EXPECT_EQ(Lines(), c.before) << c.name << " after Undo";
        EXPECT_FALSE(core.Modified) << c.name;
        core.Overwrite = false;
    }
}

TEST_F(CoreTest, EnterInOverwriteModeOnlyMovesTheCaret) {
    SetLines({"abcd", "efgh"});
    core.Overwrite = true;
    core.Caret = core.SelStart = core.SelEnd = Pos(0, 2);
    core.InsertChar('\n', true);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"abcd", "efgh"}));
    // The core sets the column to 0 itself but leaves the step to the next line to the host. The
    // recording host moves nothing, so the caret's line is not checked here.
    EXPECT_EQ(core.Caret.column, 0);
    EXPECT_EQ(host.moves, std::vector<int>{1}); // the window moves the caret down by pixels
    EXPECT_FALSE(core.CanUndo());
    EXPECT_FALSE(core.Modified);
}

TEST_F(CoreTest, InsertTextReplacesTheSelectionAndOneUndoTakesBoth) {
    SetLines({"abcd", "efgh", "ijkl"});
    core.SelStart = Pos(0, 1);
    core.SelEnd = Pos(1, 2);
    core.Caret = core.SelEnd;
    // The deletion from 0:1 to 1:2 leaves "a" and "gh" joined, and "XY" goes between them.
    core.InsertText("XY", true);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"aXYgh", "ijkl"}));
    EXPECT_EQ(core.Caret, Pos(0, 3));
    // The deletion is pushed first and the insertion on top of it. Linked on the upper entry ties
    // it to the one below, so Undo does not stop between the two.
    ASSERT_EQ(core.Journal.Size(), 2u);
    EXPECT_TRUE(core.Journal.Top()->Linked);
    core.Undo();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"abcd", "efgh", "ijkl"}));
    EXPECT_FALSE(core.CanUndo());
}

TEST_F(CoreTest, TypingThenUndoThreeTimesClearsModified) {
    SetLines({"xyz"});
    // Each character typed without a selection is an undo step of its own. Two steps take "c" and
    // "b" and leave "axyz"; Modified stays set until the third takes "a".
    for (char c : std::string("abc"))
        core.InsertChar(c, true);
    EXPECT_EQ(Lines(), std::vector<std::string>{"abcxyz"});
    core.Undo();
    core.Undo();
    EXPECT_EQ(Lines(), std::vector<std::string>{"axyz"});
    EXPECT_TRUE(core.Modified);
    core.Undo();
    EXPECT_EQ(Lines(), std::vector<std::string>{"xyz"});
    EXPECT_FALSE(core.Modified);
    EXPECT_EQ(core.Caret, Pos(0, 0));
    core.Undo(); // an empty journal: nothing
    EXPECT_EQ(Lines(), std::vector<std::string>{"xyz"});
}

TEST_F(CoreTest, TypingOverASelectionOrInOverwriteIsOneUndo) {
    SetLines({"one", "two", "three"});
    // Caret is still at 0:0 from SetLines, yet "X" must arrive at 0:1: the selection decides where
    // the character goes.
    core.SelStart = Pos(0, 1);
    core.SelEnd = Pos(2, 0);
    core.InsertChar('X', true);
    EXPECT_EQ(Lines(), std::vector<std::string>{"oXthree"});
    core.Undo();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_FALSE(core.CanUndo());

    SetLines({"abc"});
    // Overwriting takes "b" out and puts "X" in, and one Undo has to reverse both.
    core.Overwrite = true;
    core.Caret = core.SelStart = core.SelEnd = Pos(0, 1);
    core.InsertChar('X', true);
    EXPECT_EQ(Lines(), std::vector<std::string>{"aXc"});
    core.Undo();
    EXPECT_EQ(Lines(), std::vector<std::string>{"abc"});
    EXPECT_FALSE(core.CanUndo());
}

TEST_F(CoreTest, LargeDeletionIsSavedInLinkedPieces) {
    // 70,000 characters: 699 lines of 99 bytes and their line ends, plus 700 more.
    std::vector<std::string> lines(700, std::string(99, 'a'));
    // Varying first letters make lines that come back in the wrong order show up in the comparison
    // after Undo.
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i][0] = static_cast<char>('A' + i % 26);
    lines.push_back("tail");
    SetLines(lines);
    core.SelStart = Pos(0, 0);
    core.SelEnd = Pos(700, 0);
    core.DeleteSelection(true);
    ASSERT_EQ(core.Journal.Size(), 3u);
    // The range from 0:0 to 700:0 covers 700 lines of 99 characters and 700 line ends, 70,000 in
    // all. Two full pieces hold 65,518 of them, and 4,482 are left for the third.
    EXPECT_EQ(core.Journal.At(0)->CharCount, 32759);
    EXPECT_EQ(core.Journal.At(1)->CharCount, 32759);
    EXPECT_EQ(core.Journal.At(2)->CharCount, 4482);
    // Only the first piece is unlinked. Undo starts at the top and goes on down through linked
    // entries, so it ends after this one and restores the deletion as a whole.
    EXPECT_FALSE(core.Journal.At(0)->Linked);
    EXPECT_TRUE(core.Journal.At(1)->Linked);
    EXPECT_TRUE(core.Journal.At(2)->Linked);
    EXPECT_EQ(Lines(), std::vector<std::string>{"tail"});
    core.Undo();
    EXPECT_EQ(Lines(), lines);
    EXPECT_EQ(core.Caret, Pos(0, 0));
    EXPECT_FALSE(core.CanUndo());

    // An exact multiple pushes an empty last piece.
    SetLines({std::string(2 * 32759, 'z')});
    core.SelStart = Pos(0, 0);
    core.SelEnd = Pos(0, 2 * 32759);
    core.DeleteSelection(true);
    // Undo has to pass through the empty piece on top and still restore the two full ones below
    // it.
    ASSERT_EQ(core.Journal.Size(), 3u);
    EXPECT_EQ(core.Journal.At(2)->CharCount, 0);
    core.Undo();
    EXPECT_EQ(core.Lines.Line(0).size(), 2u * 32759);
}

TEST_F(CoreTest, UndoOfAJoinedLineSplitsAgainWithTheCaretAtTheFirstLineEnd) {
    SetLines({"first", "second"});
    core.Caret = Pos(0, 5); // what Backspace at (1, 0) does: Prev, then delete
    core.DeleteSelection(true);
    EXPECT_EQ(Lines(), std::vector<std::string>{"firstsecond"});
    core.Undo();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"first", "second"}));
    // The caret returns to where the deletion happened, not to the start of the restored second
    // line.
    EXPECT_EQ(core.Caret, Pos(0, 5));
    EXPECT_GE(host.scrolls, 1);
}

TEST_F(CoreTest, UndoOfAnEmptyInsertionTakesNothingElse) {
    SetLines({"abc"});
    // The loaded text never went through the journal, so whatever this call records, Undo must
    // leave the three characters alone.
    core.InsertText("", true);
    core.Undo();
    EXPECT_EQ(Lines(), std::vector<std::string>{"abc"});
}

// Random edits, each sequence undone to the start, give back the original text exactly.
TEST(RandomEdits, UndoRestoresTheOriginalText) {
    // The fixed seed makes a failing round repeatable. All rounds draw from this one generator, so
    // adding or removing a single draw changes every round after it.
    std::mt19937 random(20240601);
    const std::string alphabet = "ab \t\n(x)";
    const std::string lineAlphabet = "ab \t(x)"; // no line feed inside a line
    for (int round = 0; round < 1000; ++round) {
        // Without a host the core has nobody to ask for repaints, and the edits must work all the
        // same.
        TEditCore core;
        core.Lines.Clear();
        const int lineCount = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < lineCount; ++i) {
            std::string line;
            for (int k = static_cast<int>(random() % 8); k > 0; --k)
                line += lineAlphabet[random() % lineAlphabet.size()];
            core.Lines.InsertLine(core.Lines.Count(), line);
        }
        core.Caret = core.SelStart = core.SelEnd = core.MakePos(0, 0);
        const std::string original = core.Text();
        auto randomPos = [&] {
            // The remainder needs at least one line in the store. That holds after every edit
            // because deleting all the text leaves an empty line.
            const int32_t line = static_cast<int32_t>(random() % core.Lines.Count());
            // The added 1 lets the column fall on the line end as well, where joins happen.
            return core.MakePos(line, static_cast<int32_t>(random() % (core.Lines.LineLength(line) + 1)));
        };
        const int steps = 1 + static_cast<int>(random() % 25);
        for (int s = 0; s < steps; ++s) {
            core.Caret = randomPos();
            core.SelStart = core.SelEnd = core.Caret;
            if (random() % 3 == 0) {
                core.SelEnd = randomPos(); // either order, as a drag leaves it
                core.Caret = core.SelEnd;
            }
            core.Overwrite = random() % 4 == 0;
            // Values 2 and 3 both reach the default, so about half the steps delete: the selection
            // if there is one, otherwise one character or line end at the caret.
            switch (random() % 4) {
            case 0: core.InsertChar(alphabet[random() % alphabet.size()], true); break;
            case 1: {
                std::string text;
                for (int k = static_cast<int>(random() % 12); k > 0; --k)
                    text += alphabet[random() % alphabet.size()];
                core.InsertText(text, true);
                break;
            }
            default: core.DeleteSelection(true); break;
            }
        }
        // The loop ends only because each Undo removes at least one journal entry.
        while (core.CanUndo())
            core.Undo();
        ASSERT_EQ(core.Text(), original) << "round " << round;
        ASSERT_FALSE(core.Modified) << "round " << round;
    }
}

} // namespace
} // namespace tmk::test
