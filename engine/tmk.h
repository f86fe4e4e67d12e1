// The assembler object: one TTmk performs exactly one assembly run.
//
// All engine state lives in this class, grouped by the concern that works it. Each concern's member
// operations live in a .cpp of their own (run.cpp, source.cpp, scanner.cpp, ...). Fields keep the names
// that the rest of the engine uses for them; on/off flags are 16-bit words holding 0 or 127 only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "known_expansions.h"
#include "name_index.h"

// Progress report supplied by each program (and each test program); the engine ignores its result and
// the text is valid only during the call.
int ShowStatus(const char* text, int itemId);

namespace tmk {

constexpr int16_t kOn = 127;
constexpr int16_t kOff = 0;

// Every prepared text (source line, table line, macro line) lives in a buffer of this size. A raw read
// takes at most kReadLimit characters; tab expansion, replacements and macro substitution may lengthen a
// line up to kLineCapacity - 2 characters plus its newline, beyond which it is cut and reported.
constexpr int kReadLimit = 254;
constexpr int kLineCapacity = 1024;
// Indentation is skipped and copied eight blanks at a time.
inline constexpr char kEightBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
constexpr int kTokenTextCapacity = 257; // 256 characters and the terminator
constexpr int kMacroTextCapacity = 255; // formal and actual parameter texts
constexpr int kFileLevels = 5;
constexpr int kCodeCells = 255;
constexpr int kRecordCells = 16;
constexpr int kMaxPasses = 5;
constexpr int kMaxIfDepth = 7;
constexpr int kMaxExpressionDepth = 200;         // nesting of braces and unary operators
constexpr uint32_t kMaxExpansionLines = 1000000; // lines one chain of macro calls may replay in a pass
constexpr uint32_t kMaxChainExpansions = 4096;   // expansions one chain of macro calls may start

// Status items sent through ShowStatus.
enum StatusItem : int {
    kStatusPass = 208,
    kStatusMainFile = 209,
    kStatusCurrentFile = 210,
    kStatusFileLine = 211,
    kStatusTotalLines = 212,
    kStatusFileErrors = 213,
    kStatusTotalErrors = 214,
    kStatusChecksum = 215,
};

// Kind word: bits 28-30 class, 24-27 class flags, 20-23 precedence, 16-19 type, 0-15 low bits.
constexpr uint32_t kClassMask = 0x70000000u;
constexpr uint32_t kClassDirective = 0x10000000u;
constexpr uint32_t kClassInstruction = 0x20000000u;
constexpr uint32_t kClassMacro = 0x30000000u;
constexpr uint32_t kClassLabel = 0x40000000u;
constexpr uint32_t kClassOperator = 0x50000000u;
constexpr uint32_t kFlagsMask = 0x0F000000u;
constexpr uint32_t kTypeMask = 0x000F0000u;

constexpr uint32_t kKindDirective = 0x10000000u;
constexpr uint32_t kKindConditional = 0x11000000u;
constexpr uint32_t kKindMacroDirective = 0x12000000u;
constexpr uint32_t kKindOperatorKeyword = 0x52130000u;
constexpr uint32_t kKindMacro = 0x30000000u;
constexpr uint32_t kKindLabel = 0x40010000u;
constexpr uint32_t kKindRedefinable = 0x42010000u;

constexpr uint32_t kTokenValue = 0x00010000u;
constexpr uint32_t kTokenString = 0x00020000u;
constexpr uint32_t kTokenSeparator = 0x00E40000u;
constexpr uint32_t kTokenEndOfLine = 0x00E50000u;
constexpr uint32_t kTokenUnrecognised = 0x00060000u;

constexpr uint32_t kTypeValue = 1, kTypeString = 2, kTypeOperator = 3, kTypeSeparator = 4, kTypeEndOfLine = 5,
                   kTypeUnrecognised = 6;

inline uint32_t KindType(uint32_t kind) {
    return (kind >> 16) & 0xF;
}
inline uint32_t KindPrecedence(uint32_t kind) {
    return (kind >> 20) & 0xF;
}
inline uint32_t KindFlags(uint32_t kind) {
    return (kind >> 24) & 0xF;
}

// One record of a chain: a symbol, a directive, a macro, a CPU table entry or the scanner's token.
// The name is stored directly after the record (allocated zero-filled to fit); table entries carry
// their opcode bytes after the name's terminator.
struct SymbolRecord {
    SymbolRecord* next;
    uint32_t kind;
    int32_t value;
    bool inArena; // carved from a RecordArena, which releases it: Free passes it over
    // Another record of the name table carries the same bare name (kept while the name index is usable).
    bool sharesName;

    char* name() { return reinterpret_cast<char*>(this + 1); }
    const char* name() const { return reinterpret_cast<const char*>(this + 1); }

