/*
 * Turns keys, typed characters, mouse points, clipboard text and find requests into operations on
 * Core, and converts between text positions and window pixels. The editor passes itself to Core as
 * its host, so Core's operations call back here for repainting, line moves and scroll ranges.
 * Handlers change Core.Caret, SelStart and SelEnd first and then usually call ScrollToCaret, which
 * scrolls if needed and places the caret. XPos counts character widths and YPos counts lines, so
 * pixel values depend on both and must be computed again after a scroll.
 */
#include "editor.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace tmk {

namespace {

#ifdef _WIN32
constexpr std::string_view kClipboardLineEnd = "\r\n";
#else
constexpr std::string_view kClipboardLineEnd = "\n";
#endif

// Letters fold to lower case for searches that ignore case; other bytes stay as they are.
const std::array<unsigned char, 256> kFold = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<size_t>(c)] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return table;
}();

// The caller guarantees that at + text.size() does not exceed s.size(); the folding loop reads s
// without checking. Both finders below bound their start positions for this.
bool SameAt(std::string_view s, size_t at, std::string_view text, bool matchCase) {
    if (matchCase) return s.compare(at, text.size(), text) == 0;
    // The casts to unsigned char matter: a plain char above 127 may be negative and would index in
    // front of the table.
    for (size_t k = 0; k < text.size(); ++k)
        if (kFold[static_cast<unsigned char>(s[at + k])] != kFold[static_cast<unsigned char>(text[k])])
            return false;
    return true;
}

// First occurrence starting at or after from.
size_t FindIn(std::string_view s, size_t from, std::string_view text, bool matchCase) {
    // The size comparison comes first because the unsigned subtraction after it would wrap for a
    // text longer than the line. The text must not be empty, since its first character is read
    // below; SearchFrom refuses an empty one.
    if (text.size() > s.size() || from > s.size() - text.size()) return std::string_view::npos;
    if (matchCase) return s.find(text, from);
    const unsigned char first = kFold[static_cast<unsigned char>(text[0])];
    const size_t lastStart = s.size() - text.size();
    for (size_t k = from; k <= lastStart; ++k)
        if (kFold[static_cast<unsigned char>(s[k])] == first && SameAt(s, k, text, false)) return k;
    return std::string_view::npos;
}

// Last occurrence starting at or before maxStart (a negative bound finds nothing).
size_t FindLastIn(std::string_view s, int64_t maxStart, std::string_view text, bool matchCase) {
    if (text.size() > s.size() || maxStart < 0) return std::string_view::npos;
    // Starts at the last place where the text still fits: a line of 10 characters, a text of 3 and
    // a bound of 9 give 7.
    size_t k = std::min(static_cast<size_t>(maxStart), s.size() - text.size());
    for (;;) {
        if (SameAt(s, k, text, matchCase)) return k;
        // Tested before the decrement because k is unsigned and would wrap below 0.
        if (k == 0) return std::string_view::npos;
        --k;
    }
}

// Half the int range leaves callers room to add a line height or subtract a scroll offset without
// overflowing at once.
int ClampToInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
}

} // namespace

// Core's constructor stores the host pointer without calling it, so it can be given this editor
// while the editor is still being built. The metrics are held by pointer and must outlive the
// editor.
TEditor::TEditor(const TTextMetrics& metrics, TEditWindow& window)
    : Core(this), metrics_(&metrics), window_(window) {}

void TEditor::ApplySettings(int tabSize) {
    TabSize = tabSize;
    // Sending the ranges again also brings the scroll position back within them.
    SetScrollRanges(TEditCore::kHorizontalRange, Core.Lines.Count() - 1);
}

void TEditor::SetClientSize(int width, int height) {
    ClientWidth = std::max(width, 0);
    ClientHeight = std::max(height, 0);
}

int TEditor::TabStop() const {
    const int w = std::max(metrics_->CharWidth(), 1);
    // With characters 7 pixels wide, a tab size of 4 gives a stop every 28 pixels; 0 or a negative
    // size falls back to 8 characters, 56 pixels.
    return TabSize > 0 ? TabSize * w : 8 * w;
}

TLoadOutcome TEditor::Load(const std::string& path, int32_t maxLines) {
    const TLoadOutcome outcome = Core.Load(path, maxLines);
    ScrollTo(0, 0); // a new text is shown from its start, and the scroll bars are told so
    return outcome;
}

