// Source input: the file stack, line reading, text replacements and line preparation.
#include <bit>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "plain_line.h"
#include "tmk.h"

namespace tmk {

namespace {

void CopyBounded(char* destination, size_t size, const char* source) {
    size_t n = strlen(source);
    if (n >= size) n = size - 1;
    memcpy(destination, source, n);
    destination[n] = '\0';
}

// A name without a directory part is completed with the current directory; a directory part that is
// present stays as written, so relative names stay relative.
void CompletePath(const char* name, char* out, size_t size) {
    if (strchr(name, '/')) {
        CopyBounded(out, size, name);
        return;
    }
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) strcpy(cwd, ".");
    std::string full = cwd;
    if (full.empty() || full.back() != '/') full += '/';
    full += name;
    CopyBounded(out, size, full.c_str());
}

} // namespace

TRpTxt::TRpTxt(const char* name_, const char* text_, TRpTxt* next_)
    : name(strdup(name_)), text(strdup(text_)), next(next_) {}

TRpTxt::~TRpTxt() {
    free(name);
    free(text);
}

FILE* TTmk::OpenSourceFile(const char* name) {
    if (fileTop >= kFileLevels - 1) {
        FatalError(3);
        return nullptr;
    }
    char completed[sizeof fileStack[0].path];
    CompletePath(name, completed, sizeof completed);
    ++fileTop;
    FileEntry& entry = fileStack[fileTop];
    for (size_t i = 0;; ++i) {
        entry.path[i] = static_cast<char>(toupper(static_cast<unsigned char>(completed[i])));
        if (!completed[i]) break;
    }
    entry.lineNumber = 0;
    entry.errors = 0;
    entry.file = nullptr;
    // Only regular files are sources: a directory opens for reading on POSIX systems, and a device or a
    // pipe could feed lines without end.
    struct stat info;
    if (*name && stat(completed, &info) == 0 && S_ISREG(info.st_mode)) entry.file = fopen(completed, "r");
    entry.ahead = nullptr;
    entry.aheadBegin = entry.aheadEnd = 0;
    entry.blockOffset = 0;
    entry.size = entry.file ? static_cast<uint64_t>(info.st_size) : 0;
    entry.startsAt = fileTop > 0 ? ReadPosition(fileStack[fileTop - 1]) : 0;
    entry.id = kNoFileId;
    try {
        entry.id =
            sourceFileIds.emplace(completed, static_cast<uint32_t>(sourceFileIds.size())).first->second;
    } catch (const std::bad_alloc&) {
        // Its lines are read one by one in every pass.
    }
    if (entry.file) {
        std::unique_ptr<char[]>& buffer = sourceBuffers[fileTop];
        if (!buffer) buffer.reset(new (std::nothrow) char[kReadAheadBytes]);
        // The stream itself then buffers nothing: its blocks are read straight into ours.
        if (buffer && setvbuf(entry.file, nullptr, _IONBF, 0) == 0) entry.ahead = buffer.get();
    }
    if (!entry.file) {
        if (fileTop > 0) --fileTop;
        FatalError(1);
        return nullptr;
    }
    SendStatus(kStatusCurrentFile, "%s", entry.path);
    return entry.file;
}

void TTmk::CloseSourceFile() {
    if (fileTop < 0) return;
    FileEntry& entry = fileStack[fileTop];
    if (entry.file) fclose(entry.file);
    entry.file = nullptr;
    --fileTop;
    if (fileTop >= 0) {
        // The including file's characters from then on stand after the included file's, where its
        // lines may stand in runs.
        if (entry.ahead && entry.id != kNoFileId)
            fileStack[fileTop].startsAt += entry.blockOffset + entry.aheadEnd;
        SendStatus(kStatusCurrentFile, "%s", fileStack[fileTop].path);
        UpdateStatus();
    }
}

namespace {

// What preparing does with a character outside strings that needs no further thought: control
// characters become blanks, letters are upper-cased (in the first table) or kept; 0 marks the
// characters that do need it (end of line, comment, string quote, tab).
struct PlainCharacters {
    char upper[256] = {};
    char same[256] = {};
    constexpr PlainCharacters() {
        for (int c = 1; c < 256; ++c) {
            char out = static_cast<char>(c < 32 || c == 127 ? ' ' : c);
            same[c] = out;
            upper[c] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : out);
        }
        for (int c : {'\n', ';', '"', '\t'})
            same[c] = upper[c] = 0;
    }
};
constexpr PlainCharacters kPlain;

