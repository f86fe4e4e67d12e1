#include "line_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#define TMK_HAVE_FSYNC 1
#endif

namespace tmk {

// ---------------------------------------------------------------------------------------------------------
// TBufferPos

namespace {

// Walks a column that may lie outside its line across line ends; 64-bit so that any count is safe.
void NormalizeWide(const TLineStore& store, int32_t& line, int64_t column, int32_t& outColumn) {
    const int32_t count = store.Count();
    if (count <= 0) {
        line = 0;
        outColumn = 0;
        return;
    }
    line = std::clamp(line, 0, count - 1);
    while (column < 0) {
        if (line == 0) {
            column = 0;
            break;
        }
        --line;
        column += static_cast<int64_t>(store.LineLength(line)) + 1;
    }
    while (column > store.LineLength(line)) {
        if (line == count - 1) {
            column = store.LineLength(line);
            break;
        }
        column -= static_cast<int64_t>(store.LineLength(line)) + 1;
        ++line;
    }
    outColumn = static_cast<int32_t>(column);
}

} // namespace

void TBufferPos::Normalize() {
    if (store_ == nullptr) return;
    NormalizeWide(*store_, line, column, column);
}

void TBufferPos::Advance(int64_t n) {
    if (store_ == nullptr) return;
    NormalizeWide(*store_, line, static_cast<int64_t>(column) + n, column);
}

void TBufferPos::ToLineStart(bool all) {
    column = 0;
    if (all) line = 0;
}

void TBufferPos::ToLineEnd(bool all) {
    if (store_ == nullptr || store_->Count() == 0) {
        line = column = 0;
        return;
    }
    if (all) line = store_->Count() - 1;
    line = std::clamp(line, 0, store_->Count() - 1);
    column = store_->LineLength(line);
}

bool TBufferPos::AtLineEnd() const {
    if (store_ == nullptr || line < 0 || line >= store_->Count()) return true;
    return column >= store_->LineLength(line);
}

bool TBufferPos::AtTextEnd() const {
    if (store_ == nullptr || store_->Count() == 0) return true;
    return line >= store_->Count() - 1 && AtLineEnd();
}

void TBufferPos::ToWordEnd(std::string_view delimiters) {
    if (store_ == nullptr || line < 0 || line >= store_->Count()) return;
    const std::string& text = store_->Line(line);
    const size_t from = static_cast<size_t>(std::max(column, 0));
    const size_t at = text.find_first_of(delimiters, from);
    column = static_cast<int32_t>(at == std::string::npos ? text.size() : at);
}

void TBufferPos::ToWordStart(std::string_view delimiters) {
    if (store_ == nullptr || line < 0 || line >= store_->Count()) return;
    const std::string& text = store_->Line(line);
    if (text.empty() || column < 0) {
        column = 0;
        return;
    }
    // The byte at the column itself counts; at the line end the last byte is the nearest one.
    const size_t from = std::min(static_cast<size_t>(column), text.size() - 1);
    const size_t at = text.find_last_of(delimiters, from);
    column = at == std::string::npos ? 0 : static_cast<int32_t>(at + 1);
}

// ---------------------------------------------------------------------------------------------------------
// TLineStore: the gap buffer

TLineStore::TLineStore() : slots_(kInitialRoom), gapLength_(kInitialRoom) {}

void TLineStore::MoveGapTo(int32_t i) {
    if (i == gapStart_ || gapLength_ == 0) {
        gapStart_ = i;
        return;
    }
    if (i < gapStart_) {
        // Lines i .. gapStart-1 move to the far side of the gap.
        std::move_backward(slots_.begin() + i, slots_.begin() + gapStart_,
                           slots_.begin() + gapStart_ + gapLength_);
    } else {
        std::move(slots_.begin() + gapStart_ + gapLength_, slots_.begin() + i + gapLength_,
                  slots_.begin() + gapStart_);
    }
    gapStart_ = i;
}

void TLineStore::MakeRoom(int32_t n) {
    if (gapLength_ >= n) return;
    // Grow in proportion to the store, never by less than the growth step, so that loading a
    // million lines copies the index a few times rather than a thousand.
    const size_t wanted = static_cast<size_t>(count_) + static_cast<size_t>(n);
    size_t room = slots_.size() + std::max<size_t>(kGrowthStep, slots_.size() / 2);
    room = std::max(room, wanted + kGrowthStep);
    std::vector<std::string> grown(room);
    for (int32_t i = 0; i < gapStart_; ++i)
        grown[i] = std::move(slots_[i]);
    const size_t tail = static_cast<size_t>(count_ - gapStart_);
    for (size_t k = 0; k < tail; ++k)
        grown[room - tail + k] = std::move(slots_[static_cast<size_t>(gapStart_ + gapLength_) + k]);
    slots_ = std::move(grown);
    gapLength_ = static_cast<int32_t>(room - static_cast<size_t>(count_));
}

void TLineStore::InsertLine(int32_t i, std::string text) {
    i = std::clamp(i, 0, count_);
    MakeRoom(1);
    MoveGapTo(i);
    slots_[gapStart_] = std::move(text);
    ++gapStart_;
    --gapLength_;
    ++count_;
}

void TLineStore::RemoveLines(int32_t i, int32_t n) {
    if (i < 0 || n <= 0 || i >= count_) return;
    n = std::min(n, count_ - i);
    MoveGapTo(i + n);
    for (int32_t k = i; k < i + n; ++k)
        std::string().swap(slots_[k]); // release the line's storage
    gapStart_ = i;
    gapLength_ += n;
    count_ -= n;
}

void TLineStore::Clear() {
    RemoveLines(0, count_);
    gapStart_ = 0;
}

void TLineStore::InsertCharAt(const TBufferPos& pos, char c) {
    InsertTextAt(pos, std::string_view(&c, 1));
}

void TLineStore::InsertTextAt(const TBufferPos& pos, std::string_view text) {
    if (pos.line < 0 || pos.line >= count_) return;
    std::string& s = Line(pos.line);
    const size_t at = std::min(static_cast<size_t>(std::max(pos.column, 0)), s.size());
    s.insert(at, text);
}

void TLineStore::EraseChars(const TBufferPos& pos, int32_t n) {
    if (pos.line < 0 || pos.line >= count_ || n <= 0) return;
    std::string& s = Line(pos.line);
    const size_t at = static_cast<size_t>(std::max(pos.column, 0));
    if (at >= s.size()) return;
    s.erase(at, static_cast<size_t>(n));
}

void TLineStore::SplitLine(const TBufferPos& pos) {
    if (pos.line < 0 || pos.line >= count_) return;
    std::string& s = Line(pos.line);
    const size_t at = std::min(static_cast<size_t>(std::max(pos.column, 0)), s.size());
    std::string rest = s.substr(at);
    s.erase(at);
    InsertLine(pos.line + 1, std::move(rest));
}

void TLineStore::JoinWithNext(int32_t i) {
    if (i < 0 || i + 1 >= count_) return;
    Line(i) += Line(i + 1);
    RemoveLine(i + 1);
}

// ---------------------------------------------------------------------------------------------------------
// Loading and saving

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f != nullptr) std::fclose(f);
    }
};

