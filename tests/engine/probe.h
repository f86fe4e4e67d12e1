// Helpers for the source-side tests: reading error lines back, label values and listing lines.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "tmk.h"

namespace tmktest {

struct ErrorLine {
    std::string path;
    unsigned long line = 0;
    unsigned column = 0;
    unsigned code = 0;
    std::string message;
};

// Parses lines of the form "PATH(LINE,COLUMN): Error CODE - MESSAGE"; other lines are skipped.
inline std::vector<ErrorLine> ParseErrors(const std::string& text) {
    std::vector<ErrorLine> out;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) {
        size_t marker = l.find("): Error ");
        if (marker == std::string::npos) continue;
        size_t open = l.rfind('(', marker);
        if (open == std::string::npos) continue;
        ErrorLine e;
        e.path = l.substr(0, open);
        if (sscanf(l.c_str() + open, "(%lu,%u): Error %u", &e.line, &e.column, &e.code) != 3) continue;
        size_t dash = l.find(" - ", marker);
        if (dash != std::string::npos) e.message = l.substr(dash + 3);
        out.push_back(e);
    }
    return out;
}

// The value of a label after the run (outside any expansion: the oldest record of that name).
inline std::optional<int32_t> Label(const RunResult& r, const std::string& name) {
    tmk::SymbolRecord* s = r.engine->FindSymbol(name.c_str(), tmk::kClassLabel);
    if (!s) return std::nullopt;
    return s->value;
}

// The object file only: a listing has every line listed, so that the later passes take nothing at once.
inline RunOptions ObjectOnly() {
    RunOptions o;
    o.listing = false;
    o.object = true;
    return o;
}

// The bytes as a string, as an object file holds them.
inline std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s += static_cast<char>(b);
    return s;
}

inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    for (char c : text) {
        if (c == '\n') {
            out.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) out.push_back(current);
    return out;
}

// The first error of the run's error file: code and column (0, 0 when there is none).
inline std::pair<unsigned, unsigned> FirstError(const RunResult& r) {
    auto errors = ParseErrors(r.errorFile);
    if (errors.empty()) return {0, 0};
    return {errors[0].code, errors[0].column};
}

// An engine prepared for scanning one text directly: directives registered, pass 2 so that undefined
// names are reported.
struct ScanBench {
    tmk::TTmk t;
    ScanBench() {
        t.token = tmk::SymbolRecord::Allocate(tmk::kTokenTextCapacity);
        t.RegisterDirectives();
        t.pass = 2;
    }
    // Puts `text` (a prepared line without its newline) into the line buffer.
    tmk::Cursor& Load(const std::string& text) {
        snprintf(t.line, sizeof t.line, "%s\n", text.c_str());
        t.lineCursor.start = t.lineCursor.current = t.line;
        t.lineError = t.lineErrorColumn = 0;
        t.tokenPushedBack = tmk::kOff;
        t.condState = 0;
        return t.lineCursor;
    }
};

} // namespace tmktest
