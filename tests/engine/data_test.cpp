// Data definition directives: byte orders, range checks, empty items, strings, IEEE encodings, DFS,
// FILL, ALGN and the bound on one line's code cells. Bytes are read back from a BIN8 object file.
#include <gtest/gtest.h>

#include <cfloat>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

using tmktest::Assemble;
using tmktest::ErrorList;
using tmktest::RunOptions;
using tmktest::RunResult;

namespace {

RunResult AssembleBinary(const std::string& lines) {
    RunOptions options;
    options.object = true;
    return Assemble(" HOF \"BIN8\"\n" + lines, options);
}

std::string Hex(const std::string& bytes) {
    std::string out;
    char two[4];
    for (unsigned char c : bytes) {
        snprintf(two, sizeof two, out.empty() ? "%02X" : " %02X", c);
        out += two;
    }
    return out;
}

int FirstErrorCode(const RunResult& r) {
    std::vector<std::string> errors = ErrorList(r);
    return errors.empty() ? 0 : std::stoi(errors[0].substr(errors[0].find(':') + 1));
}

struct DataCase {
    const char* line;
    const char* bytes; // hexadecimal, blank separated
    int error;         // first error code of the run, 0 for none
};

const DataCase kIntegerCases[] = {
    // Byte orders.
    {" DWM 1234H", "12 34", 0},
    {" DWL 1234H", "34 12", 0},
    {" DFL 12345678H", "12 34 56 78", 0},
    {" DLL 12345678H", "78 56 34 12", 0},
    {" DWL -1", "FF FF", 0},
    {" DFL -2", "FF FF FF FE", 0},
    // Empty items are 0; a trailing comma adds nothing.
    {" DWL 1,,2", "01 00 00 00 02 00", 0},
    {" DWL 1,", "01 00", 0},
    {" DWM ,1", "00 00 00 01", 0},
    {" DFL ,", "00 00 00 00", 0},
    // 16-bit range: -32768 to 65535, low 16 bits stored.
    {" DWM 65535", "FF FF", 0},
    {" DWM -32768", "80 00", 0},
    {" DWM 65536", "00 00", 36},
    {" DWL -32769", "FF 7F", 36},
    // Strings are packed values: DFL keeps their order, DLL reverses it; more than four is error 51.
    {" DFL \"ABCD\"", "41 42 43 44", 0},
    {" DLL \"AB\"", "42 41 00 00", 0},
    {" DFL \"ABCDE\"", "42 43 44 45", 51},
    {" DWM \"AB\"", "41 42", 0},
    // No items.
    {" DWL", "", 26},
    {" DFL", "", 26},
    // DFB.
    {" DFB -1", "FF", 0},
    {" DFB 255,-128", "FF 80", 0},
    {" DFB 256", "00", 36},
    {" DFB -129", "7F", 36},
    {" DFB \"AB\",0", "41 42 00", 0},
    {" DFB \"A\"+1", "41 01", 0}, // a string is its characters only as the first token of an item
    {" DFB ,,", "00 00", 0},
    {" DFB \"\",1", "01", 0},
    {" DFB 1 \"AB\"", "00", 44}, // an unexpected second value: the item is 0
    {" DFB", "", 26},
    // Once a line has an error, the range checks are skipped.
    {" DFB NOWHERE,300", "00 2C", 40},
};

const DataCase kFloatCases[] = {
    {" DFF 1.5", "3F C0 00 00", 0},
    {" DFDF 1.5", "3F F8 00 00 00 00 00 00", 0},
    {" DFLDF 1.5", "3F FF C0 00 00 00 00 00 00 00", 0},
    {" DFF -2.5,0.1", "C0 20 00 00 3D CC CC CD", 0},
    {" DFDF 0.1", "3F B9 99 99 99 99 99 9A", 0},
    {" DFLDF -1", "BF FF 80 00 00 00 00 00 00 00", 0},
    {" DFF 1E10", "50 15 02 F9", 0},
    {" DFF -0", "80 00 00 00", 0},
    {" DFDF 1.0E-3", "3F 50 62 4D D2 F1 A9 FC", 0},
    // Limits: largest single, overflow to infinity, smallest subnormals.
    {" DFF 3.4028235E38", "7F 7F FF FF", 0},
    {" DFF 3.5E38", "7F 80 00 00", 0},
    {" DFF -1E39", "FF 80 00 00", 0},
    {" DFF 1.4E-45", "00 00 00 01", 0},
    {" DFF 1E-46", "00 00 00 00", 0},
    {" DFDF 4.9E-324", "00 00 00 00 00 00 00 01", 0},
    {" DFDF 1E309", "7F F0 00 00 00 00 00 00", 0},
    {" DFLDF 1E5000", "7F FF 80 00 00 00 00 00 00 00", 0},
    // No operand, or a name: the failed conversions give zeros; the name itself is then undefined.
    {" DFF", "00 00 00 00", 0},
    {" DFF X", "00 00 00 00 00 00 00 00", 40},
    {" DFDF 2,", "40 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", 0},
};

class IntegerData : public testing::TestWithParam<DataCase> {};
class FloatData : public testing::TestWithParam<DataCase> {};

void CheckCase(const DataCase& c) {
    RunResult r = AssembleBinary(std::string(c.line) + "\n");
    EXPECT_EQ(Hex(r.object), c.bytes) << c.line;
    EXPECT_EQ(FirstErrorCode(r), c.error) << c.line << "\n" << r.errorFile;
}

TEST_P(IntegerData, Bytes) {
    CheckCase(GetParam());
}
TEST_P(FloatData, Bytes) {
    CheckCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Data, IntegerData, testing::ValuesIn(kIntegerCases));
INSTANTIATE_TEST_SUITE_P(Data, FloatData, testing::ValuesIn(kFloatCases));

TEST(Data, ExtendedPrecisionKeepsSixtyFourBits) {
    // 0.1 and the smallest extended subnormals need a 64-bit significand while parsing.
    if (LDBL_MANT_DIG < 64) GTEST_SKIP() << "long double has only " << LDBL_MANT_DIG << " bits here";
    RunResult r = AssembleBinary(" DFLDF 0.1,3.6E-4951,1E-4950\n");
    EXPECT_EQ(Hex(r.object), "3F FB CC CC CC CC CC CC CC CD "
                             "00 00 00 00 00 00 00 00 00 01 "
                             "00 00 00 00 00 00 00 00 00 03");
}

TEST(Data, ErrorColumns) {
    struct Row {
        const char* line;
        const char* error;
    };
    // At the operand: one before the scanner's last token; at the recorded position: on it.
    const Row rows[] = {
        {" DFB 256", "2,8:36"},        {" DFB", "2,4:26"},       {" DWM 70000H,1", "2,11:36"},
        {" DFL \"ABCDE\"", "2,13:51"}, {" FILL 300", "2,10:36"}, {" ALGN 17", "2,8:36"},
        {" DFS 0", "2,6:36"},
    };
    for (const Row& row : rows) {
        RunResult r = AssembleBinary(std::string(row.line) + "\n");
        EXPECT_EQ(ErrorList(r), std::vector<std::string>{row.error}) << row.line;
    }
}

TEST(Data, LabelsTakeTheLineAddress) {
    RunResult r =
        AssembleBinary(" ORG 10H\nA DFB 1,2\nB: DWM 3\nC DFS 4\nD DFF 1\nE FILL 0\nF ALGN 1\nG DFL 1\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    const std::pair<const char*, int> expected[] = {{"A", 0x10}, {"B", 0x12}, {"C", 0x14}, {"D", 0x18},
                                                    {"E", 0x1C}, {"F", 0x1C}, {"G", 0x1C}};
    for (const auto& [name, value] : expected) {
        tmk::SymbolRecord* s = r.engine->FindSymbol(name, tmk::kClassLabel);
        ASSERT_TRUE(s) << name;
        EXPECT_EQ(s->value, value) << name;
    }
}

TEST(Data, DfsReservesAddressUnits) {
    RunResult r = AssembleBinary(" DFB 1\n DFS 3\nA DFB 2\n DFS 0\n DFS -1\nB DFB 3\n");
    EXPECT_EQ(r.engine->FindSymbol("A", tmk::kClassLabel)->value, 4);
    EXPECT_EQ(r.engine->FindSymbol("B", tmk::kClassLabel)->value, 5); // rejected counts reserve nothing
    EXPECT_EQ(Hex(r.object), "01 FF FF FF 02 03");
    EXPECT_EQ(ErrorList(r), (std::vector<std::string>{"5,6:36", "6,7:36"}));
}

TEST(Data, FillAndAlignment) {
    struct Row {
        const char* lines;
        const char* bytes;
        int counter; // location counter after the lines
    };
    const Row rows[] = {
        {" ALGN 2\n DFB 1\n DFB 2,3\n", "01 FF 02 03", 4},
        {" FILL 0\n ALGN 4\n DFB 1\n", "01 00 00 00", 4},
        {" FILL -1\n ALGN 3\n DWM 1\n", "00 01 FF", 3},
        {" FILL 300\n ALGN 2\n DFB 1\n", "01 FF", 2}, // rejected fill value: FFH
        {" WDLN 2\n ALGN 2\n DFB 1\n", "01 FF", 1},
        {" WDLN 2\n DFB 1,2,3\n", "01 02 03", 1}, // whole units only; every byte is emitted
        {" ALGN 2\n ALGN 0\n ALGN 17\n DFB 1\n", "01 FF", 2},
        {" ALGN 16\n DFB 1\n", "01 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF", 16},
    };
    for (const Row& row : rows) {
        RunResult r = AssembleBinary(row.lines);
        EXPECT_EQ(Hex(r.object), row.bytes) << row.lines;
        EXPECT_EQ(r.engine->locationCounter, row.counter) << row.lines;
    }
}

TEST(Data, LineCodeIsBoundedToItsCells) {
    // 256, 260 and 262 bytes asked for within one source line: 255 are kept, the excess is error 36 once.
    std::string dfl = " DFL ";
    for (int i = 0; i < 64; ++i)
        dfl += "-1,";
    std::string dfldf = " DFLDF ";
    for (int i = 0; i < 26; ++i)
        dfldf += "1,";
    std::string dwm = " DWM " + std::string(130, ',');
    for (const std::string& line : {dfl, dfldf, dwm}) {
        RunResult r = AssembleBinary(line + "\nA DFB 9\n");
        EXPECT_EQ(r.object.size(), 256u) << line.substr(0, 12);
        EXPECT_EQ(static_cast<unsigned char>(r.object[255]), 9);
        EXPECT_EQ(r.engine->FindSymbol("A", tmk::kClassLabel)->value, 255);
        std::vector<std::string> errors = ErrorList(r);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].substr(errors[0].find(':')), ":36");
    }
}

TEST(Data, MalformedOperandsFinish) {
    // Every expression error inside the lists: the line reports and the run ends normally.
    const char* lines[] = {" DFB {1",    " DWL 1}",    " DFL 1/0",   " DLL (",     " DFB \"AB", " DWM 1 2",
                           " DFB 1<<40", " DFF 1.5.5", " DFDF 1,X,", " DFLDF 1 (", " DFS {",    " ALGN"};
    for (const char* line : lines) {
        RunResult r = AssembleBinary(std::string(line) + "\n DFB 7\n");
        EXPECT_GE(r.errors, 1) << line;
        EXPECT_EQ(r.passes, 3) << line;
        ASSERT_FALSE(r.object.empty()) << line;
        EXPECT_EQ(static_cast<unsigned char>(r.object.back()), 7) << line;
    }
}

} // namespace
