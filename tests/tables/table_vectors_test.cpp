// Checks every CPU table against its test vectors: tables/vectors/NAME.asm holds instruction lines whose
// comments state what the reference assembler gives for them:
//
//     LD A,B        ;= 78          the line assembles to these bytes (hexadecimal, blanks between)
//     LD A,300      ;! 36          the line is rejected with this error code
//
// Lines without such a comment (labels, ORG, CPU) are assembled but not checked. Each vector file is
// assembled once, from the tables folder, and its listing is compared line by line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tmk.h"

// Shows nothing and returns 0 for every call. It has to stay outside the unnamed namespace below,
// where code in other source files could not link to it.
int ShowStatus(const char*, int) {
    return 0;
}

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a listing that was never written turns up
// as one without lines.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A final line feed makes no extra empty line. A return before a line feed stays in the line; the
// patterns below allow for it as trailing space.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> VectorFiles() {
    std::vector<std::string> names;
    // The folder is tested first because the directory iterator throws if it does not exist.
    fs::path dir = fs::path(TMK_TABLE_DIR) / "vectors";
    if (fs::exists(dir))
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().extension() == ".asm") names.push_back(entry.path().stem().string());
    // Directory order is not defined; sorting keeps the order of the tests the same on every
    // machine.
    std::sort(names.begin(), names.end());
    if (names.empty()) names.push_back(""); // keeps the suite non-empty before the first table lands
    return names;
}

// The object bytes shown in a listing prefix (5-digit addresses: bytes in columns 11 to 32).
std::string PrefixBytes(const std::string& listed) {
    std::string bytes;
    // Reads pairs of digits from index 10 up to 31, at most 11 bytes, and stops at the first
    // blank: "3E05" becomes "3E 05".
    for (size_t i = 10; i + 1 < 32 && i + 1 < listed.size(); i += 2) {
        if (listed[i] == ' ') break;
        if (!bytes.empty()) bytes += ' ';
        bytes += listed.substr(i, 2);
    }
    return bytes;
}

// Brings the expected bytes into the form PrefixBytes gives, upper case with one blank between: "
// 3e  05 " becomes "3E 05". Bytes written without a blank stay one word and would not match.
std::string Normalize(std::string bytes) {
    std::string out;
    std::istringstream s(bytes);
    for (std::string b; s >> b;) {
        for (char& c : b)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        if (!out.empty()) out += ' ';
        out += b;
    }
    return out;
}

class TableVectors : public testing::TestWithParam<std::string> {};

TEST_P(TableVectors, MatchTheReference) {
    if (GetParam().empty()) GTEST_SKIP() << "no vector files yet";
    fs::path source = fs::path(TMK_TABLE_DIR) / "vectors" / (GetParam() + ".asm");
    // mkdtemp writes the final name into this array, so it cannot be a pointer to a literal.
    char scratch[] = "/tmp/tmkvec-XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    std::string listName = std::string(scratch) + "/OUT.LST";
    // The working directory belongs to the whole process, so it is kept here and restored before
    // the results are looked at. The output paths are absolute and hold in both directories.
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(TMK_TABLE_DIR), 0);
    {
        tmk::TTmk engine;
        engine.Assemble(source.c_str(), listName.c_str(), "", (std::string(scratch) + "/OUT.ERR").c_str());
    }
    ASSERT_EQ(chdir(previous), 0);
    // The listing has to be in memory before the scratch folder is removed.
    std::vector<std::string> listing = SplitLines(ReadFile(listName));
    fs::remove_all(scratch);

    // The group may be empty, for a line that gives no bytes, or end in blanks, which Normalize
    // drops.
    static const std::regex expectBytes(R"(;=\s*([0-9A-Fa-f ]*)\s*$)");
    static const std::regex expectError(R"(;!\s*(\d+))");
    // Group 3 is the error code; the two numbers in parentheses are matched but not compared.
    static const std::regex errorLine(R"(^.*\((\d+),(\d+)\): Error (\d+) - )");
    int checked = 0;
    for (size_t i = 0; i < listing.size(); ++i) {
        const std::string& listed = listing[i];
        // Error lines are taken together with the source line above them, and lines under 32
        // columns have no source text.
        if (listed.size() < 32 || std::regex_search(listed, errorLine)) continue;
        std::string text = listed.substr(32);
        std::smatch error;
        // The error is looked for on the next listing line only. The match points into that
        // string, so the listing must stay unchanged while it is used.
        bool hasError = i + 1 < listing.size() && std::regex_search(listing[i + 1], error, errorLine);
        std::smatch m;
        if (std::regex_search(text, m, expectBytes)) {
            ++checked;
            // The next line is read only if the check fails, which means an error was found there,
            // so the index is in range.
            EXPECT_FALSE(hasError) << "line: " << text << "\n  " << listing[i + 1];
            EXPECT_EQ(PrefixBytes(listed), Normalize(m[1].str())) << "line: " << text;
        } else if (std::regex_search(text, m, expectError)) {
            ++checked;
            EXPECT_TRUE(hasError) << "line: " << text << " assembled without an error";
            if (hasError) {
                // Codes are compared as text, so a leading zero in the comment would not match.
                EXPECT_EQ(error[3].str(), m[1].str()) << "line: " << text;
            }
        } else if (hasError) {
            ADD_FAILURE() << "unexpected error on line: " << text << "\n  " << listing[i + 1];
        }
    }
    // Without this a missing listing, or one in another layout, would pass with nothing compared.
    EXPECT_GT(checked, 0) << "no checked lines in " << source;
}

INSTANTIATE_TEST_SUITE_P(AllTables, TableVectors, testing::ValuesIn(VectorFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // Test names may hold only letters, digits and underscores, and must
                             // differ: two files that differ only in punctuation would get the
                             // same name.
                             std::string name = info.param.empty() ? "none" : info.param;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return "T" + name;
                         });

std::vector<std::string> ExampleFiles() {
    std::vector<std::string> names;
    // Here the folder must exist, since the iterator throws otherwise. The names keep their
    // extension, as the test appends them unchanged.
    fs::path dir = fs::path(TMK_TABLE_DIR).parent_path() / "examples";
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".asm") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The bundled examples are what a new user assembles first: they must assemble without an error.
class Examples : public testing::TestWithParam<std::string> {};

TEST_P(Examples, AssembleWithoutErrors) {
    fs::path source = fs::path(TMK_TABLE_DIR).parent_path() / "examples" / GetParam();
    char scratch[] = "/tmp/tmkexample-XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    std::string errors = std::string(scratch) + "/OUT.ERR";
    // Declared outside the block because it is needed after the engine is gone.
    uint16_t count;
    {
        tmk::TTmk engine;
        count =
            engine.Assemble(source.c_str(), "", (std::string(scratch) + "/OUT.HEX").c_str(), errors.c_str());
    }
    // Read before the folder is removed, so that a failure can show the errors themselves and not
    // just their number.
    std::string report = ReadFile(errors);
    fs::remove_all(scratch);
    EXPECT_EQ(count, 0) << report;
}

INSTANTIATE_TEST_SUITE_P(AllExamples, Examples, testing::ValuesIn(ExampleFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // The extension stays part of the name: "demo.asm" becomes
                             // "demo_asm".
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

} // namespace
