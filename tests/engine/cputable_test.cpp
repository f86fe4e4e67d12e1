// The CPU table loader: sections, records, chains, the hand-over after the fourth '*' line, defective
// tables and where tables are found.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "table_support.h"

using tabletest::Errors;
using tabletest::ExampleTable;
using tabletest::ListedBytes;
using tabletest::ListedLine;
using tabletest::WithTable;
using tmk::SymbolRecord;

namespace {

// Loads small CPU tables written as strings, assembles a few lines with them and checks the loaded
// records, the listed bytes and the errors. Lines starting with '*' divide a table into name
// lists, fields, forms and instructions; an instruction refers to forms with |key, a form to
// fields with {key} and a field to a name list with @key. A malformed table line is reported while
// the table loads, at its own line, but a reference to a missing entry is reported at the
// instruction that follows it. Both end the run in the first pass. Later tests cover very long
// chains, the search for table files and random input.
int CountRecords(SymbolRecord* const* table) {
    int n = 0;
    for (int b = 0; b < 256; ++b)
        for (const SymbolRecord* r = table[b]; r; r = r->next)
            ++n;
    return n;
}

// The opcode bytes start right behind the zero that ends the record's text. How many there are
// stands in the low bits of kind: 20000002H goes with the two bytes 10 00. A caller must not read
// past that count, and the pointer lasts no longer than the record.
const unsigned char* Bytes(const SymbolRecord* r) {
    return reinterpret_cast<const unsigned char*>(r->name() + strlen(r->name()) + 1);
}

TEST(CpuTable, ExampleLoadsIntoTheFourTables) {
    auto r = WithTable(ExampleTable(), "    NOP\n");
    ASSERT_EQ(r.errors, 0) << r.errorFile;
    tmk::TTmk& e = *r.engine;

    // Section 0: one name list in bucket 0, its text with the newline.
    EXPECT_EQ(CountRecords(e.tables[0]), 1);
    ASSERT_NE(e.tables[0][0], nullptr);
    EXPECT_STREQ(e.tables[0][0]->name(), "\"R0\",\"R1\",\"R2\",\"R3\",\"R4\",\"R5\",\"R6\",\"R7\"\n");
    EXPECT_EQ(e.tables[0][0]->kind, 0x20000000u);

    // Section 1: keys 1 to 5 in buckets 1 to 5; value = key * 65536 + position * 256 + width.
    EXPECT_EQ(CountRecords(e.tables[1]), 5);
    for (int key = 1; key <= 5; ++key) {
        ASSERT_NE(e.tables[1][key], nullptr) << key;
        // The bucket alone does not identify an entry: keys 1 and 257 both fall into bucket 1, so
        // the full key is kept in the upper half of value.
        EXPECT_EQ(e.tables[1][key]->value >> 16, key);
    }
    EXPECT_EQ(e.tables[1][2]->value, 2 * 65536 + 8 * 256 + 8);
    EXPECT_STREQ(e.tables[1][2]->name(), "#-$-`,$+`-128,$+`+127\n");
    EXPECT_EQ(e.tables[1][5]->value, 5 * 65536 + 8 * 256 + 16);

    // Section 2: keys 10 to 15 in buckets 10 to 15, bytes after the text.
    EXPECT_EQ(CountRecords(e.tables[2]), 6);
    const SymbolRecord* form10 = e.tables[2][10];
    ASSERT_NE(form10, nullptr);
    // The text of a form stops before its caret and therefore has no newline, unlike the name list
    // and the field above.
    EXPECT_STREQ(form10->name(), "#{1}");
    EXPECT_EQ(form10->value, 10 * 65536);
    EXPECT_EQ(form10->kind, 0x20000002u);
    EXPECT_EQ(Bytes(form10)[0], 0x10);
    EXPECT_EQ(Bytes(form10)[1], 0x00);
    ASSERT_NE(e.tables[2][12], nullptr);
    EXPECT_EQ(e.tables[2][12]->kind, 0x20000003u);
    EXPECT_EQ(Bytes(e.tables[2][12])[0], 0x30);

    // Section 3: in the symbol table's chains, hashed over the mnemonic, in file order.
    const SymbolRecord* nop = e.FindSymbol("NOP", tmk::kClassInstruction);
    ASSERT_NE(nop, nullptr);
    EXPECT_STREQ(nop->name(), "NOP");
    EXPECT_EQ(nop->kind, 0x20000001u);
    EXPECT_EQ(nop->value, 0);
    EXPECT_EQ(Bytes(nop)[0], 0x00);
    bool inBucket = false;
    // Compares addresses and not names, so the record that FindSymbol returned must be the very
    // one linked into this chain.
    for (const SymbolRecord* s = e.tables[3][e.HashName("NOP")]; s; s = s->next)
        inBucket = inBucket || s == nop;
    EXPECT_TRUE(inBucket);

    const SymbolRecord* ldA = e.FindSymbol("LD", tmk::kClassInstruction);
    ASSERT_NE(ldA, nullptr);
    EXPECT_STREQ(ldA->name(), "LD A,|10-13");
    // The lookup by mnemonic gives the first LD in file order; further ones follow along next. The
    // chain also holds symbols of other classes, which have to be stepped over.
    const SymbolRecord* ldB = ldA->next;
    while (ldB && (ldB->kind & tmk::kClassMask) != tmk::kClassInstruction)
        ldB = ldB->next;
    ASSERT_NE(ldB, nullptr);
    EXPECT_STREQ(ldB->name(), "LD B,|10-13");
    EXPECT_EQ(Bytes(ldB)[0], 0x08);

    const SymbolRecord* jr = e.FindSymbol("JR", tmk::kClassInstruction);
    ASSERT_NE(jr, nullptr);
    EXPECT_STREQ(jr->name(), "JR |14");
    // JR has no opcode bytes of its own, hence a count of 0 in kind; its bytes come from form 14.
    EXPECT_EQ(jr->kind, 0x20000000u);

    // The fourth table is shared with the other symbols, so records are counted by class;
    // CountRecords would give too many.
    int instructions = 0;
    for (SymbolRecord* head : e.tables[3])
        for (const SymbolRecord* s = head; s; s = s->next)
            instructions += (s->kind & tmk::kClassMask) == tmk::kClassInstruction;
    EXPECT_EQ(instructions, 5);
}

TEST(CpuTable, EmptyTableAndTableWithoutSectionsKnowNoInstruction) {
    // Without any '*' line the NOP text belongs to the first section and is stored as a name list,
    // so no instruction of that name exists.
    for (const char* table : {"", "NOP^00:\n"}) {
        auto r = WithTable(table, "    NOP\n");
        auto errors = Errors(r.errorFile);
        ASSERT_EQ(errors.size(), 1u) << r.errorFile;
        EXPECT_EQ(errors[0].code, 35u) << "table: " << table;
        EXPECT_EQ(r.engine->FindSymbol("NOP", tmk::kClassInstruction), nullptr);
    }
}

TEST(CpuTable, CommentsBlankLinesAndSeparatorText) {
    // B is entry 1 of list 0, so the field puts 01 into the first cell, where the form's own 01
    // already stands; combined with OR they stay 01. A comment or blank line taken for an entry
    // would disturb this or fail to load.
    std::string table = "; a table\n"
                        "0,\"A\",\"B\" ; the names\n"
                        "* fields: anything here, even ^ and :\n"
                        "   ; an indented comment\n"
                        "\n"
                        "        \n"
                        "1 , 0 , 8 , @0,0,1\n"
                        "*\tforms\n"
                        "10,{1}^01: whatever follows the colon\n"
                        "*\n"
                        "X |10^:  ; comment\n";
    auto r = WithTable(table, "    X B\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    X B")), "01");
}

