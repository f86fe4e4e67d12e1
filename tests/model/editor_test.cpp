/*
 * Drives a whole TEditor the way a window would, with keys, characters, mouse points, clipboard
 * commands and scrolling. Results are read from editor.Core and from the calls that the recording
 * window of the fixture has kept. The metrics are fixed at 8 by 16 pixels, so the pixel figures
 * are plain products of columns and lines. Tests that place the caret directly call ScrollToCaret
 * themselves before they read scroll positions or the status text, since writing to Core tells the
 * editor nothing.
 */
#include <gtest/gtest.h>

#include "fixture.h"

namespace tmk::test {
namespace {

using Lines_t = std::vector<std::string>;

TEST_F(EditorTest, NewDocumentShowsOneOne) {
    SetLines(std::vector<std::string>(100, std::string(200, 'x')));
    PlaceCaret(90, 190);
    editor.ScrollToCaret();
    ASSERT_GT(window.yPos, 0);
    ASSERT_GT(window.xPos, 0);
    editor.New(); // shown from the start again, and the scroll bars hear of it
    EXPECT_EQ(window.xPos, 0);
    EXPECT_EQ(window.yPos, 0);
    EXPECT_EQ(Lines(), Lines_t{""});
    editor.ScrollToCaret();
    // The status text counts from 1, while buffer positions count from 0.
    EXPECT_EQ(window.position, "1:1");
    EXPECT_EQ(window.caret, (TPoint{0, 0}));
}

TEST_F(EditorTest, StatusColumnCountsTabsOnScreen) {
    SetLines({"\tX"});
    PlaceCaret(0, 2);
    editor.ScrollToCaret();
    EXPECT_EQ(window.position, "1:10"); // the tab reaches column 8, X ends at 9
    // With stops of four the tab reaches column 4 and X ends at 5, shown as 6. The caret itself
    // has not moved.
    editor.ApplySettings(4);
    editor.ScrollToCaret();
    EXPECT_EQ(window.position, "1:6");
}

// Positions count from 0. The shift and control flags are handed to KeyDown as they stand.
struct KeyCase {
    const char* name;
    int32_t line, column;
    TKey key;
    bool shift, control;
    int32_t wantLine, wantColumn;
};

// Up and Down go by pixels: 2:2 is at pixel 16, which is column 2 of "abc", while 0:9 is at pixel
// 72, past the end of "abc", and lands on 1:3. On the first line Up goes to the start of the text,
// and on the last line Down goes to its end, whatever the column.
TEST_F(EditorTest, MovementKeysAtLineEndsAndTextEdges) {
    const KeyCase cases[] = {
        {"right at a line end", 0, 10, TKey::Right, false, false, 1, 0},
        {"left at column 0", 1, 0, TKey::Left, false, false, 0, 10},
        {"left at the start", 0, 0, TKey::Left, false, false, 0, 0},
        {"right at the end", 2, 6, TKey::Right, false, false, 2, 6},
        {"down to a shorter line", 0, 9, TKey::Down, false, false, 1, 3},
        {"down on the last line", 2, 1, TKey::Down, false, false, 2, 6},
        {"up on the first line", 0, 5, TKey::Up, false, false, 0, 0},
        {"up keeps the pixel column", 2, 2, TKey::Up, false, false, 1, 2},
        {"home", 1, 2, TKey::Home, false, false, 1, 0},
        {"end", 1, 1, TKey::End, false, false, 1, 3},
        {"control end", 0, 1, TKey::End, false, true, 2, 6},
        {"control home", 2, 3, TKey::Home, false, true, 0, 0},
        {"page down past the end", 0, 0, TKey::PageDown, false, false, 2, 6},
    };
    for (const KeyCase& c : cases) {
        SetLines({"0123456789", "abc", "uvwxyz"});
        PlaceCaret(c.line, c.column);
        editor.KeyDown(c.key, 1, c.shift, c.control);
        EXPECT_EQ(Show(editor.Core.Caret), Show(Pos(c.wantLine, c.wantColumn))) << c.name;
        EXPECT_FALSE(editor.Core.HasSelection()) << c.name;
    }
}

TEST_F(EditorTest, ShiftMovesTheSelectionEndAtTheCaret) {
    SetLines({"line0", "line1", "0123456789"});
    PlaceCaret(2, 4);
    // Three steps right stretch the selection from 2:4 to 2:7. Of the four steps left, three
    // shrink it to nothing and the fourth moves the start to 2:3. SelStart stays the earlier end,
    // so it is the caret that tells which end moves.
    for (int k = 0; k < 3; ++k)
        editor.KeyDown(TKey::Right, 1, true, false);
    EXPECT_EQ(Show(editor.Core.SelStart) + "-" + Show(editor.Core.SelEnd), "2:4-2:7");
    for (int k = 0; k < 4; ++k)
        editor.KeyDown(TKey::Left, 1, true, false);
    EXPECT_EQ(Show(editor.Core.SelStart) + "-" + Show(editor.Core.SelEnd), "2:3-2:4");
    editor.KeyDown(TKey::Right, 1, false, false); // without Shift the selection collapses
    EXPECT_FALSE(editor.Core.HasSelection());

    PlaceCaret(0, 2);
    editor.KeyDown(TKey::End, 1, false, true); // Ctrl+End selects nothing
    EXPECT_FALSE(editor.Core.HasSelection());
    EXPECT_EQ(editor.Core.Caret, Pos(2, 10));
    PlaceCaret(0, 2);
    editor.KeyDown(TKey::End, 1, true, true);
    EXPECT_EQ(Show(editor.Core.SelStart) + "-" + Show(editor.Core.SelEnd), "0:2-2:10");
    // The second argument repeats the key. At the end of the text all three steps stay where they
    // are.
    editor.KeyDown(TKey::Right, 3, false, false); // repeat count
    EXPECT_EQ(editor.Core.Caret, Pos(2, 10));
}

TEST_F(EditorTest, BackspaceAndInsert) {
    SetLines({"ab", "cd"});
    PlaceCaret(0, 0);
    // At the start of the text there is nothing in front of the caret, and the key must not leave
    // a journal entry either.
    editor.KeyDown(TKey::Backspace, 1, false, false);
    EXPECT_EQ(Lines(), (Lines_t{"ab", "cd"}));
    EXPECT_FALSE(editor.Core.CanUndo());
    PlaceCaret(1, 0);
    editor.KeyDown(TKey::Backspace, 1, false, false);
    EXPECT_EQ(Lines(), Lines_t{"abcd"});
    EXPECT_EQ(editor.Core.Caret, Pos(0, 2));
    editor.Undo();
    EXPECT_EQ(Lines(), (Lines_t{"ab", "cd"}));
    // Undo puts the caret where the line end was taken out, not back at 1:0 where the key was
    // pressed.
    EXPECT_EQ(editor.Core.Caret, Pos(0, 2));
    // The selection covers "b", the line end and "c", so "a" and "d" remain.
    Select(Pos(0, 1), Pos(1, 1));
    editor.KeyDown(TKey::Backspace, 1, false, false); // takes the selection
    EXPECT_EQ(Lines(), Lines_t{"ad"});

    editor.KeyDown(TKey::Insert, 1, false, false);
    EXPECT_TRUE(editor.Core.Overwrite);
    SetLines({"abcd"});
    PlaceCaret(0, 1);
    // X replaces "b" and Y replaces "c", which gives "aXYd" before the return is typed.
    Type("XY\rZ");
    // Enter only moved the caret, down to the end of the text on the last line; Z went there.
    EXPECT_EQ(Lines(), Lines_t{"aXYdZ"});
    editor.KeyDown(TKey::Insert, 1, false, false);
    EXPECT_FALSE(editor.Core.Overwrite);
}

// An empty selection follows the caret through edits: left behind, it would point past lines that
// Backspace removed, and Shift would then select (and Delete remove) from there.
TEST_F(EditorTest, EditsCarryTheEmptySelectionWithTheCaret) {
    SetLines({"a", "b", "c", "d", "e"});
    // Half-way points do not matter here: pixel 0 on the fifth line is the place in front of "e".
    editor.MouseDown({0, 4 * 16});
    editor.MouseUp({0, 4 * 16});
    for (int k = 0; k < 3; ++k)
        editor.KeyDown(TKey::Backspace, 1, false, false);
    EXPECT_EQ(Lines(), (Lines_t{"a", "b", "ce"}));
    editor.KeyDown(TKey::Left, 1, true, false);
    EXPECT_EQ(Show(editor.Core.SelStart) + "-" + Show(editor.Core.SelEnd), "2:0-2:1");
    editor.DeleteCommand();
    EXPECT_EQ(Lines(), (Lines_t{"a", "b", "e"}));

    SetLines({""});
    Type("abc");
    editor.KeyDown(TKey::Left, 1, true, false); // selects the c just typed
    EXPECT_EQ(Show(editor.Core.SelStart) + "-" + Show(editor.Core.SelEnd), "0:2-0:3");
}

TEST_F(EditorTest, CharactersBelowTwentyEightAreIgnoredExceptTabAndReturn) {
    SetLines({""});
    editor.Character(1, 1);
    editor.Character(27, 1);
    editor.Character(8, 1);
    // The second argument is a repeat count, so one call types three letters.
    editor.Character('a', 3);
    editor.Character(9, 1);
    editor.Character(13, 1);
    // 28 is the lowest code accepted besides tab and return. It starts the second line because the
    // return before it split the text.
    editor.Character(28, 1);
    EXPECT_EQ(Lines(), (Lines_t{"aaa\t", "\x1c"}));
}

struct GoCase {
    const char* name;
    std::string line;
    int column; // 1-based, as in the error file
    int32_t wantColumn;
};

// Target columns count from 1 and follow the screen. In "\tAB text" the tab covers columns 1 to 8,
// A is 9 and B is 10, so column 10 gives index 2. In "a\t\tb" the tabs end at columns 8 and 16,
// which puts "b" at 17, index 3. A target past the line stops at its end.
TEST_F(EditorTest, GoToLineWalksTabStopsOfEight) {
    const GoCase cases[] = {
        {"tab then AB", "\tAB text", 10, 2},  {"first column", "\tAB", 1, 0},
        {"inside the tab", "\tAB", 5, 1}, // the walk stops at the target inside the tab
        {"just after the tab", "\tAB", 9, 1}, {"no tabs", "abcdef", 4, 3},
        {"two tabs", "a\t\tb", 17, 3},        {"after the last character", "a\t\tb", 18, 4},
        {"beyond the end", "abc", 40, 3},     {"column 0", "abc", 0, 0},
    };
    for (const GoCase& c : cases) {
        SetLines({"first", "second", c.line, "last"});
        editor.GoToLine(3, c.column);
        EXPECT_EQ(Show(editor.Core.Caret), Show(Pos(2, c.wantColumn))) << c.name;
        EXPECT_EQ(editor.Core.SelStart, editor.Core.Caret) << c.name;
        // GoToLine selects from the caret to the place one Next step further on, so the spot found
        // is highlighted.
        TBufferPos next = editor.Core.Caret;
        next.Next();
        EXPECT_EQ(editor.Core.SelEnd, next) << c.name;
    }
    SetLines({"a", "b"});
    // Line numbers outside the text are brought to the nearest line: 99 of two lines becomes the
    // last, and -5 becomes the first.
    editor.GoToLine(99, 1);
    EXPECT_EQ(editor.Core.Caret.line, 1);
    editor.GoToLine(-5, 1);
    EXPECT_EQ(editor.Core.Caret, Pos(0, 0));
}

TEST_F(EditorTest, PointToPosLandsOnTheNearestBoundary) {
    SetLines({"abcdef", "\tx", "", "end"});
    EXPECT_EQ(editor.PointToPos(0, 0), Pos(0, 0));
    EXPECT_EQ(editor.PointToPos(4, 0), Pos(0, 0)); // exactly half a character: stays before it
    EXPECT_EQ(editor.PointToPos(5, 0), Pos(0, 1));
    // A tab is judged by half an average character width too, not by half its own width.
    EXPECT_EQ(editor.PointToPos(4, 17), Pos(1, 0));
    EXPECT_EQ(editor.PointToPos(5, 17), Pos(1, 1));
    // With a tab size of 8 the tab fills 64 pixels and "x" starts behind it. Half a character is 4
    // pixels, so 68 still falls before "x" and 69 behind it.
    EXPECT_EQ(editor.PointToPos(68, 17), Pos(1, 1));
    EXPECT_EQ(editor.PointToPos(69, 17), Pos(1, 2));
    EXPECT_EQ(editor.PointToPos(500, 0), Pos(0, 6));
    // Pixel 10 would mean column 1 on the first line, but a point above the text gives the start
    // of the text whatever its x.
    EXPECT_EQ(editor.PointToPos(10, -40), Pos(0, 0));
    EXPECT_EQ(editor.PointToPos(10, 16 * 9), Pos(3, 3)); // below the text: the end
    // The tab's 64 pixels and 8 for "x" make 72.
    EXPECT_EQ(editor.PosToPoint(Pos(1, 2)), (TPoint{72, 16}));
}

TEST_F(EditorTest, ScrollToCaretFollowsTheCaret) {
    std::vector<std::string> lines(100, "text");
    lines[60] = std::string(150, 'w');
    SetLines(lines);
    EXPECT_EQ(window.vRange, 99);
    PlaceCaret(29, 0); // at the bottom edge of the shrunk client area: left where it is
    editor.ScrollToCaret();
    EXPECT_EQ(editor.YPos, 0);
    PlaceCaret(30, 0); // one line below it: one line down
    editor.ScrollToCaret();
    EXPECT_EQ(editor.YPos, 1);
    // The view moves only as far as needed: 60 - 29 makes 31 the top line, and (960 - 632) / 8
    // makes 41 the left column.
    PlaceCaret(60, 120);
    editor.ScrollToCaret();
    EXPECT_EQ(editor.YPos, 60 - (480 - 16) / 16);
    EXPECT_EQ(editor.XPos, (120 * 8 - 632) / 8);
    EXPECT_EQ(window.yPos, editor.YPos);
    PlaceCaret(10, 0);
    editor.ScrollToCaret();
    EXPECT_EQ(editor.YPos, 10);
    EXPECT_EQ(editor.XPos, 0);
    PlaceCaret(60, 150);
    editor.ScrollTo(500, 500); // clamped to the ranges
    EXPECT_EQ(editor.XPos, 100);
    EXPECT_EQ(editor.YPos, 99);
}

TEST_F(EditorTest, DoubleClickSelectsAWordOrTheDelimiter) {
    SetLines({"LD (HL),A  next"});
    // Column 5 is between H and L, and the word runs from 4 to 6, bounded by the parentheses.
    PlaceCaret(0, 5);
    editor.DoubleClick();
    EXPECT_EQ(Show(editor.Core.SelStart) + "-" + Show(editor.Core.SelEnd), "0:4-0:6");
    EXPECT_EQ(editor.Core.Caret, Pos(0, 6));
    PlaceCaret(0, 2); // the space between LD and (
    editor.DoubleClick();
    EXPECT_EQ(Show(editor.Core.SelStart) + "-" + Show(editor.Core.SelEnd), "0:2-0:3");
    // For a single delimiter the caret stays in front of it, whereas selecting a word moves the
    // caret to the word's end.
    EXPECT_EQ(editor.Core.Caret, Pos(0, 2));
    PlaceCaret(0, 15); // the line end: the last word
    editor.DoubleClick();
    EXPECT_EQ(Show(editor.Core.SelStart) + "-" + Show(editor.Core.SelEnd), "0:11-0:15");
}

TEST_F(EditorTest, MouseDragSelectsInTextOrder) {
    SetLines({"abcdef", "ghijkl"});
    // The point is 1:4, four characters of 8 pixels into the second line. It is the fixed end of
    // the drag.
    editor.MouseDown({8 * 4, 16});
    editor.MouseMove({8 * 1, 0});
    EXPECT_EQ(editor.Core.SelEnd, Pos(0, 1)); // during the drag the end may lie before the start
    // Releasing the button puts the ends into text order, so the starting point 1:4 becomes
    // SelEnd. The caret stays where the mouse is, now at SelStart.
    editor.MouseUp({8 * 2, 0});
    EXPECT_EQ(Show(editor.Core.SelStart) + "-" + Show(editor.Core.SelEnd), "0:2-1:4");
    EXPECT_EQ(editor.Core.Caret, Pos(0, 2));
    EXPECT_FALSE(editor.MouseSelecting);
}

TEST_F(EditorTest, PaintRunsFollowTheSelection) {
    SetLines({"abcdef", "ghi", "jklmno", "rest"});
    Select(Pos(2, 2), Pos(0, 3)); // either order
    EXPECT_EQ(editor.LineRuns(0), (std::vector<TPaintRun>{{0, 3, false}, {3, 6, true}}));
    // A line wholly inside the selection gives one run, with no empty ones at its edges.
    EXPECT_EQ(editor.LineRuns(1), (std::vector<TPaintRun>{{0, 3, true}}));
    EXPECT_EQ(editor.LineRuns(2), (std::vector<TPaintRun>{{0, 2, true}, {2, 6, false}}));
    EXPECT_EQ(editor.LineRuns(3), (std::vector<TPaintRun>{{0, 4, false}}));
    Select(Pos(0, 1), Pos(0, 4));
    EXPECT_EQ(editor.LineRuns(0), (std::vector<TPaintRun>{{0, 1, false}, {1, 4, true}, {4, 6, false}}));
    EXPECT_EQ(editor.FirstVisibleLine(), 0);
    // Thirty lines would fit, but the text has only four, so the last index is 3.
    EXPECT_EQ(editor.LastVisibleLine(), 3);
}

TEST_F(EditorTest, SelectionTextAndClipboard) {
    SetLines({"abcd", "efgh", "ijkl"});
    Select(Pos(0, 2), Pos(2, 1));
    EXPECT_EQ(editor.SelectionText("\r\n"), "cd\r\nefgh\r\ni");
    ASSERT_TRUE(editor.CopyToClipboard());
    EXPECT_EQ(window.clipboard, "cd\nefgh\ni"); // the platform's line end
    // The selection takes 9 characters with its two line ends, one more than this limit. The copy
    // is refused with a message.
    editor.ClipboardLimit = 8;
    EXPECT_FALSE(editor.CopyToClipboard());
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].text, "The selected text is too large for the clipboard");
    EXPECT_EQ(window.messages[0].caption, "Space Error");
    editor.Cut(); // a failed copy deletes nothing
    EXPECT_EQ(Lines(), (Lines_t{"abcd", "efgh", "ijkl"}));
    editor.ClipboardLimit = 1000;

