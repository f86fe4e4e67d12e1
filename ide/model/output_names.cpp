/*
 * Small rules that turn a path, a command-line word, a number or a menu command into a result. The
 * free functions work from their arguments alone. The recent-files class keeps a list whose
 * positions yield both command ids and menu numbers, so an id fits its name only until the list
 * next changes.
 */
#include "output_names.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace tmk {

TOutputNames DeriveOutputNames(std::string_view mainFile) {
    const size_t slash = mainFile.find_last_of('/');
    const size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const size_t dot = mainFile.find_last_of('.');
    // A dot before nameStart belongs to a folder: in "v1.2/PROG" the dot is at 2 and the name
    // starts at 5, so the whole text is the stem.
    const std::string_view stem =
        dot != std::string_view::npos && dot >= nameStart ? mainFile.substr(0, dot) : mainFile;
    const std::string base(stem);
    return {base + ".LST", base + ".HEX", base + ".ERR"};
}

bool IsUnregisterOption(std::string_view argument) {
    static constexpr std::string_view kWord = "unregister";
    // A lone "-" is refused here, because its empty rest would pass the loop below as a match.
    if (argument.size() < 2 || argument[0] != '-') return false;
    const std::string_view text = argument.substr(1);
    if (text.size() > kWord.size()) return false;
    for (size_t k = 0; k < text.size(); ++k) {
        char c = text[k];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kWord[k]) return false;
    }
    return true;
}

int LeadingDecimal(std::string_view text) {
    size_t k = 0;
    while (k < text.size() && (text[k] == ' ' || text[k] == '\t'))
        ++k;
    bool negative = false;
    if (k < text.size() && (text[k] == '-' || text[k] == '+')) negative = text[k++] == '-';
    long long value = 0;
    // Holding the value at 2147483648 keeps value * 10 within long long for any run of digits, yet
    // still lets a minus sign reach INT_MIN.
    for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k)
        value = std::min<long long>(value * 10 + (text[k] - '0'), static_cast<long long>(INT_MAX) + 1);
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void TRecentFiles::SaveAsChoice(const std::string& name) {
    names_.erase(std::remove(names_.begin(), names_.end(), name), names_.end());
    names_.insert(names_.begin(), name);
    if (names_.size() > kMax) names_.resize(kMax);
}

std::string TRecentFiles::NameOf(int commandId) const {
    // Id 31992 gives index 2, the third entry.
    const long index = static_cast<long>(commandId) - kFirstCommand;
    if (index < 0 || static_cast<size_t>(index) >= names_.size()) return "";
    return names_[static_cast<size_t>(index)];
}

std::string TRecentFiles::MenuText(size_t index, const std::string& name) {
    // Appended piece by piece: chained operator+ on temporaries trips GCC 12's -Wrestrict in release builds.
    const std::string number = std::to_string(index + 1);
    std::string text;
    text.reserve(number.size() + name.size() + 2);
    text.push_back('&');
    text.append(number);
    text.push_back(' ');
    text.append(name);
    return text;
}

} // namespace tmk