TEST(CpuTable, KeysArePositionsAndWidthsAreExpressions) {
    // 2*2 is the list key 4 that @4 names, and {1<<2}-3 is field key 1, with braces grouping like
    // parentheses. 8-1 and 4+4 give position 7 and width 8, and 5*2 is the form key 10 that X
    // refers to.
    std::string table = "2*2,\"A\",\"B\"\n*\n{1<<2}-3,8-1,4+4,@4,0,1\n*\n5*2,{1}^:\n*\nX |10^0000:\n";
    auto r = WithTable(table, "    X B\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    // Index 1 in 8 bits at position 7 sets bit 14 of the string: the value 2 in cell 1.
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    X B")), "0002");
}

TEST(CpuTable, NumberWithAnExpressionErrorCountsAsZero) {
    // Both "1+" and "}10" fail as expressions, so the field and the form are stored under key 0,
    // which is where {0} and |0 look for them.
    std::string table = "*\n1+,0,8,#,0,255\n*\n}10,{0}^10:\n*\nX |0^:\n";
    auto r = WithTable(table, "    X 7\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    X 7")), "17"); // 07 OR 10
}

TEST(CpuTable, SecondCpuDirectiveChangesNothing) {
    // The table is already loaded when these lines come. Opening NOWHERE.TBL would be a fatal
    // error, and loading EX.TBL again would raise the instruction count above five.
    auto r = WithTable(ExampleTable(), "    CPU \"NOWHERE.TBL\"\n    CPU \"EX.TBL\"\n    NOP\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    NOP")), "00");
    int instructions = 0;
    for (SymbolRecord* head : r.engine->tables[3])
        for (const SymbolRecord* s = head; s; s = s->next)
            instructions += (s->kind & tmk::kClassMask) == tmk::kClassInstruction;
    EXPECT_EQ(instructions, 5);
}

