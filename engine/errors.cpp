// Error reporting: the message table, line errors, fatal errors and the error stream.
#include <cstdio>
#include <cstring>

#include "tmk.h"

namespace tmk {

// The codes are part of the error file and of the help topics: never renumber them.
const char* const TTmk::messages[57] = {
    "Not an Error",
    "Source file did not open",
    "Disk or directory full",
    "Too many include files",
    "Too many conditional blocks",
    "No source file specified",
    "Illegal CPU table format",
    "Hex file did not open",
    "List file did not open",
    "Insufficient memory while loading table",
    "Insufficient memory while loading symbol",
    "Insufficient memory while loading macro",
    "Interrupted by user",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "Missing operand",
    "Illegal line number",
    "A \"Character string\" is required",
    "Missing or illegal label",
    "Illegal hexadecimal format",
    "Unexpected characters at end of line",
    "Phase error, value of label changes",
    "Instruction not found",
    "File control must be ON or OFF",
    "Symbol not found",
    "Operand not in specified range",
    "Instruction starts with invalid character",
    "Violation of conditional block (IF-ELSE-ENDI)",
    "Decreasing Program Counter In 'HEX' File",
    "Undefined label",
    "Missing \" at end of character string",
    "Missing right script bracket }",
    "Digit is not valid for declared base",
    "Unexpected second value",
    "Undefined operator",
    "Unexpected right script bracket }",
    "Unexpected end of line",
    "Shift must be less than 32",
    "Unexpected binary operator",
    "Unexpected unary operator",
    "String exceeds 4 characters",
    "Unexpected expression separator",
    "Division by zero attempted",
    "Assembler Trap!  Undefined unary operator",
    "Assembler Trap!  Undefined binary operator",
    "NIL",
};

const char* TTmk::Message(unsigned code) {
    return code < 57 ? messages[code] : "";
}

void TTmk::RecordError(uint16_t code, const char* position) {
    if (condState & 6) return; // macro definition body or false branch (127 has both bits)
    if (code == 32) {
        phaseError = kOn;
        // Runs are taken without a listing only; the last pass has none after it.
        if (!notesRuns && pass >= 2 && pass < kMaxPasses && !listStream) NoteRunsForNextPass();
    }
    if (code >= 40) expressionError = kOn;
    if (lineError != 0) {
        moreErrors = true;
        return;
    }
    lineError = code;
    // Columns are 1-based positions in the prepared line; a position outside it counts as column 1.
    long column = 1;
    if (position && position >= line && position < line + kLineCapacity) column = position - line + 1;
    lineErrorColumn = static_cast<uint16_t>(column);
}

void TTmk::FatalError(uint16_t code) {
    endOfPass = kOn;
    morePasses = kOff;
    lineErrorColumn = 1;
    lineError = code;
    if (pass < 2)
        ListLine();
    else if (!inLine)
        RaiseOutsideLine(code);
}

char* PutDecimal(char* out, unsigned long value) {
    // Two digits at a time, from the right: line numbers and counts have up to six.
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char digits[24];
    char* d = digits + sizeof digits;
    while (value >= 100) {
        d -= 2;
        memcpy(d, kPairs + 2 * (value % 100), 2);
        value /= 100;
    }
    if (value >= 10) {
        d -= 2;
        memcpy(d, kPairs + 2 * value, 2);
    } else {
        *--d = static_cast<char>('0' + value);
    }
    size_t n = static_cast<size_t>(digits + sizeof digits - d);
    memcpy(out, d, n);
    return out + n;
}

namespace {

// "PATH(LINE,COLUMN): Error CODE - MESSAGE" and the newline, put together at `out` without the
// formatter: a phase pass may report every label of a long program. Its length; 0 where it does not fit
// in `room`.
size_t PutErrorLine(char* out, size_t room, const char* path, unsigned long line, unsigned column,
                    unsigned code, const char* message) {
    size_t pathLength = strlen(path), messageLength = strlen(message);
    if (pathLength + messageLength + 64 > room) return 0; // the numbers take at most 50
    char* p = out;
    memcpy(p, path, pathLength);
    p += pathLength;
    *p++ = '(';
    p = PutDecimal(p, line);
    *p++ = ',';
    p = PutDecimal(p, column);
    memcpy(p, "): Error ", 9);
    p = PutDecimal(p + 9, code);
    memcpy(p, " - ", 3);
    memcpy(p + 3, message, messageLength);
    p += 3 + messageLength;
    *p++ = '\n';
    return static_cast<size_t>(p - out);
}

void WriteErrorLine(FILE* stream, const char* path, unsigned long line, unsigned column, unsigned code,
                    const char* message) {
    char text[512];
    if (size_t n = PutErrorLine(text, sizeof text, path, line, column, code, message))
        WriteOwned(text, n, stream);
    else
        fprintf(stream, "%s(%lu,%u): Error %u - %s\n", path, line, column, code, message);
}

} // namespace

// The error part of a listed line: under the line in the listing, then counted and written to the
// error stream (preceded by the listing-style line when that stream is the console).
void TTmk::WriteLineError(const char* prefix) {
    const FileEntry* file = CurrentFile();
    if (!file) file = &fileStack[0];
    unsigned long lineNumber = file->lineNumber;
    if (listStream && listThisLine && lineError != 0) {
        WriteErrorLine(listStream, file->path, lineNumber, lineErrorColumn, lineError, Message(lineError));
        PageCheck();
        CheckListStream();
    }
    if (lineError == 0) return;
    ++errorCount;
    if (fileTop >= 0) ++fileStack[fileTop].errors;
    if (!ErrorStreamIsFile()) {
        // The listing-style line and the error under it, in one piece where they fit.
        constexpr size_t kPrefixRoom = 40; // the address and code columns take at most 32
        char text[kPrefixRoom + kLineCapacity + 512];
        size_t n = strnlen(prefix, kPrefixRoom);
        memcpy(text, prefix, n);
        size_t length = strnlen(rawLine, kLineCapacity);
        memcpy(text + n, rawLine, length);
        n += length;
        size_t error = PutErrorLine(text + n, sizeof text - n, file->path, lineNumber, lineErrorColumn,
                                    lineError, Message(lineError));
        WriteOwned(text, n + error, errorStream);
        if (error != 0) return;
    }
    WriteErrorLine(errorStream, file->path, lineNumber, lineErrorColumn, lineError, Message(lineError));
}

} // namespace tmk