// Keeps a line with little spare room: a line read from a file is never edited until the user types.
std::string ExactLine(const std::string& s) {
    return std::string(s.data(), s.size());
}

} // namespace

TLoadOutcome TLineStore::Load(const std::string& path, int32_t maxLines) {
    if (maxLines < 1) maxLines = 1;
    Clear();
    LineEndStyle = TLineEnd::LF;
    FinalLineEnd = true;

    std::FILE* raw = std::fopen(path.c_str(), "rb");
    if (raw == nullptr) {
        InsertLine(0, std::string());
        return TLoadOutcome::IoError;
    }
    std::unique_ptr<std::FILE, FileCloser> file(raw);

    // Lines are first kept with any carriage return; once the whole file is in, a file whose every
    // line feed follows a carriage return loses those carriage returns and is marked CRLF.
    bool sawLineFeed = false;
    bool everyFeedAfterReturn = true;
    std::string pending;
    TLoadOutcome outcome = TLoadOutcome::Complete;
    static constexpr size_t kChunk = 1 << 16;
    std::vector<char> buffer(kChunk);
    bool stopped = false;
    while (!stopped) {
        const size_t got = std::fread(buffer.data(), 1, kChunk, file.get());
        size_t start = 0;
        for (size_t k = 0; k < got; ++k) {
            if (buffer[k] != '\n') continue;
            pending.append(buffer.data() + start, k - start);
            start = k + 1;
            sawLineFeed = true;
            if (pending.empty() || pending.back() != '\r') everyFeedAfterReturn = false;
            InsertLine(count_, ExactLine(pending));
            pending.clear();
            if (count_ >= maxLines) {
                outcome = TLoadOutcome::TooManyLines;
                stopped = true;
                break;
            }
        }
        if (stopped) break;
        pending.append(buffer.data() + start, got - start);
        if (got < kChunk) {
            if (std::ferror(file.get())) outcome = TLoadOutcome::IoError;
            break;
        }
    }
    if (outcome != TLoadOutcome::TooManyLines) {
        if (!pending.empty()) {
            // A last line without a line feed: kept whole, and saved again without one.
            InsertLine(count_, ExactLine(pending));
            FinalLineEnd = false;
            if (count_ >= maxLines) outcome = TLoadOutcome::TooManyLines;
        } else if (!sawLineFeed) {
            // An empty file is one empty line and saves as an empty file.
            FinalLineEnd = false;
        }
    }
    if (count_ == 0) InsertLine(0, std::string());

    if (sawLineFeed && everyFeedAfterReturn) {
        LineEndStyle = TLineEnd::CRLF;
        // Every line that ended with a line feed carries its carriage return; the unterminated last
        // line (if any) keeps its bytes as they are.
        const int32_t terminated = FinalLineEnd ? count_ : count_ - 1;
        for (int32_t i = 0; i < terminated; ++i) {
            std::string& s = Line(i);
            if (!s.empty() && s.back() == '\r') s.pop_back();
        }
    }
    return outcome;
}