    // Allocates a zero-filled record with room for nameRoom characters of name (terminator extra) and
    // extraBytes after it; returns null when memory is exhausted.
    static SymbolRecord* Allocate(size_t nameRoom, size_t extraBytes = 0);
    static void Free(SymbolRecord* record);
};

// Records that live as long as the tables, carved from large zero-filled blocks: one allocation for
// thousands of labels instead of one each, and records defined one after another lie side by side.
class RecordArena {
  public:
    RecordArena() = default;
    ~RecordArena();
    RecordArena(const RecordArena&) = delete;
    RecordArena& operator=(const RecordArena&) = delete;

    // As SymbolRecord::Allocate; the record is released with the arena, never one by one.
    SymbolRecord* Allocate(size_t nameRoom, size_t extraBytes = 0);

  private:
    struct Block {
        Block* previous;
    };
    // Blocks double from the first size up to a huge page (see AllocateLarge): a small program takes
    // little, a large one has its records on few pages.
    static constexpr size_t kFirstBlockBytes = size_t{1} << 18;
    size_t nextBlockBytes = kFirstBlockBytes;
    Block* last = nullptr;
    char* unused = nullptr; // the end of the last block, not yet given out
    size_t left = 0;

    Block* NewBlock(size_t bytes, Block* previous);
};

struct FileEntry {
    FILE* file;
    uint32_t lineNumber;
    uint16_t errors;
    char path[4096]; // completed path, upper case
    // Lines are cut from a block read ahead instead of being read byte by byte: `ahead` (null when
    // there was no memory for it) holds the characters from aheadBegin to aheadEnd not yet taken.
    char* ahead;
    size_t aheadBegin;
    size_t aheadEnd;
    uint64_t blockOffset; // where in the file that block starts
    uint64_t size;        // when it was opened
    // Where its first character stands among all the characters the pass has read from files (an
    // included file's stand between those of its INCL line and the next line): these positions grow
    // through the pass, which finds its runs of KnownRuns by them.
    uint64_t startsAt;
    // The same for each opening of the same path in the run; kNoFileId where none was kept and for a
    // CPU table, whose lines are never taken in runs.
    uint32_t id;
};
constexpr uint32_t kNoFileId = UINT32_MAX;

// Two positions over a prepared text that always ends with a newline before its terminator.
struct Cursor {
    const char* start;
    const char* current;
};

// One text replacement of RPTXT.
struct TRpTxt {
    char* name;
    char* text;
    TRpTxt* next;

    TRpTxt(const char* name, const char* text, TRpTxt* next);
    ~TRpTxt();
    TRpTxt(const TRpTxt&) = delete;
    TRpTxt& operator=(const TRpTxt&) = delete;
};

// One stored line of a macro body.
struct MacroLine {
    MacroLine* next;
    size_t length; // of the text, without its terminator
    char text[1];  // allocated to fit the line

    static MacroLine* Allocate(const char* text);
};

// A token of a CPU table text, read once in advance so that evaluating the text again needs no scan.
// `begin` and `end` are offsets in the text: where the scan starts (blanks before the token included)
// and where it stops. Tokens whose value is the state of the moment say where it comes from.
struct TableToken {
    enum Source : uint8_t { kFixed, kOperandValue, kLocation, kCodeCount, kComma };
    uint16_t begin;
    uint16_t end;
    Source source;
    uint32_t kind;
    int32_t value;
};

// The tokens of one table text from some position on, in order, up to its end or to the first token
// that cannot be read in advance (a label, a string, an error).
struct TableTokens {
    const char* text = nullptr;
    std::vector<TableToken> tokens;
};

// What the matcher has read in advance from the CPU table (defined in matcher.cpp).
struct MatchCache;
class ReplayLog;
struct MatchCacheDeleter {
    void operator()(MatchCache* cache) const;
};

enum SourceMode : int16_t { kReadingFiles = 0, kStoringMacro = 2, kExpandingMacro = 3 };

// fwrite to a stream that only the run uses (the listing, the object file), without the stream lock
// (listing.cpp).
void WriteOwned(const char* text, size_t length, FILE* stream);

// The decimal digits of `value` from `out` on, as "%lu" writes them (at most 20); returns the end
// (errors.cpp).
char* PutDecimal(char* out, unsigned long value);

// The two upper-case hexadecimal digits of each byte: the listing's code columns and the object
// records take one copy per byte.
struct HexPairs {
    char pair[256][2] = {};
    constexpr HexPairs() {
        const char digits[] = "0123456789ABCDEF";
        for (int i = 0; i < 256; ++i) {
            pair[i][0] = digits[i >> 4];
            pair[i][1] = digits[i & 0xF];
        }
    }
};
inline constexpr HexPairs kHexPairs;

class TTmk {
  public:
    TTmk();
    ~TTmk();
    TTmk(const TTmk&) = delete;
    TTmk& operator=(const TTmk&) = delete;

    // The run. Empty names mean "no such output"; without an error file, errors go to standard output.
    uint16_t Assemble(const char* mainSource, const char* listName, const char* objectName,
                      const char* errorName);
    // Whether the status hook is sent the line and error counts (items 211 to 214) every 65 lines and
    // at the end of each file and pass. A front end that shows none of them clears it before the run:
    // they are then neither formatted nor sent.
    bool sendsCounts = true;