#ifdef __SSE2__
// Converts 16 characters as the tables do and returns the mask of those the tables do not handle alone
// (control characters with tab, newline and terminator, DEL, comment and string quote): from the first
// of them on, the bytes written are not yet right.
inline unsigned PlainSixteen(__m128i x, char* out, bool upper) {
    __m128i stops = _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(31)), x);
    stops = _mm_or_si128(stops, _mm_cmpeq_epi8(x, _mm_set1_epi8(127)));
    stops = _mm_or_si128(stops, _mm_cmpeq_epi8(x, _mm_set1_epi8(';')));
    stops = _mm_or_si128(stops, _mm_cmpeq_epi8(x, _mm_set1_epi8('"')));
    if (upper) {
        // Signed comparisons: the bytes from 128 on are negative and so below 'a'.
        __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('a' - 1)),
                                      _mm_cmplt_epi8(x, _mm_set1_epi8('z' + 1)));
        x = _mm_sub_epi8(x, _mm_and_si128(lower, _mm_set1_epi8(32)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), x);
    return static_cast<unsigned>(_mm_movemask_epi8(stops));
}
inline unsigned PlainSixteen(const unsigned char* p, char* out, bool upper) {
    return PlainSixteen(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), out, upper);
}
#endif

// Refills an empty read-ahead block; false at the end of the file. Every character goes into exactly
// one line, so NULs are made blanks here, once.
bool FillAhead(FileEntry& entry, FILE* file) {
    entry.blockOffset += entry.aheadEnd;
    entry.aheadBegin = 0;
    entry.aheadEnd = fread(entry.ahead, 1, TTmk::kReadAheadBytes, file);
    char* end = entry.ahead + entry.aheadEnd;
    for (char* zero = entry.ahead; (zero = static_cast<char*>(memchr(zero, '\0', end - zero)));)
        *zero++ = ' ';
    return entry.aheadEnd != 0;
}

// Copies `from` up to and including its first newline among `take` characters, or all of them when
// there is none; returns how many were copied and sets `newline` to whether one ended them.
size_t CopyToNewline(char* to, const char* from, size_t take, bool& newline) {
    size_t k = 0;
#ifdef __SSE2__
    // Lines are short: 16 characters at a time are copied while the newline is looked for, in place of
    // a search and a copy.
    for (; k + 16 <= take; k += 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), x);
        if (unsigned found =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('\n'))))) {
            newline = true;
            return k + static_cast<size_t>(std::countr_zero(found)) + 1;
        }
    }
#endif
    const char* found = static_cast<const char*>(memchr(from + k, '\n', take - k));
    newline = found != nullptr;
    size_t count = found ? static_cast<size_t>(found - from) + 1 : take;
    memcpy(to + k, from + k, count - k);
    return count;
}

} // namespace

// Most lines are such (see plain_line.h), and so are read, converted and counted in one pass.
size_t CopyPlainLine(char* to, char* prepared, const char* from, size_t take, bool upper, int tabWidth,
                     bool& newline, bool& plain) {
    plain = false;
    size_t k = 0; // in the raw line
#ifdef __SSE2__
    static constexpr size_t kLimit = kLineCapacity - 2; // room for the newline and the terminator
    const size_t width = tabWidth > 0 ? static_cast<size_t>(tabWidth) : 1;
    size_t written = 0; // in the prepared line: past a tab it runs ahead of k
    while (k + 16 <= take) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), x);
        unsigned stops = PlainSixteen(x, prepared + written, upper);
        if (stops == 0) {
            k += 16;
            written += 16;
            continue;
        }
        const size_t n = static_cast<size_t>(std::countr_zero(stops));
        const char c = from[k + n];
        if (c == '\n') {
            prepared[written + n + 1] = '\0';
            newline = plain = true;
            return k + n + 1;
        }
        if (c == '\t') {
            // Blanks up to the next tab stop, where the rest of the text, a character each, still fits.
            size_t blanks = width - (written + n) % width;
            if (written + n + blanks + (take - k - n - 1) > kLimit) break;
            if (blanks <= 8 && written + n + 8 <= kLineCapacity)
                memcpy(prepared + written + n, kEightBlanks, 8);
            else
                memset(prepared + written + n, ' ', blanks);
            written += n + blanks;
            k += n + 1;
            continue;
        }
        if (c != ';') break; // the rest is copied as usual and prepared by PrepareLine
        // A comment ends the prepared line; the rest is only copied.
        prepared[written + n] = '\n';
        prepared[written + n + 1] = '\0';
        size_t count = k + CopyToNewline(to + k, from + k, take - k, newline);
        plain = newline;
        return count;
    }
#else
    (void)prepared;
    (void)upper;
    (void)tabWidth;
