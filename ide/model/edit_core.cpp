#include "edit_core.h"

#include <algorithm>

namespace tmk {

namespace {

// Stands in for a window that is not there (a model driven on its own).
class TNullHost final : public TEditHost {
  public:
    explicit TNullHost(TEditCore& core) : core_(core) {}
    void InvalidateToLineEnd(const TBufferPos&) override {}
    void InvalidateAll() override {}
    void MoveLines(int n) override {
        // Without pixels every column maps to itself; only used for column 0 by the operations.
        const int64_t line = static_cast<int64_t>(core_.Caret.line) + n;
        if (line < 0) {
            core_.Caret = core_.MakePos(0, 0);
        } else if (line >= core_.Lines.Count()) {
            core_.Caret = core_.EndOfText();
        } else {
            core_.Caret.line = static_cast<int32_t>(line);
            core_.Caret.column = std::min(core_.Caret.column, core_.Lines.LineLength(core_.Caret.line));
        }
    }
    void SetScrollRanges(int, int) override {}
    void ScrollToCaret() override {}

  private:
    TEditCore& core_;
};

} // namespace

TEditCore::TEditCore(TEditHost* host) : host_(host), fallback_(std::make_unique<TNullHost>(*this)) {
    Caret.Attach(Lines);
    SelStart.Attach(Lines);
    SelEnd.Attach(Lines);
    Lines.InsertLine(0, std::string());
}

void TEditCore::SetHost(TEditHost* host) {
    host_ = host;
}

TEditCore::~TEditCore() = default;

void TEditCore::ResetPositions() {
    Caret = SelStart = SelEnd = MakePos(0, 0);
}

void TEditCore::UpdateScrollRange() {
    Host().SetScrollRanges(kHorizontalRange, Lines.Count() - 1);
}

void TEditCore::New() {
    Lines.Clear();
    Lines.InsertLine(0, std::string());
    Lines.LineEndStyle = TLineEnd::LF;
    Lines.FinalLineEnd = true;
    FileName.clear();
    ResetPositions();
    Modified = false;
    PartLoaded = false;
    ClearJournal();
    UpdateScrollRange();
}

TLoadOutcome TEditCore::Load(const std::string& path, int32_t maxLines) {
    FileName = path; // kept also when the file does not open
    const TLoadOutcome outcome = Lines.Load(path, maxLines);
    ResetPositions();
    Modified = false;
    PartLoaded = outcome != TLoadOutcome::Complete;
    ClearJournal();
    UpdateScrollRange();
    return outcome;
}

bool TEditCore::Save() {
    if (FileName.empty()) return false;
    if (!Lines.Save(FileName)) return false;
    Modified = false;
    PartLoaded = false;
    ClearJournal();
    return true;
}

bool TEditCore::SaveAs(const std::string& path) {
    FileName = path;
    return Save();
}

void TEditCore::OrderSelection() {
    Caret.Normalize();
    SelStart.Normalize();
    SelEnd.Normalize();
    if (SelEnd.IsBefore(SelStart)) std::swap(SelStart, SelEnd);
}

// An empty selection follows the caret through every edit. Left where it was, it could point past
// lines that the edit removed, and a later Shift move would select from there.
void TEditCore::SettleSelection() {
    if (!HasSelection()) SelStart = SelEnd = Caret;
}

TBufferPos TEditCore::EndOfText() const {
    TBufferPos p(Lines);
    p.ToLineEnd(true);
    return p;
}

TBufferPos TEditCore::MakePos(int32_t line, int32_t column) const {
    TBufferPos p(Lines, line, column);
    p.Normalize();
    return p;
}

std::string TEditCore::TextBetween(const TBufferPos& a, const TBufferPos& b, std::string_view lineEnd) const {
    std::string out;
    if (!a.IsBefore(b)) return out;
    if (a.line == b.line)
        return Lines.Line(a.line).substr(static_cast<size_t>(a.column),
                                         static_cast<size_t>(b.column - a.column));
    const std::string& first = Lines.Line(a.line);
    out.append(first, static_cast<size_t>(a.column));
    out += lineEnd;
    for (int32_t i = a.line + 1; i < b.line; ++i) {
        out += Lines.Line(i);
        out += lineEnd;
    }
    out.append(Lines.Line(b.line), 0, static_cast<size_t>(b.column));
    return out;
}

int64_t TEditCore::CharsBetween(const TBufferPos& a, const TBufferPos& b) const {
    if (!a.IsBefore(b)) return 0;
    if (a.line == b.line) return b.column - a.column;
    int64_t n = static_cast<int64_t>(Lines.LineLength(a.line)) - a.column + 1;
    for (int32_t i = a.line + 1; i < b.line; ++i)
        n += Lines.LineLength(i) + 1;
    return n + b.column;
}

// Pushes what DeleteSelection is about to remove, at the caret.
void TEditCore::RecordDeletion() {
    if (!HasSelection()) {
        if (Caret.AtTextEnd()) return; // nothing will go
        const std::string& line = Lines.Line(Caret.line);
        std::string one(1, Caret.AtLineEnd() ? '\n' : line[static_cast<size_t>(Caret.column)]);
        Journal.Push(std::make_unique<JEDelete>(Caret, std::move(one), false));
        return;
    }
    // Full pieces first, then the rest (possibly empty); all but the first are linked, so that one
    // Undo re-inserts them at the same place, last piece first, and the text comes back in order.
    const std::string text = TextBetween(SelStart, SelEnd);
    size_t at = 0;
    bool linked = false;
    while (text.size() - at >= kDeletePiece) {
        Journal.Push(std::make_unique<JEDelete>(Caret, text.substr(at, kDeletePiece), linked));
        at += kDeletePiece;
        linked = true;
    }
    Journal.Push(std::make_unique<JEDelete>(Caret, text.substr(at), linked));
}

void TEditCore::DeleteChar() {
    if (Caret.AtLineEnd()) {
        if (Caret.line >= Lines.Count() - 1) return; // end of the text: nothing changes
        Lines.JoinWithNext(Caret.line);
        UpdateScrollRange();
        Host().InvalidateAll();
    } else {
        Host().InvalidateToLineEnd(Caret);
        Lines.EraseChars(Caret, 1);
    }
    Modified = true;
    SettleSelection();
}

void TEditCore::DeleteSelection(bool record) {
    OrderSelection();
    if (HasSelection()) Caret = SelStart;
    if (record) RecordDeletion();
    if (!HasSelection()) {
        DeleteChar();
        SettleSelection();
        return;
    }
    if (SelStart.line == SelEnd.line) {
        const int32_t n = SelEnd.column - SelStart.column;
        SelEnd = SelStart;
        Caret = SelStart;
        // One erase of n characters does what n single deletions would, and one repaint covers them.
        Host().InvalidateToLineEnd(Caret);
        Lines.EraseChars(Caret, n);
        Modified = true;
        return;
    }
    // The first line loses its tail, the last line its head, the lines between go whole, and the
    // first line is then joined with what remains of the last.
    Caret = SelStart;
    Host().InvalidateToLineEnd(Caret);
    Lines.EraseChars(Caret, Lines.LineLength(Caret.line) - Caret.column);
    Caret = MakePos(SelEnd.line, 0);
    Host().InvalidateToLineEnd(Caret);
    Lines.EraseChars(Caret, SelEnd.column);
    Caret = SelStart;
    Lines.RemoveLines(SelStart.line + 1, SelEnd.line - SelStart.line - 1);
    Caret.ToLineEnd(false);
    Modified = true;
    DeleteChar();
    SelEnd = SelStart;
    Caret = SelEnd;
}

void TEditCore::InsertChar(char c, bool record) {
    OrderSelection();
    bool linked = false;
    if (HasSelection() || (Overwrite && !Caret.AtLineEnd() && c != '\n')) {
        DeleteSelection(record);
        linked = true;
    }
    const bool overwriteFeed = c == '\n' && Overwrite;
    if (record && !overwriteFeed) Journal.Push(std::make_unique<JEInsert>(Caret, 1, linked));
    if (c != '\n') {
        Modified = true;
        Lines.InsertCharAt(Caret, c);
        Host().InvalidateToLineEnd(Caret);
        Caret.Next();
    } else if (Overwrite) {
        // Enter in overwrite mode only moves the caret; the text (and so Modified) stays as it is.
        Caret.column = 0;
        Host().MoveLines(1);
    } else {
        Modified = true;
        Lines.SplitLine(Caret);
        UpdateScrollRange();
        Caret.Next();
        Host().InvalidateAll();
    }
    SettleSelection();
}

void TEditCore::InsertText(std::string_view text, bool record) {
    const bool savedOverwrite = Overwrite;
    Overwrite = false;
    OrderSelection();
    bool linked = false;
    if (HasSelection()) {
        DeleteSelection(record);
        linked = true;
    }
    if (record)
        Journal.Push(std::make_unique<JEInsert>(
            Caret, static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX)), linked));
    const size_t firstFeed = text.find('\n');
    if (firstFeed == std::string_view::npos) {
        if (!text.empty()) {
            Lines.InsertTextAt(Caret, text);
            Modified = true;
            Host().InvalidateToLineEnd(Caret);
            Caret.column += static_cast<int32_t>(text.size());
        }
    } else {
        // Up to the first line feed: in front of the caret, then the line splits and the caret stands
        // at column 0 of the split-off rest.
        Lines.InsertTextAt(Caret, text.substr(0, firstFeed));
        Caret.column += static_cast<int32_t>(firstFeed);
        InsertChar('\n', false);
        // Every further complete line goes in whole before the rest line.
        size_t from = firstFeed + 1;
        for (size_t feed = text.find('\n', from); feed != std::string_view::npos;
             feed = text.find('\n', from)) {
            Lines.InsertLine(Caret.line, std::string(text.substr(from, feed - from)));
            ++Caret.line; // what MoveLines (1) does from column 0
            from = feed + 1;
        }
        const std::string_view last = text.substr(from);
        if (!last.empty()) {
            Lines.InsertTextAt(Caret, last);
            Host().InvalidateToLineEnd(Caret);
            Caret.column += static_cast<int32_t>(last.size());
        }
        Host().InvalidateAll();
    }
    UpdateScrollRange();
    Overwrite = savedOverwrite;
    SettleSelection();
}

