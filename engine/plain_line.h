// Reading a line from the block read ahead and preparing it in the same pass (see source.cpp).
#pragma once

#include <cstddef>

namespace tmk {

// Copies `from` up to and including its first newline among `take` characters (or all of them) to `to`,
// returning how many were copied, and sets `newline` to whether one ended them. Where the line needs
// nothing PrepareLine does beyond converting letters and expanding tabs (no control character, DEL or
// string quote before its newline or comment, and the expanded line fits), also writes the prepared
// line to `prepared`, as PrepareLine would, and sets `plain`. Reads and writes up to 16 characters past
// the line (within `take` and the line buffers).
size_t CopyPlainLine(char* to, char* prepared, const char* from, size_t take, bool upper, int tabWidth,
                     bool& newline, bool& plain);

} // namespace tmk
