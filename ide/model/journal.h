// The undo journal: one entry per recorded change, linked entries undone together.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "line_store.h"

namespace tmk {

class TEditCore;

class JournalEntry {
  public:
    JournalEntry(const TBufferPos& pos, int32_t charCount, bool linked)
        : Pos(pos), CharCount(charCount), Linked(linked) {}
    virtual ~JournalEntry() = default;
    JournalEntry(const JournalEntry&) = delete;
    JournalEntry& operator=(const JournalEntry&) = delete;

    virtual void Undo(TEditCore&) {}

    TBufferPos Pos;    // first inserted character, or where the text was removed
    int32_t CharCount; // characters inserted (a line feed counts one), or length of the saved text
    bool Linked;       // undoing this entry goes straight on to the one below
};

class JEInsert final : public JournalEntry {
  public:
    using JournalEntry::JournalEntry;
    void Undo(TEditCore& editor) override;
};

class JEDelete final : public JournalEntry {
  public:
    JEDelete(const TBufferPos& pos, std::string text, bool linked)
        : JournalEntry(pos, static_cast<int32_t>(text.size()), linked), Text(std::move(text)) {}
    void Undo(TEditCore& editor) override;

    std::string Text; // lines separated by line feeds
};

// Last in, first out, without a size limit; owns its entries.
class TJournal {
  public:
    void Push(std::unique_ptr<JournalEntry> entry) { entries_.push_back(std::move(entry)); }
    std::unique_ptr<JournalEntry> Pop() {
        if (entries_.empty()) return nullptr;
        std::unique_ptr<JournalEntry> top = std::move(entries_.back());
        entries_.pop_back();
        return top;
    }
    const JournalEntry* Top() const { return entries_.empty() ? nullptr : entries_.back().get(); }
    const JournalEntry* At(size_t fromBottom) const {
        return fromBottom < entries_.size() ? entries_[fromBottom].get() : nullptr;
    }
    bool Empty() const { return entries_.empty(); }
    size_t Size() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

  private:
    std::vector<std::unique_ptr<JournalEntry>> entries_;
};

} // namespace tmk
