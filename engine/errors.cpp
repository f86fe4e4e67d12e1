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
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

namespace {

// "PATH(LINE,COLUMN): Error CODE - MESSAGE" and the newline, put together without the formatter where
// they fit the buffer: a phase pass may report every label of a long program.
void WriteErrorLine(FILE* stream, const char* path, unsigned long line, unsigned column, unsigned code,
                    const char* message) {
    char text[512];
    size_t pathLength = strlen(path), messageLength = strlen(message);
    if (pathLength + messageLength + 64 > sizeof text) {
        fprintf(stream, "%s(%lu,%u): Error %u - %s\n", path, line, column, code, message);
        return;
    }
    char* p = text;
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
    WriteOwned(text, static_cast<size_t>(p - text), stream);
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
        WriteOwned(prefix, strlen(prefix), errorStream);
        WriteOwned(rawLine, strlen(rawLine), errorStream);
    }
    WriteErrorLine(errorStream, file->path, lineNumber, lineErrorColumn, lineError, Message(lineError));
}

} // namespace tmk
