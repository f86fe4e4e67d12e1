// Statement processing: line number, label and operation word, dispatch, and the end of every line.
//
//   line -> [number] [label[:]] [operation operands] newline
#include <bit>
#include <cstdlib>
#include <cstring>

#include "tmk.h"

namespace tmk {

void TTmk::SkipToEndOfLine(Cursor& cursor) {
    while (*cursor.current != '\n' && *cursor.current != '\0')
        ++cursor.current;
}

bool TTmk::AppendCode(int value) {
    if (codeCount >= kCodeCells) {
        // More bytes than one line can hold: report the excess once, never write past the cells.
        if (!codeOverflow) RecordError(36, lineCursor.current > line ? lineCursor.current - 1 : line);
        codeOverflow = true;
        return false;
    }
    codeBytes[codeCount++] = static_cast<uint16_t>(value & 0xFF);
    return true;
}

SymbolRecord* TTmk::FindInstruction(const char* word, size_t length, NameLookup& lookup) {
    // Every instruction line asks: most words are short, and a known one costs no hash and no probe.
    KnownInstruction* known = nullptr;
    uint64_t packed = 0;
    if (length <= 8) {
        if constexpr (std::endian::native == std::endian::little) {
            memcpy(&packed, word, 8);
            if (length < 8) packed &= (uint64_t{1} << (8 * length)) - 1;
        } else {
            for (size_t i = 0; i < length; ++i)
                packed |= uint64_t{static_cast<unsigned char>(word[i])} << (8 * i);
        }
        known = &knownInstructions[(packed * 0x9E3779B97F4A7C15ull) >> (64 - kKnownInstructionBits)];
        if (known->generation == tableGeneration + 1 && known->word == packed && known->length == length)
            return known->entry;
    }
    lookup = LookUpName(word, length);
    SymbolRecord* entry = FindSymbol(lookup, kClassInstruction);
    if (entry && known) *known = {packed, tableGeneration + 1, static_cast<uint32_t>(length), entry};
    return entry;
}

void TTmk::ProcessLine() {
    // 1. Start the line.
    StartLine();
    char* text = token->name();
    text[0] = '\0';
    // A line cut while growing is reported where the cut was: in the prepared line, or, when a
    // replacement or substitution cut the raw text, at the newline that now ends it.
    cutErrorAt = rawLineCut || lineCutAt ? (lineCutAt ? lineCutAt : line + strlen(line) - 1) : nullptr;
    if (cutErrorAt) RecordError(31, cutErrorAt);
    if (expansionRunaway) {
        expansionRunaway = false;
        FatalError(11);
    }

    // The END supplied at the end of the main file is obeyed in every state, also while a definition is
    // being stored: otherwise a source ending inside a definition would be supplied END for ever.
    if (suppliedEnd && sourceMode == kStoringMacro) {
        sourceMode = kReadingFiles;
        condState = static_cast<int16_t>(condState & ~2);
        condStateNext = condState;
    }

    // 2.-3. Optional line number. Indentation is mostly blanks: eight at a time while the buffer
    // holds eight more characters.
    while (line + kLineCapacity - lineCursor.current >= 8 && memcmp(lineCursor.current, kEightBlanks, 8) == 0)
        lineCursor.current += 8;
    SkipBlanks(lineCursor);
    // Most lines are instructions met before: they are not read word by word again.
    if (lineCursor.current > line && sourceMode != kStoringMacro && TakeKnownLine(lineCursor.current)) {
        NextChar(lineCursor); // the newline, as after every match
        EndLine();
        return;
    }
    int c = NextChar(lineCursor);
    if (c >= '0' && c <= '9') {
        BackChar(lineCursor, c);
        ScanName(lineCursor, text);
        if (strtoul(text, nullptr, 10) == 0) RecordError(27, lineCursor.current);
        SkipBlanks(lineCursor);
        c = NextChar(lineCursor);
    }
    // 4. The first word must start like a name.
    if (!StartsWord(c) && c != '\n') {
        RecordError(37, lineCursor.current - 2);
        FinishLine();
        return;
    }
    // 5. The first word.
    wordStart = lineCursor.current - (c == '\n' ? 0 : 1);
    size_t textLength = 0;
    int d = ScanWord(lineCursor, text, c, kTokenTextCapacity, &textLength);
    while (IsBlank(d))
        d = NextChar(lineCursor);
    // 6. Lines of a definition are stored as read, in the first pass only.
    if (sourceMode == kStoringMacro && pass == 1) StoreMacroLine();
    // 7. Label or operation word.
    // Most first words are operation words: the colon is looked for only where it can matter.
    bool columnOne = textLength > 0 && text[0] == line[0];
    bool colonLast = textLength > 0 && text[textLength - 1] == ':';
    const char* colon = columnOne || colonLast ? strchr(text, ':') : nullptr;
    bool isLabel = columnOne || (colon && colon == text + textLength - 1);
    if (isLabel) {
        size_t n = colon ? static_cast<size_t>(colon - text) : textLength;
        memcpy(label, text, n);
        label[n] = '\0';
        labelLength = n;
        wordStart = lineCursor.current - (d == '\n' ? 0 : 1);
        if (d != '\n' && sourceMode != kStoringMacro && TakeKnownAfterLabel(wordStart)) {
            NextChar(lineCursor); // the newline, as after every match
            EndLine();
            return;
        }
        d = ScanWord(lineCursor, text, d, kTokenTextCapacity, &textLength);
        if (text[0] == '\0') DefineLabel();
    }
    // 8. Back onto the character after the operation word.
    BackChar(lineCursor, d);
    // 9. No operation.
    if (text[0] == '\0') {
        if (notesRuns) NoteEmptyLine();
        if (label[0] == '\0') condState = 127;
        FinishLine();
        return;
    }
    // 10. While a definition is stored only MACRO and ENDM act.
    if (sourceMode == kStoringMacro) {
        SymbolRecord* directive = FindSymbol(text, kClassDirective);
        if (directive && KindFlags(directive->kind) == 2) {
            foundSymbol = directive;
            ExecuteDirective(directive);
        }
        SkipToEndOfLine(lineCursor);
        FinishLine();
        return;
    }
    // 11. Instruction, directive, macro.
    NameLookup operation;
    if (SymbolRecord* instruction = FindInstruction(text, textLength, operation)) {
        foundSymbol = instruction;
        MatchInstruction();
    } else if (SymbolRecord* directive = FindSymbol(operation, kClassDirective)) {
        foundSymbol = directive;
        if (KindFlags(directive->kind) == 1 || condState == 0 || condState == 1 ||
            (suppliedEnd && directive->value == 8))
            ExecuteDirective(directive);
        else
            SkipToEndOfLine(lineCursor);
    } else if (SymbolRecord* macro = FindSymbol(operation, kClassMacro)) {
        DefineLabel();
        StartExpansion(macro);
    } else {
        RecordError(35, lineCursor.current);
    }
    SkipBlanks(lineCursor);
    if (NextChar(lineCursor) != '\n') RecordError(31, lineCursor.current);
    if (valuesRead.count >= 0) NoteKeptLine();
    EndLine();
}

// 12. Pad the code, count it into the location counter, emit and list it.
void TTmk::FinishLine() {
    EndLine();
}

// What FinishLine does, in the pass loop itself where most lines end (the instruction lines).
[[gnu::always_inline]] inline void TTmk::EndLine() {
    // The matcher and some directives weigh the line's error away with their attempts' errors; a cut
    // line keeps its error when nothing else is wrong with it.
    if (cutErrorAt && lineError == 0) RecordError(31, cutErrorAt);
    if (condState == 0 || condState == 1) {
        // Alignment and word length are 1 in most programs: no division for them then.
        while (alignment > 1 && codeCount % alignment != 0 && codeCount < kCodeCells)
            codeBytes[codeCount++] = static_cast<uint16_t>(fillByte & 0xFF);
        int16_t units = wordLength > 1 ? static_cast<int16_t>(codeCount / wordLength) : codeCount;
        locationCounter =
            static_cast<int32_t>(static_cast<uint32_t>(locationCounter) + static_cast<uint32_t>(units));
        if (condState == 0 && pass > 1) EmitLineBytes();
    }
    if (const FileEntry* file = CurrentFile(); file && file->lineNumber % 65 == 1) UpdateStatus();
    // Without a listing a line without an error gives ListLine nothing to do: no call for it then.
    if (pass > 1 && (listStream || lineError != 0)) ListLine();
    // Whatever the supplied END turned into (a replacement may have renamed it), the pass ends here.
    if (suppliedEnd) endOfPass = kOn;
}

void TTmk::ExecuteDirective(SymbolRecord* symbol) {
    switch (symbol->value) {
    case 0: DoAlgn(); break;
    case 1: LoadCpuTable(); break;
    case 2: DoDfb(); break;
    case 3:
    case 4:
    case 5:
    case 6: DoIntegerList(symbol->value); break;
    case 7: DoAlias(); break;
    case 8: DoEnd(); break;
    case 9: DoDfs(); break;
    case 10: DoEqu(); break;
    case 11: DoFill(); break;
    case 12: DoHex(); break;
    case 13: DoHof(); break;
    case 14: DoIncl(); break;
    case 15: DoList(); break;
    case 16: DoOrg(); break;
    case 17: DoPage(); break;
    case 18: DoTitl(); break;
    case 19: DoWdln(); break;
    case 20: DoSetl(); break;
    case 21: DoIf(); break;
    case 22: DoElse(); break;
    case 23: DoEndi(); break;
    case 24: DoMacro(); break;
    case 25: DoEndm(); break;
    case 26:
    case 27:
    case 28: DoFloatList(symbol->value); break;
    case 29: DoCase(); break;
    case 30: DoRptxt(); break;
    case 31: DoTab(); break;
    default: break;
    }
}

} // namespace tmk