    // The marker would be replaced if Cut wrote even an empty text to the clipboard.
    window.clipboard = "untouched";
    PlaceCaret(0, 1);
    editor.Cut(); // nothing selected
    EXPECT_EQ(window.clipboard, "untouched");
    Select(Pos(1, 1), Pos(1, 3));
    editor.Cut();
    EXPECT_EQ(window.clipboard, "fg");
    EXPECT_EQ(Lines(), (Lines_t{"abcd", "eh", "ijkl"}));

    PlaceCaret(0, 2);
    // Each carriage return and line feed pair must become one line end. "ab" receives the 1 and
    // "cd" follows the 3.
    editor.Paste("1\r\n2\r\n3");
    EXPECT_EQ(Lines(), (Lines_t{"ab1", "2", "3cd", "eh", "ijkl"}));
    editor.Undo();
    EXPECT_EQ(Lines(), (Lines_t{"abcd", "eh", "ijkl"}));

    editor.SelectAll();
    EXPECT_EQ(Show(editor.Core.SelStart) + "-" + Show(editor.Core.SelEnd), "0:0-2:4");
    EXPECT_EQ(editor.Core.Caret, Pos(2, 4));
    // Deleting the whole text leaves one empty line, never a store with no lines.
    editor.DeleteCommand();
    EXPECT_EQ(Lines(), Lines_t{""});
    editor.Undo();
    EXPECT_EQ(Lines(), (Lines_t{"abcd", "eh", "ijkl"}));
}

} // namespace
} // namespace tmk::test