#endif
    return k + CopyToNewline(to + k, from + k, take - k, newline);
}

// Reads up to kReadLimit characters, stopping after a newline. NUL bytes would end the text early and
// lose the rest of the line, so they are read as blanks; a line that does not end with a newline (the
// last one of a file, or a piece of an overlong line) gets one, so that the listing stays line by line.
// The first `n` characters of the line may have been copied to `destination` already.
size_t TTmk::ReadRawLine(FILE* file, char* destination, size_t n) {
    if (!file) return 0;
    FileEntry* entry = fileTop >= 0 && fileStack[fileTop].file == file ? &fileStack[fileTop] : nullptr;
    const size_t limit = kReadLimit;
    if (entry && entry->ahead) {
        // Whole pieces up to the newline are copied out of the block read ahead.
        while (n < limit) {
            if (entry->aheadBegin == entry->aheadEnd && !FillAhead(*entry, file)) break;
            size_t take = entry->aheadEnd - entry->aheadBegin;
            if (take > limit - n) take = limit - n;
            bool newline = false;
            take = CopyToNewline(destination + n, entry->ahead + entry->aheadBegin, take, newline);
            entry->aheadBegin += take;
            n += take;
            if (newline) break;
        }
    } else {
        for (int c; n < limit && (c = getc_unlocked(file)) != EOF;) {
            destination[n++] = c == '\0' ? ' ' : static_cast<char>(c);
            if (c == '\n') break;
        }
    }
    if (n == 0) return 0;
    if (destination[n - 1] != '\n') destination[n++] = '\n';
    destination[n] = '\0';
    return n;
}

void TTmk::ReadNextLine() {
    StartReadingLine();
    size_t length = kLengthUnknown;
    bool prepared = false;
    if (sourceMode == kExpandingMacro && macroLine) {
        NextExpansionLine();
    } else {
        if (sourceMode == kExpandingMacro) sourceMode = kReadingFiles; // an expansion with no lines left
        expansionLines = 0;
        chainExpansions = 0;
        for (;;) {
            FileEntry* file = CurrentFile();
            size_t n = 0;
            // Most lines lie whole in the block read ahead and are plain: they are read, prepared and
            // counted at once. (Replacements change the raw line before it is prepared.)
            if (file && file->ahead && !rpTxtList) {
                size_t take = file->aheadEnd - file->aheadBegin;
                if (take > kReadLimit) take = kReadLimit;
                bool newline = false;
                n = CopyPlainLine(rawLine, line, file->ahead + file->aheadBegin, take, caseSensitive == kOff,
                                  tabWidth, newline, prepared);
                file->aheadBegin += n;
                if (newline) {
                    rawLine[n] = '\0';
                    length = n;
                    // (Lines of a file without an id are never taken in runs.)
                    lineLength = file->id != kNoFileId ? static_cast<uint32_t>(n) : 0;
                    break;
                }
            }
            if (file && (length = ReadRawLine(file->file, rawLine, n)) != 0) break;
            if (fileTop <= 0) {
                strcpy(rawLine, "\tEND\n");
                length = kLengthUnknown;
                condStateNext = 0;
                suppliedEnd = true;
                break;
            }
            CloseSourceFile();
        }
    }
    if (rpTxtList) {
        ApplyReplacements(rawLine);
        length = kLengthUnknown;
    }
    if (prepared)
        CountLine();
    else
        PrepareLine(line, rawLine, length, true);
    lineCursor.start = lineCursor.current = line;
}

// Replaces whole-word occurrences of each RPTXT name, newest replacement first; the inserted text is not
// searched again for the same name. A line that would outgrow its buffer is cut and reported.
void TTmk::ApplyReplacements(char* text) {
    for (const TRpTxt* r = rpTxtList; r; r = r->next) {
        size_t nameLength = strlen(r->name);
        if (nameLength == 0) continue;
        size_t textLength = strlen(r->text);
        char* position = text;
        while (char* found = strstr(position, r->name)) {
            bool before = found > text && IsIdentChar(static_cast<unsigned char>(found[-1]));
            bool after = IsIdentChar(static_cast<unsigned char>(found[nameLength]));
            if (before || after) {
                position = found + 1;
                continue;
            }
            size_t length = strlen(text);
            size_t tail = length - (found - text) - nameLength; // characters after the name
            size_t newLength = length - nameLength + textLength;
            if (newLength > static_cast<size_t>(kLineCapacity - 2)) {
                // Keep what fits and end the line with its newline.
                rawLineCut = true;
                size_t room = kLineCapacity - 2 - (found - text);
                size_t insert = textLength < room ? textLength : room;
                size_t keepTail = room - insert;
                if (keepTail > tail) keepTail = tail;
                memmove(found + insert, found + nameLength, keepTail);
                memcpy(found, r->text, insert);
                char* end = found + insert + keepTail;
                if (end == text || end[-1] != '\n') *end++ = '\n';
                *end = '\0';
                position = found + insert;
                if (insert < textLength) break;
                continue;
            }
            memmove(found + textLength, found + nameLength, tail + 1);
            memcpy(found, r->text, textLength);
            position = found + textLength;
        }
    }
}

