// The text of one document: an ordered store of lines and positions that walk it.
//
// Plain C++ without any toolkit: the editor widgets draw what is here and change it only through the
// editing operations (edit_core.h). Lines are byte strings without their terminator; a live document
// always holds at least one line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tmk {

class TLineStore;

// A line and byte column in a line store. Line ends count as one position each, so Advance and Retreat
// walk the text as a single stream that stops at its start and its end.
class TBufferPos {
  public:
    TBufferPos() = default;
    explicit TBufferPos(const TLineStore& store, int32_t line = 0, int32_t column = 0)
        : line(line), column(column), store_(&store) {}

    int32_t line = 0;
    int32_t column = 0;

    const TLineStore* Store() const { return store_; }
    void Attach(const TLineStore& store) { store_ = &store; }

    void Normalize();
    void Next() { Advance(1); }
    void Prev() { Retreat(1); }
    void Advance(int64_t n);
    void Retreat(int64_t n) { Advance(-n); }
    void ToLineStart(bool all);
    void ToLineEnd(bool all);
    bool AtLineEnd() const;
    bool AtTextEnd() const;
    void ToWordStart(std::string_view delimiters);
    void ToWordEnd(std::string_view delimiters);
    bool IsBefore(const TBufferPos& other) const {
        return line < other.line || (line == other.line && column < other.column);
    }
    bool operator==(const TBufferPos& other) const { return line == other.line && column == other.column; }
    bool operator!=(const TBufferPos& other) const { return !(*this == other); }

  private:
    const TLineStore* store_ = nullptr;
};

enum class TLoadOutcome { Complete, TooManyLines, IoError };

// How a document's lines were terminated in its file; kept so that an unchanged file saves byte for byte.
enum class TLineEnd { LF, CRLF };

// The lines of one document. Kept as a gap buffer of line strings: edits cluster around the caret, so
// inserting or removing lines there moves only the few references between the gap and the edit, and a
// million lines re-inserted by one Undo cost no more than a million single moves.
class TLineStore {
  public:
    // A load stops once the store holds this many lines: the largest multiple of the growth step below
    // 2^30 by at least one step.
    static constexpr int32_t kMaxLines = 1073740000;
    static constexpr int32_t kInitialRoom = 10001;
    static constexpr int32_t kGrowthStep = 1000;

    TLineStore();

    int32_t Count() const { return count_; }
    std::string& Line(int32_t i) { return slots_[Slot(i)]; }
    const std::string& Line(int32_t i) const { return slots_[Slot(i)]; }
    int32_t LineLength(int32_t i) const { return static_cast<int32_t>(Line(i).size()); }

    void InsertLine(int32_t i, std::string text);
    void RemoveLine(int32_t i) { RemoveLines(i, 1); }
    void RemoveLines(int32_t i, int32_t n); // lines i .. i + n - 1
    void Clear();

    void InsertCharAt(const TBufferPos& pos, char c);
    void InsertTextAt(const TBufferPos& pos, std::string_view text); // text holds no line feed
    void EraseChars(const TBufferPos& pos, int32_t n);
    void SplitLine(const TBufferPos& pos);
    void JoinWithNext(int32_t i);

    // Reads a file into an empty store. The file's line ends are detected: when every line feed follows
    // a carriage return, the pairs are taken off and remembered as CRLF; otherwise only line feeds
    // separate lines and any carriage return stays part of its line, so nothing is lost on saving.
    // maxLines replaces kMaxLines (tests use a small one).
    TLoadOutcome Load(const std::string& path, int32_t maxLines = kMaxLines);

    // Writes every line, each with the remembered line end (the last one only when the file had it),
    // to a file created beside path and then renamed over it, so that a failure or a crash leaves the
    // old file whole. Returns false, with the old file untouched, when anything fails.
    bool Save(const std::string& path) const;

    // The whole text as it would be saved (used by tests and by Save itself).
    std::string Serialize() const;

    TLineEnd LineEndStyle = TLineEnd::LF;
    bool FinalLineEnd = true; // the last line is followed by a line end in the file

  private:
    int32_t Slot(int32_t i) const { return i < gapStart_ ? i : i + gapLength_; }
    void MoveGapTo(int32_t i);
    void MakeRoom(int32_t n);

    std::vector<std::string> slots_;
    int32_t count_ = 0;
    int32_t gapStart_ = 0;
    int32_t gapLength_ = 0;
};

} // namespace tmk
