/*
 * Fetches one message from an assembler error file, splits it into file name, position and text,
 * and turns the name into a path that can be opened. The functions keep no state between calls, so
 * a caller chains them. The line that ReadErrorFileLine returns still has its line end, which
 * ParseErrorLine strips. MessageFilePath only computes a path, while ResolvePathIgnoringCase
 * consults the disk.
 */
#include "error_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tmk {

namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Decimal digits at the start of s; saturates instead of wrapping, so a huge number still means
// "far down" rather than some unrelated line.
int32_t LeadingNumber(std::string_view s) {
    int64_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        // Capping at each digit keeps value * 10 + 9 well inside 64 bits, however many digits
        // follow.
        value = std::min<int64_t>(value * 10 + (c - '0'), INT32_MAX);
    }
    return static_cast<int32_t>(value);
}

std::string_view WithoutLineEnd(std::string_view s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

} // namespace

bool SameFileNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (Lower(a[k]) != Lower(b[k])) return false;
    return true;
}

TErrorMessage ParseErrorLine(std::string_view raw) {
    TErrorMessage m;
    const std::string_view line = WithoutLineEnd(raw);
    const size_t close = line.find(')');
    if (close == std::string_view::npos) {
        m.FileName = std::string(line);
        return m;
    }
    // "): " follows the position; the text starts after the two characters behind the ")".
    m.HasText = true;
    // In "MAIN.ASM(12,5): Error 7 - X" the ")" is at 13, so the text starts at 16; the min keeps
    // substr from throwing when the line ends sooner.
    const size_t textStart = std::min(close + 3, line.size());
    m.Text = std::string(line.substr(textStart));
    int helpNumber = 0;
    // The digits follow the six characters of "Error ", and at most two are read: "Error 12 - X"
    // gives topic 112, and no digit gives 100.
    for (size_t k = 6; k < 8 && k < m.Text.size(); ++k) {
        const char c = m.Text[k];
        if (c < '0' || c > '9') break;
        helpNumber = helpNumber * 10 + (c - '0');
    }
    m.HelpTopic = helpNumber + 100;

    const std::string_view head = line.substr(0, close);
    const size_t open = head.find('(');
    if (open == std::string_view::npos) {
        m.FileName = std::string(head);
        return m;
    }
    m.FileName = std::string(head.substr(0, open));
    const std::string_view numbers = head.substr(open + 1);
    m.Line = LeadingNumber(numbers);
    size_t k = 0;
    while (k < numbers.size() && numbers[k] >= '0' && numbers[k] <= '9')
        ++k;
    if (k < numbers.size() && numbers[k] == ',') m.Column = LeadingNumber(numbers.substr(k + 1));
    return m;
}

bool ReadErrorFileLine(const std::string& path, int& number, std::string& line) {
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr) return false;
    char buffer[kErrorLinePiece + 1];
    int read = 0;
    std::string last;
    // The count is tested first, so no piece past the wanted one is read; a number below 1 reads
    // nothing and returns false.
    while (read < number && std::fgets(buffer, sizeof buffer, f) != nullptr) {
        ++read;
        last = buffer;
    }
    std::fclose(f);
    if (read == 0) return false;
    number = read;
    line = last;
    return true;
}

std::string MessageFilePath(const std::string& name, const std::string& runFolder) {
    namespace fs = std::filesystem;
    const fs::path path(name);
    if (name.empty() || runFolder.empty() || path.is_absolute()) return name;
    return (fs::path(runFolder) / path).lexically_normal().string();
}

std::string ResolvePathIgnoringCase(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (path.empty() || fs::exists(path, ec)) return path;
    const fs::path original(path);
    fs::path resolved = original.root_path();
    for (const fs::path& part : original.relative_path()) {
        const fs::path candidate = resolved.empty() ? part : resolved / part;
        // An exact match wins over a scan, so names differing only in case stay distinct.
        if (part == "." || part == ".." || fs::exists(candidate, ec)) {
            resolved = candidate;
            continue;
        }
        fs::path match;
        // A relative path is searched from the current folder, but resolved stays empty so the
        // result gains no "./" prefix.
        const fs::path folder = resolved.empty() ? fs::path(".") : resolved;
        // An unreadable folder sets ec and ends the scan without throwing; with no match, the
        // original path is returned.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path name = it->path().filename();
            if (SameFileNameIgnoringCase(name.string(), part.string())) {
                match = name;
                break;
            }
        }
        if (match.empty()) return path;
        resolved = resolved.empty() ? match : resolved / match;
    }
    return resolved.string();
}

} // namespace tmk