void TEditor::New() {
    Core.New();
    ScrollTo(0, 0);
}

// ---------------------------------------------------------------------------------------------------------
// Geometry

int TEditor::WidthBefore(int32_t line, int32_t column, int tabStop) const {
    // The result is measured from the start of the line and ignores scrolling. A line outside the
    // text gives 0, and a column beyond the line's end counts as its end.
    if (line < 0 || line >= Core.Lines.Count() || column <= 0) return 0;
    const std::string& s = Core.Lines.Line(line);
    const size_t end = std::min(static_cast<size_t>(column), s.size());
    tabStop = std::max(tabStop, 1);
    int64_t x = 0;
    size_t segment = 0;
    // Text is measured in segments between tabs, and k runs up to end itself so that the segment
    // after the last tab is added too. For "ab", a tab and "c" at 7 pixels each with stops every
    // 56: "ab" reaches 14, the tab goes to 56, and the width before column 4 is 63.
    for (size_t k = 0; k <= end; ++k) {
        if (k == end || s[k] == '\t') {
            x += metrics_->TextWidth(std::string_view(s).substr(segment, k - segment));
            if (k == end) break;
            x = (x / tabStop + 1) * tabStop; // a tab goes to the next stop beyond the text
            segment = k + 1;
        }
    }
    return ClampToInt(x);
}

// Expects x before the scroll offset is taken off. The column shown is a visual one, so a tab
// counts for the width it covers: line index 4 with x = 56 and 7-pixel characters shows "5:9".
void TEditor::ShowCaretPosition(int x) {
    char text[32];
    std::snprintf(text, sizeof text, "%d:%d", Core.Caret.line + 1,
                  x / std::max(metrics_->CharWidth(), 1) + 1);
    window_.ShowPosition(text);
}

TPoint TEditor::PosToPoint(const TBufferPos& pos) {
    const int lineHeight = metrics_->LineHeight();
    int x = WidthBefore(pos.line, pos.column, TabStop());
    const int y = ClampToInt((static_cast<int64_t>(pos.line) - YPos) * lineHeight);
    // Asking for the caret's own point also updates the position display. This has to happen
    // before the next line makes x relative to the window.
    if (pos == Core.Caret) ShowCaretPosition(x);
    x -= XPos * metrics_->CharWidth();
    return {x, y};
}

TBufferPos TEditor::PointToPos(int x, int y) const {
    const int lineHeight = std::max(metrics_->LineHeight(), 1);
    // With 16-pixel lines, y = -10 still gives the top visible line, while y = -16 gives the one
    // above it.
    const int64_t line = static_cast<int64_t>(y / lineHeight) + YPos; // truncates toward zero
    if (line < 0) return Core.MakePos(0, 0);
    if (line >= Core.Lines.Count()) return Core.EndOfText();
    const std::string& s = Core.Lines.Line(static_cast<int32_t>(line));
    const int64_t target = static_cast<int64_t>(x) + static_cast<int64_t>(XPos) * metrics_->CharWidth();
    // Adding half a character makes the point go to the nearer character border. With 8-pixel
    // characters and no scrolling, x = 11 gives column 1 because 4 + 8 is not below 11, while x =
    // 13 gives column 2.
    const int half = metrics_->CharWidth() / 2;
    const int tabStop = std::max(TabStop(), 1);
    // Widths grow with the column, so they are carried along rather than measured from 0 each time.
    int64_t segmentX = 0;
    size_t segment = 0;
    size_t column = 0;
    auto widthBefore = [&](size_t c) {
        return segmentX + metrics_->TextWidth(std::string_view(s).substr(segment, c - segment));
    };
    while (column < s.size() && half + widthBefore(column) < target) {
        if (s[column] == '\t') {
            segmentX = (widthBefore(column) / tabStop + 1) * tabStop;
            segment = column + 1;
        }
        ++column;
    }
    return TBufferPos(Core.Lines, static_cast<int32_t>(line), static_cast<int32_t>(column));
}

