// A window that records what the model asks of it, and an editor over fixed-width metrics.
#pragma once

#include <string>
#include <vector>

#include "editor.h"

namespace tmk::test {

// One call to ShowMessage, kept so that a test can check its wording.
struct TMessage {
    std::string text;
    std::string caption;
    TMessageIcon icon;
};

class TRecordingWindow final : public TEditWindow {
  public:
    // Both lists grow together: erases[i] belongs to rects[i].
    void InvalidateRect(const TRect& rect, bool erase) override {
        rects.push_back(rect), erases.push_back(erase);
    }
    // The flag chooses the counter, so full repaints with and without erasing are told apart.
    void InvalidateAll(bool erase) override { ++(erase ? allErased : allPlain); }
    void SetScrollRanges(int horizontal, int vertical) override {
        hRange = horizontal;
        vRange = vertical;
    }
    void ScrollPositionChanged(int x, int y) override {
        xPos = x;
        yPos = y;
    }
    void PlaceCaret(const TPoint& p) override { caret = p; }
    void ShowPosition(const std::string& text) override { position = text; }
    void ShowMessage(const std::string& text, const std::string& caption, TMessageIcon icon) override {
        messages.push_back({text, caption, icon});
    }
    // The recorder accepts every text, so a copy that fails in a test was refused by the editor
    // and not by the window.
    bool SetClipboardText(const std::string& text) override {
        clipboard = text;
        return true;
    }

    std::vector<TRect> rects;
    std::vector<bool> erases;
    int allErased = 0;
    int allPlain = 0;
    int hRange = -1;
    int vRange = -1;
    // Zero is also a real scroll position. To show that the editor went back to it, a test must
    // first scroll away.
    int xPos = 0;
    int yPos = 0;
    TPoint caret;
    std::string position;
    std::vector<TMessage> messages;
    std::string clipboard;
};

// 8 pixels a character, 16 a line, a window of 80 columns and 30 lines.
class EditorTest : public ::testing::Test {
  protected:
    // The editor is given the metrics and the window, so both are declared before it: they are
    // built earlier and destroyed later.
    EditorTest() : metrics(8, 16), editor(metrics, window) {
        editor.SetClientSize(640, 480);
        editor.ApplySettings(8);
    }

    // The text goes into the store directly and leaves no undo entry. An empty list still gives
    // one empty line, so position 0:0 exists.
    void SetLines(const std::vector<std::string>& lines) {
        TLineStore& store = editor.Core.Lines;
        store.Clear();
        for (const std::string& line : lines)
            store.InsertLine(store.Count(), line);
        if (store.Count() == 0) store.InsertLine(0, "");
        // Old positions could point past the new text, so they are reset before the editor is
        // called again.
        editor.Core.Caret = editor.Core.SelStart = editor.Core.SelEnd = Pos(0, 0);
        // Applying the unchanged tab size makes the editor take in the new text; the vertical
        // scroll range follows the line count from here.
        editor.ApplySettings(editor.TabSize);
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (int32_t i = 0; i < editor.Core.Lines.Count(); ++i)
            out.push_back(editor.Core.Lines.Line(i));
        return out;
    }
    TBufferPos Pos(int32_t line, int32_t column) const { return TBufferPos(editor.Core.Lines, line, column); }
    // The ends are stored as given, so b may come before a, as in a backwards drag. The caret goes
    // to b.
    void Select(TBufferPos a, TBufferPos b) {
        editor.Core.SelStart = a;
        editor.Core.SelEnd = b;
        editor.Core.Caret = b;
    }
    void PlaceCaret(int32_t line, int32_t column) {
        editor.Core.Caret = editor.Core.SelStart = editor.Core.SelEnd = Pos(line, column);
    }
    // The cast keeps codes above 127 positive where char is signed. Enter is typed as "\r".
    void Type(const std::string& text) {
        for (char c : text)
            editor.Character(static_cast<unsigned char>(c), 1);
    }

    TFixedMetrics metrics;
    TRecordingWindow window;
    TEditor editor;
};

// Counts from 0, unlike the position text shown in the window.
inline std::string Show(const TBufferPos& p) {
    return std::to_string(p.line) + ":" + std::to_string(p.column);
}

} // namespace tmk::test
