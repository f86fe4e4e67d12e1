// Page arithmetic of printing and the print preview's page navigation, without any printer.
#pragma once

#include <cstdint>
#include <string>

namespace tmk {

// The page numbers a print job and the editor exchange, as the printer's set-up data holds them.
struct TPageNumbers {
    int FromPage = -1; // -1: not given
    int ToPage = -1;
    int MinPage = 1;
    int MaxPage = 1;
};

namespace printing {

// Lines of fontHeight that fit a page rectangle of pageHeight, rounded to the nearest integer; a font
// whose metrics could not be read (height 0 or less) counts as 10 units high.
int LinesPerPage(int pageHeight, int fontHeight);

// The last page of a text: one more than the full pages, so that an exact multiple ends in an empty page.
int MaxPage(int32_t lineCount, int linesPerPage);

// The bound BeginPrinting sets before the first page has been drawn: a window of at most 32000 pixels.
int BoundMaxPage(int linesPerPage);

// The lines a page holds: [first, end) clipped to the text; empty past the end.
struct TLineRange {
    int32_t first = 0;
    int32_t end = 0;
};
TLineRange PageLines(int page, int linesPerPage, int32_t lineCount);

// What the editor's printer path does to the page numbers before drawing: sets MinPage and MaxPage
// and gives the pages to draw (FromPage to ToPage, each 1 when not given). Returns false when no line
// fits a page, in which case nothing is drawn.
bool PreparePages(TPageNumbers& numbers, int pageHeight, int fontHeight, int32_t lineCount, int& firstPage,
                  int& lastPage, int& linesPerPage);

// A page's pixel x of a tab on paper: the next multiple of eight average character widths.
int PrintTabStop(int charWidth);

} // namespace printing

// The preview window's page state and commands; a page number of 0 shows a white page.
class TPreviewPages {
  public:
    int FirstShown = 1;
    int LastShown = 1;
    bool TwoPages = false; // the right page exists
    int RightShows = 0;    // page the right page shows (0: none, white)

    int LeftShows() const { return FirstShown; }

    bool CanPrevious() const { return FirstShown != 1; }
    bool CanNext(const TPageNumbers& numbers) const { return LastShown != numbers.MaxPage; }
    static bool CanTwoPages(int pageWidth, int pageHeight) { return pageHeight >= pageWidth; }

    void Previous(const TPageNumbers& numbers);
    void Next(const TPageNumbers& numbers);
    void OnePage();
    void ShowTwoPages(const TPageNumbers& numbers);
    std::string PageText() const;
};

} // namespace tmk
