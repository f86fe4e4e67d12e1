// The CPU table loader: reads the table file named by CPU once per run into the four tables.
//
//   section 0 (name lists):     key , "name" { , "name" }
//   section 1 (operand fields): key , position , width , value , minimum , maximum
//   section 2 (operand forms):  key , form text ^ hex digits :
//   section 3 (instructions):   mnemonic operand text ^ hex digits :
//
// Sections are separated by lines starting with '*'; a fourth '*' line hands the rest of the file to the
// assembler as source lines.
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tmk.h"

namespace tmk {

namespace {

constexpr int kMaxKey = 32767;
constexpr int kMaxOpcodeBytes = 255;

bool IsRegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Finds `base` in `folder` ignoring case; returns the full path or an empty string.
std::string FindIgnoringCase(const std::string& folder, const std::string& base) {
    std::string found;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return found;
    while (const dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, base.c_str()) != 0) continue;
        std::string candidate = folder.empty() ? std::string(entry->d_name) : folder + "/" + entry->d_name;
        if (IsRegularFile(candidate)) {
            found = candidate;
            break;
        }
    }
    closedir(dir);
    return found;
}

// The folders searched for a table that is not found as written: those of TMK_TABLES, the installed
// tables beside the program, and the tables of the source tree it was built from.
std::vector<std::string> TableFolders() {
    std::vector<std::string> folders;
    if (const char* list = getenv("TMK_TABLES")) {
        std::string all = list;
        size_t from = 0;
        while (from <= all.size()) {
            size_t colon = all.find(':', from);
            if (colon == std::string::npos) colon = all.size();
            if (colon > from) folders.push_back(all.substr(from, colon - from));
            from = colon + 1;
        }
    }
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = '\0';
        if (char* slash = strrchr(exe, '/')) {
            *slash = '\0';
            folders.push_back(std::string(exe) + "/../share/tmk/tables");
        }
    }
#ifdef TMK_SOURCE_TABLES
    folders.push_back(TMK_SOURCE_TABLES);
#endif
    return folders;
}

// The file to open for a CPU table name: the name as written when it exists, otherwise the first match
// in the table folders, exact names before names that differ only in case. An empty result means
// nothing was found.
std::string ResolveTableName(const std::string& name) {
    if (name.empty()) return {};
    if (IsRegularFile(name)) return name;
    size_t slash = name.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash);
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    bool absolute = name[0] == '/';
    std::vector<std::string> folders;
    if (!absolute)
        for (const std::string& f : TableFolders())
            folders.push_back(folder.empty() ? f : f + "/" + folder);
    for (const std::string& f : folders)
        if (IsRegularFile(f + "/" + base)) return f + "/" + base;
    if (std::string found = FindIgnoringCase(folder, base); !found.empty()) return found;
    for (const std::string& f : folders)
        if (std::string found = FindIgnoringCase(f, base); !found.empty()) return found;
    return {};
}

int HexDigit(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

void TTmk::LoadCpuTable() {
    DefineLabel();
    SymbolRecord* t = ScanToken(lineCursor);
    if (KindType(t->kind) != kTypeString) {
        EndAttempt();
        RecordError(28, tokenStart);
        return;
    }
    if (cpuLoaded) return;
    std::string name = t->name();
    std::string path = ResolveTableName(name);
    if (!OpenSourceFile(path.empty() ? name.c_str() : path.c_str())) return;
    cpuLoaded = kOn;
    // Only the first pass reads the table: its lines stand outside the positions the passes share.
    fileStack[fileTop].id = kNoFileId;
    FILE* file = fileStack[fileTop].file;
    int section = 0;
    uint8_t opcodes[kMaxOpcodeBytes];

    while (ReadRawLine(file, rawTableLine)) {
        // Table lines count in the table file's own line number only, also when the CPU line came
        // from a macro expansion (whose lines the preparation does not count).
        int16_t mode = sourceMode;
        bool closing = lastExpansionLine;
        sourceMode = kReadingFiles;
        lastExpansionLine = false;
        PrepareLine(tableLine, rawTableLine);
        sourceMode = mode;
        lastExpansionLine = closing;
        --totalLines;
        tableCursor.start = tableCursor.current = tableLine;
        tokenPushedBack = kOff;
        SkipBlanks(tableCursor);
        int first = static_cast<unsigned char>(*tableCursor.current);
        if (first == '*') {
            if (++section > 3) return; // the rest of the file is source text
            continue;
        }
        if (first == '\n' || first == '\0') continue;

        // Opcode bytes: hex digit pairs between '^' and ':'.
        int n = 0;
        if (section >= 2) {
            char* caret = strchr(tableLine, '^');
            char* colon = caret ? strchr(caret + 1, ':') : nullptr;
            if (!colon || (colon - caret - 1) % 2 != 0 || (colon - caret - 1) / 2 > kMaxOpcodeBytes) {
                FatalError(6);
                return;
            }
            for (const char* p = caret + 1; p < colon; p += 2) {
                int high = HexDigit(static_cast<unsigned char>(p[0]));
                int low = HexDigit(static_cast<unsigned char>(p[1]));
                if (high < 0 || low < 0) {
                    FatalError(6);
                    return;
                }
                opcodes[n++] = static_cast<uint8_t>(high * 16 + low);
            }
            *caret = '\0';
        }

        int32_t key = 0, position = 0, width = 0;
        if (section < 3) {
            key = EvaluateExpression(tableCursor);
            SkipBlanks(tableCursor);
            if (section == 1) {
                position = EvaluateExpression(tableCursor);
                SkipBlanks(tableCursor);
                width = EvaluateExpression(tableCursor);
                SkipBlanks(tableCursor);
            }
            // Keys, positions and widths the matcher could not follow make the table defective.
            bool bad = section > 0 && (key < 0 || key > kMaxKey);
            if (section == 1 && (position < 0 || position > 255 || width < 1 || width > 32)) bad = true;
            if (bad) {
                FatalError(6);
                return;
            }
        }

        const char* text = tableCursor.current;
        size_t length = strlen(text);
        SymbolRecord* record = recordArena.Allocate(length, static_cast<size_t>(n) + 2);
        if (!record) {
            FatalError(9);
            return;
        }
        record->kind = kClassInstruction | static_cast<uint32_t>(n);
        uint32_t k = static_cast<uint32_t>(key);
        switch (section) {
        case 0:
        case 2: record->value = static_cast<int32_t>(k << 16); break;
        case 1:
            record->value = static_cast<int32_t>(k << 16 | static_cast<uint32_t>(position) << 8 | width);
            break;
        default: record->value = 0; break;
        }
        memcpy(record->name(), text, length + 1);
        memcpy(record->name() + length + 1, opcodes, static_cast<size_t>(n));
        AppendToChain(section, section == 3 ? HashName(text) : static_cast<int>(k % 256), record);
        ++tableGeneration;
    }
    CloseSourceFile();
}

} // namespace tmk
