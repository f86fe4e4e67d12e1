// The editor's model: everything of an editor window that is arithmetic rather than drawing.
//
// A widget owns one TEditor, gives it text metrics and a TEditWindow to talk back to, forwards keys,
// characters, mouse and scroll events, and paints the runs that LineRuns describes. Positions, pixel
// points, scrolling, the key table, word selection, go-to-line, find and replace and the clipboard text
// are all decided here.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "edit_core.h"

namespace tmk {

struct TPoint {
    int x = 0;
    int y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const TRect&) const = default;
};

// What the model needs to know of the editor font.
class TTextMetrics {
  public:
    virtual ~TTextMetrics() = default;
    virtual int LineHeight() const = 0;                     // font height plus external leading
    virtual int CharWidth() const = 0;                      // average character width
    virtual int TextWidth(std::string_view text) const = 0; // text without tabs
};

// Every byte the same width: the metrics of tests, and of any fixed-pitch font.
class TFixedMetrics final : public TTextMetrics {
  public:
    TFixedMetrics(int charWidth, int lineHeight) : charWidth_(charWidth), lineHeight_(lineHeight) {}
    int LineHeight() const override { return lineHeight_; }
    int CharWidth() const override { return charWidth_; }
    int TextWidth(std::string_view text) const override { return static_cast<int>(text.size()) * charWidth_; }

  private:
    int charWidth_;
    int lineHeight_;
};

enum class TMessageIcon { None, Information, Warning, Stop, Question };

// The window side of the editor.
class TEditWindow {
  public:
    virtual ~TEditWindow() = default;
    virtual void InvalidateRect(const TRect& rect, bool erase) = 0; // repaint a range
    virtual void InvalidateAll(bool erase) = 0;                     // repaint all
    virtual void SetScrollRanges(int horizontal, int vertical) = 0;
    virtual void ScrollPositionChanged(int /*xPos*/, int /*yPos*/) {}
    virtual void PlaceCaret(const TPoint& /*point*/) {}
    virtual void CaretShapeChanged() {}                       // insert or overwrite mode switched
    virtual void ShowPosition(const std::string& /*text*/) {} // "line:column" for the status bar
    virtual void ShowMessage(const std::string& /*text*/, const std::string& /*caption*/, TMessageIcon) {}
    virtual void FocusFindDialog() {}
    virtual bool SetClipboardText(const std::string& /*text*/) { return false; }
    virtual void UpdateNow() {}
};

enum class TKey { Backspace, PageUp, PageDown, End, Home, Left, Right, Up, Down, Insert };

// Search flags as the find and replace dialogs carry them.
enum TFindFlags : uint32_t {
    kFindDown = 1,
    kFindWholeWord = 2,
    kFindMatchCase = 4,
    kFindNext = 8,
    kFindReplace = 16,
    kFindReplaceAll = 32,
    kFindDialogTerm = 64,
};

struct TFindData {
    static constexpr size_t kTextLimit = 80; // the dialogs' 81-byte buffers
    uint32_t Flags = kFindDown;
    std::string FindText;
    std::string ReplaceText;
    void SetFindText(std::string_view text) { FindText = text.substr(0, std::min(text.size(), kTextLimit)); }
    void SetReplaceText(std::string_view text) {
        ReplaceText = text.substr(0, std::min(text.size(), kTextLimit));
    }
};

// One stretch of a line as Paint draws it.
struct TPaintRun {
    int32_t from = 0; // columns from .. to - 1
    int32_t to = 0;
    bool selected = false;
    bool operator==(const TPaintRun&) const = default;
};

class TEditor final : private TEditHost {
  public:
    // The 25 word delimiters, in their order (the space twice).
    static constexpr std::string_view kDelimiters{"\"\\\t +-=/~!(){}[]<>'?.,;: ", 25};
    static constexpr int kPrintTabColumns = 8;

    TEditor(const TTextMetrics& metrics, TEditWindow& window);

    TEditCore Core;

    // View state: scroll position in CharWidth and LineHeight units, client size in pixels.
    int XPos = 0;
    int YPos = 0;
    int XRange = TEditCore::kHorizontalRange;
    int YRange = 0;
    int ClientWidth = 0;
    int ClientHeight = 0;
    int TabSize = 8;
    bool MouseSelecting = false;
    TFindData FindData;
    bool FindDialogOpen = false;
    // A copy larger than this is refused (2^30 - 1 characters).
    size_t ClipboardLimit = 1073741823;

    // Settings and sizes from the widget.
    void ApplySettings(int tabSize);
    void SetClientSize(int width, int height);
    void SetMetrics(const TTextMetrics& metrics) { metrics_ = &metrics; }
    const TTextMetrics& Metrics() const { return *metrics_; }
    int TabStop() const; // pixels between tab stops on screen

    // Files.
    void New();
    TLoadOutcome Load(const std::string& path, int32_t maxLines = TLineStore::kMaxLines);
    bool Save() { return Core.Save(); }
    bool SaveAs(const std::string& path) { return Core.SaveAs(path); }
    bool CanSave() const { return Core.Modified && !Core.FileName.empty(); }

    // Geometry.
    int WidthBefore(int32_t line, int32_t column, int tabStop) const;
    TPoint PosToPoint(const TBufferPos& pos);
    TBufferPos PointToPos(int x, int y) const;
    void MoveLines(int n) override;
    void ScrollToCaret() override;
    void InvalidateToLineEnd(const TBufferPos& pos) override;
    void ScrollTo(int xPos, int yPos); // clamped to the ranges
    void Scrolled(int xPos, int yPos); // the user moved a scroll bar
    int PageLines() const;

    // Keys, characters and mouse.
    bool KeyDown(TKey key, int repeat, bool shift, bool control);
    void Character(int code, int repeat);
    void MouseDown(const TPoint& p);
    void MouseMove(const TPoint& p);
    void MouseUp(const TPoint& p);
    void DoubleClick();
    void GoToLine(int line, int column);

    // Painting: the lines in view and how each is drawn (the trailing space is always unselected).
    int32_t FirstVisibleLine() const { return YPos; }
    int32_t LastVisibleLine() const;
    std::vector<TPaintRun> LineRuns(int32_t line) const;

    // Commands.
    void Undo();
    void DeleteCommand(); // the Delete menu command
    void SelectAll();
    std::string SelectionText(std::string_view lineEnd) const; // "" when the text is too large
    bool CopyToClipboard();
    void Cut();
    void Paste(std::string_view clipboardText);

    // Find and replace.
    void DoSearch();
    bool Search(bool down, bool matchCase, bool wholeWord, std::string_view text);
    void ReplaceSelection(std::string_view text);
    int ReplaceAll(bool down, bool matchCase, bool wholeWord, std::string_view text, std::string_view with);
    static bool IsWholeWord(std::string_view line, size_t column, size_t length);

  private:
    void InvalidateAll() override;
    void SetScrollRanges(int horizontal, int vertical) override;
    void ShowCaretPosition(int x);
    bool FindForward(const TBufferPos& from, bool matchCase, bool wholeWord, std::string_view text,
                     TBufferPos& found) const;
    bool FindBackward(const TBufferPos& from, bool matchCase, bool wholeWord, std::string_view text,
                      bool underCaret, TBufferPos& found) const;
    bool SearchFrom(bool down, bool matchCase, bool wholeWord, std::string_view text, bool underCaret);

    const TTextMetrics* metrics_;
    TEditWindow& window_;
};

} // namespace tmk