TEST(CpuTable, OperandMustBeAString) {
    auto r = tmktest::Assemble("    CPU 5\n");
    auto errors = Errors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u) << r.errorFile;
    EXPECT_EQ(errors[0].code, 28u);
    // Four blanks, the three letters of CPU and one more blank put the operand in column 9.
    EXPECT_EQ(errors[0].column, 9u);
}

TEST(CpuTable, TableThatDoesNotOpenIsFatalAtTheCpuLine) {
    auto r = tmktest::Assemble("    NOP\n    CPU \"NOWHERE.TBL\"\n    NOP\n");
    auto errors = Errors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u) << r.errorFile;
    EXPECT_EQ(errors[0].code, 1u);
    EXPECT_EQ(errors[0].line, 2u);
    EXPECT_EQ(errors[0].column, 1u);
    EXPECT_NE(errors[0].path.find("MAIN.ASM"), std::string::npos);
    EXPECT_EQ(r.errors, 1);
    // The count is one more than the number of the last pass run, so 2 stands for a run that ended
    // in pass 1 and 3 for one that got through pass 2.
    EXPECT_EQ(r.passes, 2) << "no pass after the first";
}

// After the fourth '*' line the rest of the table file is source text of the first pass.
TEST(CpuTable, FourthSeparatorHandsTheRestToTheAssembler) {
    // The example ends inside its fourth section without a closing '*', so the line added here is
    // the fourth separator.
    std::string table =
        ExampleTable() + "* end of table\nSYM EQU 1234H\nPAIR MACRO\n    NOP\n    NOP\n    ENDM\n";
    auto r = WithTable(table, "X EQU SYM+1\n    PAIR\nAFTER\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    auto* x = r.engine->FindSymbol("X", tmk::kClassLabel);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->value, 0x1235);
    auto* after = r.engine->FindSymbol("AFTER", tmk::kClassLabel);
    ASSERT_NE(after, nullptr);
    // The body starts at 100H and PAIR expands to two NOPs of one byte each, which puts AFTER at
    // 102H.
    EXPECT_EQ(after->value, 0x102) << "the macro from the table expands in the second pass";
    EXPECT_EQ(r.listing.find("SYM EQU"), std::string::npos) << "table lines are never listed";
}

TEST(CpuTable, TableLinesAreNotCountedInTotalLines) {
    auto r = WithTable(ExampleTable(), "    NOP\n");
    // The first pass: five source lines and the supplied END; the table's 20 lines are not counted.
    std::string lastTotal;
    int passStarts = 0;
    for (const auto& call : r.status) {
        // Stops when the second pass announces itself, so lastTotal keeps the last figure of the
        // first pass. The calls must be in the order in which the engine made them.
        if (call.item == tmk::kStatusPass && ++passStarts == 2) break;
        if (call.item == tmk::kStatusTotalLines) lastTotal = call.text;
    }
    EXPECT_EQ(lastTotal, "     6");
}

// A CPU line replayed by a macro still numbers the table's own lines (the replayed lines themselves
// are not counted): the third table line is the defective one, and the run's line total stays small.
TEST(CpuTable, TableLoadedFromAMacroKeepsItsLineNumbers) {
    tmktest::RunOptions options;
    // The third line has a colon but no caret before it, which is what makes it defective.
    options.extraFiles["BAD.TBL"] = "*\n*\n10,#{1}10:\n";
    auto r = tmktest::Assemble("M MACRO\n CPU \"BAD.TBL\"\n ENDM\n M\n END\n", options);
    EXPECT_NE(r.errorFile.find("BAD.TBL(3,1): Error 6 - Illegal CPU table format"), std::string::npos)
        << r.errorFile;
    for (const auto& call : r.status) {
        if (call.item == tmk::kStatusTotalLines) {
            EXPECT_LT(std::stoul(call.text), 10u) << call.text;
        }
    }
}

// Defective tables: fatal error 6 at the table line, in the first pass, and nothing else.
struct BadTable {
    const char* name;
    std::string table;
    // The line of the table file where the error must be reported, counted from 1.
    unsigned long line;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadTable. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const BadTable& c, std::ostream* os) {
    *os << c.name;
}

// Each table has one defect. The numeric cases lie just outside what is accepted, such as width 0
// and 33, position -1 and 256, or form key 32768. The overlong line is cut after NOP^ and 250
// digits, so its first part has no colon and fails. The last case keeps the example up to its form
// 13 and replaces that line by one without a caret.
std::vector<BadTable> BadTables() {
    const std::string three = "*\n*\n*\n";
    return {
        {"FormWithoutCaret", "*\n*\n10,#{1}1000:\n", 3},
        {"InstructionWithoutCaret", three + "NOP00:\n", 4},
        {"CaretWithoutColon", three + "NOP^00\n", 4},
        {"ColonBeforeCaret", three + "NOP:^00\n", 4},
        {"OddDigitCount", three + "NOP^000:\n", 4},
        {"BlankBetweenPairs", three + "NOP^00 01:\n", 4},
        {"NonHexDigit", three + "NOP^0G:\n", 4},
        {"PunctuationDigits", three + "NOP^0@:\n", 4},
        // A table line holds 254 characters: the rest of a longer one is a line of its own.
        {"OverlongLineIsCut", three + "NOP^" + std::string(300, 'A') + ":\n", 4},
        {"WidthZero", "*\n1,8,0,#,0,1\n", 2},
        {"WidthNegative", "*\n1,8,-1,#,0,1\n", 2},
        {"Width33", "*\n1,8,33,#,0,1\n", 2},
        {"PositionNegative", "*\n1,-1,8,#,0,1\n", 2},
        {"Position256", "*\n1,256,8,#,0,1\n", 2},
        {"HugeFieldKey", "*\n100000,8,8,#,0,1\n", 2},
        {"HugeHexFieldKey", "*\n0FFFFFFFFFFH,8,8,#,0,1\n", 2},
        {"NegativeFormKey", "*\n*\n-1,#^00:\n", 3},
        {"FormKey32768", "*\n*\n32768,#^00:\n", 3},
        {"TruncatedField", "*\n1,8\n", 2},
        {"TruncatedForm", "*\n*\n10\n", 3},
        {"EmptySectionsThenBadLine", "*\n*\n*\n\n\nNOP^00:\nNOP\n", 7},
        {"BadLineAfterGoodOnes", ExampleTable().substr(0, ExampleTable().find("13,")) + "13,({3})40:\n", 12},
    };
}

class DefectiveTable : public testing::TestWithParam<BadTable> {};

TEST_P(DefectiveTable, IsFatalErrorSixAtItsLine) {
    const BadTable& c = GetParam();
    auto r = WithTable(c.table, "    NOP\n    NOP\n");
    auto errors = Errors(r.errorFile);
    // Exactly one error: the run stops at the table, so the two NOPs that follow do not add errors
    // for an unknown instruction.
    ASSERT_EQ(errors.size(), 1u) << r.errorFile;
    EXPECT_EQ(errors[0].code, 6u);
    EXPECT_EQ(errors[0].line, c.line);
    EXPECT_EQ(errors[0].column, 1u);
    EXPECT_NE(errors[0].path.find("/EX.TBL"), std::string::npos) << errors[0].path;
    EXPECT_EQ(r.errors, 1);
    EXPECT_EQ(r.passes, 2) << "the first pass is the last";
}

// The case name becomes part of the test name, so names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(CpuTable, DefectiveTable, testing::ValuesIn(BadTables()),
                         [](const testing::TestParamInfo<BadTable>& info) { return info.param.name; });