// Goes through pixels so that the caret keeps its horizontal place across tabs and varying widths;
// the column may change. Moving up from the first line ends at the start of the text, and moving
// down from the last line at its end.
void TEditor::MoveLines(int n) {
    const TPoint p = PosToPoint(Core.Caret);
    const int64_t y = static_cast<int64_t>(p.y) + static_cast<int64_t>(n) * metrics_->LineHeight();
    // Far moves land beyond the text; keep the pixel value representable on the way.
    const int64_t limit = static_cast<int64_t>(Core.Lines.Count() + 2) * std::max(metrics_->LineHeight(), 1);
    // Two lines more than the text holds is beyond either end from any scroll position, so the
    // limit itself does not shorten a move inside the text: 100 lines of 16 pixels give 1632.
    const int64_t bound = std::min<int64_t>(limit, INT32_MAX / 2);
    Core.Caret = PointToPos(p.x, static_cast<int>(std::clamp<int64_t>(y, -bound, bound)));
}

// Counts whole lines, so a window lower than one line gives 0 and the page keys then ask MoveLines
// for no lines.
int TEditor::PageLines() const {
    return ClientHeight / std::max(metrics_->LineHeight(), 1);
}

void TEditor::ScrollTo(int xPos, int yPos) {
    xPos = std::clamp(xPos, 0, std::max(XRange, 0));
    yPos = std::clamp(yPos, 0, std::max(YRange, 0));
    // The window hears about real changes only, so callers may pass the current position freely.
    if (xPos == XPos && yPos == YPos) return;
    XPos = xPos;
    YPos = yPos;
    window_.ScrollPositionChanged(XPos, YPos);
}

// The caret keeps its text position and may end up outside the window. ScrollToCaret would be
// wrong here, as it would pull the view straight back.
void TEditor::Scrolled(int xPos, int yPos) {
    ScrollTo(xPos, yPos);
    window_.PlaceCaret(PosToPoint(Core.Caret));
}

void TEditor::ScrollToCaret() {
    TPoint p = PosToPoint(Core.Caret);
    const int charWidth = std::max(metrics_->CharWidth(), 1);
    const int lineHeight = std::max(metrics_->LineHeight(), 1);
    // A window that has no size yet has nothing to scroll into view.
    if (ClientWidth > 0 && ClientHeight > 0) {
        const int left = 0;
        const int top = 0;
        const int right = ClientWidth - charWidth;
        const int bottom = ClientHeight - lineHeight;
        const bool inside = left <= p.x && p.x < right && top <= p.y && p.y < bottom;
        if (!inside) {
            int x = XPos;
            // The new XPos puts the caret at the right margin: 800 pixels into the line with right
            // = 632 and 8-pixel characters gives 21, and 800 - 21 * 8 is 632 again.
            if (p.x > right)
                x = (WidthBefore(Core.Caret.line, Core.Caret.column, TabStop()) + left - right) / charWidth;
            else if (p.x < left)
                x = Core.Caret.column;
            int y = YPos;
            if (p.y > bottom)
                y = p.y - bottom <= lineHeight ? YPos + 1 : Core.Caret.line - (bottom - top) / lineHeight;
            else if (p.y < top)
                y = Core.Caret.line;
            ScrollTo(x, y);
            // The scroll has changed XPos or YPos, so the earlier point may no longer hold.
            p = PosToPoint(Core.Caret);
        }
    }
    window_.PlaceCaret(p);
}

// Measures the line as it stands at the call. Core therefore calls this before erasing and after
// inserting, when the line is longest and the rectangle covers all that changes.
void TEditor::InvalidateToLineEnd(const TBufferPos& pos) {
    const TPoint from = PosToPoint(pos);
    TBufferPos end = pos;
    end.ToLineEnd(false);
    const TPoint to = PosToPoint(end);
    window_.InvalidateRect({from.x, from.y, to.x, to.y + metrics_->LineHeight()}, true);
}

void TEditor::InvalidateAll() {
    window_.InvalidateAll(true);
}

void TEditor::SetScrollRanges(int horizontal, int vertical) {
    // The ranges must be stored before ScrollTo runs, since it clamps against them. After lines
    // are deleted this is what moves a view that now starts beyond the last line.
    XRange = std::max(horizontal, 0);
    YRange = std::max(vertical, 0);
    window_.SetScrollRanges(XRange, YRange);
    ScrollTo(XPos, YPos); // the scroller keeps its position within the new ranges
}

// ---------------------------------------------------------------------------------------------------------
// Keys, characters, mouse

