/*
 * Drives searching and replacing through the editor fixture and checks the arithmetic behind
 * printed pages and the preview. A search test sets the lines, places the caret, runs the search
 * and looks at the selection, the caret and the messages recorded by the fixture's window. The
 * caret carries state from one search to the next, so where it is left decides what a repeated
 * search finds. The printing tests need no editor: they call page functions with plain numbers and
 * step small preview objects through their pages.
 */
#include <gtest/gtest.h>

#include "fixture.h"
#include "printing.h"

namespace tmk::test {
namespace {

using Lines_t = std::vector<std::string>;

// Gives the selection as text such as 0:3-0:5, line and column of both ends, so that a table row
// can hold it as one string.
std::string Selection(const TEditCore& core) {
    return Show(core.SelStart) + "-" + Show(core.SelEnd);
}

TEST_F(EditorTest, ForwardSearchStepsThroughTheLineThenReportsTheEnd) {
    SetLines({"ab ab ab", "cd"});
    const char* want[] = {"0:0-0:2", "0:3-0:5", "0:6-0:8"};
    for (const char* w : want) {
        // The caret is not moved between the calls: each search starts behind the last occurrence,
        // which is why the same call steps on.
        ASSERT_TRUE(editor.Search(true, false, false, "ab"));
        EXPECT_EQ(Selection(editor.Core), w);
        EXPECT_EQ(editor.Core.Caret, editor.Core.SelEnd); // behind the occurrence
    }
    EXPECT_FALSE(editor.Search(true, false, false, "ab"));
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].text, "Cannot find \"ab\"");
    EXPECT_EQ(window.messages[0].caption, "End of File");
    EXPECT_EQ(window.messages[0].icon, TMessageIcon::Information);
    EXPECT_EQ(editor.Core.Caret, Pos(0, 8));
    EXPECT_FALSE(editor.Core.HasSelection());
}

struct FindCase {
    const char* name;
    Lines_t lines;
    int32_t line, column;
    bool down, matchCase, wholeWord;
    const char* text;
    const char* want; // selection, or "" for not found
};

TEST_F(EditorTest, SearchCases) {
    // Going backward, an occurrence may reach one byte past the caret column, that is, take in the
    // character under the caret. In "ab ab" the second one ends at 5: from column 4 it is found,
    // from column 3 it is not and the first one is taken. Going forward, it has to start at the
    // caret or later. Whole word wants a delimiter or a line edge on both sides.
    const FindCase cases[] = {
        {"whole word skips a part", {"XAB AB"}, 0, 0, true, false, true, "AB", "0:4-0:6"},
        {"whole word at the line start", {"AB+x"}, 0, 0, true, false, true, "ab", "0:0-0:2"},
        {"whole word at the line end", {"xAB", "y AB"}, 0, 0, true, false, true, "AB", "1:2-1:4"},
        {"whole word next to a tab", {"x\tAB\t"}, 0, 0, true, false, true, "AB", "0:2-0:4"},
        {"no whole word anywhere", {"ABC", "CAB"}, 0, 0, true, false, true, "AB", ""},
        {"case ignored", {"  LOOP"}, 0, 0, true, false, false, "Loop", "0:2-0:6"},
        {"case matched", {"LOOP loop"}, 0, 0, true, true, false, "loop", "0:5-0:9"},
        {"case matched, not found", {"LOOP"}, 0, 0, true, true, false, "loop", ""},
        {"forward from the caret column", {"ab ab"}, 0, 1, true, false, false, "ab", "0:3-0:5"},
        {"forward onto later lines", {"xx", "", "yab"}, 0, 1, true, false, false, "ab", "2:1-2:3"},
        {"backward from column 3", {"ab ab"}, 0, 3, false, false, false, "ab", "0:0-0:2"},
        {"backward may end under the caret", {"ab ab"}, 0, 4, false, false, false, "ab", "0:3-0:5"},
        {"backward to earlier lines", {"ab x", "cd", "ef"}, 2, 1, false, false, false, "ab", "0:0-0:2"},
        {"backward takes the last in a line", {"ab ab ab", "x"}, 1, 0, false, false, false, "ab", "0:6-0:8"},
        {"backward whole word", {"AB XAB"}, 0, 6, false, false, true, "ab", "0:0-0:2"},
        {"backward not found", {"cd", "ef"}, 1, 2, false, false, false, "ab", ""},
    };
    for (const FindCase& c : cases) {
        SetLines(c.lines);
        PlaceCaret(c.line, c.column);
        // The count of 1 below is meant for this row alone, so messages of earlier rows have to
        // go.
        window.messages.clear();
        const bool found = editor.Search(c.down, c.matchCase, c.wholeWord, c.text);
        EXPECT_EQ(found, c.want[0] != '\0') << c.name;
        if (found) {
            EXPECT_EQ(Selection(editor.Core), c.want) << c.name;
            // The caret ends on the side the search is heading for, so a repeated search goes on
            // from there.
            EXPECT_EQ(editor.Core.Caret, c.down ? editor.Core.SelEnd : editor.Core.SelStart) << c.name;
            EXPECT_TRUE(window.messages.empty()) << c.name;
        } else {
            ASSERT_EQ(window.messages.size(), 1u) << c.name;
            EXPECT_EQ(window.messages[0].caption, c.down ? "End of File" : "Start of File") << c.name;
            // A failed search must leave the caret where the user had it.
            EXPECT_EQ(editor.Core.Caret, Pos(c.line, c.column)) << c.name;
            EXPECT_FALSE(editor.Core.HasSelection()) << c.name;
        }
    }
}