TEST(CpuTable, LongestOpcodeStringOfALine) {
    // 2 + 250 + 1 characters and the newline: the most a 254-character line can carry, 125 bytes.
    auto r = WithTable("*\n*\n*\nB^" + std::string(250, 'F') + ":\n", "    B\nAFTER\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    auto* after = r.engine->FindSymbol("AFTER", tmk::kClassLabel);
    ASSERT_NE(after, nullptr);
    // 250 hex digits are 125 bytes, so AFTER moves from 100H to 17DH.
    EXPECT_EQ(after->value, 0x100 + 125);
    // The sum is 31875, which also shows that the checksum is not cut to eight bits here.
    EXPECT_EQ(r.checksum, 125 * 255);
}

TEST(CpuTable, LowerCaseHexDigitsKeepTheirValueWhenCaseIsKept) {
    // CASE has to come before CPU, because the table is read at the CPU line. A lower-case digit
    // then reaches the conversion unchanged, where treating 'a' with the arithmetic for 'A' would
    // give 42 and not 10.
    auto r = tmktest::Assemble("    CASE \"ON\"\n    CPU \"EX.TBL\"\n    NOP\n",
                               {.extraFiles = {{"EX.TBL", "*\n*\n*\nNOP^0a:\n"}}});
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    NOP")), "0A");
}

// References to entries that do not exist: fatal error 6 at the instruction that follows them.
struct MissingEntry {
    const char* name;
    std::string table;
    std::string line;
};

void PrintTo(const MissingEntry& c, std::ostream* os) {
    *os << c.name;
}

// The tables load without complaint, and the chain breaks at a later step: from instruction to
// form (99), from form to field (7) or from field to name list (5). The others have a key or the
// end of a range that is out of range or no number at all.
std::vector<MissingEntry> MissingEntries() {
    return {
        {"Form", "*\n*\n*\nX |99^00:\n", "    X 1"},
        {"Field", "*\n*\n10,{7}^:\n*\nX |10^00:\n", "    X 1"},
        {"NameList", "*\n1,0,8,@5,0,7\n*\n10,{1}^:\n*\nX |10^00:\n", "    X R1"},
        {"KeyOutsideTheRange", "*\n*\n*\nX |40000^00:\n", "    X 1"},
        {"KeyThatIsNoNumber", "*\n*\n*\nX |^00:\n", "    X 1"},
        {"RangeEndThatIsNoNumber", "*\n1,8,8,#,0,1\n*\n10,{1}^:\n*\nX |10-^00:\n", "    X 1"},
        {"MarkerKeyThatIsNoNumber", "*\n*\n10,{}^:\n*\nX |10^00:\n", "    X 1"},
        {"MarkerAtTheEndOfTheForm", "*\n*\n10,{^:\n*\nX |10^00:\n", "    X 1"},
        // The range runs on past the forms that exist once they all failed.
        {"RangePastTheLastForm", ExampleTable() + "LD C,|10-2000000000^00:\n", "    LD C,%"},
    };
}

class MissingTableEntry : public testing::TestWithParam<MissingEntry> {};

TEST_P(MissingTableEntry, IsFatalErrorSixAtTheInstruction) {
    const MissingEntry& c = GetParam();
    auto r = WithTable(c.table, c.line + "\n    NOP\n");
    auto errors = Errors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u) << r.errorFile;
    EXPECT_EQ(errors[0].code, 6u);
    // The error belongs to the first line of the body in the source file, not to the table. It
    // comes in pass 1 already, while an operand or an unknown instruction is reported in pass 2.
    EXPECT_EQ(errors[0].line, tabletest::kFirstBodyLine);
    EXPECT_EQ(errors[0].column, 1u);
    EXPECT_NE(errors[0].path.find("/MAIN.ASM"), std::string::npos) << errors[0].path;
    EXPECT_EQ(r.passes, 2);
}