std::string TLineStore::Serialize() const {
    const std::string_view end = LineEndStyle == TLineEnd::CRLF ? "\r\n" : "\n";
    size_t total = 0;
    for (int32_t i = 0; i < count_; ++i)
        total += Line(i).size() + end.size();
    std::string out;
    out.reserve(total);
    for (int32_t i = 0; i < count_; ++i) {
        out += Line(i);
        if (i + 1 < count_ || FinalLineEnd) out += end;
    }
    return out;
}

bool TLineStore::Save(const std::string& path) const {
    namespace fs = std::filesystem;
    if (path.empty()) return false;
    std::error_code ec;
    fs::path target(path);
    // Saving through a symbolic link replaces the file it points to, not the link.
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        fs::path resolved = fs::canonical(target, ec);
        if (ec) return false;
        target = resolved;
    }
#ifdef TMK_HAVE_FSYNC
    // A file that may not be written is not replaced either: the rename would get round its protection.
    if (fs::exists(target, ec) && ::access(target.c_str(), W_OK) != 0) return false;
#endif
    const fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string base = target.filename().string();

    // A fresh name beside the target, opened exclusively so that no other file is ever overwritten.
    std::FILE* raw = nullptr;
    fs::path temp;
    for (int attempt = 0; attempt < 100 && raw == nullptr; ++attempt) {
        temp = directory / ("." + base + ".tmk" + std::to_string(attempt) + "~");
        raw = std::fopen(temp.string().c_str(), "wbx");
        if (raw == nullptr && errno != EEXIST) return false;
    }
    if (raw == nullptr) return false;
    std::unique_ptr<std::FILE, FileCloser> file(raw);

    bool ok = true;
    const std::string_view end = LineEndStyle == TLineEnd::CRLF ? "\r\n" : "\n";
    for (int32_t i = 0; i < count_ && ok; ++i) {
        const std::string& s = Line(i);
        if (!s.empty() && std::fwrite(s.data(), 1, s.size(), file.get()) != s.size()) ok = false;
        if (ok && (i + 1 < count_ || FinalLineEnd) &&
            std::fwrite(end.data(), 1, end.size(), file.get()) != end.size())
            ok = false;
    }
    if (ok && std::fflush(file.get()) != 0) ok = false;
#ifdef TMK_HAVE_FSYNC
    if (ok && ::fsync(fileno(file.get())) != 0) ok = false;
#endif
    if (std::fclose(file.release()) != 0) ok = false;

    if (ok) {
        // Keep the permissions of the file being replaced.
        const fs::file_status old = fs::status(target, ec);
        if (!ec && fs::exists(old)) fs::permissions(temp, old.permissions(), fs::perm_options::replace, ec);
        ec.clear();
        fs::rename(temp, target, ec);
        if (ec) ok = false;
    }
    if (!ok) fs::remove(temp, ec);
    return ok;
}

} // namespace tmk
