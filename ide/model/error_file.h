// Reading the assembler's error file back: one message per line, "FILE(LINE,COLUMN): Error N - TEXT".
//
// The windows step through these lines after an assembly; everything here is plain text work so that
// the rules are testable without a window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tmk {

struct TErrorMessage {
    bool HasText = false; // the line held a ")": Text and HelpTopic are meaningful
    std::string Text;     // from "Error" to the end of the line, without the line end
    int HelpTopic = 0;    // the error number + 100
    std::string FileName; // as written by the engine (upper case)
    int32_t Line = 1;     // 1-based
    int32_t Column = 1;   // 1-based
};

// Splits one line of the error file; lines of other forms keep the position 1, 1.
TErrorMessage ParseErrorLine(std::string_view line);

// Each read of the error file takes at most this many characters; a longer line counts as several.
constexpr int kErrorLinePiece = 254;

// Reads message `number` (1-based) of the error file. When the file holds fewer, the last one stands and
// number becomes the count read. Returns false, leaving number alone, when the file cannot be opened or
// holds no line at all.
bool ReadErrorFileLine(const std::string& path, int& number, std::string& line);

// The engine writes file names in upper case; on a file system that tells case apart, find the file
// that was meant by comparing each path component without regard to case. A path that exists as written
// is returned as it is, and so is one that has no match.
std::string ResolvePathIgnoringCase(const std::string& path);

// The file a message names, as the windows look for it: a relative name (the engine keeps an include's
// relative folder as written) is taken from the folder the assembly ran in, not from wherever the
// program stands now; an empty name stays empty.
std::string MessageFilePath(const std::string& name, const std::string& runFolder);

// Two file names for the same file as the message navigation compares them: ignoring ASCII case.
bool SameFileNameIgnoringCase(std::string_view a, std::string_view b);

} // namespace tmk
