// Macros: definitions stored in the first pass, expansions with parameter substitution.
#include <bit>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

#include "tmk.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tmk {

namespace {

constexpr int16_t kDefinitionBit = 2;

// Copies text up to the next ',' or newline (consumed; returned), without trailing white space.
int TakeParameter(Cursor& cursor, char* out, size_t size) {
    TTmk::SkipBlanks(cursor);
    size_t n = 0;
    int delimiter;
    for (;;) {
        delimiter = TTmk::NextChar(cursor);
        if (delimiter == ',' || delimiter == '\n' || delimiter == '\0') break;
        if (n < size - 1) out[n++] = static_cast<char>(delimiter);
    }
    while (n > 0 && TTmk::IsWhite(static_cast<unsigned char>(out[n - 1])))
        --n;
    out[n] = '\0';
    return delimiter;
}

// Calls `each(formal, actual)` for every pair of the lists at the two cursors that has a formal (the
// cursors are copies).
template <class Each> void ForEachParameter(Cursor formals, Cursor actuals, Each each) {
    char formal[kMacroTextCapacity];
    char actual[kMacroTextCapacity];
    for (;;) {
        int formalEnd = TakeParameter(formals, formal, sizeof formal);
        int actualEnd = TakeParameter(actuals, actual, sizeof actual);
        if (formal[0] != '\0') each(formal, actual);
        if (formalEnd != ',' || actualEnd != ',') break;
    }
}

void CopyBounded(char* destination, const char* source, size_t size) {
    size_t n = strlen(source);
    if (n >= size) n = size - 1;
    memcpy(destination, source, n);
    destination[n] = '\0';
}

} // namespace

MacroLine* MacroLine::Allocate(const char* text) {
    size_t length = strlen(text);
    void* memory = calloc(1, sizeof(MacroLine) + length);
    if (!memory) return nullptr;
    MacroLine* stored = static_cast<MacroLine*>(memory);
    stored->length = length;
    memcpy(stored->text, text, length + 1);
    return stored;
}

// name MACRO formal, formal, ...
void TTmk::DoMacro() {
    SkipToEndOfLine(lineCursor);
    if (sourceMode == kExpandingMacro) {
        listThisLine = kOff;
        return;
    }
    bool named = label[0] != '\0';
    if (!named) {
        RecordError(29, line);
        macroLine = nullptr;
    }
    sourceMode = kStoringMacro;
    condState = static_cast<int16_t>(condState | kDefinitionBit);
    condStateNext = condState;
    if (!named || pass != 1) {
        macroLine = nullptr;
        return;
    }
    macroBeingDefined = InsertSymbol(label, kKindMacro, 0);
    if (!macroBeingDefined) return;
    MacroLine* first = MacroLine::Allocate(rawLine);
    if (!first) {
        FatalError(11);
        return;
    }
    macroBodies.push_back(first);
    macroBeingDefined->value = static_cast<int32_t>(macroBodies.size() - 1);
    macroLine = first;
}

void TTmk::StoreMacroLine() {
    if (!macroLine) return;
    MacroLine* stored = MacroLine::Allocate(rawLine);
    if (!stored) {
        FatalError(11);
        return;
    }
    macroLine->next = stored;
    macroLine = stored;
}

// ENDM closes a definition, or the expansion whose last line it is.
void TTmk::DoEndm() {
    condStateNext = static_cast<int16_t>(condState & ~kDefinitionBit);
    if (sourceMode == kStoringMacro) {
        sourceMode = kReadingFiles;
        macroLine = nullptr;
    } else if (expansionNote.active && lastExpansionLine) {
        ExpansionClosed();
    }
    // The closing line of an expansion is not counted as a line of the file (see PrepareLine), and an
    // ENDM met in ordinary text was read from the file: neither takes a count back.
}