    // ---- Run control (run.cpp) ----
    int16_t pass = 0;
    int16_t endOfPass = kOff;
    int16_t morePasses = kOn;
    int16_t phaseError = kOff;
    uint16_t errorCount = 0;
    int32_t checksum = 0;
    uint32_t totalLines = 0;
    char dateText[64] = {};
    char statusText[4200] = {};
    SymbolRecord* token = nullptr;
    // Fatal errors raised outside any line (between passes, at the end of the run) are still counted.
    uint16_t pendingFatal = 0;
    uint16_t runErrors = 0;
    bool inLine = false;
    bool restartingOutputs = false;

    void RunPasses(const char* listName);
    bool StartPass(const char* listName);
    void UpdateStatus();
    void SendStatus(int item, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void SendCount(int item, unsigned long value);
    void RegisterDirectives();
    void RaiseOutsideLine(uint16_t code);
    // Large buffers for the files of the run (a few system calls instead of thousands): stdio buffers
    // for the listing and the object file, the read-ahead blocks of the source levels. A stream keeps
    // its default buffer when there is no memory for one. A buffer stays in the processor's
    // second-level cache while the system copies between it and the file: a read-ahead block of
    // 256 KiB took 5% longer.
    static constexpr size_t kStreamBuffer = 1 << 16;
    static constexpr size_t kReadAheadBytes = 1 << 16;
    std::unique_ptr<char[]> listBuffer, objectBuffer, sourceBuffers[kFileLevels];
    static void GiveBuffer(FILE* stream, std::unique_ptr<char[]>& buffer);

    // ---- Source input (source.cpp) ----
    FileEntry fileStack[kFileLevels] = {};
    int16_t fileTop = -1;
    char rawLine[kLineCapacity] = "\n";
    char line[kLineCapacity] = {};
    // How far text at `p` can be read, 16 characters at a time past its end: to the end of the line
    // buffer for text in it, not past `p` for any other.
    const char* Readable(const char* p) const {
        const uintptr_t offset = reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(line);
        return offset < kLineCapacity ? line + kLineCapacity : p;
    }
    char tableLine[kLineCapacity] = {};
    char rawTableLine[kLineCapacity] = {};
    int16_t sourceMode = kReadingFiles;
    TRpTxt* rpTxtList = nullptr;
    // Set when preparing or growing the current line had to cut it; reported by ProcessLine.
    const char* lineCutAt = nullptr;
    bool rawLineCut = false;
    const char* cutErrorAt = nullptr; // where a cut line's error stands; null for a whole line

    FILE* OpenSourceFile(const char* name);
    void CloseSourceFile();
    std::unordered_map<std::string, uint32_t> sourceFileIds; // by completed path (see FileEntry::id)
    // Where the unread characters of `file`'s block begin among the characters the pass has read.
    static uint64_t ReadPosition(const FileEntry& file) {
        return file.startsAt + file.blockOffset + file.aheadBegin;
    }
    void ReadNextLine();
    // What reading any line starts from (SkipKnownRun leaves it for the lines it takes too).
    void StartReadingLine() {
        tokenPushedBack = kOff;
        lineCursor.start = lineCursor.current = line;
        lineCutAt = nullptr;
        rawLineCut = false;
        suppliedEnd = false;
        lastExpansionLine = false;
        lineLength = 0;
    }
    // The line's length; 0 at the end of the file.
    size_t ReadRawLine(FILE* file, char* destination, size_t n = 0);
    void ApplyReplacements(char* text);
    // `length` is strlen(source) where the caller knows it. Where both are buffers of kLineCapacity
    // characters (`whole`), runs of plain characters are read and written 16 at a time past the text.
    static constexpr size_t kLengthUnknown = ~size_t{0};
    void PrepareLine(char* destination, const char* source, size_t length = kLengthUnknown,
                     bool whole = false);
    void CountLine(); // a line prepared: counted in its file and in the run
    // The length of a line read whole from the block of a file with an id (0 for every other line): it
    // ends where the block's unread characters begin.
    uint32_t lineLength = 0;
    FileEntry* CurrentFile() { return fileTop >= 0 ? &fileStack[fileTop] : nullptr; }

    // ---- Lexical scanning (scanner.cpp) ----
    int16_t tabWidth = 8;
    int16_t caseSensitive = kOff;
    char separator = ',';
    Cursor lineCursor = {};
    Cursor tableCursor = {};
    Cursor formalCursor = {};
    Cursor actualCursor = {};
    // The cursor over a CPU table field expression, where '#' stands for operandValue.
    Cursor* fieldCursor = nullptr;
    // The tokens of that text read in advance, or null: ScanToken then takes them instead of scanning.
    const TableTokens* fieldTokens = nullptr;
    size_t fieldTokenHint = 0;

    static bool IsIdentChar(int c);
    static bool IsNameChar(int c);
    static bool IsWordChar(int c);
    static bool IsBlank(int c) { return c == ' ' || c == '\t'; }
    // Whether a line's first word can start with c (else it is a line number or an error).
    static bool StartsWord(int c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' || c == '?' || c == '_';
    }
    static bool IsWhite(int c);
    // The cursor moves run for every character of every operand and table text: kept inline.
    static int NextChar(Cursor& cursor) {
        int c = static_cast<unsigned char>(*cursor.current);
        // The newline (and, defensively, the terminator) is returned again by every further call.
        if (c != '\n' && c != '\0') ++cursor.current;
        return c;
    }
    static void BackChar(Cursor& cursor, int c) {
        if (c != '\n' && c != '\0' && cursor.current > cursor.start) --cursor.current;
    }
    static void SkipBlanks(Cursor& cursor) {
        while (IsBlank(*cursor.current))
            ++cursor.current;
    }
    int ScanName(Cursor& cursor, char* buffer, int capacity = kTokenTextCapacity); // returns the length kept
    // Also gives the length of the word kept, where asked for it.
    int ScanWord(Cursor& cursor, char* buffer, int first, int capacity = kTokenTextCapacity,
                 size_t* length = nullptr);
    SymbolRecord* ScanToken(Cursor& cursor);
    // ScanToken where the token is most often the separator or the end of the line (after a value):
    // those two without the call.
    SymbolRecord* ScanEndToken(Cursor& cursor) {
        if (tokenPushedBack || (fieldTokens && &cursor == fieldCursor)) return ScanToken(cursor);
        const char* p = cursor.current;
        while (IsBlank(*p))
            ++p;
        int c = static_cast<unsigned char>(*p);
        bool atSeparator = c == static_cast<unsigned char>(separator);
        bool atEnd = c == '\n' || c == '\0';
        if (!atSeparator && !atEnd) return ScanToken(cursor);
        tokenStart = lineCursor.current;
        cursor.current = atSeparator && !atEnd ? p + 1 : p;
        token->kind = atSeparator ? kTokenSeparator : kTokenEndOfLine;
        token->value = atSeparator ? 0 : 10;
        token->name()[0] = '\0';
        return token;
    }
    SymbolRecord* ScanNameToken(Cursor& cursor);
    SymbolRecord* ScanMarkToken(Cursor& cursor, int c);
    void ScanNumber(Cursor& cursor);
    void ScanString(Cursor& cursor);
    void ConvertNumber(const char* text, int base);
    bool TakeTableToken(Cursor& cursor);
    bool ReadTableToken(const char* text, const char*& position, TableToken& out);

    // ---- Symbol table (symbols.cpp) ----
    int16_t hashPerm[256] = {};
    SymbolRecord* tables[4][256] = {};
    // Last record of every chain, so that appending costs no walk.
    SymbolRecord* tails[4][256] = {};
    // Every record of table 3 by bare name, so that a lookup need not walk a long chain of labels.
    NameIndex nameIndex;
    // Where InsertSymbol takes its records from.
    RecordArena recordArena;

    int HashName(const char* name) const;
    static int CompareName(const char* searched, const char* stored);
    SymbolRecord* FindSymbol(const char* name, uint32_t symbolClass);
    // A name looked up once and then asked for one class after another (valid until the next insert).
    struct NameLookup {
        const char* name;
        bool indexed;                // found through the index: `slot` is the answer
        const NameIndex::Slot* slot; // null: no record has the name
    };
    NameLookup LookUpName(const char* name) const;
    // For a name of `length` characters known to be a bare name (read by ScanName or ScanWord). Inline,
    // like the lookup through the index below: every operation word and operand name comes this way.
    NameLookup LookUpName(const char* name, size_t length) const {
        // The records whose names compare equal are exactly those of this bare name, in chain order.
        if (nameIndex.Usable()) return {name, true, nameIndex.Locate(name, length)};
        return {name, false, nullptr};
    }
    SymbolRecord* FindSymbol(const NameLookup& name, uint32_t symbolClass) {
        if (name.indexed)
            return nameIndex.Pick(name.slot, symbolClass, sourceMode == kExpandingMacro,
                                  static_cast<uint16_t>(expansionNumber));
        return FindInChain(name.name, symbolClass);
    }
    SymbolRecord* FindInChain(const char* name, uint32_t symbolClass);
    bool IsLookupResult(const SymbolRecord* record, uint32_t symbolClass) const;
    SymbolRecord* InsertSymbol(const char* name, uint32_t kind, int32_t value);
    // The same for a bare name of `length` characters just looked up at `place` in the index.
    SymbolRecord* InsertSymbol(const char* name, size_t length, const NameIndex::Place& place, uint32_t kind,
                               int32_t value);
    void AppendToChain(int table, int bucket, SymbolRecord* record);
    void DefineLabel();

    // ---- Expressions (expression.cpp) ----
    int16_t tokenPushedBack = kOff;
    int16_t stringLength = 0;
    int16_t expressionError = kOff;
    int16_t undefinedInPass1 = kOff;
    int32_t operandValue = 0;
    const char* tokenStart = nullptr;
    int expressionDepth = 0;
    // The label the last name token was found as (null: an operator, an undefined name, or not a name);
    // and the label that was the whole of the last expression, read without an error (null otherwise).
    const SymbolRecord* labelRead = nullptr;
    uint32_t labelNamesRead = 0; // names looked up as labels since the expression began
    // Set by the scanner when it reads the location counter ('$' alone); cleared by whoever asks.
    bool locationRead = false;
    const SymbolRecord* singleLabel = nullptr;
    bool singleValue = false; // the last expression was one value (a number, a string, '$' or a name)

    int32_t EvaluateExpression(Cursor& cursor);
    int32_t Evaluate(Cursor& cursor, int limit);
    int32_t EvaluateOperators(Cursor& cursor, int limit, int32_t left);
    int32_t ApplyUnary(int32_t code, int32_t operand);
    int32_t ApplyBinary(int32_t code, int32_t left, int32_t right);

    // ---- Statement processing (statement.cpp) ----
    char label[kTokenTextCapacity] = {};
    size_t labelLength = 0; // a label is a bare name: DefineLabel takes it from here, not measuring it again
    // The record of every label the first pass defined, in order (null where it added none): a later
    // pass defining the same label at the same point takes its record without looking the name up.
    std::vector<SymbolRecord*> definedLabels;
    size_t nextDefinedLabel = 0;
    // The label the line defined: 1 + its position in definedLabels, 0 for none (in a later pass: where
    // it took the first pass's record).
    size_t lineDefined = 0;
    // That label's record, where a run of KnownRuns may hold the line (null where none is defined);
    // false where the line has a label but no record was kept for it.
    bool LabelForRun(const SymbolRecord*& defines) const {
        defines = nullptr;
        if (label[0] == '\0') return true;
        if (lineDefined == 0) return false;
        defines = definedLabels[lineDefined - 1];
        return defines != nullptr;
    }
    const char* wordStart = nullptr;
    SymbolRecord* foundSymbol = nullptr;
    int16_t condState = 0;
    int16_t condStateNext = 0;
    uint32_t listAddress = 0;
    int32_t locationCounter = 0;
    uint16_t codeBytes[kCodeCells] = {};
    // The first `count` code cells (at most kCodeCells) as the bytes they hold.
    void CodeBytesAsBytes(int count, uint8_t* bytes) const {
        for (int i = 0; i < count; ++i)
            bytes[i] = static_cast<uint8_t>(codeBytes[i] & 0xFF);
    }
    int16_t codeCount = 0;
    int16_t alignment = 1;
    int16_t wordLength = 1;
    int16_t fillByte = 255;
    int16_t equLine = kOff;
    // Set once a line asked for more than kCodeCells bytes; the excess is reported, never written.
    bool codeOverflow = false;

    void ProcessLine();
    // What processing any line starts from (SkipKnownRun leaves it for the lines it takes too).
    void StartLine() {
        listAddress = static_cast<uint32_t>(locationCounter);
        codeCount = 0;
        codeOverflow = false;
        expressionError = kOff;
        pageEject = kOff;
        listThisLine = listOn;
        condState = condStateNext;
        label[0] = '\0';
        labelLength = 0;
        lineDefined = 0;
        lineKey.text = nullptr;
        valuesRead.count = -1;
        valuesRead.fromText = false;
        valuesRead.value = false;
        valuesRead.pending = false;
    }
    void ExecuteDirective(SymbolRecord* symbol);
    void FinishLine();
    void EndLine();             // FinishLine inline (statement.cpp)
    bool AppendCode(int value); // false (and reported once) when the cells are full
    void SkipToEndOfLine(Cursor& cursor);

    // ---- Control directives (directives.cpp) ----
    void DoEqu();
    void DoSetl();
    void DoAlias();
    void DoOrg();
    void DoEnd();
    void DoIncl();
    void DoList();
    void DoCase();
    void DoPage();
    void DoTitl();
    void DoWdln();
    void DoTab();
    void DoRptxt();
    // Reads the "ON"/"OFF" operand of LIST, CASE and HEX: 1 for ON, 0 for OFF, -1 after an error.
    int ReadOnOff();
    void UpperCaseRestOfLine();
    void SetFromOperand(int16_t& setting, int32_t low, int32_t high);
    void DefineValue(bool setl);

    // ---- Conditional assembly (conditional.cpp) ----
    int16_t ifDepth = 0;
    int16_t ifStack[kMaxIfDepth + 1] = {};

    void DoIf();
    void DoElse();
    void DoEndi();

    // ---- Macros (macros.cpp) ----
    SymbolRecord* macroBeingDefined = nullptr;
    MacroLine* macroLine = nullptr;
    int16_t expansionNumber = 0;
    char formalText[kLineCapacity] = {};
    char actualText[kLineCapacity] = {};
    // The expansion's formal and actual parameters, taken from those texts once for all of its lines
    // (while `parametersTaken`; else each line takes them again).
    std::vector<std::pair<std::string, std::string>> expansionParameters;
    bool parametersTaken = false;
    // First stored line of every macro; a macro's value is its index here.
    std::vector<MacroLine*> macroBodies;
    // Each macro's formal list as its calls take it, prepared in the state `state` (see StartExpansion).
    struct MacroFormals {
        bool made = false;
        uint32_t state = 0;
        std::string prepared;
        std::vector<std::string> names; // every formal of the list, empty ones too
    };
    std::vector<MacroFormals> macroFormals;
    uint32_t expansionLines = 0;    // lines replayed since reading last came from a file
    uint32_t chainExpansions = 0;   // expansions started since reading last came from a file
    bool lastExpansionLine = false; // the current line closed an expansion
    bool suppliedEnd = false;       // the current line is the END supplied at the end of the main file
    bool expansionRunaway = false;  // the current line stands for an expansion stopped without end

    void DoMacro();
    void DoEndm();
    void StoreMacroLine();
    void StartExpansion(SymbolRecord* symbol);
    void NextExpansionLine();
    // In the line of `length` characters: gives its length after.
    size_t SubstituteParameter(const char* formal, size_t formalLength, const char* actual,
                               size_t actualLength, size_t length);
    // Each byte as the locale folds it to lower case, as strncasecmp compares (made at the first expansion).
    uint8_t lowerCase[256] = {};
    bool lowerCaseMade = false;

    // ---- CPU table (cputable.cpp) ----
    int16_t cpuLoaded = kOff;
    uint32_t tableGeneration = 0; // counts the entries loaded, so that what was read from them can expire
    // The instruction entry that recent operation words of up to 8 characters found. The first entry
    // of a name stays the first while entries are only added after it, so it is kept until a table
    // loads (an entry not found is not kept: a word is looked up until it names an entry).
    struct KnownInstruction {
        uint64_t word = 0;       // its characters, the rest zero
        uint32_t generation = 0; // tableGeneration + 1 when kept; 0: empty
        uint32_t length = 0;
        SymbolRecord* entry = nullptr;
    };
    static constexpr int kKnownInstructionBits = 8;
    KnownInstruction knownInstructions[size_t{1} << kKnownInstructionBits] = {};
    // FindSymbol(LookUpName(word, length), kClassInstruction) for an operation word in a buffer of at
    // least 8 characters; `lookup` holds the word looked up whenever no entry is returned.
    SymbolRecord* FindInstruction(const char* word, size_t length, NameLookup& lookup);

    void LoadCpuTable();

    // ---- Instruction matching (matcher.cpp) ----
    int32_t fieldValue = 0;
    int16_t mismatch = 0;
    std::unique_ptr<MatchCache, MatchCacheDeleter> matchCache;
    // What was read from the table loaded last and noted of the lines so far: made afresh where there
    // is none or the table has grown since; null where memory ran out.
    MatchCache* CurrentMatchCache();
    MatchCache* FreshMatchCache();

    void MatchInstruction();
    // The key of the line's text from its operation word on, by which the matcher remembers outcomes;
    // computed once a line (text null until then).
    struct LineKey {
        bool caseSensitive;
        const char* text;
        size_t length; // without the blanks at the end
        uint64_t hash;
        const char* newline;
        bool absent; // the matcher had no outcome for it when it was made
        bool block;  // 16 characters can be read from `text` on
    };
    LineKey lineKey = {};
    // For an indented line whose text from its first word at `word` on was matched before and whose
    // outcome follows from it: that outcome, as reading the word and matching would leave it. False
    // for every other line, which is then read as usual (its key is kept for the match).
    bool TakeKnownLine(const char* word);
    // The same for the text from the word after a line's label (the label is defined as the match
    // defines it).
    bool TakeKnownAfterLabel(const char* word);
    bool TakeKnownText(const char* word, bool labelled); // what both do (inline in matcher.cpp)
    // The first pass's instruction or data line whose bytes followed from the values of the labels it
    // read, each a whole operand (or item) or in an expression, and from its text: those labels and
    // values (count -1 for every other line). Such a line may be part of a run of KnownRuns.
    struct ValuesRead {
        int count;
        const void* labels[4]; // SymbolRecord
        int32_t values[4];
        bool data;     // a data line: no instruction line, and its items may read the location counter
        bool anywhere; // its bytes hold at any address (see KnownRuns::kAnywhere)
        bool fromText; // an instruction line matched in full whose bytes follow from its text alone
        bool value;    // an EQU or SETL line (data): its label's record with its value is the last value
        // A first-pass line whose operands are labels not defined yet, kept for replay: noted for a run
        // with `count` places for the labels, which CompletePendingLines fills at the end of the pass.
        bool pending;
    };
    ValuesRead valuesRead = {-1, {}, {}, false, false, false, false, false};
    // The labels of the expression read from `from` to `to`, whose end token starts at `endToken`, as
    // the scanner reads its tokens again: each with its value, added to valuesRead from `count` on.
    // The count then, or -1 where a name in it is no label a later pass would find again (see
    // LabelTakenAgain), the line's own label `own` (which the line may have given another value), in a
    // later pass one beyond the line (which is likely to move), or more labels than there is room for.
    // Where `location` is given, the location counter may be read, and it tells whether it was.
    // `names` and `last` are labelNamesRead and labelRead as the reading left them: one name needs
    // no second reading.
    int LabelsOfExpression(const char* from, const char* to, const char* endToken, int count,
                           const SymbolRecord* own, bool laterPass, bool* location, uint32_t names,
                           const SymbolRecord* last);
    // Whether the expression from `from` to `to` has its value from its text alone: numbers (also
    // $-prefixed ones) and operators, no name (a label may change its value) and no location counter.
    // With `names`, names too (whose labels the caller notes); where `location` is given, the location
    // counter too, which sets it. (Inline: the matcher asks it for every operand it reads.)
    static bool ReadsOnlyText(const char* from, const char* to, bool names = false,
                              bool* location = nullptr) {
        bool inNumber = false;
        for (const char* p = from; p < to; ++p) {
            int ch = static_cast<unsigned char>(*p);
            bool digit = ch >= '0' && ch <= '9';
            bool letter =
                (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_' || ch == '.' || ch == '?';
            if (digit || letter) {
                if (!inNumber && !digit && !names) return false; // a name
                inNumber = true;
                continue;
            }
            inNumber = false;
            if (ch == '$') {
                // A hexadecimal number, unless it is the location counter.
                int h = static_cast<unsigned char>(p[1]);
                if (!((h >= '0' && h <= '9') || (h >= 'A' && h <= 'F') || (h >= 'a' && h <= 'f'))) {
                    if (!location) return false;
                    *location = true;
                    continue;
                }
                inNumber = true;
                continue;
            }
            if (!strchr("+-*/%&|^~!<>=(){}[], \t", ch) || ch == '\0') return false;
        }
        return true;
    }
    // An EQU or SETL line that gave `defined` its `value` from the expression at `from`, for a run
    // (see valuesRead).
    void NoteValueDefined(const char* from, const SymbolRecord* defined, int32_t value);
    // Whether a later pass reading the name of `label` in the same line would find that record again:
    // a name with no other record is found as that record by the label lookup, and by the operator
    // lookup before it not at all, as long as the lookups go through the index (which keeps
    // sharesName), and no table field is read. In an expansion, whose lookups see the labels local to
    // it, a label of no expansion is found as outside it: the expansion's number may be another then.
    bool LabelTakenAgain(const SymbolRecord* label) const {
        if (!label || label->sharesName || !nameIndex.Usable() || fieldTokens ||
            (sourceMode == kExpandingMacro && (label->kind & 0xFFFF) != 0))
            return false;
        uint32_t type = KindType(label->kind);
        return (label->kind & kClassMask) == kClassLabel && (type == kTypeValue || type == kTypeString);
    }
    // Whether this pass notes its lines for runs of KnownRuns: the first pass does, and a later one from
    // the line of its first phase error on, for the pass after it (see NoteRunsForNextPass).
    bool notesRuns = false;
    // Whether the pass may note the line just processed for a run (see KnownRuns), and the label it
    // defines there.
    bool RunMayHoldLine(const SymbolRecord*& defines) const;
    // Whether the line's errors leave it to a run: none, or only its label's phase error, where no
    // other error was met after it (one that only the first error of the line kept from being recorded:
    // a pass with the label in place would report it).
    bool ErrorsLeaveLineToRun() const { return lineError == 0 || (lineError == 32 && !moreErrors); }
    // At the start of a pass: the runs the pass before noted for it, where it noted any.
    void TakeRunsNotedForPass();
    // A later pass at its first phase error: the pass after it finds its lines where this one does, not
    // where the first pass found them, so the lines are noted again from this one on (after the runs
    // this pass passed over, which hold as they held).
    void NoteRunsForNextPass();
    void NoteKeptLine();  // the line, where a run may hold it
    void NoteEmptyLine(); // a line without an operation (blank, a comment, a label alone), likewise
    // Gives where the line's record starts (null where it was not noted).
    uint8_t* NoteRunLine(MatchCache& cache, const uint8_t* bytes, int count, uint8_t kind,
                         const SymbolRecord* defines);
    // At the end of the first pass, for the lines noted pending (see ValuesRead): where each operand
    // is a label that is now defined and every range check comes out as it came out, the bytes and
    // labels that the next pass's replay of the line would give, in its run's record, so that the run
    // takes the line with the others; every other such line stays one the next pass reads.
    void CompletePendingLines();
    // In a later pass, at the start of a run of lines whose bytes the first pass knew (see KnownRuns):
    // the run's lines counted and their bytes given as those lines would give them, in one step. False
    // where no such run starts or the state is not the one it was noted in.
    bool SkipKnownRun();
    // A line of a run taken whose label moved (see SkipKnownRun): its label at the line's address and
    // that error recorded, then, with its bytes emitted, the line with its error written.
    void MoveLabelOfRun();
    void ListLineOfRun(const char* text, uint32_t length, uint16_t index, const uint8_t* codes, int count);

    // ---- Macro calls whose expansions the first pass knew (expansions.cpp, see KnownExpansions) ----
    // The first pass's expansion of a call from a line of a file, while it may still be noted.
    struct ExpansionNote {
        bool active = false;
        bool callEnded = false; // the call line has ended: the lines now are the expansion's
        bool lineNoted = false; // the expansion's current line gave bytes that may be noted
        KnownExpansions::Expansion expansion = {};
        uint8_t bytes[KnownExpansions::kMaxBytes] = {};
    };
    ExpansionNote expansionNote;
    // The state an expansion's lines are prepared and its parameters taken in.
    uint32_t ExpansionState() const; // a run's preparation and the separator
    // The first pass, at a call of `macro` on a line of a file: its expansion is noted as it goes.
    void NoteExpansionStart(const SymbolRecord* macro);
    // The current line of the expansion being noted gave `count` bytes; its values are valuesRead's,
    // unless `fromText` (from its text alone).
    void NoteExpansionLine(const uint8_t* bytes, int count, bool fromText);
    void NoteExpansionCells(); // the same for the line's code cells (count -1: none fit)
    // While an expansion is noted: the next line of it is read (the line before, the call or one of
    // the expansion, has been processed); its closing ENDM is processed.
    void ExpansionLineRead();
    void ExpansionClosed();
    // A later pass, at a call of `macro` on a line of a file: where the first pass knew the expansion
    // and it holds here, its bytes are the call line's and it is not expanded (true then).
    bool TakeKnownExpansion(const SymbolRecord* macro);
    // The cache's (null where memory ran out).
    KnownExpansions* CurrentKnownExpansions();
    ReplayLog* CurrentReplayLog();

    // ---- Data directives (data.cpp) ----
    void DoIntegerList(int code);
    void DoDfb();
    void DoFloatList(int code);
    void DoDfs();
    void DoFill();
    void DoAlgn();

    // ---- Errors (errors.cpp) ----
    uint16_t lineError = 0;
    uint16_t lineErrorColumn = 0;
    // Whether an error was recorded after the line's first; kept from a label's phase error on (see
    // ErrorsLeaveLineToRun).
    bool moreErrors = false;
    uint16_t bestError = 0;
    uint16_t bestErrorColumn = 0;
    FILE* errorStream = stdout;

    static const char* const messages[57];
    static const char* Message(unsigned code);
    void RecordError(uint16_t code, const char* position);
    void FatalError(uint16_t code);
    // Weighs the error of the attempt that ended (the furthest column is kept) and starts another;
    // the matcher calls it for every candidate and form, so it is kept inline.
    void EndAttempt() {
        if (lineErrorColumn > bestErrorColumn) {
            bestError = lineError;
            bestErrorColumn = lineErrorColumn;
        }
        lineError = 0;
        mismatch = 0;
        expressionError = kOff;
    }
    void WriteLineError(const char* prefix);
    bool ErrorStreamIsFile() const { return errorStream != stdout; }

    // ---- Listing (listing.cpp) ----
    FILE* listStream = nullptr;
    int16_t listOn = kOff;
    int16_t listThisLine = kOff;
    int16_t pageEject = kOff;
    uint16_t pageLength = 0;
    uint16_t pageNumber = 0;
    uint16_t linesLeft = 0;
    char title[kLineCapacity] = {};

    void ListLine();
    int BuildPrefix(char* prefix);
    void PageCheck();
    void WritePageHeader();
    void ListSymbols();
    void CheckListStream();

    // ---- Object file (object.cpp) ----
    FILE* objectStream = nullptr;
    int16_t objectFormat = 6;
    int16_t addressDigits = 5;
    int16_t gapFill = kOff;
    int16_t dfsGap = kOff;
    uint16_t recordBytes[kRecordCells] = {};
    uint16_t recordCount = 0;
    int32_t recordSum = 0;
    uint32_t recordAddress = 0;
    uint32_t extendedSegment = 0xB0000;

    void EmitLineBytes();
    void EmitBytes(const uint8_t* bytes, int count); // as EmitLineBytes for lines with these bytes
    // EmitBytes where the bytes leave the record unfinished (most lines of a run): inline, with nothing
    // to write; false, with nothing done, where EmitBytes is needed.
    bool EmitWithinRecord(const uint8_t* bytes, int count) {
        if (!objectStream || count >= kRecordCells - recordCount) return false;
        uint32_t sum = static_cast<uint32_t>(checksum);
        uint16_t* into = recordBytes + recordCount;
        for (int i = 0; i < count; ++i) {
            into[i] = bytes[i];
            sum += bytes[i];
        }
        recordCount = static_cast<uint16_t>(recordCount + count);
        checksum = static_cast<int32_t>(sum);
        return true;
    }
    void SetObjectAddress(uint32_t address);
    void WriteRecord(bool final);
    void EndObjectFile();
    bool RestartObjectFile();
    void DoHex();
    void DoHof();
};

} // namespace tmk