void TTmk::CountLine() {
    // Lines replayed by an expansion do not advance the counts; its closing line counts in the run's
    // total only, not as a line of the file (so errors keep the call's line number).
    if (sourceMode != kExpandingMacro) {
        if (FileEntry* file = CurrentFile(); file && !lastExpansionLine) ++file->lineNumber;
        ++totalLines;
    }
}

void TTmk::PrepareLine(char* destination, const char* source, size_t length, bool whole) {
    static const int kLimit = kLineCapacity - 2; // room for the newline and the terminator
    const char* plain = caseSensitive == kOff ? kPlain.upper : kPlain.same;
    bool inString = false;
    const unsigned char* text = reinterpret_cast<const unsigned char*>(source);
    const unsigned char* end = text + (length == kLengthUnknown ? strlen(source) : length);
    const unsigned char* p = text;
    int written = 0;
    auto endLine = [&] {
        destination[written++] = '\n';
        destination[written] = '\0';
        CountLine();
    };
#ifdef __SSE2__
    // Most lines are plain characters and tabs up to their newline or comment. Within buffers of a
    // whole line the characters are taken 16 at a time: the bytes after the stop are read and written
    // too, those written are overwritten or lie past the terminator. While the rest of the text fits
    // it cannot reach the limit; a tab that would make it too long is left to the loop below.
    if (whole && end - text <= kLimit) {
        const int width = tabWidth > 0 ? tabWidth : 1;
        while (p + 16 <= text + kLineCapacity && written + 16 <= kLineCapacity) {
            unsigned stops = PlainSixteen(p, destination + written, plain == kPlain.upper);
            int n = stops ? std::countr_zero(stops) : 16;
            p += n;
            written += n;
            if (n == 16) continue;
            if (*p != '\t') break;
            int blanks = width - written % width;
            if (blanks > kLimit - written - static_cast<int>(end - p - 1)) break;
            if (blanks <= 8 && written + 8 <= kLineCapacity)
                memcpy(destination + written, kEightBlanks, 8);
            else
                memset(destination + written, ' ', static_cast<size_t>(blanks));
            written += blanks;
            ++p;
        }
        if (*p == '\n' || *p == ';' || *p == '\0') return endLine();
    }
#endif
    for (;; ++p) {
        // Runs of ordinary characters outside strings are copied without the checks below. A run
        // stops at the terminator at the latest, so while the rest of the text fits it needs no
        // check of the limit either.
        if (!inString && end - p <= kLimit - written) {
            char* out = destination + written;
            // Indentation by blanks is common: eight of them are copied at once.
            for (; end - p >= 8 && memcmp(p, kEightBlanks, 8) == 0; p += 8, out += 8)
                memcpy(out, p, 8);
            for (char c; (c = plain[*p]) != 0; ++p)
                *out++ = c;
            written = static_cast<int>(out - destination);
        } else if (!inString) {
            for (char c; written < kLimit && (c = plain[*p]) != 0; ++p)
                destination[written++] = c;
        }
        int c = *p;
        if (c == '"') inString = !inString;
        if (written >= kLimit && c != '\0' && (inString || (c != '\n' && c != ';'))) {
            if (destination == line) lineCutAt = line + written;
            c = '\0';
        }
        if (inString && c != '\0') {
            destination[written++] = static_cast<char>(c);
            continue;
        }
        if (c == '\0' || c == '\n' || c == ';') return endLine();
        if (c == '\t') {
            // Blanks up to the next tab stop (at least one), as far as the limit allows.
            int width = tabWidth > 0 ? tabWidth : 1;
            int blanks = width - written % width;
            if (blanks > kLimit - written) blanks = kLimit - written;
            memset(destination + written, ' ', static_cast<size_t>(blanks));
            written += blanks;
        } else if (c < 32 || c == 127) {
            destination[written++] = ' ';
        } else {
            destination[written++] =
                static_cast<char>(caseSensitive == kOff && c >= 'a' && c <= 'z' ? c - 32 : c);
        }
    }
}

} // namespace tmk
