// Macro calls whose expansions the first pass knew: noted as they expand, taken whole by a later pass.
#include <cstring>

#include "known_runs.h"
#include "replay_log.h"
#include "tmk.h"

namespace tmk {

// A call on a line read whole from a file (its place is known), in the state every run notes in: no
// listing (it lists each line of the expansion), no replacement, assembled, bytes neither padded nor
// counted in words.
static bool CallMayBeKnown(const TTmk& t) {
    return t.lineLength != 0 && t.fileTop >= 0 && t.fileStack[t.fileTop].id != kNoFileId && !t.listStream &&
           !t.rpTxtList && t.condState == 0 && t.condStateNext == 0 && t.alignment <= 1 &&
           t.wordLength <= 1 && t.lineError == 0 && !t.fieldTokens && !t.expansionRunaway &&
           t.nameIndex.Usable();
}

uint32_t TTmk::ExpansionState() const {
    return KnownRuns::Preparation(caseSensitive != 0, tabWidth) |
           static_cast<uint32_t>(static_cast<unsigned char>(separator)) << 8;
}

void TTmk::NoteExpansionStart(const SymbolRecord* macro) {
    expansionNote.active = false;
    ReplayLog* replay = CurrentReplayLog();
    if (!replay || !CallMayBeKnown(*this)) return;
    const FileEntry& file = fileStack[fileTop];
    KnownExpansions::Expansion& e = expansionNote.expansion;
    e = {};
    e.offset = ReadPosition(file) - lineLength;
    e.file = file.id;
    e.location = locationCounter;
    e.sequence = replay->UpcomingSequence(pass);
    e.state = ExpansionState();
    e.macro = macro;
    e.anywhere = true;
    expansionNote.active = true;
    expansionNote.callEnded = false;
    expansionNote.lineNoted = false;
}

void TTmk::NoteExpansionLine(const uint8_t* bytes, int count, bool fromText) {
    ExpansionNote& note = expansionNote;
    KnownExpansions::Expansion& e = note.expansion;
    // (Called for a line of the expansion: the call has ended.) A line that defines no label, without an
    // error, whose bytes follow from its text or from labels of no expansion (found as outside it) defined
    // before it.
    if (lineError != 0 || label[0] != '\0' || cutErrorAt || condState != 0 || codeOverflow || count < 0 ||
        static_cast<size_t>(count) > KnownExpansions::kMaxBytes - e.byteCount ||
        (!fromText && (valuesRead.count < 0 || valuesRead.pending || valuesRead.value))) {
        note.active = false;
        return;
    }
    if (!fromText) {
        for (int i = 0; i < valuesRead.count; ++i) {
            const SymbolRecord* label = static_cast<const SymbolRecord*>(valuesRead.labels[i]);
            if (!label || (label->kind & 0xFFFF) != 0 || !LabelTakenAgain(label)) {
                note.active = false;
                return;
            }
            int k = 0;
            while (k < e.valueCount && (e.labels[k] != label || e.values[k] != valuesRead.values[i]))
                ++k;
            if (k == e.valueCount) {
                if (k == KnownExpansions::kMaxValues) {
                    note.active = false;
                    return;
                }
                e.labels[k] = label;
                e.values[k] = valuesRead.values[i];
                ++e.valueCount;
            }
        }
        e.anywhere = e.anywhere && valuesRead.anywhere;
        e.kept = e.kept || !valuesRead.data;
    }
    if (count > 0) memcpy(note.bytes + e.byteCount, bytes, static_cast<size_t>(count));
    e.byteCount = static_cast<uint8_t>(e.byteCount + count);
    note.lineNoted = true;
}

void TTmk::NoteExpansionCells() {
    if (codeCount < 0 || codeCount > kCodeCells) {
        NoteExpansionLine(nullptr, -1, true);
        return;
    }
    uint8_t bytes[kCodeCells];
    CodeBytesAsBytes(codeCount, bytes);
    NoteExpansionLine(bytes, codeCount, valuesRead.fromText);
}

void TTmk::ExpansionLineRead() {
    ExpansionNote& note = expansionNote;
    // The line before: the call line (its label defined without an error: the call checked that), or
    // a line of the expansion, which must have been noted.
    if (!note.callEnded) {
        note.callEnded = true;
    } else if (!note.lineNoted || note.expansion.lines == UINT16_MAX - 1) {
        note.active = false;
    } else {
        ++note.expansion.lines;
    }
    note.lineNoted = false;
}

void TTmk::ExpansionClosed() {
    ExpansionNote& note = expansionNote;
    note.active = false;
    // Its closing ENDM, with nothing after it (the pass reports error 31 for anything else).
    Cursor rest = lineCursor;
    SkipBlanks(rest);
    if (lineError != 0 || label[0] != '\0' || codeCount != 0 || cutErrorAt || condState != 0 ||
        *rest.current != '\n')
        return;
    KnownExpansions::Expansion& e = note.expansion;
    ++e.lines;
    ReplayLog* replay = CurrentReplayLog();
    KnownExpansions* known = CurrentKnownExpansions();
    if (!replay || !known) return;
    const uint32_t instructions = replay->UpcomingSequence(pass) - e.sequence;
    if (instructions > UINT16_MAX) return;
    e.instructions = static_cast<uint16_t>(instructions);
    known->Add(e, note.bytes);
}

bool TTmk::TakeKnownExpansion(const SymbolRecord* macro) {
    KnownExpansions* known = CurrentKnownExpansions();
    if (!known || known->Count() == 0 || !CallMayBeKnown(*this)) return false;
    FileEntry& file = fileStack[fileTop];
    const KnownExpansions::Expansion* e = known->At(pass, ReadPosition(file) - lineLength, file.id);
    if (!e || e->macro != macro || e->state != ExpansionState() ||
        (!e->anywhere && e->location != locationCounter))
        return false;
    // Every label its lines read is the one a lookup in the expansion finds, with the value it had.
    for (int i = 0; i < e->valueCount; ++i) {
        const SymbolRecord* label = static_cast<const SymbolRecord*>(e->labels[i]);
        if (label->sharesName || label->value != e->values[i]) return false;
    }
    // Its lines kept for replay would be replayed with the bytes the first pass gave them, where the
    // pass counts its instruction lines as the first did.
    ReplayLog* replay = CurrentReplayLog();
    if (!replay) return false;
    const uint32_t first = replay->UpcomingSequence(pass);
    if (e->kept) {
        if (first != e->sequence) return false;
    } else if (e->instructions > 0 && replay->MayHave(first + e->instructions - 1)) {
        return false; // a line kept for replay is matched in full
    }
    const uint8_t* bytes = known->Bytes(*e);
    for (int i = 0; i < e->byteCount; ++i)
        codeBytes[i] = bytes[i];
    codeCount = e->byteCount;
    replay->SkipSequences(pass, e->instructions);
    if (e->kept && e->instructions > 0) replay->PassOver(first + e->instructions - 1);
    // What the expansion's lines would count and report: its closing line counts in the total only.
    ++totalLines;
    if (file.lineNumber % 65 == 1)
        for (uint16_t i = 0; i < e->lines; ++i)
            UpdateStatus();
    return true;
}

} // namespace tmk