bool TEditor::KeyDown(TKey key, int repeat, bool shift, bool control) {
    const int r = std::max(repeat, 1);
    TBufferPos& caret = Core.Caret;
    // Kept to tell which end of the selection the caret stood on before it moved.
    const TBufferPos before = caret;
    bool movement = true;
    switch (key) {
    case TKey::Backspace:
        movement = false;
        if (caret.line == 0 && caret.column == 0) return true; // nothing at all
        // Without a selection DeleteSelection removes the character at the caret, so stepping back
        // first makes that the previous one. With a selection the step has no effect, because the
        // caret is set to SelStart.
        caret.Prev();
        Core.DeleteSelection(true);
        break;
    case TKey::PageUp: MoveLines(ClampToInt(-static_cast<int64_t>(PageLines()) * r)); break;
    case TKey::PageDown: MoveLines(ClampToInt(static_cast<int64_t>(PageLines()) * r)); break;
    case TKey::End: caret.ToLineEnd(control); break;
    case TKey::Home: caret.ToLineStart(control); break;
    case TKey::Left: caret.Retreat(r); break;
    case TKey::Right: caret.Advance(r); break;
    case TKey::Up: MoveLines(-r); break;
    case TKey::Down: MoveLines(r); break;
    case TKey::Insert:
        movement = false;
        Core.Overwrite = !Core.Overwrite;
        window_.CaretShapeChanged();
        break;
    }
    ScrollToCaret();
    if (movement) {
        // The end the caret stood on follows it and the other end stays. From an empty selection
        // at column 5, Shift+Left sets SelEnd to 4 and ordering makes it 4 to 5; the next one
        // finds the caret at 4, not at SelEnd, and so moves SelStart to 3.
        if (shift) {
            if (before == Core.SelEnd)
                Core.SelEnd = caret;
            else
                Core.SelStart = caret;
            Core.OrderSelection();
            window_.InvalidateAll(false);
        } else {
            const bool had = Core.HasSelection();
            Core.CollapseSelection();
            if (had) window_.InvalidateAll(false);
        }
    }
    window_.UpdateNow();
    return true;
}

void TEditor::Character(int code, int repeat) {
    if (code < 0 || code > 255) return;
    // Control codes up to Escape are dropped except Tab and Enter; Backspace is handled in
    // KeyDown, so inserting its code here would act on it twice.
    if (code <= 27 && code != 9 && code != 13) return;
    // Core splits lines at a line feed; a carriage return would be stored as an ordinary
    // character.
    if (code == 13) code = 10;
    // A selection is replaced by the first repetition, and the others are inserted behind it.
    for (int k = 0; k < std::max(repeat, 1); ++k)
        Core.InsertChar(static_cast<char>(code), true);
    ScrollToCaret();
    window_.UpdateNow();
}

void TEditor::MouseDown(const TPoint& p) {
    const bool had = Core.HasSelection();
    MouseSelecting = true;
    // SelStart is the anchor of the drag. The caret itself stays where it was until MouseUp.
    Core.SelStart = Core.SelEnd = PointToPos(p.x, p.y);
    if (had) {
        window_.InvalidateAll(true);
        window_.UpdateNow();
    }
}

void TEditor::MouseMove(const TPoint& p) {
    if (!MouseSelecting) return;
    // SelEnd may lie before SelStart during a drag. It is not ordered here, because a swap would
    // lose the anchor; code that reads the selection meanwhile orders its own copies.
    Core.SelEnd = PointToPos(p.x, p.y);
    window_.InvalidateAll(false);
    window_.UpdateNow();
}

void TEditor::MouseUp(const TPoint& p) {
    if (!MouseSelecting) return;
    MouseSelecting = false;
    // Repaints from the old caret position, so it has to come before the caret is moved.
    InvalidateToLineEnd(Core.Caret);
    Core.Caret = PointToPos(p.x, p.y);
    Core.SelEnd = Core.Caret;
    window_.PlaceCaret(PosToPoint(Core.Caret));
    Core.OrderSelection();
}

void TEditor::DoubleClick() {
    TBufferPos start = Core.Caret;
    start.ToWordStart(kDelimiters);
    TBufferPos end = Core.Caret;
    end.ToWordEnd(kDelimiters);
    Core.SelStart = start;
    Core.SelEnd = end;
    Core.Caret = end;
    // On a delimiter the word start lies after the word end: the delimiter itself is selected.
    Core.OrderSelection();
    window_.PlaceCaret(PosToPoint(Core.Caret));
    window_.InvalidateAll(false);
    // The button release that follows a double click is then ignored by MouseUp and cannot
    // collapse the word just selected.
    MouseSelecting = false;
}

