// The assembly run: construction, the pass loop, output restarts and the status hook.
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include <new>

#include "tmk.h"

namespace tmk {

namespace {

// The standard 24-character date text ("Wed Jun 30 21:49:08 1993") and a newline, built by hand so that
// no locale changes it. SOURCE_DATE_EPOCH, when set, replaces the clock (in UTC) for reproducible output.
void FormatDate(char* out, size_t size) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    time_t now = time(nullptr);
    struct tm parts = {};
    const char* epoch = getenv("SOURCE_DATE_EPOCH");
    char* end = nullptr;
    long long fixed = epoch && *epoch ? strtoll(epoch, &end, 10) : 0;
    if (epoch && *epoch && end && *end == '\0') {
        time_t t = static_cast<time_t>(fixed);
        gmtime_r(&t, &parts);
    } else {
        localtime_r(&now, &parts);
    }
    snprintf(out, size, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", days[parts.tm_wday % 7],
             months[parts.tm_mon % 12], parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
             1900 + parts.tm_year);
}

struct DirectiveName {
    const char* name;
    int32_t code;
    uint32_t kind;
};

// Registration order decides chain order in the symbol table; keep it as it is.
const DirectiveName kDirectives[] = {
    {"ALGN", 0, kKindDirective},        {"CPU", 1, kKindDirective},        {"DFB", 2, kKindDirective},
    {"DWL", 3, kKindDirective},         {"DWM", 4, kKindDirective},        {"DFL", 5, kKindDirective},
    {"DLL", 6, kKindDirective},         {"ALIAS", 7, kKindDirective},      {"END", 8, kKindDirective},
    {"DFS", 9, kKindDirective},         {"EQU", 10, kKindDirective},       {"FILL", 11, kKindDirective},
    {"HEX", 12, kKindDirective},        {"HOF", 13, kKindDirective},       {"INCL", 14, kKindDirective},
    {"LIST", 15, kKindDirective},       {"ORG", 16, kKindDirective},       {"PAGE", 17, kKindDirective},
    {"TITL", 18, kKindDirective},       {"WDLN", 19, kKindDirective},      {"SETL", 20, kKindDirective},
    {"IF", 21, kKindConditional},       {"ELSE", 22, kKindConditional},    {"ENDI", 23, kKindConditional},
    {"MACRO", 24, kKindMacroDirective}, {"ENDM", 25, kKindMacroDirective}, {"DFF", 26, kKindDirective},
    {"DFDF", 27, kKindDirective},       {"DFLDF", 28, kKindDirective},     {"CASE", 29, kKindDirective},
    {"RPTXT", 30, kKindDirective},      {"TAB", 31, kKindDirective},       {"INV", 4, kKindOperatorKeyword},
    {"LOW", 5, kKindOperatorKeyword},   {"HIGH", 6, kKindOperatorKeyword}, {"NOT", 7, kKindOperatorKeyword},
};

} // namespace

TTmk::TTmk() {
    FormatDate(dateText, sizeof dateText);
    for (int i = 0; i < 256; ++i)
        hashPerm[i] = static_cast<int16_t>(i);
    // A fixed linear congruential generator, never reseeded, so every run builds the same permutation.
    uint32_t state = 1;
    for (int i = 0; i < 256; ++i) {
        state = state * 22695477u + 1u;
        int r = static_cast<int>((state >> 16) & 0x7FFF) % 256;
        int16_t t = hashPerm[i];
        hashPerm[i] = hashPerm[r];
        hashPerm[r] = t;
    }
}

void TTmk::GiveBuffer(FILE* stream, std::unique_ptr<char[]>& buffer) {
    if (!stream) return;
    if (!buffer) buffer.reset(new (std::nothrow) char[kStreamBuffer]);
    if (buffer) setvbuf(stream, buffer.get(), _IOFBF, kStreamBuffer);
}

