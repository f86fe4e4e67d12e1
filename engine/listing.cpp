// The listing: line prefixes, page accounting with title headers, and the label table.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tmk.h"

namespace tmk {

namespace {

inline void PutByte(char* out, unsigned value) {
    memcpy(out, kHexPairs.pair[value & 0xFF], 2);
}

// `digits` upper-case hexadecimal digits of `value` (which fits them), most significant first.
void PutHex(char* out, uint32_t value, int digits) {
    int i = digits;
    for (; i >= 2; i -= 2, value >>= 8)
        PutByte(out + i - 2, value);
    if (i == 1) out[0] = kHexPairs.pair[value & 0xF][1];
}

#ifdef __GLIBC__
inline bool StreamFailed(FILE* stream) {
    return ferror_unlocked(stream) != 0;
}
#else
inline bool StreamFailed(FILE* stream) {
    return ferror(stream) != 0;
}
#endif

// The first eight characters of a name as a big-endian number, zeros after its end (which order before
// every character, as the terminator does for strcmp).
uint64_t NameHead(const char* name) {
    uint64_t head = 0;
    for (int i = 0; i < 8 && name[i] != '\0'; ++i)
        head |= uint64_t{static_cast<unsigned char>(name[i])} << (56 - 8 * i);
    return head;
}

struct SortedLabel {
    uint64_t head; // eight characters of the name from the offset being sorted on
    const SymbolRecord* record;
};

// Orders [begin, end), whose names agree in their first `offset` characters and whose heads hold the
// eight after those, as strcmp orders the names, equal names staying in their order. A sort that read
// the names at each comparison would miss the caches at each one where hundreds of thousands of labels
// begin alike ("read_keys_"): the names are read once per eight characters that their neighbours share.
void SortByName(SortedLabel* begin, SortedLabel* end, size_t offset) {
    std::stable_sort(begin, end, [](const SortedLabel& a, const SortedLabel& b) { return a.head < b.head; });
    for (SortedLabel* run = begin; run != end;) {
        SortedLabel* after = run + 1;
        while (after != end && after->head == run->head)
            ++after;
        // A head whose last character is the terminator's zero holds the end of the name: the names of
        // the run are equal.
        if (after - run > 1 && (run->head & 0xFF) != 0) {
            for (SortedLabel* label = run; label != after; ++label)
                label->head = NameHead(label->record->name() + offset + 8);
            SortByName(run, after, offset + 8);
        }
        run = after;
    }
}

} // namespace

// The glibc calls without the lock serve here, where the library offers them.
void WriteOwned(const char* text, size_t length, FILE* stream) {
#ifdef __GLIBC__
    // Text that fits in the stream's buffer is put there as putc_unlocked puts a character, which is
    // all the library call would do with it; a full buffer, and a line-buffered or unbuffered stream
    // (whose put area the library keeps empty), take the call.
    if (static_cast<size_t>(stream->_IO_write_end - stream->_IO_write_ptr) >= length) {
        memcpy(stream->_IO_write_ptr, text, length);
        stream->_IO_write_ptr += length;
        return;
    }
    fwrite_unlocked(text, 1, length, stream);
#else
    fwrite(text, 1, length, stream);
#endif
}

// The address and code columns, written directly instead of formatted: this runs for every line.
// `prefix` has room for 32 characters and the terminator; returns the width, 24 or 32.
int TTmk::BuildPrefix(char* prefix) {
    int width = addressDigits < 5 ? 24 : 32;
    memset(prefix, ' ', 32); // a fixed length is filled without a library call
    prefix[width] = '\0';
    if (condState != 0) return width;
    uint32_t address = static_cast<uint32_t>(listAddress);
    if (equLine) {
        // " AAAA =" or " AAAAAAAA         =", the rest blank.
        if (width == 24) {
            PutHex(prefix + 1, address & 0xFFFFu, 4);
            prefix[6] = '=';
        } else {
            PutHex(prefix + 1, address, 8);
            prefix[18] = '=';
        }
        return width;
    }
    int n;
    switch (addressDigits) {
    case 4:
        PutHex(prefix + 1, address & 0xFFFFu, 4);
        n = 6;
        break;
    case 6:
        PutHex(prefix + 3, address & 0xFFFFFFu, 6);
        n = 10;
        break;
    case 8:
        PutHex(prefix + 1, address, 8);
        n = 10;
        break;
    default:
        PutHex(prefix + 4, address & 0xFFFFFu, 5);
        n = 10;
        break;
    }
    // Two digits per code byte, as many as the columns hold; the rest stays blank.
    int shown = (width - n) / 2;
    if (shown > codeCount) shown = codeCount;
    for (int i = 0; i < shown; ++i, n += 2) {
        PutByte(prefix + n, codeBytes[i]);
    }
    return width;
}

// A listing that can no longer be written is given up, so that reporting its failure cannot loop.
void TTmk::CheckListStream() {
    if (listStream && StreamFailed(listStream)) {
        fclose(listStream);
        listStream = nullptr;
        FatalError(2);
    }
}

void TTmk::ListLine() {
    // The prefix is shown only in the listing and before an error on the console. A listed line is
    // written with one call: the raw line is put after the prefix, whose terminator it covers for
    // the time of the write.
    bool listed = listStream && listThisLine;
    if (!listed && lineError == 0) return; // nothing to list and no error to write
    static constexpr int kPrefixCapacity = 40;
    char text[kPrefixCapacity + kLineCapacity];
    char* prefix = text;
    prefix[0] = '\0';
    size_t width = 0;
    if (listed || (lineError != 0 && !ErrorStreamIsFile())) width = static_cast<size_t>(BuildPrefix(prefix));
    if (listed) {
        size_t length = strlen(rawLine);
        memcpy(text + width, rawLine, length);
        WriteOwned(text, width + length, listStream);
        prefix[width] = '\0';
        PageCheck();
        CheckListStream();
    }
    if (lineError != 0) WriteLineError(prefix); // which has nothing to write otherwise
}

void TTmk::WritePageHeader() {
    fprintf(listStream, "\n%s    PAGE %d    %s\n", title, pageNumber, dateText);
}

void TTmk::PageCheck() {
    if (!pageEject) {
        if (pageLength == 0) return;
        --linesLeft;
        if (linesLeft != 0) return;
    }
    pageEject = kOff;
    linesLeft = pageLength;
    fputc('\f', listStream);
    ++pageNumber;
    if (title[0]) {
        WritePageHeader();
        linesLeft = static_cast<uint16_t>(linesLeft - 3);
    }
}

void TTmk::ListSymbols() {
    if (listStream && listThisLine) {
        // Sorted by name, equal names in chain order.
        // The chains are walked side by side, a record of each in turn: a walk down one chain waits for
        // each record to come from memory before it can ask for the next. Equal names share a chain,
        // whose order the walk keeps.
        std::vector<SortedLabel> labels;
        const SymbolRecord* walks[256];
        size_t walking = 0;
        for (const SymbolRecord* head : tables[3])
            if (head) walks[walking++] = head;
        while (walking != 0) {
            size_t kept = 0;
            for (size_t i = 0; i < walking; ++i) {
                const SymbolRecord* r = walks[i];
                if ((r->kind & kClassMask) == kClassLabel) labels.push_back({NameHead(r->name()), r});
                if (r->next) walks[kept++] = r->next;
            }
            walking = kept;
        }
        SortByName(labels.data(), labels.data() + labels.size(), 0);
        // Each entry is "%04lX" or "%08lX" of the value and "  %-17s  " of the name, put together
        // directly: a program may have hundreds of thousands of labels.
        size_t count = 0;
        int digits = addressDigits < 5 ? 4 : 8;
        std::string entry;
        for (const SortedLabel& sorted : labels) {
            const SymbolRecord* r = sorted.record;
            uint32_t value = static_cast<uint32_t>(r->value);
            char hex[8];
            PutHex(hex, digits == 4 ? value & 0xFFFFu : value, digits);
            size_t nameLength = strlen(r->name());
            entry.assign(hex, static_cast<size_t>(digits));
            entry += "  ";
            entry.append(r->name(), nameLength);
            if (nameLength < 17) entry.append(17 - nameLength, ' ');
            entry += "  ";
            fwrite(entry.data(), 1, entry.size(), listStream);
            if (++count % 3 == 0) {
                fputc('\n', listStream);
                PageCheck();
            }
            if (ferror(listStream)) break;
        }
        if (!ferror(listStream)) fputs("\n\f", listStream);
        CheckListStream();
    }
    if (listStream) {
        bool failed = ferror(listStream) != 0;
        failed = fclose(listStream) != 0 || failed;
        listStream = nullptr;
        if (failed) FatalError(2);
    }
}

} // namespace tmk
