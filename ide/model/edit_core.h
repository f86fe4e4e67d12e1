// The four editing operations, the undo command and the document state they work on.
//
// Everything the operations need of the window goes through TEditHost; the editor model (editor.h)
// implements it over text metrics, and tests implement it to see what was asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "journal.h"
#include "line_store.h"

namespace tmk {

class TEditHost {
  public:
    virtual ~TEditHost() = default;
    virtual void InvalidateToLineEnd(const TBufferPos& pos) = 0; // repaint from pos to its line end
    virtual void InvalidateAll() = 0;                            // repaint the whole window, erasing
    virtual void MoveLines(int n) = 0;                           // caret n lines down, keeping its pixel x
    virtual void SetScrollRanges(int horizontal, int vertical) = 0;
    virtual void ScrollToCaret() = 0;
};

class TEditCore {
  public:
    static constexpr int kHorizontalRange = 100;
    // A deletion is saved in pieces of this many bytes (a 32,760-byte buffer with its terminator).
    static constexpr size_t kDeletePiece = 32759;

    explicit TEditCore(TEditHost* host = nullptr);
    ~TEditCore();
    TEditCore(const TEditCore&) = delete;
    TEditCore& operator=(const TEditCore&) = delete;

    void SetHost(TEditHost* host);
    TEditHost& Host() { return host_ != nullptr ? *host_ : *fallback_; }
    void ScrollToCaret() { Host().ScrollToCaret(); }

    // Document: a new, untitled one is one empty line.
    void New();
    TLoadOutcome Load(const std::string& path, int32_t maxLines = TLineStore::kMaxLines);
    // Writes Lines to FileName. On success the document is no longer modified and the journal is
    // emptied (no undo reaches back past a save); on failure both stay as they were.
    bool Save();
    bool SaveAs(const std::string& path);

    bool HasSelection() const { return SelStart != SelEnd; }
    // SelStart before SelEnd, as every operation wants them; a position left outside the text is
    // brought back into it first.
    void OrderSelection();
    void CollapseSelection() { SelStart = SelEnd = Caret; }
    TBufferPos EndOfText() const;
    TBufferPos MakePos(int32_t line, int32_t column) const;

    // The text from a up to, not including, b, line ends as lineEnd.
    std::string TextBetween(const TBufferPos& a, const TBufferPos& b, std::string_view lineEnd = "\n") const;
    // Every line joined with line feeds: what an editor shows, for tests and callers that compare.
    std::string Text() const { return TextBetween(MakePos(0, 0), EndOfText()); }
    int64_t CharsBetween(const TBufferPos& a, const TBufferPos& b) const;

    void DeleteChar();
    void DeleteSelection(bool record);
    void InsertChar(char c, bool record);
    void InsertText(std::string_view text, bool record);

    void Undo();
    bool CanUndo() const { return !Journal.Empty(); }
    void ClearJournal() { Journal.Clear(); }

    TLineStore Lines;
    TBufferPos Caret;
    TBufferPos SelStart;
    TBufferPos SelEnd;
    bool Overwrite = false;
    bool Modified = false;
    bool PartLoaded = false; // the last load stopped early: saving would write only what was read
    TJournal Journal;
    std::string FileName;

  private:
    void RecordDeletion();
    void SettleSelection();
    void ResetPositions();
    void UpdateScrollRange();

    TEditHost* host_;
    std::unique_ptr<TEditHost> fallback_; // used while no window is attached
};

} // namespace tmk