TTmk::~TTmk() {
    // Every record of the four tables lives in recordArena, which releases them all at once (walking
    // the chains would read half a million scattered records after a large run).
    for (MacroLine* body : macroBodies) {
        while (body) {
            MacroLine* next = body->next;
            free(body);
            body = next;
        }
    }
    while (rpTxtList) {
        TRpTxt* next = rpTxtList->next;
        delete rpTxtList;
        rpTxtList = next;
    }
    SymbolRecord::Free(token);
    // Files are normally closed by Assemble; close whatever an interrupted run left open.
    for (int i = 0; i <= fileTop && i < kFileLevels; ++i)
        if (fileStack[i].file) fclose(fileStack[i].file);
    if (listStream) fclose(listStream);
    if (objectStream) fclose(objectStream);
    if (errorStream && errorStream != stdout) fclose(errorStream);
}

void TTmk::SendStatus(int item, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(statusText, sizeof statusText, format, args);
    va_end(args);
    ShowStatus(statusText, item);
}

// The text of "%6lu", written directly: the counts are sent every few dozen lines.
void TTmk::SendCount(int item, unsigned long value) {
    char digits[24];
    int n = static_cast<int>(PutDecimal(digits, value) - digits);
    int length = 0;
    for (int pad = 6 - n; pad > 0; --pad)
        statusText[length++] = ' ';
    memcpy(statusText + length, digits, static_cast<size_t>(n));
    statusText[length + n] = '\0';
    ShowStatus(statusText, item);
}

void TTmk::UpdateStatus() {
    if (!sendsCounts) return;
    const FileEntry* file = CurrentFile();
    SendCount(kStatusFileLine, file ? file->lineNumber : 0);
    SendCount(kStatusTotalLines, totalLines);
    SendCount(kStatusFileErrors, file ? file->errors : 0);
    SendCount(kStatusTotalErrors, errorCount);
}

void TTmk::RegisterDirectives() {
    for (const DirectiveName& d : kDirectives)
        if (!InsertSymbol(d.name, d.kind, d.code)) return;
}

uint16_t TTmk::Assemble(const char* mainSource, const char* listName, const char* objectName,
                        const char* errorName) {
    mainSource = mainSource ? mainSource : "";
    listName = listName ? listName : "";
    objectName = objectName ? objectName : "";
    errorName = errorName ? errorName : "";

    if (*errorName) {
        FILE* f = fopen(errorName, "w");
        if (f) errorStream = f;
    }
    // An empty name cannot be opened; it is reported like any main source that does not open.
    OpenSourceFile(mainSource);
    SendStatus(kStatusMainFile, "%s", fileStack[0].path);
    if (*listName) {
        listStream = fopen(listName, "w");
        if (!listStream) FatalError(8);
        GiveBuffer(listStream, listBuffer);
    }
    if (*objectName) {
        objectStream = fopen(objectName, "wb");
        if (!objectStream) FatalError(7);
        GiveBuffer(objectStream, objectBuffer);
    }
    token = SymbolRecord::Allocate(kTokenTextCapacity);
    if (!token) {
        FatalError(10);
    } else {
        RegisterDirectives();
        RunPasses(listName);
    }

    SendStatus(kStatusChecksum, "%9lu", static_cast<unsigned long>(static_cast<uint32_t>(checksum)));
    ListSymbols();
    if (objectStream) EndObjectFile();
    if (ErrorStreamIsFile()) {
        bool failed = ferror(errorStream) != 0;
        failed = fclose(errorStream) != 0 || failed;
        errorStream = stdout;
        // The error file cannot carry its own failure; say it on the console and count it.
        if (failed) FatalError(2);
    }
    if (fileTop >= 0) CloseSourceFile();
    while (fileTop >= 0)
        CloseSourceFile();
    SymbolRecord::Free(token);
    token = nullptr;
    uint32_t total = static_cast<uint32_t>(errorCount) + runErrors;
    errorCount = static_cast<uint16_t>(total > 0xFFFF ? 0xFFFF : total);
    return errorCount;
}