void TEditor::GoToLine(int line, int column) {
    TBufferPos& caret = Core.Caret;
    caret.column = 0;
    MoveLines(ClampToInt(static_cast<int64_t>(line) - caret.line - 1));
    // Error columns count tab stops every 8 columns, whatever the editor's tab size.
    const int64_t target = static_cast<int64_t>(column) - 1;
    int64_t i = 0;
    int64_t extra = 0;
    const int32_t onLine = caret.line;
    while (i < target && !caret.AtLineEnd()) {
        if (Core.Lines.Line(onLine)[static_cast<size_t>(caret.column)] == '\t') {
            // Steps through the columns a tab covers, with extra counting those that have no
            // character of their own. In a line of a tab and "mov", column 9 gives target 8 and
            // extra 7, so the caret goes to index 1, the "m".
            do {
                ++i;
                if (i % 8 != 0 && i != target) ++extra;
            } while (i % 8 != 0 && i < target);
        } else {
            ++i;
        }
        caret.Next();
    }
    caret.line = onLine;
    // Column 0 or less becomes the line start, and a column beyond the text becomes the line end.
    const int64_t wanted = std::clamp<int64_t>(target - extra, 0, Core.Lines.LineLength(onLine));
    caret.column = static_cast<int32_t>(wanted);
    Core.SelStart = Core.SelEnd = caret;
    // Selects the character at the error column to make it visible; the caret stays in front of
    // it.
    Core.SelEnd.Next();
    window_.InvalidateAll(true);
    ScrollToCaret();
}

// ---------------------------------------------------------------------------------------------------------
// Painting

int32_t TEditor::LastVisibleLine() const {
    // Goes past the partly visible bottom row: 330 pixels with 16-pixel lines and YPos 0 give 21,
    // while row 20 already starts at 320.
    const int64_t last = static_cast<int64_t>(ClientHeight / std::max(metrics_->LineHeight(), 1)) + YPos + 1;
    return static_cast<int32_t>(std::min<int64_t>(last, Core.Lines.Count() - 1));
}

std::vector<TPaintRun> TEditor::LineRuns(int32_t line) const {
    std::vector<TPaintRun> runs;
    if (line < 0 || line >= Core.Lines.Count()) return runs;
    const int32_t length = Core.Lines.LineLength(line);
    TBufferPos a = Core.SelStart;
    TBufferPos b = Core.SelEnd;
    if (b.IsBefore(a)) std::swap(a, b);
    // Drops empty runs, so an empty line yields none even inside a selection. Columns 2 to 5
    // selected in a line of 8 give the runs 0-2, 2-5 and 5-8.
    auto add = [&](int32_t from, int32_t to, bool selected) {
        from = std::clamp(from, 0, length);
        to = std::clamp(to, 0, length);
        if (from < to) runs.push_back({from, to, selected});
    };
    if (a == b || line < a.line || line > b.line) {
        add(0, length, false);
    } else if (line == a.line) {
        add(0, a.column, false);
        if (a.line == b.line) {
            add(a.column, b.column, true);
            add(b.column, length, false);
        } else {
            add(a.column, length, true);
        }
    } else if (line == b.line) {
        add(0, b.column, true);
        add(b.column, length, false);
    } else {
        add(0, length, true);
    }
    return runs;
}

// ---------------------------------------------------------------------------------------------------------
// Commands and the clipboard

void TEditor::Undo() {
    // No scrolling is needed here, as each journal entry scrolls to the caret when it is undone.
    Core.Undo();
}

void TEditor::DeleteCommand() {
    Core.DeleteSelection(true);
    ScrollToCaret();
}

void TEditor::SelectAll() {
    Core.SelStart = Core.MakePos(0, 0);
    Core.SelEnd = Core.EndOfText();
    // The caret must stand on an end of the selection, because a later Shift move decides from it
    // which end to change.
    Core.Caret = Core.SelEnd;
    window_.InvalidateAll(true);
    ScrollToCaret();
}

