/*
 * Converts between heights, lines and page numbers, and moves the preview through the resulting
 * pages. PreparePages must come first: it derives the lines per page, and from them the page
 * limits stored in TPageNumbers. PageLines then maps a page number to its lines, while the
 * preview's commands read the same limits to decide whether they may move.
 */
#include "printing.h"

#include <algorithm>
#include <cstdio>

namespace tmk {
namespace printing {

int LinesPerPage(int pageHeight, int fontHeight) {
    if (fontHeight <= 0) fontHeight = 10;
    if (pageHeight <= 0) return 0;
    // Adding half a font height before dividing rounds to nearest: height 100 with font 15 gives
    // 215 / 30 = 7. A page under half a line high gives 0, which PreparePages refuses.
    return static_cast<int>((static_cast<int64_t>(pageHeight) * 2 + fontHeight) /
                            (2 * static_cast<int64_t>(fontHeight)));
}

int MaxPage(int32_t lineCount, int linesPerPage) {
    if (linesPerPage <= 0) return 1;
    return static_cast<int>(std::max<int32_t>(lineCount, 0) / linesPerPage) + 1;
}

int BoundMaxPage(int linesPerPage) {
    return 32000 / std::max(linesPerPage, 1) + 1;
}

TLineRange PageLines(int page, int linesPerPage, int32_t lineCount) {
    TLineRange range;
    if (page < 1 || linesPerPage <= 0 || lineCount <= 0) return range;
    // Widened before multiplying, so that a high page number cannot overflow; such a page then
    // fails the next test and stays empty.
    const int64_t first = static_cast<int64_t>(page - 1) * linesPerPage;
    if (first >= lineCount) return range;
    range.first = static_cast<int32_t>(first);
    range.end = static_cast<int32_t>(std::min<int64_t>(first + linesPerPage, lineCount));
    return range;
}

bool PreparePages(TPageNumbers& numbers, int pageHeight, int fontHeight, int32_t lineCount, int& firstPage,
                  int& lastPage, int& linesPerPage) {
    linesPerPage = LinesPerPage(pageHeight, fontHeight);
    if (linesPerPage == 0) return false;
    numbers.MinPage = 1;
    numbers.MaxPage = MaxPage(lineCount, linesPerPage);
    // With neither end given, both become 1, so the job covers the first page and not the whole
    // text.
    firstPage = numbers.FromPage == -1 ? 1 : numbers.FromPage;
    lastPage = numbers.ToPage == -1 ? 1 : numbers.ToPage;
    return true;
}

int PrintTabStop(int charWidth) {
    return 8 * std::max(charWidth, 1);
}

} // namespace printing

void TPreviewPages::Previous(const TPageNumbers& numbers) {
    if (numbers.MinPage < FirstShown) {
        --FirstShown;
        --LastShown;
        if (TwoPages) RightShows = LastShown;
    }
}

void TPreviewPages::Next(const TPageNumbers& numbers) {
    if (LastShown < numbers.MaxPage) {
        ++FirstShown;
        ++LastShown;
        if (TwoPages) RightShows = LastShown;
    }
}

void TPreviewPages::OnePage() {
    if (!TwoPages) return;
    TwoPages = false;
    RightShows = 0;
    LastShown = FirstShown;
}

void TPreviewPages::ShowTwoPages(const TPageNumbers& numbers) {
    if (TwoPages) return;
    TwoPages = true;
    // On the last page there is nothing to show on its right, so the pair steps back: page 5 of 5
    // becomes 4 and 5. Elsewhere the current page stays on the left.
    if (FirstShown == numbers.MaxPage) {
        if (FirstShown >= 2) {
            LastShown = FirstShown;
            --FirstShown;
            RightShows = LastShown;
        } else {
            RightShows = 0; // a one-page text: the right page stays white
        }
    } else {
        LastShown = FirstShown + 1;
        RightShows = LastShown;
    }
}

std::string TPreviewPages::PageText() const {
    char text[32];
    // Two-page mode on a one-page text leaves both numbers equal, and is then labelled as a single
    // page.
    if (TwoPages && FirstShown != LastShown)
        std::snprintf(text, sizeof text, "Page %d - %d", FirstShown, LastShown);
    else
        std::snprintf(text, sizeof text, "Page %d", FirstShown);
    return text;
}

} // namespace tmk