INSTANTIATE_TEST_SUITE_P(CpuTable, MissingTableEntry, testing::ValuesIn(MissingEntries()),
                         [](const testing::TestParamInfo<MissingEntry>& info) { return info.param.name; });

TEST(CpuTable, MissingEntryInSkippedTextIsNotReported) {
    // The table is the one from the "Form" case above, which is fatal when X is assembled. Behind
    // IF 0 the instruction is not matched, so the missing form is never looked up.
    auto r = WithTable("*\n*\n*\nX |99^00:\n", "    IF 0\n    X 1\n    ENDI\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
}

// Patterns that look endless: many alternative groups, many markers, a marker without its closing
// character. Each line finishes with its error.
TEST(CpuTable, LongAndBrokenPatternsFinish) {
    std::string alternatives = "X ";
    for (int i = 0; i < 80; ++i)
        alternatives += "|10";
    std::string markers;
    for (int i = 0; i < 60; ++i)
        markers += "{1}";
    // Field 1 accepts 0 and 1, so the operand 5 fails in each of the eighty groups of X. Form 11
    // asks for sixty values in a row, and the marker of form 13 has no closing brace.
    std::string table = "*\n1,8,8,#,0,1\n*\n10,{1}^1000:\n11," + markers + "^:\n13,{1^:\n*\n" + alternatives +
                        "^:\nY |11^:\nW |13^00:\n";
    auto r = WithTable(table, "    X 5\n    Y 1\n    W 1\n    W\n");
    auto errors = Errors(r.errorFile);
    // Three errors for four lines, as W 1 is accepted; the last error is therefore on the fourth
    // line of the body.
    ASSERT_EQ(errors.size(), 3u) << r.errorFile;
    EXPECT_EQ(errors[0].code, 36u); // every alternative is out of range
    EXPECT_EQ(errors[1].code, 33u); // the line ends before the sixty markers do
    EXPECT_EQ(errors[2].code, 47u); // W 1 matches: the marker ends with the form; W has no operand
    EXPECT_EQ(errors[2].line, tabletest::kFirstBodyLine + 3);
}

TEST(CpuTable, HundredThousandEntriesInOneChain) {
    std::string table = "*\n";
    for (int i = 0; i < 100000; ++i)
        table += "1,8,8,#,0,255\n"; // bucket 1
    // Key 257 shares bucket 1 with the hundred thousand fields before it and is the last of the
    // chain. A loader that walked the chain for each new entry would need about five billion
    // steps, and a recursive walk could run out of stack.
    table += "257,8,8,#,0,3\n*\n10,{257}^:\n*\nNOP^01:\n";
    for (int i = 0; i < 100000; ++i)
        table += "NOP^02:\n";
    table += "X |10^0000:\n";
    auto r = WithTable(table, "    NOP\n    NOP 5\n    X 3\n    X 4\n");
    // The later NOP entries would give 02, so 01 shows that file order decides between entries
    // that match equally.
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    NOP")), "01") << "the first entry of the chain";
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    X 3")), "0003") << "the key at the end of the chain";
    auto errors = Errors(r.errorFile);
    // NOP 5 fits none of the NOP entries, and X 4 is above the limit of 3 in field 257.
    ASSERT_EQ(errors.size(), 2u) << r.errorFile;
    EXPECT_EQ(errors[0].code, 33u);
    EXPECT_EQ(errors[1].code, 36u);
    int inBucket = 0;
    for (const SymbolRecord* s = r.engine->tables[1][1]; s; s = s->next)
        ++inBucket;
    EXPECT_EQ(inBucket, 100001);
}

// Where tables are found: as written, in the folders of TMK_TABLES, exact names before other cases.
class TableSearch : public testing::Test {
  protected:
    // The value is copied because a later setenv can invalidate the pointer that getenv returned.
    void SetUp() override {
        const char* old = getenv("TMK_TABLES");
        hadOld_ = old != nullptr;
        if (old) old_ = old;
    }
    // This runs after a failed assertion too, so a changed search path does not leak into other
    // tests. A variable that was not set is removed and not set to an empty text, which is why
    // hadOld_ is kept beside old_.
    void TearDown() override {
        if (hadOld_)
            setenv("TMK_TABLES", old_.c_str(), 1);
        else
            unsetenv("TMK_TABLES");
    }
    // Makes a table whose NOP gives the chosen byte, so the listing tells which of several tables
    // was loaded: Nop(2) leads to "02".
    static std::string Nop(int byte) {
        char text[40];
        snprintf(text, sizeof text, "*\n*\n*\nNOP^%02X:\n", byte);
        return text;
    }
    bool hadOld_ = false;
    std::string old_;
};

TEST_F(TableSearch, FoldersOfTheEnvironmentExactNamesFirst) {
    tmktest::TempDir first, second;
    first.Write("t.tbl", Nop(2));
    second.Write("T.TBL", Nop(1));
    // The doubled colon leaves an empty entry between the two folders, and the search must get
    // past it to reach the second one.
    setenv("TMK_TABLES", (first.path() + "::" + second.path()).c_str(), 1);
    auto exact = tmktest::Assemble("    CPU \"T.TBL\"\n    NOP\n");
    EXPECT_EQ(exact.errors, 0) << exact.errorFile;
    EXPECT_EQ(ListedBytes(ListedLine(exact.listing, "    NOP")), "01");
    // No file is called exactly t.TBL, so case is ignored; both folders then have a match and the
    // first one wins.
    auto folded = tmktest::Assemble("    CPU \"t.TBL\"\n    NOP\n");
    EXPECT_EQ(ListedBytes(ListedLine(folded.listing, "    NOP")), "02");
    auto local = tmktest::Assemble("    CPU \"T.TBL\"\n    NOP\n", {.extraFiles = {{"T.TBL", Nop(3)}}});
    EXPECT_EQ(ListedBytes(ListedLine(local.listing, "    NOP")), "03") << "the name as written comes first";
    auto localFolded = tmktest::Assemble("    CPU \"T.TBL\"\n    NOP\n", {.extraFiles = {{"t.tbl", Nop(4)}}});
    EXPECT_EQ(ListedBytes(ListedLine(localFolded.listing, "    NOP")), "01")
        << "exact elsewhere beats folded here";
}

TEST_F(TableSearch, DefectInAFoundTableNamesThatFile) {
    tmktest::TempDir folder;
    folder.Write("BAD.TBL", "*\n*\n*\nNOP^0:\n");
    setenv("TMK_TABLES", folder.path().c_str(), 1);
    auto r = tmktest::Assemble("    CPU \"BAD.TBL\"\n    NOP\n");
    auto errors = Errors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u) << r.errorFile;
    EXPECT_EQ(errors[0].code, 6u);
    // The single digit behind the caret is an odd count, which makes the fourth line defective.
    EXPECT_EQ(errors[0].line, 4u);
    std::string expected = folder.path() + "/BAD.TBL";
    // Messages show paths in upper case, so the expected path is converted in the same way. It
    // lies in the search folder and thus proves that the file found there is named, not the name
    // written in the source.
    for (char& ch : expected)
        ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(errors[0].path, expected);
}

