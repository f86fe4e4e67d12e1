// The listing: line prefixes, page accounting with title headers, and the label table.
#include <algorithm>
#include <cstring>
#include <vector>

#include "tmk.h"

namespace tmk {

void TTmk::BuildPrefix(char* prefix) {
    int width = addressDigits < 5 ? 24 : 32;
    memset(prefix, ' ', width);
    prefix[width] = '\0';
    if (condState != 0) return;
    if (equLine) {
        if (width == 24)
            snprintf(prefix, 25,
                     " %04lX =                 ", static_cast<unsigned long>(listAddress & 0xFFFFu));
        else
            snprintf(prefix, 33, " %08lX         =             ", static_cast<unsigned long>(listAddress));
        return;
    }
    int n;
    switch (addressDigits) {
    case 4: n = snprintf(prefix, 33, " %04lX ", static_cast<unsigned long>(listAddress & 0xFFFFu)); break;
    case 6: n = snprintf(prefix, 33, "   %06lX ", static_cast<unsigned long>(listAddress & 0xFFFFFFu)); break;
    case 8: n = snprintf(prefix, 33, " %08lX ", static_cast<unsigned long>(listAddress)); break;
    default:
        n = snprintf(prefix, 33, "    %05lX ", static_cast<unsigned long>(listAddress & 0xFFFFFu));
        break;
    }
    // Two digits per code byte, written directly: this runs for every byte of every listed line.
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; n + 2 <= width; ++i, n += 2) {
        if (i < codeCount) {
            prefix[n] = digits[(codeBytes[i] >> 4) & 0xF];
            prefix[n + 1] = digits[codeBytes[i] & 0xF];
        } else {
            prefix[n] = prefix[n + 1] = ' ';
        }
    }
    prefix[width] = '\0';
}

// A listing that can no longer be written is given up, so that reporting its failure cannot loop.
void TTmk::CheckListStream() {
    if (listStream && ferror(listStream)) {
        fclose(listStream);
        listStream = nullptr;
        FatalError(2);
    }
}

void TTmk::ListLine() {
    char prefix[40];
    BuildPrefix(prefix);
    if (listStream && listThisLine) {
        fputs(prefix, listStream);
        fputs(rawLine, listStream);
        PageCheck();
        CheckListStream();
    }
    WriteLineError(prefix);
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
        std::vector<const SymbolRecord*> labels;
        for (SymbolRecord* head : tables[3])
            for (const SymbolRecord* r = head; r; r = r->next)
                if ((r->kind & kClassMask) == kClassLabel) labels.push_back(r);
        std::stable_sort(labels.begin(), labels.end(), [](const SymbolRecord* a, const SymbolRecord* b) {
            return strcmp(a->name(), b->name()) < 0;
        });
        size_t count = 0;
        for (const SymbolRecord* r : labels) {
            uint32_t value = static_cast<uint32_t>(r->value);
            if (addressDigits < 5)
                fprintf(listStream, "%04lX", static_cast<unsigned long>(value & 0xFFFFu));
            else
                fprintf(listStream, "%08lX", static_cast<unsigned long>(value));
            fprintf(listStream, "  %-17s  ", r->name());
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