void TTmk::StartExpansion(SymbolRecord* symbol) {
    SkipBlanks(lineCursor);
    const char* arguments = lineCursor.current;
    SkipToEndOfLine(lineCursor);
    int32_t index = symbol->value;
    if (index < 0 || static_cast<size_t>(index) >= macroBodies.size()) return;
    MacroLine* first = macroBodies[index];
    // A chain of macro calls that never returns to the file (a macro calling itself) is stopped. The
    // counts restart only when a line comes from a file: a call on the closing line of an expansion
    // belongs to the chain too. Each expansion of a chain may add labels and replacements that later
    // lines search, so the number of expansions is bounded as well as the lines they replay.
    if (++chainExpansions > kMaxChainExpansions) {
        FatalError(11);
        return;
    }
    // Expansion numbers live in the low 16 bits of a label's kind; after 65535 they start again at 1,
    // never at 0, which would make that expansion's labels global.
    uint16_t number = static_cast<uint16_t>(static_cast<uint16_t>(expansionNumber) + 1);
    expansionNumber = static_cast<int16_t>(number == 0 ? 1 : number);
    // A call on a line of a file: a later pass may take the expansion the first pass knew.
    if (sourceMode == kReadingFiles) {
        if (pass >= 2 && TakeKnownExpansion(symbol)) return;
        if (pass == 1) NoteExpansionStart(symbol);
    } else {
        expansionNote.active = false; // a call inside an expansion: its lines are the call's
    }
    macroLine = first;
    sourceMode = kExpandingMacro;
    if (!lowerCaseMade) {
        for (int c = 0; c < 256; ++c)
            lowerCase[c] = static_cast<uint8_t>(tolower(c));
        lowerCaseMade = true;
    }

    // The formal list is the rest of the MACRO line after its name and the word MACRO, prepared as the
    // line is: the same for every call made in the same state, so kept with the body.
    MacroFormals* formals = nullptr;
    try {
        if (macroFormals.size() < macroBodies.size()) macroFormals.resize(macroBodies.size());
        formals = &macroFormals[static_cast<size_t>(index)];
    } catch (const std::bad_alloc&) {
        // Each call takes them from its MACRO line.
    }
    const uint32_t state = ExpansionState();
    if (formals && formals->made && formals->state == state) {
        memcpy(formalText, formals->prepared.data(), formals->prepared.size() + 1);
    } else {
        CopyBounded(actualText, first->text, kMacroTextCapacity);
        actualCursor.start = actualCursor.current = actualText;
        char word[kTokenTextCapacity];
        ScanName(actualCursor, word);
        NextChar(actualCursor);
        ScanName(actualCursor, word);
        SkipBlanks(actualCursor);
        char rest[kLineCapacity];
        CopyBounded(rest, actualCursor.current, sizeof rest);
        PrepareLine(formalText, rest);
        if (formals) {
            formals->made = false;
            try {
                formals->prepared = formalText;
                formals->names.clear();
                // Each formal as ForEachParameter takes it, up to the one its list ends with.
                Cursor list = {formalText, formalText};
                char formal[kMacroTextCapacity];
                while (TakeParameter(list, formal, sizeof formal) == ',')
                    formals->names.emplace_back(formal);
                formals->names.emplace_back(formal);
                formals->state = state;
                formals->made = true;
            } catch (const std::bad_alloc&) {
                formals = nullptr;
            }
        }
    }
    formalCursor.start = formalCursor.current = formalText;

    CopyBounded(actualText, arguments, kMacroTextCapacity);
    if (!strchr(actualText, '\n')) {
        size_t n = strlen(actualText);
        if (n >= static_cast<size_t>(kMacroTextCapacity - 1)) n = kMacroTextCapacity - 2;
        actualText[n] = '\n';
        actualText[n + 1] = '\0';
    }
    actualCursor.start = actualCursor.current = actualText;
    macroLine = first->next;
    if (!macroLine) sourceMode = kReadingFiles;
    // Every line of the expansion substitutes the same parameters: taken from the lists once here.
    parametersTaken = false;
    try {
        expansionParameters.clear();
        if (formals && formals->made) {
            // As ForEachParameter pairs them: up to the end of either list.
            Cursor actuals = actualCursor;
            char actual[kMacroTextCapacity];
            for (size_t k = 0; k < formals->names.size(); ++k) {
                const int actualEnd = TakeParameter(actuals, actual, sizeof actual);
                if (!formals->names[k].empty()) expansionParameters.emplace_back(formals->names[k], actual);
                if (actualEnd != ',') break;
            }
        } else {
            ForEachParameter(formalCursor, actualCursor, [this](const char* formal, const char* actual) {
                expansionParameters.emplace_back(formal, actual);
            });
        }
        parametersTaken = true;
    } catch (const std::bad_alloc&) {
        // Each line takes them from the lists again.
    }
}

