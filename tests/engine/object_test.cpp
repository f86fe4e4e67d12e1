// Object file output: record layouts and checksums of the nine formats, record cuts, gap filling,
// HEX and HOF, the per-pass restart, write failures, and an independent reader (srec_cat).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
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

RunResult AssembleObject(const std::string& source) {
    RunOptions options;
    options.object = true;
    return Assemble(source, options);
}

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

struct RecordCase {
    const char* name;
    const char* source;
    std::string object; // exact file contents
};

// Expected records worked out by hand: Intel checksum = -(L + address bytes + type + data) mod 256,
// Motorola checksum = ~(count + address bytes + data) mod 256.
const RecordCase kRecordCases[] = {
    // The examples of the format description.
    {"Int8Example", " HOF \"INT8\"\n ORG 100H\n DFB 10H,5\n END 100H\n",
     ":020100001005E8\r\n:00010001FE\r\n"},
    {"Mot8Example", " HOF \"MOT8\"\n ORG 100H\n DFB 10H,5\n END 100H\n", "S10501001005E4\r\nS9030100FB\r\n"},
    {"Int16ExtendedSegment", " HOF \"INT16\"\n ORG 10000H\n DFB 10H,5\n",
     ":020000021000EC\r\n:020000001005E9\r\n:00000001FF\r\n"},
    {"Mot16EndRecord", " HOF \"MOT16\"\n ORG 100H\n DFB 10H,5\n END 1234H\n",
     "S2060001001005E3\r\nS804001234B5\r\n"},
    {"Mot32", " HOF \"MOT32\"\n ORG 100H\n DFB 10H,5\n END 1234H\n",
     "S307000001001005E2\r\nS70500001234B4\r\n"},
    // INT16 is the default; the segment register starts each pass at B0000H.
    {"Int16DefaultSegmentZero", " ORG 100H\n DFB 10H,5\n",
     ":020000020000FC\r\n:020100001005E8\r\n:00000001FF\r\n"},
    {"Int16NoRecordInSegmentB", " ORG 0B0100H\n DFB 10H,5\n", ":020100001005E8\r\n:00000001FF\r\n"},
    // A record never runs across a 64K boundary: the rest follows its own segment record.
    {"Int16CutAt64K", " ORG 0FFF8H\n DFB 1,2,3,4,5,6,7,8,9,10,11,12\n",
     ":020000020000FC\r\n:08FFF8000102030405060708DD\r\n:020000021000EC\r\n:04000000090A0B0CD2\r\n:"
     "00000001FF\r\n"},
    // Pairs swapped; the odd last byte stays last.
    {"Inhx8mOddLastByte", " HOF \"INHX8M\"\n ORG 100H\n DFB 1,2,3,4,5\n",
     ":050100000201040305EB\r\n:00000001FF\r\n"},
    {"Bin8", " HOF \"BIN8\"\n ORG 100H\n DFB 10H,5\n END 100H\n", Bytes({0x10, 0x05})},
    {"Bin16", " HOF \"BIN16\"\n ORG 100H\n DFB 10H,5\n END 100H\n", Bytes({0x10, 0x05})},
    {"Bin32", " HOF \"BIN32\"\n ORG 100H\n DFB 10H,5\n", Bytes({0x10, 0x05})},
    // Sixteen bytes to a record.
    {"SeventeenBytes", " HOF \"INT8\"\n ORG 100H\n DFB 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\n DFB 17\n",
     ":100100000102030405060708090A0B0C0D0E0F1067\r\n:0101100011DD\r\n:00000001FF\r\n"},
    // Full records of high bytes: Motorola sum 13H+01H+00H+(F0H+...+FFH) = F8CH, checksum ~8CH = 73H;
    // Intel sum 10H+16*FFH = 1000H, checksum 00H.
    {"Mot8FullRecordHighBytes",
     " HOF \"MOT8\"\n ORG 100H\n DFB 0F0H,0F1H,0F2H,0F3H,0F4H,0F5H,0F6H,0F7H\n"
     " DFB 0F8H,0F9H,0FAH,0FBH,0FCH,0FDH,0FEH,0FFH\n",
     "S1130100F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF73\r\nS9030000FC\r\n"},
    {"Int8FullRecordOfFF", " HOF \"INT8\"\n FILL 0FFH\n DFS 16\n DFB 1\n",
     ":10000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF00\r\n:0100100001EE\r\n:00000001FF\r\n"},
    // Address changes cut records; Intel and Motorola skip gaps, binary fills them.
    {"Int8OrgUp", " HOF \"INT8\"\n ORG 100H\n DFB 1,2\n ORG 110H\n DFB 3\n",
     ":020100000102FA\r\n:0101100003EB\r\n:00000001FF\r\n"},
    {"Int8OrgDownAccepted", " HOF \"INT8\"\n ORG 200H\n DFB 1\n ORG 100H\n DFB 2\n",
     ":0102000001FC\r\n:0101000002FC\r\n:00000001FF\r\n"},
    {"Bin8OrgUpFills", " HOF \"BIN8\"\n ORG 100H\n DFB 1,2\n ORG 110H\n DFB 3\n",
     Bytes({1, 2}) + std::string(14, '\xFF') + Bytes({3})},
    {"Bin8DfsFills", " HOF \"BIN8\"\n ORG 0FEH\n DFB 1,2\n DFS 10H\n DFB 3\n",
     Bytes({1, 2}) + std::string(16, '\xFF') + Bytes({3})},
    {"Int8DfsSkips", " HOF \"INT8\"\n ORG 0FEH\n DFB 1,2\n DFS 10H\n DFB 3\n",
     ":0200FE000102FD\r\n:0101100003EB\r\n:00000001FF\r\n"},
    // The first ORG of a binary file is its offset 0; a DFS first fills from the start.
    {"Bin8FirstOrgIsOffsetZero", " HOF \"BIN8\"\n ORG 4\n DFB 1\n", Bytes({1})},
    {"Bin8DfsAtStartFills", " HOF \"BIN8\"\n DFS 4\n DFB 1\n", std::string(4, '\xFF') + Bytes({1})},
    // FILL makes Intel formats fill their gaps too; the address change still cuts the record.
    {"Int8WithFill", " HOF \"INT8\"\n FILL 0\n DFB 1\n ORG 4\n DFB 2\n",
     ":0400000001000000FB\r\n:0100040002F9\r\n:00000001FF\r\n"},
    // HEX OFF: nothing sent; HEX ON resumes at the current address (binary fills the hole).
    {"Int8HexOffOn", " HOF \"INT8\"\n DFB 1\n HEX \"OFF\"\n DFB 2,3\n HEX \"on\"\n DFB 4\n",
     ":0100000001FE\r\n:0100030004F8\r\n:00000001FF\r\n"},
    {"Bin8HexOffOn", " HOF \"BIN8\"\n DFB 1\n HEX \"OFF\"\n DFB 2,3\n HEX \"ON\"\n DFB 4\n",
     Bytes({1, 0xFF, 0xFF, 4})},
    // HOF writes what is buffered in the old format.
    {"HofCutsRecord", " HOF \"INT8\"\n ORG 100H\n DFB 1,2\n HOF \"MOT8\"\n DFB 3\n",
     ":020100000102FA\r\nS104010203F5\r\nS9030000FC\r\n"},
    // Only a HOF at the end: the setting carries over from pass 1.
    {"HofAtEndOnly", " ORG 100H\n DFB 10H,5\n HOF \"mot8\"\n", "S10501001005E4\r\nS9030000FC\r\n"},
    // Records carry byte addresses: WDLN 2 doubles them, also the END address.
    {"WordLengthTwo", " HOF \"INT8\"\n WDLN 2\n ORG 100H\n DWM 1234H\n END 100H\n",
     ":020200001234B6\r\n:00020001FD\r\n"},
};