TEST_F(TableSearch, NotFoundAnywhereIsFatalErrorOne) {
    tmktest::TempDir folder;
    setenv("TMK_TABLES", folder.path().c_str(), 1);
    auto r = tmktest::Assemble("    CPU \"NONE.TBL\"\n");
    auto errors = Errors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u) << r.errorFile;
    EXPECT_EQ(errors[0].code, 1u);
}

} // namespace

namespace {

// Random tables and operands built from pieces that mean something to the loader and the matcher.
// Nothing is expected of the result except that the run finishes and touches no memory it does not own
// (the sanitizer build checks the latter).
class Scrambler {
  public:
    explicit Scrambler(uint32_t seed) : state_(seed) {}
    // Returns a number from 0 to below - 1; below must not be 0. Unsigned arithmetic wraps, so a
    // seed gives the same sequence each time and a failing case can be run again. The lowest bits
    // of such a generator repeat after very few steps, hence the shift by 8.
    uint32_t Next(uint32_t below) {
        state_ = state_ * 1103515245u + 12345u;
        return (state_ >> 8) % below;
    }
    // Joins between 0 and maxPieces pieces, so the result can be empty. A piece listed twice in
    // the array is drawn twice as often.
    template <size_t N> std::string Text(const char* const (&pieces)[N], uint32_t maxPieces) {
        std::string s;
        uint32_t count = Next(maxPieces + 1);
        for (uint32_t i = 0; i < count; ++i)
            s += pieces[Next(N)];
        return s;
    }

