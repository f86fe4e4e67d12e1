// Control directives: EQU, SETL, ALIAS, ORG, END, INCL, LIST, CASE, PAGE, TITL, WDLN, TAB and RPTXT.
#include <cstring>
#include <string>
#include <strings.h>

#include "tmk.h"

namespace tmk {

void TTmk::UpperCaseRestOfLine() {
    if (caseSensitive != kOff) return;
    char* p = line + (lineCursor.current - line);
    for (; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 32);
}

int TTmk::ReadOnOff() {
    SymbolRecord* t = ScanToken(lineCursor);
    if (KindType(t->kind) != kTypeString) {
        EndAttempt();
        RecordError(28, tokenStart);
        return -1;
    }
    if (strcasecmp(t->name(), "ON") == 0) return 1;
    if (strcasecmp(t->name(), "OFF") == 0) return 0;
    RecordError(34, tokenStart);
    return -1;
}

// The value of an EQU or SETL line for its label. A label that exists takes the new value; the change is
// a phase error unless `setl` and the label was made redefinable.
void TTmk::DefineValue(bool setl) {
    equLine = kOn;
    const char* from = lineCursor.current;
    const int16_t undefinedBefore = undefinedInPass1; // (it stays set for the line as the scanner leaves it)
    const bool scanned = tokenPushedBack == kOff;     // every token of the expression read by it
    undefinedInPass1 = kOff;
    int32_t value = EvaluateExpression(lineCursor);
    const bool undefined = undefinedInPass1 != kOff;
    undefinedInPass1 = static_cast<int16_t>(undefinedInPass1 | undefinedBefore);
    listAddress = static_cast<uint32_t>(value);
    if (label[0] == '\0') {
        RecordError(29, line);
        return;
    }
    SymbolRecord* p = FindSymbol(label, kClassLabel);
    if (!p) {
        p = InsertSymbol(label, setl ? kKindRedefinable : kKindLabel, value);
    } else if (p->value != value) {
        if (!setl || KindFlags(p->kind) != 2) RecordError(32, line);
        p->value = value;
    }
    if (notesRuns && !listStream && p && !undefined && scanned) NoteValueDefined(from, p, value);
}

// A line that gave its label a value, for a run of KnownRuns: the labels its expression read and
// the label's record, each with its value (the line holds where all of them keep theirs), and
// whether it read the location counter. Where it read a label not yet defined, or beyond the line in
// a later pass, the line is left to be read again.
void TTmk::NoteValueDefined(const char* from, const SymbolRecord* defined, int32_t value) {
    if (lineError != 0 || expressionError || expressionDepth != 0 || tokenPushedBack ||
        KindType(token->kind) != kTypeEndOfLine || !LabelTakenAgain(defined))
        return;
    bool location = false;
    // (The label's record was found without the scanner: the reading's names are as it left them.)
    int count = LabelsOfExpression(from, lineCursor.current, tokenStart, 0, defined, pass > 1, &location,
                                   labelNamesRead, labelRead);
    if (count < 0 || count >= static_cast<int>(sizeof valuesRead.labels / sizeof valuesRead.labels[0]))
        return;
    valuesRead.labels[count] = defined;
    valuesRead.values[count] = value;
    valuesRead.count = count + 1;
    valuesRead.data = true;
    valuesRead.anywhere = !location;
    valuesRead.fromText = false;
    valuesRead.value = true;
}

// label EQU expression
void TTmk::DoEqu() {
    DefineValue(false);
}

// label SETL expression
void TTmk::DoSetl() {
    DefineValue(true);
}

// newname ALIAS "DIRECTIVE"
void TTmk::DoAlias() {
    UpperCaseRestOfLine();
    SymbolRecord* t = ScanToken(lineCursor);
    if (KindType(t->kind) != kTypeString) {
        RecordError(28, tokenStart - 1);
        return;
    }
    if (label[0] == '\0') {
        RecordError(29, line);
        return;
    }
    SymbolRecord* directive = FindSymbol(t->name(), kClassDirective);
    if (!directive) {
        RecordError(33, tokenStart - 1);
        return;
    }
    InsertSymbol(label, directive->kind, directive->value);
}

// [label] ORG expression
void TTmk::DoOrg() {
    int32_t a = EvaluateExpression(lineCursor);
    if (!expressionError) {
        listAddress = static_cast<uint32_t>(a);
        locationCounter = a;
        if (pass > 1) SetObjectAddress(static_cast<uint32_t>(a));
    }
    DefineLabel();
}

// [label] END [start address]
void TTmk::DoEnd() {
    DefineLabel();
    pageEject = kOn;
    endOfPass = kOn;
    if (pass > 1) {
        int32_t a = 0;
        SymbolRecord* t = ScanToken(lineCursor);
        if (KindType(t->kind) != kTypeEndOfLine) {
            tokenPushedBack = kOn;
            a = EvaluateExpression(lineCursor);
        }
        listAddress = static_cast<uint32_t>(a);
        SetObjectAddress(static_cast<uint32_t>(a));
    } else {
        SkipToEndOfLine(lineCursor);
    }
    if (ifDepth != 0) RecordError(38, tokenStart);
}

// [label] INCL "file"
void TTmk::DoIncl() {
    DefineLabel();
    SymbolRecord* t = ScanToken(lineCursor);
    if (KindType(t->kind) == kTypeString) {
        std::string name = t->name();
        OpenSourceFile(name.c_str());
    } else {
        EndAttempt();
        RecordError(28, tokenStart);
    }
}

// [label] LIST "ON"|"OFF"
void TTmk::DoList() {
    DefineLabel();
    int on = ReadOnOff();
    if (on == 0) {
        listOn = kOff;
    } else if (on == 1) {
        listOn = kOn;
        listThisLine = kOn;
    }
}

// [label] CASE "ON"|"OFF"
void TTmk::DoCase() {
    DefineLabel();
    int on = ReadOnOff();
    if (on >= 0) caseSensitive = on ? kOn : kOff;
}

// [label] PAGE [length]
void TTmk::DoPage() {
    DefineLabel();
    SymbolRecord* t = ScanToken(lineCursor);
    if (KindType(t->kind) == kTypeEndOfLine) {
        pageEject = kOn;
        return;
    }
    tokenPushedBack = kOn;
    uint16_t n = static_cast<uint16_t>(EvaluateExpression(lineCursor));
    pageLength = n;
    if (n == 1 || n == 2) {
        pageLength = 0;
        RecordError(36, tokenStart);
    }
}

// [label] TITL ["title"]
void TTmk::DoTitl() {
    DefineLabel();
    SymbolRecord* t = ScanToken(lineCursor);
    uint32_t type = KindType(t->kind);
    if (type == kTypeEndOfLine) {
        title[0] = '\0';
    } else if (type == kTypeString) {
        strncpy(title, t->name(), sizeof title - 1);
        title[sizeof title - 1] = '\0';
    } else {
        EndAttempt();
        RecordError(28, tokenStart);
    }
}

// Defines the label, then sets `setting` from one expression in low..high; an operand out of range is
// error 36 and leaves the setting as it was, and so does a line that already has an error.
void TTmk::SetFromOperand(int16_t& setting, int32_t low, int32_t high) {
    DefineLabel();
    int32_t n = EvaluateExpression(lineCursor);
    if (lineError != 0) return;
    if (n < low || n > high)
        RecordError(36, tokenStart - 1);
    else
        setting = static_cast<int16_t>(n);
}

// [label] WDLN bytes-per-address-unit
void TTmk::DoWdln() {
    SetFromOperand(wordLength, 1, 16);
}

// [label] TAB width
void TTmk::DoTab() {
    SetFromOperand(tabWidth, 2, 40);
}

// [label] RPTXT "name" [,] "replacement"
void TTmk::DoRptxt() {
    DefineLabel();
    UpperCaseRestOfLine();
    SymbolRecord* t = ScanToken(lineCursor);
    if (KindType(t->kind) != kTypeString) {
        RecordError(28, tokenStart - 1);
        return;
    }
    std::string name = t->name();
    t = ScanToken(lineCursor);
    if (KindType(t->kind) != kTypeSeparator) tokenPushedBack = kOn;
    t = ScanToken(lineCursor);
    if (KindType(t->kind) != kTypeString) {
        RecordError(28, tokenStart - 1);
        return;
    }
    if (pass == 1) rpTxtList = new TRpTxt(name.c_str(), t->name(), rpTxtList);
}

} // namespace tmk