std::string TEditor::SelectionText(std::string_view lineEnd) const {
    TBufferPos a = Core.SelStart;
    TBufferPos b = Core.SelEnd;
    a.Normalize();
    b.Normalize();
    if (b.IsBefore(a)) std::swap(a, b);
    return Core.TextBetween(a, b, lineEnd);
}

bool TEditor::CopyToClipboard() {
    TBufferPos a = Core.SelStart;
    TBufferPos b = Core.SelEnd;
    a.Normalize();
    b.Normalize();
    if (b.IsBefore(a)) std::swap(a, b);
    // CharsBetween counts a line end as one character, so the rest of each clipboard line end is
    // added. With a two-byte line end, "ab" and "cd" on two lines make 5 + 1 = 6.
    if (a.line != b.line) {
        // Checked before anything is copied, so that a huge selection costs no memory.
        const int64_t size =
            Core.CharsBetween(a, b) +
            static_cast<int64_t>(b.line - a.line) * (static_cast<int64_t>(kClipboardLineEnd.size()) - 1);
        if (size >= static_cast<int64_t>(ClipboardLimit)) {
            window_.ShowMessage("The selected text is too large for the clipboard", "Space Error",
                                TMessageIcon::Stop);
            return false;
        }
    }
    return window_.SetClipboardText(Core.TextBetween(a, b, kClipboardLineEnd));
}

void TEditor::Cut() {
    // Without this test DeleteSelection would remove the character at the caret.
    if (!Core.HasSelection()) return;
    // The text is deleted only after the clipboard has accepted it, so a failed copy loses
    // nothing.
    if (CopyToClipboard()) {
        Core.DeleteSelection(true);
        ScrollToCaret();
    }
}

void TEditor::Paste(std::string_view clipboardText) {
    std::string text;
    text.reserve(clipboardText.size());
    // Carriage returns are removed because Core expects a bare line feed between lines.
    for (char c : clipboardText)
        if (c != '\r') text += c;
    // Inserting an empty text would still delete the current selection.
    if (text.empty()) return; // no text on the clipboard
    Core.InsertText(text, true);
    ScrollToCaret();
}

// ---------------------------------------------------------------------------------------------------------
// Find and replace

bool TEditor::IsWholeWord(std::string_view line, size_t column, size_t length) {
    // The neighbours on both sides must be delimiters or the line's ends: "mov" passes in "mov ax"
    // but not in "remove".
    if (column > 0 && kDelimiters.find(line[column - 1]) == std::string_view::npos) return false;
    if (column + length < line.size() && kDelimiters.find(line[column + length]) == std::string_view::npos)
        return false;
    return true;
}

bool TEditor::FindForward(const TBufferPos& from, bool matchCase, bool wholeWord, std::string_view text,
                          TBufferPos& found) const {
    // Each line is searched by itself, so an occurrence cannot run across a line end. Lines after
    // the first are searched from column 0.
    for (int32_t l = from.line; l < Core.Lines.Count(); ++l) {
        const std::string_view s = Core.Lines.Line(l);
        size_t at = l == from.line ? static_cast<size_t>(std::max(from.column, 0)) : 0;
        for (;;) {
            at = FindIn(s, at, text, matchCase);
            if (at == std::string_view::npos) break;
            if (!wholeWord || IsWholeWord(s, at, text.size())) {
                found = TBufferPos(Core.Lines, l, static_cast<int32_t>(at));
                return true;
            }
            ++at; // not a whole word: look again from the next column
        }
    }
    return false;
}

bool TEditor::FindBackward(const TBufferPos& from, bool matchCase, bool wholeWord, std::string_view text,
                           bool underCaret, TBufferPos& found) const {
    // With the caret at column 10 and a text of 3, the last allowed start is 8 when the character
    // under the caret may belong to it, and 7 when it may not. A negative bound just moves the
    // search to the line above.
    const int64_t n = static_cast<int64_t>(text.size());
    for (int32_t l = from.line; l >= 0; --l) {
        const std::string_view s = Core.Lines.Line(l);
        // On the caret's line the occurrence may end on the character under the caret (unless replace
        // all asks for text strictly before the caret).
        int64_t maxStart = l == from.line ? static_cast<int64_t>(from.column) - n + (underCaret ? 1 : 0)
                                          : static_cast<int64_t>(s.size()) - n;
        for (;;) {
            const size_t at = FindLastIn(s, maxStart, text, matchCase);
            if (at == std::string_view::npos) break;
            if (!wholeWord || IsWholeWord(s, at, text.size())) {
                found = TBufferPos(Core.Lines, l, static_cast<int32_t>(at));
                return true;
            }
            // Not a whole word: the next one must end at or before two columns left of this start.
            maxStart = static_cast<int64_t>(at) - 2 - n + 1;
        }
    }
    return false;
}