// With the caret already at the first or last position there is nothing left to search in that
// direction, so no message appears, even though the text holds "ab" twice.
TEST_F(EditorTest, SearchesAtTheEdgesOfTheTextSayNothing) {
    SetLines({"ab", "ab"});
    PlaceCaret(0, 0);
    EXPECT_FALSE(editor.Search(false, false, false, "ab"));
    PlaceCaret(1, 2);
    EXPECT_FALSE(editor.Search(true, false, false, "ab"));
    EXPECT_FALSE(editor.Search(true, false, false, "")); // an empty text finds nothing
    EXPECT_TRUE(window.messages.empty());
}

TEST_F(EditorTest, NotFoundMessageNamesTheWholeText) {
    SetLines({"ab"});
    // Longer than the 80 characters the find dialog keeps: a direct call is not cut, and neither
    // is its message.
    const std::string text(150, 'q');
    EXPECT_FALSE(editor.Search(true, false, false, text));
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].text, "Cannot find \"" + text + "\"");
}

TEST_F(EditorTest, RepeatedBackwardSearchForTheCharacterUnderTheCaretStaysPut) {
    SetLines({"xaxa"});
    PlaceCaret(0, 3);
    // The occurrence ends at 4, one past the caret at 3, so it still counts as backward. Finding
    // it puts the caret at 3 again, and the next search meets the same one. With a longer text the
    // end would lie too far right and the search would move on.
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(editor.Search(false, false, false, "a"));
        EXPECT_EQ(Selection(editor.Core), "0:3-0:4");
    }
}

TEST_F(EditorTest, ReplaceSelectionIsOneUndo) {
    SetLines({"one two"});
    PlaceCaret(0, 0);
    editor.ReplaceSelection("X"); // nothing selected: nothing
    EXPECT_EQ(Lines(), Lines_t{"one two"});
    ASSERT_TRUE(editor.Search(true, false, false, "two"));
    // Removes "two" and inserts two lines in its place; a single Undo has to take back both steps.
    editor.ReplaceSelection("2\n2");
    EXPECT_EQ(Lines(), (Lines_t{"one 2", "2"}));
    editor.Undo();
    EXPECT_EQ(Lines(), Lines_t{"one two"});
    // Nothing is left to undo, so the earlier call without a selection recorded no step either.
    EXPECT_FALSE(editor.Core.CanUndo());
}

// The count is the number of occurrences replaced, not the number of bytes or lines changed.
struct ReplaceAllCase {
    const char* name;
    Lines_t lines;
    int32_t line, column;
    bool down;
    const char* find;
    const char* with;
    Lines_t want;
    int count;
};