// A fatal error that belongs to no line: between passes it is reported once the pass has emptied the
// error file; at the end of the run at once. Either way it is counted, so a broken run never succeeds.
void TTmk::RaiseOutsideLine(uint16_t code) {
    const char* path = fileStack[0].path;
    if (restartingOutputs) {
        pendingFatal = code;
        return;
    }
    FILE* out = errorStream ? errorStream : stdout;
    fprintf(out, "%s(%lu,%u): Error %u - %s\n", path, 0ul, 1u, static_cast<unsigned>(code), Message(code));
    if (runErrors < 0xFFFF) ++runErrors;
}

bool TTmk::StartPass(const char* listName) {
    if (pass > 1) {
        restartingOutputs = true;
        if (listStream) {
            if (fclose(listStream) != 0) FatalError(2);
            listStream = fopen(listName, "w");
            if (!listStream) FatalError(8);
            GiveBuffer(listStream, listBuffer);
            linesLeft = pageLength;
            pageNumber = 1;
            if (listStream && title[0]) {
                WritePageHeader();
                linesLeft = static_cast<uint16_t>(linesLeft - 3);
            }
        }
        if (objectStream && !RestartObjectFile()) FatalError(2);
        restartingOutputs = false;
    }
    endOfPass = kOff;
    phaseError = kOff;
    expansionNote.active = false; // (an expansion the pass before did not close)
    ifDepth = 0;
    errorCount = 0;
    totalLines = 0;
    condStateNext = 0;
    condState = 0;
    ifStack[0] = 0;
    expansionNumber = 0;
    nextDefinedLabel = 0;
    locationCounter = 0;
    checksum = 0;
    listOn = kOn;
    listThisLine = kOn;
    extendedSegment = 0xB0000;
    // A pass that ended inside an expansion or a definition starts the next one in ordinary reading.
    sourceMode = kReadingFiles;
    macroLine = nullptr;
    FileEntry& main = fileStack[0];
    if (main.file) rewind(main.file);
    main.aheadBegin = main.aheadEnd = 0;
    main.blockOffset = 0;
    main.startsAt = 0;
    main.lineNumber = 0;
    main.errors = 0;
    if (ErrorStreamIsFile()) {
        fflush(errorStream);
        if (ftruncate(fileno(errorStream), 0) != 0) clearerr(errorStream);
        rewind(errorStream);
    }
    if (pendingFatal) {
        // Raised while the outputs restarted: report it now that the error file is fresh.
        uint16_t code = pendingFatal;
        pendingFatal = 0;
        fprintf(errorStream, "%s(%lu,%u): Error %u - %s\n", main.path, 0ul, 1u, static_cast<unsigned>(code),
                Message(code));
        if (listStream) {
            fprintf(listStream, "%s(%lu,%u): Error %d - %s\n", main.path, 0ul, 1u, static_cast<int>(code),
                    Message(code));
            PageCheck();
        }
        ++errorCount;
        ++main.errors;
    }
    SendStatus(kStatusPass, pass <= 2 ? "%u" : "%u  Phase Error!", static_cast<unsigned>(pass));
    return true;
}

void TTmk::RunPasses(const char* listName) {
    for (;;) {
        ++pass;
        if (pass > kMaxPasses) break;
        if (pass > 2 && phaseError == kOff) break;
        if (morePasses != kOn) break;
        StartPass(listName);
        TakeRunsNotedForPass();
        // A listing has every line listed: then no run of lines is taken at once.
        bool runs = pass > 1 && !listStream;
        while (endOfPass == kOff) {
            if (runs && SkipKnownRun()) continue;
            equLine = kOff;
            lineError = lineErrorColumn = bestError = bestErrorColumn = 0;
            inLine = true;
            ReadNextLine();
            ProcessLine();
            inLine = false;
        }
        if (pass == 1) CompletePendingLines();
        UpdateStatus();
        while (fileTop > 0)
            CloseSourceFile();
    }
}

} // namespace tmk