bool TEditor::Search(bool down, bool matchCase, bool wholeWord, std::string_view text) {
    return SearchFrom(down, matchCase, wholeWord, text, true);
}

bool TEditor::SearchFrom(bool down, bool matchCase, bool wholeWord, std::string_view text, bool underCaret) {
    // The finders read the first character of the text and need at least one.
    if (text.empty()) return false;
    TBufferPos& caret = Core.Caret;
    // With nothing left in the search direction the result is false without a message.
    if (down ? caret.AtTextEnd() : (caret.line == 0 && caret.column == 0)) return false;
    TBufferPos found;
    const bool hit = down ? FindForward(caret, matchCase, wholeWord, text, found)
                          : FindBackward(caret, matchCase, wholeWord, text, underCaret, found);
    // ReplaceAll also ends here, with the message, unless its caret has already reached the end of
    // the text it moves towards.
    if (!hit) {
        const bool had = Core.HasSelection();
        Core.CollapseSelection();
        if (had) window_.InvalidateAll(false);
        const std::string message = "Cannot find \"" + std::string(text) + "\"";
        window_.ShowMessage(message, down ? "End of File" : "Start of File", TMessageIcon::Information);
        if (FindDialogOpen) window_.FocusFindDialog();
        return false;
    }
    caret = found;
    // The occurrence becomes the selection, which is what ReplaceSelection then works on. SelStart
    // must be taken from the caret before a downward search moves it behind the occurrence.
    Core.SelStart = Core.SelEnd = caret;
    Core.SelEnd.Advance(static_cast<int64_t>(text.size()));
    if (down) caret = Core.SelEnd; // the next forward search starts behind the occurrence
    ScrollToCaret();
    window_.InvalidateAll(false);
    return true;
}

void TEditor::ReplaceSelection(std::string_view text) {
    // Without a selection the text would be inserted at the caret although nothing is being
    // replaced.
    if (!Core.HasSelection()) return;
    Core.InsertText(text, true);
}

// Every search starts where the previous replacement leaves the caret, and never inside the text it
// inserted: downward the caret stands behind the replacement; upward it is put back at the start of the
// replaced occurrence and the next search takes only occurrences that end before it. Either way the part
// of the text still to be searched (behind the caret going down, before it going up) is original text
// and strictly shorter after each replacement, so the loop ends after at most as many rounds as the text
// has characters, whatever the replacement contains.
int TEditor::ReplaceAll(bool down, bool matchCase, bool wholeWord, std::string_view text,
                        std::string_view with) {
    Core.CollapseSelection();
    int count = 0;
    // Only the first round may match the character under the caret. Later upward rounds have
    // inserted text there: with the caret back at column 7 and a text of 3, the last start is 4,
    // which ends at column 6.
    while (SearchFrom(down, matchCase, wholeWord, text, count == 0)) {
        // Copied first because the insertion moves SelStart behind the new text.
        const TBufferPos start = Core.SelStart;
        // The deletion and insertion are linked in the journal, so one Undo takes back one
        // replacement, not the whole run.
        ReplaceSelection(with);
        ++count;
        if (!down) {
            Core.Caret = start;
            Core.CollapseSelection();
        }
    }
    return count;
}

void TEditor::DoSearch() {
    const uint32_t flags = FindData.Flags;
    // Cleared before any search below, so that a failed one does not try to focus a closed dialog.
    if (flags & kFindDialogTerm) FindDialogOpen = false;
    const bool down = flags & kFindDown;
    const bool matchCase = flags & kFindMatchCase;
    const bool wholeWord = flags & kFindWholeWord;
    if (flags & kFindNext)
        Search(down, matchCase, wholeWord, FindData.FindText);
    else if (flags & kFindReplace)
        ReplaceSelection(FindData.ReplaceText);
    else if (flags & kFindReplaceAll)
        ReplaceAll(down, matchCase, wholeWord, FindData.FindText, FindData.ReplaceText);
}

} // namespace tmk