// Replace all ends in every case, also when the replacement holds the searched text.
TEST_F(EditorTest, ReplaceAllEnds) {
    // Each replacement is passed over and never searched again: "aaa" has 3 occurrences and ends
    // as 6 bytes, in either direction. The same holds for text that closes up after a deletion:
    // "aabb" without its middle "ab" reads "ab" again, but the count stays 1. The part of the text
    // on the other side of the caret is left alone.
    const ReplaceAllCase cases[] = {
        {"a by aa downward", {"aaa"}, 0, 0, true, "a", "aa", {"aaaaaa"}, 3},
        {"a by aa upward", {"aaa"}, 0, 3, false, "a", "aa", {"aaaaaa"}, 3},
        {"ab by abab over lines", {"ab x ab", "ab"}, 0, 0, true, "ab", "abab", {"abab x abab", "abab"}, 3},
        {"ab by abab upward", {"ab x ab", "ab"}, 1, 2, false, "ab", "abab", {"abab x abab", "abab"}, 3},
        {"deleting what forms it again", {"aabb"}, 0, 0, true, "ab", "", {"ab"}, 1},
        {"deleting upward", {"aabb"}, 0, 4, false, "ab", "", {"ab"}, 1},
        {"replacement with a line feed", {"a;b;c"}, 0, 0, true, ";", "\n;", {"a", ";b", ";c"}, 2},
        {"replacement with a line feed upward", {"a;b;c"}, 0, 5, false, ";", ";\n", {"a;", "b;", "c"}, 2},
        {"from the caret only", {"a a a"}, 0, 2, true, "a", "b", {"a b b"}, 2},
        {"upward from the caret only", {"a a a"}, 0, 2, false, "a", "b", {"b b a"}, 2},
    };
    for (const ReplaceAllCase& c : cases) {
        SetLines(c.lines);
        PlaceCaret(c.line, c.column);
        EXPECT_EQ(editor.ReplaceAll(c.down, true, false, c.find, c.with), c.count) << c.name;
        EXPECT_EQ(Lines(), c.want) << c.name;
        // Undoes whatever number of steps the replacement took. This relies on SetLines leaving no
        // undo step of its own, or the loop would run back past the starting lines.
        while (editor.Core.CanUndo())
            editor.Undo();
        EXPECT_EQ(Lines(), c.lines) << c.name << " after Undo";
    }
}

TEST_F(EditorTest, ReplaceAllDownwardToTheEndShowsNoMessage) {
    SetLines({"aaa"});
    editor.FindData.Flags = kFindDown | kFindReplaceAll;
    editor.FindData.SetFindText("a");
    editor.FindData.SetReplaceText("aa");
    // DoSearch takes the direction, the texts and the action from FindData instead of from
    // parameters.
    editor.DoSearch();
    EXPECT_EQ(Lines(), Lines_t{"aaaaaa"});
    EXPECT_TRUE(window.messages.empty());

    // One call both searches and notes that the dialog has closed; the second flag must not
    // suppress the first.
    editor.FindData.Flags = kFindDown | kFindNext | kFindDialogTerm;
    editor.FindDialogOpen = true;
    editor.FindData.SetFindText(std::string(100, 'q')); // the dialog keeps 80 characters
    EXPECT_EQ(editor.FindData.FindText.size(), 80u);
    // From the end of the text a downward search would be silent, and the message expected below
    // would not come.
    PlaceCaret(0, 0);
    editor.DoSearch();
    EXPECT_FALSE(editor.FindDialogOpen);
    EXPECT_EQ(window.messages.size(), 1u);
}