void TEditCore::Undo() {
    if (Journal.Empty()) return;
    bool linked = true;
    while (linked && !Journal.Empty()) {
        std::unique_ptr<JournalEntry> entry = Journal.Pop();
        entry->Undo(*this);
        linked = entry->Linked;
    }
    if (Journal.Empty()) Modified = false;
}

void JEInsert::Undo(TEditCore& editor) {
    editor.Caret = editor.SelStart = editor.SelEnd = Pos;
    editor.Caret.Normalize();
    editor.SelStart = editor.SelEnd = editor.Caret;
    // Nothing was inserted by an empty text; deleting "the selection" would take the next character.
    if (CharCount > 0) {
        editor.SelEnd.Advance(CharCount);
        editor.DeleteSelection(false);
    }
    editor.Caret = editor.SelStart = editor.SelEnd = Pos;
    editor.Caret.Normalize();
    editor.SelStart = editor.SelEnd = editor.Caret;
    editor.ScrollToCaret();
}

void JEDelete::Undo(TEditCore& editor) {
    editor.Caret = editor.SelStart = editor.SelEnd = Pos;
    editor.Caret.Normalize();
    editor.SelStart = editor.SelEnd = editor.Caret;
    const bool savedOverwrite = editor.Overwrite;
    editor.Overwrite = false;
    editor.InsertText(Text, false);
    editor.Overwrite = savedOverwrite;
    editor.Caret = Pos;
    editor.Caret.Normalize();
    editor.SelStart = editor.SelEnd = editor.Caret;
    editor.ScrollToCaret();
}

} // namespace tmk