class RecordTest : public testing::TestWithParam<RecordCase> {};

TEST_P(RecordTest, WritesExactFile) {
    const RecordCase& c = GetParam();
    RunResult r = AssembleObject(c.source);
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(r.object, c.object);
}

INSTANTIATE_TEST_SUITE_P(Object, RecordTest, testing::ValuesIn(kRecordCases),
                         [](const testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

TEST(Object, BinaryOrgDownIsErrorAndBytesAppend) {
    RunResult r = AssembleObject(" HOF \"BIN8\"\n ORG 100H\n DFB 1,2\n ORG 0FFH\n DFB 3\n");
    EXPECT_EQ(ErrorList(r), std::vector<std::string>{"4,1:39"});
    EXPECT_EQ(r.object, Bytes({1, 2, 3}));
}

TEST(Object, ChecksumCountsEveryOutputByteWithOrWithoutFile) {
    // 1 + 2 + 14 fill bytes of FFH + 3; the bytes between HEX OFF and ON count nothing.
    const char* source =
        " HOF \"BIN8\"\n ORG 100H\n DFB 1,2\n ORG 110H\n DFB 3\n HEX \"OFF\"\n DFB 7\n HEX \"ON\"\n";
    int32_t expected = 1 + 2 + 14 * 255 + 3 + 255;
    RunResult with = AssembleObject(source);
    EXPECT_EQ(with.checksum, expected);
    EXPECT_EQ(with.object.size(), 18u);
    RunResult without = Assemble(source);
    EXPECT_EQ(without.checksum, expected);
}

TEST(Object, FileHoldsTheLastPassOnly) {
    // B grows by one in every pass (phase errors up to pass 5), so each pass reserves one byte less:
    // pass 2 wrote 8 fill bytes and 01, pass 5 writes 5 and 01; nothing of pass 2 may remain.
    RunResult r = AssembleObject(" HOF \"BIN8\"\nB EQU B+1\n DFS 10-B\n DFB 1\n");
    EXPECT_EQ(r.passes, 6);
    EXPECT_EQ(r.object, std::string(5, '\xFF') + Bytes({1}));
    RunResult hex = AssembleObject(" HOF \"INT8\"\nB EQU B+1\n ORG B\n DFB 1\n");
    EXPECT_EQ(hex.object, ":0100050001F9\r\n:00000001FF\r\n");
}

TEST(Object, FormatTable) {
    struct Row {
        const char* name;
        int format, digits, gapFill;
    };
    const Row rows[] = {{"BIN8", 1, 4, 127}, {"BIN16", 2, 6, 127}, {"BIN32", 3, 8, 127},
                        {"INT8", 4, 4, 0},   {"inhx8m", 5, 4, 0},  {"INT16", 6, 5, 0},
                        {"MOT8", 7, 4, 0},   {"Mot16", 8, 6, 0},   {"MOT32", 9, 8, 0}};
    for (const Row& row : rows) {
        RunResult r = Assemble(std::string(" HOF \"") + row.name + "\"\n");
        EXPECT_EQ(r.engine->objectFormat, row.format) << row.name;
        EXPECT_EQ(r.engine->addressDigits, row.digits) << row.name;
        EXPECT_EQ(r.engine->gapFill, row.gapFill) << row.name;
    }
}

TEST(Object, DirectiveErrors) {
    struct Row {
        const char* line;
        const char* error;
    };
    const Row rows[] = {
        {" HOF \"BIN7\"", "1,6:30"},  {" HOF 5", "1,6:28"},
        {" HEX \"MAYBE\"", "1,6:34"}, {" HEX ON", "1,6:28"}, // error 28 replaces the undefined label ON
        {" HEX", "1,5:28"},
    };
    for (const Row& row : rows) {
        RunResult r = AssembleObject(std::string(row.line) + "\n DFB 1\n");
        EXPECT_EQ(ErrorList(r), std::vector<std::string>{row.error}) << row.line;
    }
    // A rejected HOF keeps the format in force.
    RunResult r = AssembleObject(" HOF \"MOT8\"\n HOF \"X\"\n DFB 1\n");
    EXPECT_EQ(r.object, "S104000001FA\r\nS9030000FC\r\n");
}

TEST(Object, LabelOnHexAndHofLines) {
    RunResult r = Assemble(" ORG 10H\nA: HEX \"OFF\"\nB: HOF \"INT8\"\n");
    EXPECT_EQ(r.errors, 0);
    tmk::SymbolRecord* a = r.engine->FindSymbol("A", tmk::kClassLabel);
    tmk::SymbolRecord* b = r.engine->FindSymbol("B", tmk::kClassLabel);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->value, 0x10);
    EXPECT_EQ(b->value, 0x10);
}

TEST(Object, WriteFailureIsFatalErrorTwo) {
    if (!std::ifstream("/dev/full")) GTEST_SKIP() << "no /dev/full";
    tmktest::TempDir dir;
    std::string main = dir.Write("MAIN.ASM", " HOF \"BIN8\"\n DFS 10000H\n DFB 1\n");
    std::string errors = dir.path() + "/MAIN.ERR";
    tmk::TTmk engine;
    uint16_t count = engine.Assemble(main.c_str(), "", "/dev/full", errors.c_str());
    EXPECT_GE(count, 1);
    EXPECT_NE(dir.Read("MAIN.ERR").find("Error 2 - Disk or directory full"), std::string::npos);
}

// ---- Independent reader ----

bool HaveSrecCat() {
    return std::system("srec_cat -VERSion >/dev/null 2>&1") == 0;
}

struct ReaderOutput {
    bool ok = false;
    std::string bytes;
    std::string diagnostics;
};

// Reads an object file with srec_cat (checksums verified) and returns the bytes of [first, first +
// length) with holes filled with FFH, as a binary format with the default fill byte writes them.
ReaderOutput ReadWithSrecCat(const tmktest::TempDir& dir, const std::string& object, const char* format,
                             bool swapPairs, uint32_t first, size_t length) {
    dir.Write("IN.OBJ", object);
    char range[128];
    snprintf(range, sizeof range, "-fill 0xFF 0x%X 0x%zX -offset -0x%X", first, first + length, first);
    std::string command = "cd '" + dir.path() + "' && srec_cat IN.OBJ " + format +
                          (swapPairs ? " -byte-swap 2 " : " ") + range + " -o OUT.BIN -Binary 2>READER.TXT";
    ReaderOutput out;
    out.ok = std::system(command.c_str()) == 0;
    out.bytes = dir.Read("OUT.BIN");
    out.diagnostics = dir.Read("READER.TXT");
    return out;
}

struct ReaderCase {
    const char* format;
    const char* reader;
    bool swapPairs;
    const char* binary; // the binary format that spans the same addresses
    const char* program;
};

// Two programs: one within 64K (for the 16-bit address formats), one across 64K boundaries. Every
// line keeps an even byte count at even addresses so that INHX8M pairs are address pairs.
const char* const kSmallProgram = " ORG 100H\n DFB 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18\n"
                                  " DWM 1234H,5678H\n ORG 140H\n DFL 0DEADBEEFH\n DFS 6\n DWL 0ABCDH\n"
                                  " HEX \"OFF\"\n DWM 0\n HEX \"ON\"\n DFDF 1.5\n ORG 1FFEH\n DWM 0C0DEH\n"
                                  " END 100H\n";
const char* const kLargeProgram =
    " ORG 0FFF0H\n DFB 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22\n"
    " ORG 1FFF8H\n DFL 1,2,3,4\n DFS 20H\n DWM 0FFFFH\n END 10000H\n";

const ReaderCase kReaderCases[] = {
    {"INT8", "-Intel", false, "BIN8", kSmallProgram},
    {"INHX8M", "-Intel", true, "BIN8", kSmallProgram},
    {"INT16", "-Intel", false, "BIN8", kSmallProgram},
    {"MOT8", "-Motorola", false, "BIN8", kSmallProgram},
    {"MOT16", "-Motorola", false, "BIN16", kSmallProgram},
    {"MOT32", "-Motorola", false, "BIN32", kSmallProgram},
    {"INT16", "-Intel", false, "BIN16", kLargeProgram},
    {"MOT16", "-Motorola", false, "BIN16", kLargeProgram},
    {"MOT32", "-Motorola", false, "BIN32", kLargeProgram},
};

TEST(ObjectReader, SrecCatReadsTheSameBytesAtTheSameAddresses) {
    if (!HaveSrecCat()) GTEST_SKIP() << "srec_cat is not installed (tools/setup.sh installs srecord)";
    tmktest::TempDir dir;
    for (const ReaderCase& c : kReaderCases) {
        SCOPED_TRACE(std::string(c.format) + (c.program == kLargeProgram ? " large" : " small"));
        RunResult text = AssembleObject(std::string(" HOF \"") + c.format + "\"\n" + c.program);
        RunResult binary = AssembleObject(std::string(" HOF \"") + c.binary + "\"\n" + c.program);
        ASSERT_EQ(text.errors, 0) << text.errorFile;
        ASSERT_EQ(binary.errors, 0) << binary.errorFile;
        uint32_t first = c.program == kLargeProgram ? 0xFFF0 : 0x100;
        ReaderOutput read =
            ReadWithSrecCat(dir, text.object, c.reader, c.swapPairs, first, binary.object.size());
        ASSERT_TRUE(read.ok) << read.diagnostics;
        EXPECT_EQ(read.diagnostics.find("checksum"), std::string::npos) << read.diagnostics;
        // INHX8M is read back through the reader's own pair swap.
        EXPECT_EQ(read.bytes, binary.object);
    }
}

} // namespace