// Pages on paper: lines per page rounds to the nearest integer; the last page may be empty.
TEST(Printing, PageArithmetic) {
    EXPECT_EQ(printing::LinesPerPage(960, 16), 60);
    EXPECT_EQ(printing::LinesPerPage(968, 16), 61); // 60.5 rounds up
    EXPECT_EQ(printing::LinesPerPage(967, 16), 60);
    // 7 / 16 is below one half and rounds to 0, so callers must expect a page that holds no line.
    EXPECT_EQ(printing::LinesPerPage(7, 16), 0);
    EXPECT_EQ(printing::LinesPerPage(100, 0), 10); // unreadable metrics: 10 units a line
    // The result is whole pages plus one: 120 / 60 + 1 = 3, 119 / 60 + 1 = 2. A text that fills
    // its last page exactly therefore gets an empty one after it.
    EXPECT_EQ(printing::MaxPage(120, 60), 3);
    EXPECT_EQ(printing::MaxPage(119, 60), 2);
    EXPECT_EQ(printing::MaxPage(1, 60), 1);
    EXPECT_EQ(printing::BoundMaxPage(60), 534);
    const printing::TLineRange third = printing::PageLines(3, 60, 120);
    EXPECT_EQ(third.first, third.end); // the third page is empty
    const printing::TLineRange second = printing::PageLines(2, 60, 119);
    EXPECT_EQ(second.first, 60);
    // Page 2 would run to 120 but is cut at the 119 lines there are.
    EXPECT_EQ(second.end, 119);

    TPageNumbers numbers;
    int first = 0, last = 0, perPage = 0;
    // Fills in MaxPage as well as the three results. The page numbers as constructed select page 1
    // alone.
    ASSERT_TRUE(printing::PreparePages(numbers, 960, 16, 120, first, last, perPage));
    EXPECT_EQ(numbers.MaxPage, 3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 1);
    numbers.FromPage = numbers.ToPage = 2;
    ASSERT_TRUE(printing::PreparePages(numbers, 960, 16, 120, first, last, perPage));
    EXPECT_EQ(first, 2);
    // 5 / 16 rounds to 0 lines a page, so nothing can be printed and the call reports failure.
    EXPECT_FALSE(printing::PreparePages(numbers, 5, 16, 120, first, last, perPage));
    EXPECT_EQ(printing::PrintTabStop(7), 56);
}

TEST(Printing, PreviewNavigation) {
    TPageNumbers one; // a one-line text: one page
    TPreviewPages preview;
    EXPECT_EQ(preview.PageText(), "Page 1");
    EXPECT_FALSE(preview.CanNext(one));
    EXPECT_FALSE(preview.CanPrevious());
    // With a single page the left side cannot move back to make room, so the right side is 0,
    // meaning no page.
    preview.ShowTwoPages(one);
    EXPECT_EQ(preview.RightShows, 0); // a white page beside page 1
    EXPECT_EQ(preview.PageText(), "Page 1");

    TPageNumbers five;
    five.MaxPage = 5;
    TPreviewPages pages;
    pages.Next(five);
    pages.Next(five);
    pages.ShowTwoPages(five);
    EXPECT_EQ(pages.PageText(), "Page 3 - 4");
    // Two pages on show still move by one page, from 3 - 4 to 4 - 5, not by two.
    pages.Next(five);
    EXPECT_EQ(pages.PageText(), "Page 4 - 5");
    EXPECT_FALSE(pages.CanNext(five));
    // Once the right side is the last page, a further step changes nothing.
    pages.Next(five);
    EXPECT_EQ(pages.PageText(), "Page 4 - 5");
    pages.Previous(five);
    EXPECT_EQ(pages.RightShows, 4);
    // Going back to one page keeps the left one, here 3.
    pages.OnePage();
    EXPECT_EQ(pages.PageText(), "Page 3");

    TPreviewPages atEnd;
    for (int k = 0; k < 10; ++k)
        atEnd.Next(five);
    EXPECT_EQ(atEnd.PageText(), "Page 5");
    // On the last page the pair moves back by one, so page 5 is on the right rather than beside a
    // white page.
    atEnd.ShowTwoPages(five);
    EXPECT_EQ(atEnd.PageText(), "Page 4 - 5");
    EXPECT_EQ(atEnd.LeftShows(), 4);
    EXPECT_EQ(atEnd.RightShows, 5);

    // The first argument is the width: two pages side by side are offered only for the upright
    // sheet here.
    EXPECT_TRUE(TPreviewPages::CanTwoPages(800, 1100));
    EXPECT_FALSE(TPreviewPages::CanTwoPages(1100, 800)); // landscape
}

} // namespace
} // namespace tmk::test