  private:
    uint32_t state_;
};

TEST(CpuTable, RandomTablesAndOperandsFinish) {
    const char* const fieldPieces[] = {"#", "@0",  "@&0", "@1", ",", ",",  "0",   "7",  "-", "$",
                                       "`", "255", "{",   "}",  "+", "<<", "1/0", "\"", "R", " "};
    const char* const formPieces[] = {"{0}", "{1}", "{2}", "{3}", "{4", "(", ")",
                                      ",",   "#",   "R",   " ",   "-",  "{"};
    const char* const patternPieces[] = {"|0", "|1-3", "|4", "|2", "|3-0", ",", "(", " ", "R", "#", "A"};
    const char* const operandPieces[] = {"R0", "R1", "R2", "R3", ",",   "(",  ")", "#", "$",   "{",
                                         "}",  "+",  "-",  "5",  "300", "\"", "A", " ", "1/0", "X"};
    // Counts the runs whose table loaded and whose instructions met no missing entry in pass 1; a
    // fatal error there leaves passes at 2.
    unsigned reachedSecondPass = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        Scrambler s(seed);
        std::string table = "0,\"R0\",\"R1\",\"R2\",\"R3\"\n1,\"A\",\"\",\"R\"\n*\n";
        // Positions up to 39 and widths from 1 to 32 are all accepted, so the random part is the
        // text of the field. Keys 0 to 4 cover the ones that the form and pattern pieces refer to.
        for (int key = 0; key < 5; ++key)
            table += std::to_string(key) + "," + std::to_string(s.Next(40)) + "," +
                     std::to_string(1 + s.Next(32)) + "," + s.Text(fieldPieces, 10) + "\n";
        table += "*\n";
        // The doubled random number keeps the count of hex digits even; an odd count would be
        // refused by the loader and the matcher would never be reached.
        for (int key = 0; key < 5; ++key)
            table += std::to_string(key) + "," + s.Text(formPieces, 6) + "^" +
                     std::string(2 * s.Next(4), '1') + ":\n";
        table += "*\n";
        for (int i = 0; i < 3; ++i)
            table += "X " + s.Text(patternPieces, 6) + "^" + std::string(2 * s.Next(3), 'A') + ":\n";
        std::string body;
        for (int i = 0; i < 6; ++i)
            body += "    X " + s.Text(operandPieces, 6) + "\n";
        auto r = WithTable(table, body + "DONE\n");
        EXPECT_GE(r.passes, 2) << "seed " << seed;
        reachedSecondPass += r.passes > 2;
    }
    EXPECT_GT(reachedSecondPass, 50u) << "most tables should be usable, or this tests only the loader";
}

} // namespace