// Replaces each occurrence of formal in line by actual, with no regard to word boundaries; the
// character right after an inserted argument is never the start of another match.
size_t TTmk::SubstituteParameter(const char* formal, size_t formalLength, const char* actual,
                                 size_t actualLength, size_t length) {
    // The first character is compared before the rest, as strncasecmp compares it: case folded as the
    // locale folds it. An ASCII character folds to itself or its other case, or to no ASCII one;
    // another character may fold to anything, and is left to the full comparison.
    const bool folded = caseSensitive == kOff;
    const int first = static_cast<unsigned char>(formal[0]);
    const int firstFolded = folded ? lowerCase[first] : first;
    const bool quick = !folded || (first < 0x80 && firstFolded < 0x80);
    auto candidate = [&](int c) {
        return !folded ? c == first : !quick || c >= 0x80 || (c | 0x20) == (firstFolded | 0x20);
    };
    // (A terminator in the line never compares equal: no character folds to it.)
    auto matches = [&](const char* at) {
        if (!folded) return strncmp(at, formal, formalLength) == 0;
        for (size_t k = 0; k < formalLength; ++k)
            if (lowerCase[static_cast<unsigned char>(at[k])] !=
                lowerCase[static_cast<unsigned char>(formal[k])])
                return false;
        return true;
    };
    for (size_t i = 0;;) {
        // On to the next candidate or the end of the line.
#ifdef __SSE2__
        if (quick) {
            const __m128i target = _mm_set1_epi8(static_cast<char>(folded ? firstFolded | 0x20 : first));
            const __m128i fold = _mm_set1_epi8(folded ? 0x20 : 0);
            for (; i + 16 <= kLineCapacity; i += 16) {
                __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i));
                unsigned stops = static_cast<unsigned>(
                    _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(x, fold), target),
                                                   _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\n')),
                                                                _mm_cmpeq_epi8(x, _mm_setzero_si128())))));
                if (folded) stops |= static_cast<unsigned>(_mm_movemask_epi8(x)); // from 128 on
                if (stops) {
                    i += static_cast<size_t>(std::countr_zero(stops));
                    break;
                }
            }
        }
#endif
        while (line[i] != '\n' && line[i] != '\0' && !candidate(static_cast<unsigned char>(line[i])))
            ++i;
        if (line[i] == '\n' || line[i] == '\0') break;
        if (matches(line + i)) {
            size_t tail = length - i - formalLength; // characters after the formal, terminator excluded
            size_t room = kLineCapacity - 1 - i;     // characters that can still stand from i on
            if (actualLength + tail > room) {
                // Substitution would outgrow the line: keep what fits and end it with a newline.
                rawLineCut = true;
                size_t insert = actualLength < room - 1 ? actualLength : room - 1;
                size_t keepTail = room - 1 - insert;
                if (keepTail > tail) keepTail = tail;
                memmove(line + i + insert, line + i + formalLength, keepTail);
                memcpy(line + i, actual, insert);
                size_t end = i + insert + keepTail;
                if (end == 0 || line[end - 1] != '\n') line[end++] = '\n';
                line[end] = '\0';
                length = end;
                i += insert;
            } else {
                memmove(line + i + actualLength, line + i + formalLength, tail + 1);
                memcpy(line + i, actual, actualLength);
                length = length - formalLength + actualLength;
                i += actualLength;
            }
            if (i >= length || line[i] == '\n') break;
        }
        ++i;
    }
    return length;
}

void TTmk::NextExpansionLine() {
    if (expansionNote.active) ExpansionLineRead();
    if (++expansionLines > kMaxExpansionLines) {
        expansionNote.active = false;
        // Stopped here: an empty stand-in line, still counted as the call's, carries the fatal error once
        // it has started (so that it is listed with its own address); then reading goes back to the file.
        sourceMode = kReadingFiles;
        macroLine = nullptr;
        lastExpansionLine = true;
        expansionRunaway = true;
        strcpy(rawLine, "\n");
        return;
    }
    size_t length =
        macroLine->length < static_cast<size_t>(kLineCapacity) ? macroLine->length : kLineCapacity - 1;
    memcpy(line, macroLine->text, length);
    line[length] = '\0';
    if (parametersTaken) {
        for (const auto& [formal, actual] : expansionParameters)
            length = SubstituteParameter(formal.data(), formal.size(), actual.data(), actual.size(), length);
    } else {
        ForEachParameter(formalCursor, actualCursor, [this, &length](const char* formal, const char* actual) {
            length = SubstituteParameter(formal, strlen(formal), actual, strlen(actual), length);
        });
    }
    macroLine = macroLine->next;
    if (!macroLine) {
        sourceMode = kReadingFiles;
        lastExpansionLine = true;
    }
    memcpy(rawLine, line, length + 1);
}

} // namespace tmk
