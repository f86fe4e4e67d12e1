// Helpers for the CPU table and matcher tests: the example table, assembling one line against it, and
// reading a listed line's bytes and its error back.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace tabletest {

inline std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(TMK_TEST_DATA) + "/fixtures/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline const std::string& ExampleTable() {
    static const std::string text = ReadFixture("example.tbl");
    return text;
}

struct LineError {
    unsigned code = 0;
    unsigned column = 0;
    unsigned long line = 0;
    std::string path;
};

// Every "PATH(LINE,COLUMN): Error CODE - ..." line of an error file.
inline std::vector<LineError> Errors(const std::string& errorFile) {
    std::vector<LineError> out;
    std::istringstream in(errorFile);
    std::string l;
    while (std::getline(in, l)) {
        size_t marker = l.find("): Error ");
        size_t open = marker == std::string::npos ? marker : l.rfind('(', marker);
        if (open == std::string::npos) continue;
        LineError e;
        e.path = l.substr(0, open);
        if (sscanf(l.c_str() + open, "(%lu,%u): Error %u", &e.line, &e.column, &e.code) == 3)
            out.push_back(e);
    }
    return out;
}

// The listing line of the source line `text` (the first listed line that shows it).
inline std::string ListedLine(const std::string& listing, const std::string& text) {
    std::istringstream in(tmktest::ListingLines(listing));
    std::string l;
    while (std::getline(in, l))
        if (l.size() >= 32 && l.substr(32) == text) return l;
    return "<not listed: " + text + ">";
}

// The object bytes shown in a listing line, as hexadecimal text without blanks.
inline std::string ListedBytes(const std::string& listedLine) {
    if (listedLine.size() < 32) return listedLine;
    std::string field = listedLine.substr(10, 22);
    while (!field.empty() && field.back() == ' ')
        field.pop_back();
    return field;
}

// Assembles `body` after a CPU line for the table `table` (stored as EX.TBL) and the symbols of the
// worked examples.
inline tmktest::RunResult WithTable(const std::string& table, const std::string& body,
                                    tmktest::RunOptions options = {}) {
    options.extraFiles["EX.TBL"] = table;
    return tmktest::Assemble("    CPU \"EX.TBL\"\nLOOP EQU 00F0H\nFAR EQU 0300H\n    ORG 0100H\n" + body,
                             options);
}

// Line number of the first body line in a WithTable source.
constexpr unsigned long kFirstBodyLine = 5;

} // namespace tabletest
