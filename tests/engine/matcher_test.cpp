// Instruction matching and encoding against the example table and small tables made for one behaviour.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "table_support.h"

using tabletest::Errors;
using tabletest::ExampleTable;
using tabletest::kFirstBodyLine;
using tabletest::ListedBytes;
using tabletest::ListedLine;
using tabletest::WithTable;

namespace {

struct Case {
    const char* line;
    const char* bytes;
    unsigned error;  // 0: none
    unsigned column; // of the error
};

// The worked examples: second pass, location counter 0100H, LOOP = 00F0H, FAR = 0300H.
const Case kWorkedExamples[] = {
    {"    NOP", "00", 0, 0},
    {"    LD A,#5", "1005", 0, 0},
    {"    LD B,#5", "1805", 0, 0},
    {"    LD A,R5", "25", 0, 0},
    {"    LD B,R5", "2D", 0, 0},
    {"    LD A,(R2)", "42", 0, 0},
    {"    LD A,1234H", "301234", 0, 0},
    {"    JR LOOP", "80EE", 0, 0},
    // 0300H is above $+2+127 = 0181H; the error stands one before the source position (the R of FAR).
    {"    JR FAR", "0000", 36, 10},
    {"    PUSH R1,R3", "900A", 0, 0},
    // The empty list is below the minimum 1: the error stands one before the end (the H of PUSH).
    {"    PUSH", "0000", 36, 8},
    // Form 10's range error at the last digit outweighs form 12's error 45 at the '#'.
    {"    LD A,#300", "00", 36, 13},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << '"' << c.line << '"';
}

class WorkedExample : public testing::TestWithParam<Case> {};

TEST_P(WorkedExample, BytesAndError) {
    const Case& c = GetParam();
    auto r = WithTable(ExampleTable(), std::string(c.line) + "\n");
    std::string listed = ListedLine(r.listing, c.line);
    EXPECT_EQ(listed.substr(0, 10), "    00100 ") << listed;
    EXPECT_EQ(ListedBytes(listed), c.bytes) << listed;
    auto errors = Errors(r.errorFile);
    if (c.error == 0) {
        EXPECT_TRUE(errors.empty()) << r.errorFile;
    } else {
        ASSERT_EQ(errors.size(), 1u) << r.errorFile;
        EXPECT_EQ(errors[0].code, c.error);
        EXPECT_EQ(errors[0].column, c.column);
        EXPECT_EQ(errors[0].line, kFirstBodyLine);
    }
    EXPECT_EQ(r.passes, 3) << "two passes";
}

INSTANTIATE_TEST_SUITE_P(ExampleTable, WorkedExample, testing::ValuesIn(kWorkedExamples));

// All worked examples in one source: each line's bytes advance the location counter by their count.
TEST(Matcher, WorkedExamplesInSequenceAdvanceTheLocationCounter) {
    std::string body;
    for (const Case& c : kWorkedExamples)
        body += std::string(c.line) + "\n";
    body += "END_ NOP\n";
    auto r = WithTable(ExampleTable(), body);
    unsigned total = 0;
    for (const Case& c : kWorkedExamples)
        total += static_cast<unsigned>(std::string(c.bytes).size() / 2);
    char expected[16];
    snprintf(expected, sizeof expected, "    %05X ", 0x100 + total);
    EXPECT_EQ(ListedLine(r.listing, "END_ NOP").substr(0, 10), expected);
    EXPECT_EQ(Errors(r.errorFile).size(), 3u);
}

// Edge cases of matching with the example table.
const Case kExampleEdges[] = {
    // An entry that needs operands, written without them: no error of an attempt, so error 33 two
    // characters before where the last attempt (LD B) stopped, just after the A.
    {"    LD A", "00", 33, 7},
    // A name must not match a longer word: R5X is no name, and as an expression it is undefined.
    {"    LD A,R5X", "00", 40, 10},
    // More text after a complete operand fails every form; form 12 then reports the '#'.
    {"    LD A,#5,6", "00", 45, 10},
    // The list operand ends at the first word that is no name, so the form does not reach the end of
    // the line; the failed attempt keeps the field it inserted.
    {"    PUSH R1,R3,R9", "000A", 33, 8},
    {"    PUSH R0,R1,R2,R3,R4,R5,R6,R7", "90FF", 0, 0},
    // Blanks in an instruction text are not significant, blanks in a form are: none here.
    {"    LD    A ,  #5", "1005", 0, 0},
    {"    LD A,( R2 )", "42", 0, 0},
    // Negative values in range are stored in two's complement.
    {"    LD A,#-128", "1080", 0, 0},
    {"    LD A,#-129", "00", 36, 14},
    // A mnemonic found but with another mnemonic's operand text fails at its first character.
    {"    NOP 5", "00", 33, 8},
};

class ExampleEdge : public testing::TestWithParam<Case> {};

TEST_P(ExampleEdge, BytesAndError) {
    const Case& c = GetParam();
    auto r = WithTable(ExampleTable(), std::string(c.line) + "\n");
    std::string listed = ListedLine(r.listing, c.line);
    EXPECT_EQ(ListedBytes(listed), c.bytes) << listed;
    auto errors = Errors(r.errorFile);
    if (c.error == 0) {
        EXPECT_TRUE(errors.empty()) << r.errorFile;
    } else {
        ASSERT_EQ(errors.size(), 1u) << r.errorFile;
        EXPECT_EQ(errors[0].code, c.error) << r.errorFile;
        EXPECT_EQ(errors[0].column, c.column) << r.errorFile;
    }
}

INSTANTIATE_TEST_SUITE_P(ExampleTable, ExampleEdge, testing::ValuesIn(kExampleEdges));

TEST(Matcher, FormOrderDecidesEvenWhenTheNameIsAlsoAnExpression) {
    auto r = WithTable(ExampleTable(), "R5 EQU 1\n    LD A,R5\n");
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    LD A,R5")), "25");
    EXPECT_EQ(r.errors, 0);
}

TEST(Matcher, SeparatorOfANameListOperandDoesNotReachLaterLines) {
    // Were ')' still the separator, the EQU expression would end there and leave error 31; as it is,
    // ')' is an undefined operator (45) at column 8.
    auto r = WithTable(ExampleTable(), "    LD A,(R2)\nX EQU 5)\n");
    auto errors = Errors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u) << r.errorFile;
    EXPECT_EQ(errors[0].code, 45u);
    EXPECT_EQ(errors[0].column, 8u);
}

TEST(Matcher, FieldInTheLastBitOfA32ByteInstruction) {
    // Position 255 is the lowest bit of cell 31; the 40-bit window reaches past the instruction's cells.
    std::string table = "*\n1,255,1,#,0,1\n*\n10,{1}^:\n*\nX |10^" + std::string(64, '0') + ":\n";
    auto r = WithTable(table, "    X 1\nAFTER\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(r.checksum, 1);
    auto* after = r.engine->FindSymbol("AFTER", tmk::kClassLabel);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->value, 0x100 + 32);
}

TEST(Matcher, LabelIsDefinedOnMatchAndOnFailure) {
    auto r = WithTable(ExampleTable(), "A1: LD A,#5\nA2: LD A,#300\nA3: NOP\n");
    auto* a1 = r.engine->FindSymbol("A1", tmk::kClassLabel);
    auto* a2 = r.engine->FindSymbol("A2", tmk::kClassLabel);
    auto* a3 = r.engine->FindSymbol("A3", tmk::kClassLabel);
    ASSERT_TRUE(a1 && a2 && a3);
    EXPECT_EQ(a1->value, 0x100);
    EXPECT_EQ(a2->value, 0x102);
    EXPECT_EQ(a3->value, 0x103); // the failed line still occupies its one cleared byte
}

TEST(Matcher, InstructionInAFalseBranchReportsNothingAndTakesNoRoom) {
    auto r = WithTable(ExampleTable(), "    IF 0\n    LD A,#300\n    JR FAR\n    ENDI\nAFTER NOP\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(ListedLine(r.listing, "AFTER NOP").substr(0, 10), "    00100 ");
}

// Small tables for one behaviour each. The sections are: lists, fields, forms, instructions.
std::string Table(const std::string& lists, const std::string& fields, const std::string& forms,
                  const std::string& instructions) {
    return lists + "*\n" + fields + "*\n" + forms + "*\n" + instructions;
}

// J tries a short relative form (80, an 8-bit offset from the next instruction) before a long absolute
// one (30, a 16-bit address); `more` adds entries that use the same forms.
std::string JumpTable(const std::string& more = "") {
    return Table("", "2,8,8,#-$-`,$+`-128,$+`+127\n5,8,16,#,0,65535\n", "12,{5}^300000:\n14,{2}^8000:\n",
                 "J |14|12^:\n" + more);
}

struct TableCase {
    const char* name;
    std::string table;
    std::string line;
    std::string bytes;
    unsigned error;
    unsigned column;
};

const std::string kRegs = "0,\"R0\",\"R1\",\"R2\",\"R3\",\"R4\",\"R5\",\"R6\",\"R7\"\n";

std::string ThirtyThreeNames() {
    std::string s = "7";
    for (int i = 0; i < 33; ++i)
        s += ",\"N" + std::to_string(i) + "\"";
    return s + "\n";
}

std::vector<TableCase> TableCases() {
    return {
        // Field insertion straddling two cells: position 4, width 8, value ABH.
        {"StraddlingField", Table("", "1,4,8,#,0,255\n", "10,{1}^:\n", "X |10^0000:\n"), "    X 0ABH", "0AB0",
         0, 0},
        // A 32-bit field at position 7 fills five cells; the last gets the bits shifted out.
        {"FullWidthUnaligned", Table("", "1,7,32,#,-1,-1\n", "10,{1}^:\n", "X |10^0000000000:\n"), "    X -1",
         "01FFFFFFFE", 0, 0},
        // Higher bits than the width are dropped: -1 in 4 bits is F, ORed over the opcode.
        {"NarrowNegative", Table("", "1,0,4,#,-8,7\n", "10,{1}^:\n", "X |10^05:\n"), "    X -1", "F5", 0, 0},
        // The last bit of an 11-cell instruction.
        {"LastBitOfCell10",
         Table("", "1,87,1,#,0,1\n", "10,{1}^:\n", "X |10^" + std::string(22, '0') + ":\n"), "    X 1",
         std::string(20, '0') + "01", 0, 0},
        // The field value expression may differ from the operand: here a little-endian word.
        {"LittleEndianWord", Table("", "1,8,16,{INV #}>>16,0,65535\n", "10,{1}^:\n", "X |10^C30000:\n"),
         "    X 1234H", "C33412", 0, 0},
        // Name lists are compared without regard to case, and a list key is taken modulo 256.
        {"ListKeyModulo256", Table("260,\"ax\",\"bx\"\n", "1,0,8,@4,0,7\n", "10,{1}^:\n", "X |10^00:\n"),
         "    X BX", "01", 0, 0},
        // Items 31 and 32 of a list operand: 2 to the 31st counts, item 32 adds nothing.
        {"ListItems31And32",
         Table(ThirtyThreeNames(), "1,0,32,@&7,1<<31,-1\n", "10,{1}^:\n", "X |10^00000000:\n"),
         "    X N31,N32,N0", "80000001", 0, 0},
        // A single name beyond item 31 still gives its index.
        {"SingleNameIndex32", Table(ThirtyThreeNames(), "1,0,8,@7,0,255\n", "10,{1}^:\n", "X |10^00:\n"),
         "    X N32", "20", 0, 0},
        // A group followed by more literal text never matches.
        {"GroupThenLiteral", Table(kRegs, "3,5,3,@0,0,7\n", "11,{3}^20:\n", "MOV |11,R0^00:\n"),
         "    MOV R1,R0", "01", 33, 7},
        // A backwards key range tries its first key only: form 13 fails, form 10 is never tried.
        {"BackwardsRange",
         Table(kRegs, "1,8,8,#,0,255\n3,5,3,@0,0,7\n", "10,#{1}^1000:\n13,({3})^40:\n", "LD |13-10^00:\n"),
         "    LD #5", "00", 33, 6},
        {"BackwardsRangeFirstKey",
         Table(kRegs, "1,8,8,#,0,255\n3,5,3,@0,0,7\n", "10,#{1}^1000:\n13,({3})^40:\n", "LD |13-10^00:\n"),
         "    LD (R3)", "43", 0, 0},
        // After a failed group, a following group is an alternative when the failed form had bytes.
        {"AlternativeGroup",
         Table("", "1,8,8,#,0,255\n5,8,16,#,0,65535\n", "10,{1}^1000:\n12,{5}^300000:\n", "K |10|12^:\n"),
         "    K 300", "30012C", 0, 0},
        // ... and not when it had none: the range error of the first form stands.
        {"NoAlternativeAfterFormWithoutBytes",
         Table("", "1,8,8,#,0,255\n5,8,16,#,0,65535\n", "17,{1}^:\n12,{5}^300000:\n", "K |17|12^:\n"),
         "    K 300", "", 36, 9},
        // Entries for one mnemonic are tried in file order: the first that matches wins.
        {"FirstEntryWins", Table("", "1,8,8,#,0,255\n", "10,{1}^:\n", "X |10^0100:\nX |10^0200:\n"),
         "    X 5", "0105", 0, 0},
        {"LaterEntryAfterFailure",
         Table("", "1,8,8,#,0,15\n2,8,8,#,0,255\n", "10,{1}^:\n11,{2}^:\n", "X |10^0100:\nX |11^0200:\n"),
         "    X 20", "0214", 0, 0},
        // Two adjacent markers: the separator of the first is '{', so a name may be followed by anything.
        {"AdjacentMarkers", Table(kRegs, "3,5,3,@0,0,7\n1,8,8,#,0,255\n", "10,{3}{1}^0000:\n", "X |10^:\n"),
         "    X R37", "0307", 0, 0},
        // A marker whose closing character is not '}' still takes one character.
        {"OtherClosingCharacter", Table("", "1,8,8,#,0,255\n", "10,[{1]]^:\n", "X |10^0000:\n"), "    X [7]",
         "0007", 0, 0},
        // An empty name in a list operand matches without moving on; the list still ends.
        {"EmptyNameInList", Table("0,\"\",\"A\"\n", "1,0,8,@&0,0,255\n", "10,{1}^:\n", "X |10^00:\n"),
         "    X", "01", 0, 0},
        // The range applies to the operand as written, the field gets the value expression.
        {"RangeUsesOperandNotFieldValue", Table("", "1,8,8,#-10,10,20\n", "10,{1}^:\n", "X |10^0000:\n"),
         "    X 15", "0005", 0, 0},
        // Table texts are read once and kept; these are the texts that must still be read as written
        // every time. A label in a field expression takes its value of the moment: F5H - F0H = 5.
        {"LabelInFieldExpression", Table("", "1,8,8,#-LOOP,0,255\n", "10,{1}^:\n", "X |10^0000:\n"),
         "    X 0F5H", "0005", 0, 0},
        // A group key that is a label (defined by the table's own trailing lines): K = 10.
        {"LabelAsGroupKey", Table("", "1,8,8,#,0,255\n", "10,{1}^:\n", "X |K^0100:\n*\nK EQU 10\n"),
         "    X 5", "0105", 0, 0},
        // The separator of a name-list operand is the form's next character, here '7': the maximum "7"
        // of the field then reads as a separator, error 52 at the source position (the 7, column 9).
        {"SeparatorInTheFieldText", Table(kRegs, "3,5,3,@0,0,7\n", "10,{3}7^20:\n", "X |10^00:\n"),
         "    X R17", "00", 52, 9},
        // With the separator '"' the list's quotes read as separators and its names as labels: R0 is
        // undefined (error 40 where the source operand starts, column 7) and no name matches.
        {"QuoteSeparatorReadsTheListAsLabels",
         Table(kRegs, "3,5,3,@0,0,7\n", "10,{3}\"^20:\n", "X |10^00:\n"), "    X R1\"", "00", 40, 7},
        // Errors of field expressions stand where the source position is: after the 5 (column 8), the
        // division's two before it.
        {"DivisionByZeroInField", Table("", "1,8,8,#/0,0,255\n", "10,{1}^:\n", "X |10^0000:\n"), "    X 5",
         "0000", 53, 6},
        {"ShiftOf32InField", Table("", "1,8,8,#<<32,0,255\n", "10,{1}^:\n", "X |10^0000:\n"), "    X 5",
         "0000", 48, 8},
        // Parts of a field expression without the operand are worked out once; the result is the same:
        // (100 - 5) * 2 + (3 << 2 & FFH) = 190 + 12 = CAH.
        {"ConstantPartsOfAFieldExpression",
         Table("", "1,8,8,{{100-#}*2}+{{3<<2}&0FFH},0,255\n", "10,{1}^:\n", "X |10^0000:\n"), "    X 5",
         "00CA", 0, 0},
        // ... but not where working them out is an error: that stays the error of every line.
        {"ShiftByAConstantOf32InField", Table("", "1,8,8,#<<{30+2},0,255\n", "10,{1}^:\n", "X |10^0000:\n"),
         "    X 5", "0000", 48, 8},
        {"DivisionByAConstantZeroInField", Table("", "1,8,8,#/{2-2},0,255\n", "10,{1}^:\n", "X |10^0000:\n"),
         "    X 5", "0000", 53, 6},
    };
}

void PrintTo(const TableCase& c, std::ostream* os) {
    *os << c.name;
}

class SmallTable : public testing::TestWithParam<TableCase> {};

TEST_P(SmallTable, BytesAndError) {
    const TableCase& c = GetParam();
    auto r = WithTable(c.table, c.line + "\n");
    std::string listed = ListedLine(r.listing, c.line);
    EXPECT_EQ(ListedBytes(listed), c.bytes) << listed;
    auto errors = Errors(r.errorFile);
    if (c.error == 0) {
        EXPECT_TRUE(errors.empty()) << r.errorFile;
    } else {
        ASSERT_EQ(errors.size(), 1u) << r.errorFile;
        EXPECT_EQ(errors[0].code, c.error) << r.errorFile;
        EXPECT_EQ(errors[0].column, c.column) << r.errorFile;
    }
}

INSTANTIATE_TEST_SUITE_P(Matcher, SmallTable, testing::ValuesIn(TableCases()),
                         [](const testing::TestParamInfo<TableCase>& info) { return info.param.name; });

TEST(Matcher, CaseSensitiveNames) {
    std::string table = Table(kRegs, "3,5,3,@0,0,7\n", "11,{3}^20:\n", "MOV |11^00:\n");
    auto r = WithTable(table, "    CASE \"ON\"\n    MOV R1\n    MOV r1\n");
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    MOV R1")), "21");
    auto errors = Errors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u) << r.errorFile;
    EXPECT_EQ(errors[0].code, 33u);
}

// Forward references of the first pass: 0 in absolute fields, the location counter in fields that use
// '$'. Either way the first pass picks the form the second pass keeps, so no phase error follows.
TEST(Matcher, ForwardReferencesKeepTheFirstPassForm) {
    std::string table = Table("", "1,8,8,#,0,255\n2,8,8,#-$-`,$+`-128,$+`+127\n5,8,16,#,0,65535\n",
                              "10,{1}^1000:\n12,{5}^300000:\n14,{2}^8000:\n", "LD A,|10|12^:\nJ |14|12^:\n");
    auto r = WithTable(table, "    ORG 1000H\n    LD A,LATER\n    J NEXT\nNEXT\nLATER EQU 5\n");
    EXPECT_EQ(r.passes, 3) << r.errorFile;
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    LD A,LATER")), "1005");
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    J NEXT")), "8000");
    auto* next = r.engine->FindSymbol("NEXT", tmk::kClassLabel);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->value, 0x1004);
}

// A short relative form that a forward reference outgrows: the first pass takes the short form, the
// second pass the long one, and a phase-error pass settles the labels after it.
TEST(Matcher, FormChangeBetweenPassesIsSettledByAPhasePass) {
    std::string table = JumpTable();
    auto r = WithTable(table, "    J AWAY\nHERE\n    ORG 0300H\nAWAY\n");
    // Pass 1 takes AWAY as the location counter: short form, HERE = 0102H. Pass 2 finds 0300H out of
    // short reach and takes the long form, HERE moves to 0103H (phase error); pass 3 agrees.
    EXPECT_EQ(r.passes, 4) << r.errorFile;
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    J AWAY")), "300300");
    auto* here = r.engine->FindSymbol("HERE", tmk::kClassLabel);
    ASSERT_TRUE(here);
    EXPECT_EQ(here->value, 0x103);
}

// A later pass takes a line's first-pass outcome only where it reads the same values at the same
// address. The first pass reads HERE as 0100H (AWAY is still undefined when HERE is set) and J AWAY in
// its short form; the second reads HERE as 0300H, and J AWAY grows to 3 bytes, which moves J 0F2H.
TEST(Matcher, FirstPassOutcomeIsNotTakenWhereAValueOrTheAddressChanged) {
    std::string table = JumpTable("X |12^:\n");
    auto r = WithTable(table, "HERE EQU AWAY\n    X HERE\n    J AWAY\n    J 0F2H\n    ORG 0300H\nAWAY\n");
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    X HERE")), "300300");
    // At 0106H: F2H - 0106H - 2 = -16H (EAH); at its first-pass address 0105H it would be EBH.
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    J 0F2H")), "80EA");
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    J AWAY")), "300300");
}

// A forward reference reads as the location counter (relative fields) or 0 in the first pass. A later
// pass takes the line's outcome only where its range checks come out the same with the value it reads,
// and then inserts that value: J NEXT keeps its short form with the true offset, X NEXT and X FAR2 leave
// the zero-page form that 0 took in the first pass.
TEST(Matcher, ForwardReferenceTakesTheFirstPassOutcomeOnlyWhereItsChecksAgree) {
    std::string table = Table("", "1,8,8,#,0,255\n2,8,8,#-$-`,$+`-128,$+`+127\n5,8,16,#,0,65535\n",
                              "10,{1}^2000:\n12,{5}^300000:\n14,{2}^8000:\n", "J |14|12^:\nX |10|12^:\n");
    auto r = WithTable(table, "    J NEXT\n    X NEXT\nNEXT\n    X FAR2\n    ORG 0300H\nFAR2\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    // NEXT = 0105H once X NEXT takes 3 bytes: 0105H - 0100H - 2 = 3.
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    J NEXT")), "8003");
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    X NEXT")), "300105");
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    X FAR2")), "300300");
}

// Operands with every expression error: each is reported by the one expression form (12) and is the
// line's error; nothing else goes wrong.
struct ExpressionCase {
    const char* operand;
    unsigned error;
};

const ExpressionCase kExpressionErrors[] = {
    {"", 47},      {",5", 52},  {"1 2", 44}, {"{1+2", 42}, {"1}", 46},  {"*5", 49},
    {"1<<32", 48}, {"7/0", 53}, {"7%0", 53}, {"\"AB", 41}, {"019", 43}, {"UNDEF", 40},
    {"1!", 50},    {"(1)", 45}, {"1+", 47},  {"-", 47},
};

void PrintTo(const ExpressionCase& c, std::ostream* os) {
    *os << '"' << c.operand << '"';
}

class ExpressionError : public testing::TestWithParam<ExpressionCase> {};

TEST_P(ExpressionError, IsTheLinesError) {
    const ExpressionCase& c = GetParam();
    std::string line = std::string("    LD A,") + c.operand;
    auto r = WithTable(ExampleTable(), line + "\n    NOP\n");
    auto errors = Errors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u) << r.errorFile;
    EXPECT_EQ(errors[0].code, c.error) << r.errorFile;
    EXPECT_EQ(errors[0].line, kFirstBodyLine);
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    NOP")), "00");
}

INSTANTIATE_TEST_SUITE_P(Matcher, ExpressionError, testing::ValuesIn(kExpressionErrors));

TEST(Matcher, DeeplyNestedOperandFinishes) {
    std::string deep = std::string(240, '{') + "1";
    auto r =
        WithTable(ExampleTable(), "    LD A," + deep + "\n    JR " + std::string(240, '-') + "1\n    NOP\n");
    EXPECT_GE(r.errors, 1);
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    NOP")), "00");
}

// Lines with the same text as earlier ones must not take an earlier line's outcome where a value, the
// location counter, the case mode or a skipped branch decided it.
// The bytes of every listed line with the text; with `beforeComment`, of every line with the text
// followed by blanks and a comment too.
std::vector<std::string> AllListedBytes(const std::string& listing, const std::string& text,
                                        bool beforeComment = false) {
    std::vector<std::string> out;
    std::istringstream in(tmktest::ListingLines(listing));
    std::string l;
    while (std::getline(in, l)) {
        if (l.size() < 32) continue;
        std::string listed = l.substr(32);
        if (beforeComment) {
            listed = listed.substr(0, listed.find(';'));
            listed.erase(listed.find_last_not_of(" \t") + 1);
        }
        if (listed == text) out.push_back(ListedBytes(l));
    }
    return out;
}

TEST(Matcher, SameTextWithOtherValuesTakesOtherForms) {
    // Form 12 fails on the text, form 10 takes 0 to 15, form 11 0 to 255.
    std::string table = Table("", "1,8,8,#,0,15\n2,8,8,#,0,255\n", "10,{1}^:\n11,{2}^:\n12,({1})^:\n",
                              "X |12^0300:\nX |10^0100:\nX |11^0200:\n");
    auto r =
        WithTable(table, "V SETL 5\n    X V\nV SETL 20\n    X V\nV SETL 300\n    X V\nV SETL 7\n    X V\n");
    std::vector<std::string> expected = {"0105", "0214", "0000", "0107"};
    EXPECT_EQ(AllListedBytes(r.listing, "    X V"), expected);
    // 300 is out of both ranges: error 36 one before the end of the operand (the V, column 7).
    auto errors = Errors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u) << r.errorFile;
    EXPECT_EQ(errors[0].code, 36u);
    EXPECT_EQ(errors[0].column, 7u);
    EXPECT_EQ(errors[0].line, kFirstBodyLine + 5);
}

TEST(Matcher, SameTextAtOtherAddresses) {
    // A relative form first, an absolute one as the alternative. At 0300H the short form is out of
    // reach and the long one is taken; back at 0100H the short one is: F2H - 0102H = -10H.
    std::string table = JumpTable();
    auto r = WithTable(table, "    ORG 0300H\n    J 0F2H\n    ORG 0100H\n    J 0F2H\n    J 0F2H\n");
    std::vector<std::string> expected = {"3000F2", "80F0", "80EE"};
    EXPECT_EQ(AllListedBytes(r.listing, "    J 0F2H"), expected);
    EXPECT_EQ(r.errors, 0) << r.errorFile;
}

TEST(Matcher, SameTextInASkippedBranchAndAfterIt) {
    auto r = WithTable(ExampleTable(), "    IF 0\n    LD A,#300\n    ENDI\n    LD A,#300\n    LD A,#30\n"
                                       "    IF 0\n    LD A,#30\n    ENDI\n    LD A,#30\n");
    auto errors = Errors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u) << r.errorFile;
    EXPECT_EQ(errors[0].code, 36u);
    EXPECT_EQ(errors[0].line, kFirstBodyLine + 3);
    EXPECT_EQ(AllListedBytes(r.listing, "    LD A,#30"), (std::vector<std::string>{"101E", "", "101E"}));
}

TEST(Matcher, SameTextInTheOtherCaseMode) {
    std::string table = Table(kRegs, "3,5,3,@0,0,7\n", "11,{3}^20:\n", "MOV |11^00:\n");
    auto r = WithTable(
        table, "    MOV r1\n    MOV R2,\n    CASE \"ON\"\n    MOV r1\n    CASE \"OFF\"\n    MOV r1\n");
    EXPECT_EQ(AllListedBytes(r.listing, "    MOV r1"), (std::vector<std::string>{"21", "00", "21"}));
    auto errors = Errors(r.errorFile);
    ASSERT_EQ(errors.size(), 2u) << r.errorFile;
    EXPECT_EQ(errors[0].code, 33u);
    EXPECT_EQ(errors[1].code, 33u);
    EXPECT_EQ(errors[1].line, kFirstBodyLine + 3);
}

// Two forms read the operand from the same place, the first up to its '+', the second to the end.
TEST(Matcher, SameOperandReadToAnotherEnd) {
    std::string table =
        Table("", "1,8,8,#,0,4\n2,8,8,#,0,255\n", "10,{1}+3^0000:\n11,{2}^0000:\n", "X |10-11^01:\n");
    auto r = WithTable(table, "    X 5+3\n    X 2+3\n");
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    X 5+3")), "0108"); // form 10: 5 is above 4
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    X 2+3")), "0102");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
}

// '$' before a hexadecimal digit is a number; alone it is the location counter.
TEST(Matcher, SameTextWithTheLocationCounter) {
    auto r = WithTable(ExampleTable(), "    ORG 10H\n    LD A,#$\n    LD A,#$1F\n    ORG 20H\n    LD A,#$\n"
                                       "    LD A,#$1F\n");
    EXPECT_EQ(AllListedBytes(r.listing, "    LD A,#$"), (std::vector<std::string>{"1010", "1020"}));
    EXPECT_EQ(AllListedBytes(r.listing, "    LD A,#$1F"), (std::vector<std::string>{"101F", "101F"}));
}

// A list chosen by the operand before it ('@#'): a line that starts where an earlier one showed the
// first entry fails still searches the list of its own first operand.
TEST(Matcher, ListChosenByAnEarlierOperand) {
    std::string table =
        Table("0,\"R0\",\"R1\",\"R2\",\"R3\"\n1,\"A\",\"B\"\n", "1,0,2,@0,0,3\n2,2,1,@#,0,1\n",
              "10,({1})^00:\n11,{1},{2}^00:\n", "X |10^80:\nX |11^00:\n");
    auto r = WithTable(table, "    X R1,B\n    X R1,B\n    X R1,A\n");
    // R1 is 01 in bits 0-1 (40H); B is item 1 of list 1, bit 2 (20H).
    EXPECT_EQ(AllListedBytes(r.listing, "    X R1,B"), (std::vector<std::string>{"60", "60"}));
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    X R1,A")), "40");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
}

// A line that tab expansion cuts keeps its error 31 at the cut, also when its instruction matches.
TEST(Matcher, CutLineThatMatchesIsReported) {
    auto r = WithTable(ExampleTable(), "    TAB 40\n    NOP" + std::string(200, '\t') + "\n    NOP\n");
    auto errors = Errors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u) << r.errorFile;
    EXPECT_EQ(errors[0].code, 31u);
    EXPECT_EQ(errors[0].line, kFirstBodyLine + 1);
    EXPECT_EQ(errors[0].column, 1023u);
}

// A form that always reports an error before the one that matches (a range no operand is in): the
// error follows from the text, so the line is remembered, and skipped text shows nothing of it.
TEST(Matcher, FormThatAlwaysFailsBeforeTheOneThatMatches) {
    std::string table = Table("", "1,8,8,#,1,0\n2,8,8,#,0,255\n", "10,({1})^0000:\n11,({2})^0000:\n",
                              "X |10^0100:\nX |11^0200:\n");
    auto r = WithTable(table, "    X (5)\n    IF 0\n    X (5)\n    ENDI\n    X (5)\nAFTER\n");
    EXPECT_EQ(AllListedBytes(r.listing, "    X (5)"), (std::vector<std::string>{"0205", "", "0205"}));
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    auto* after = r.engine->FindSymbol("AFTER", tmk::kClassLabel);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->value, 0x104);
}

// Operation words of up to 8 characters are looked up once and then known; longer ones every time.
// Many words, which must meet in the memo of known words, each find their own entry, also where they
// share their first characters.
TEST(Matcher, OperationWordsAroundEightCharacters) {
    std::string entries = "ABCDEFG^0001:\nABCDEFGH^0002:\nABCDEFGHI^0003:\nAB^0004:\n";
    std::string body = "    ABCDEFGH\n    ABCDEFG\n    ABCDEFGHI\n    AB\n    ABCDEFGHX\n";
    std::vector<std::string> expected = {"0002", "0001", "0003", "0004", ""};
    char text[32];
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 600; ++i) {
            int k = round == 0 ? i : (i * 7) % 600; // the second round in another order
            snprintf(text, sizeof text, "W%d", k);
            if (round == 0) {
                char bytes[8];
                snprintf(bytes, sizeof bytes, "%04X", k + 0x100);
                entries += std::string(text) + "^" + bytes + ":\n";
            }
            body += std::string("    ") + text + "\n";
            snprintf(text, sizeof text, "%04X", k + 0x100);
            expected.push_back(text);
        }
    }
    body += "    ABCDEFGH\n    ABCDEFG\n    ABCDEFGHI\n    AB\n    ABCDEFGHX\n";
    for (const char* bytes : {"0002", "0001", "0003", "0004", ""})
        expected.push_back(bytes);
    auto r = WithTable(Table("", "", "", entries), body);
    std::vector<std::string> listed;
    std::istringstream in(tmktest::ListingLines(r.listing));
    for (std::string l; std::getline(in, l);)
        if (l.size() > 36 && l.substr(32, 4) == "    " && (l[36] == 'W' || l[36] == 'A'))
            listed.push_back(ListedBytes(l));
    EXPECT_EQ(listed, expected);
    // ABCDEFGHX names no entry, also the second time.
    auto errors = Errors(r.errorFile);
    ASSERT_EQ(errors.size(), 2u) << r.errorFile;
    EXPECT_EQ(errors[0].code, 35u);
    EXPECT_EQ(errors[1].code, 35u);
}

// Remembered outcomes are found by the whole text up to its newline: a text that begins another one, or
// that another begins, is a line of its own (short texts and texts longer than 16 characters alike,
// also where more than 16 blanks or tabs stand between the text and a comment).
TEST(Matcher, TextThatBeginsAnotherIsALineOfItsOwn) {
    auto r = WithTable(ExampleTable(), "    LD A,#1\n    LD A,#12\n    LD A,#1\n    LD A,#12\n"
                                       "    LD A,#1+1+1+1+1+1+1+1\n    LD A,#1+1+1+1+1+1+1+1+1\n"
                                       "    LD A,#1+1+1+1+1+1+1+1\n    LD A,#1+1+1+1+1+1+1+1+1\n"
                                       "    LD A,#1                          ; one\n"
                                       "    LD A,#12                         ; twelve\n"
                                       "    LD A,#1+1+1+1+1+1+1+1                                ; eight\n"
                                       "    LD A,#1+1+1+1+1+1+1+1+1\t\t\t\t\t; nine\n"
                                       "    LD A,#1+1+1+1+1+1+1+1+1                  ; nine\n");
    EXPECT_EQ(AllListedBytes(r.listing, "    LD A,#1", true),
              (std::vector<std::string>{"1001", "1001", "1001"}));
    EXPECT_EQ(AllListedBytes(r.listing, "    LD A,#12", true),
              (std::vector<std::string>{"100C", "100C", "100C"}));
    EXPECT_EQ(AllListedBytes(r.listing, "    LD A,#1+1+1+1+1+1+1+1", true),
              (std::vector<std::string>{"1008", "1008", "1008"}));
    EXPECT_EQ(AllListedBytes(r.listing, "    LD A,#1+1+1+1+1+1+1+1+1", true),
              (std::vector<std::string>{"1009", "1009", "1009", "1009"}));
    EXPECT_EQ(r.errors, 0) << r.errorFile;
}

// The byte count in an operand is the count of the form that matches, also where an earlier form read
// the same operand first: the 2-byte forms 10 and 12 read it (and fail: 2 is above 1, X is no Y), the
// 3-byte forms 11 and 13 match. Both passes, first lines and repeated ones alike.
TEST(Matcher, ByteCountInAnOperandIsTheMatchingForms) {
    std::string table =
        Table("", "1,8,8,#,0,1\n2,8,8,#,0,255\n",
              "10,{1}^0000:\n11,{2}^000000:\n12,{2},X^0000:\n13,{2},Y^000000:\n", "X |10-11^:\nY |12-13^:\n");
    auto r = WithTable(table, "    X `\n    X `\n    X 2+`-2\n    Y ` ,Y\n    Y ` ,Y\n");
    EXPECT_EQ(AllListedBytes(r.listing, "    X `"), (std::vector<std::string>{"000300", "000300"}));
    EXPECT_EQ(AllListedBytes(r.listing, "    X 2+`-2"), (std::vector<std::string>{"000300"}));
    EXPECT_EQ(AllListedBytes(r.listing, "    Y ` ,Y"), (std::vector<std::string>{"000300", "000300"}));
    EXPECT_EQ(r.errors, 0) << r.errorFile;
}

// The lines of every expansion of a macro read that expansion's own labels, backward and forward; a
// later pass takes over none of another expansion's values. Expansions at 0100H, 010AH and 0300H.
TEST(Matcher, ExpansionsReadTheirOwnLabelsInEveryPass) {
    std::string table = JumpTable("X |12^:\n");
    auto r =
        WithTable(table, "M MACRO\nBACK\n    J BACK\n    X BACK\n    J AHEAD\n    X AHEAD\nAHEAD\n    ENDM\n"
                         "    M\n    M\n    ORG 0300H\n    M\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    // J BACK: BACK - $ - 2 = -2; J AHEAD: AHEAD is 5 bytes on, 5 - 2 = 3.
    EXPECT_EQ(AllListedBytes(r.listing, "    J BACK"),
              (std::vector<std::string>{"", "80FE", "80FE", "80FE"}));
    EXPECT_EQ(AllListedBytes(r.listing, "    X BACK"),
              (std::vector<std::string>{"", "300100", "30010A", "300300"}));
    EXPECT_EQ(AllListedBytes(r.listing, "    J AHEAD"),
              (std::vector<std::string>{"", "8003", "8003", "8003"}));
    EXPECT_EQ(AllListedBytes(r.listing, "    X AHEAD"),
              (std::vector<std::string>{"", "30010A", "300114", "30030A"}));
}

// A label read as a whole operand is taken over by later passes with the value it has then: BACK moves
// from 0102H to 0103H when J AWAY grows in the second pass, and X BACK, at 0103H now, inserts 0103H.
TEST(Matcher, LaterPassesReadABackwardLabelThatMovedWithItsNewValue) {
    std::string table = JumpTable("X |12^:\n");
    auto r = WithTable(table, "    J AWAY\nBACK\n    X BACK\n    X BACK\n    ORG 0300H\nAWAY\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(r.passes, 4) << r.errorFile;
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    J AWAY")), "300300");
    EXPECT_EQ(AllListedBytes(r.listing, "    X BACK"), (std::vector<std::string>{"300103", "300103"}));
}

// A first-pass line of a kind matched before takes that line's outcome only where its operands would
// lead its attempts the same way. Here the earlier line reads an expression where the later one has
// a literal text or a list's name, or one that begins like it: X (HL) is a literal entry (77), Y (HL)
// item 0 of the list (20), L item 2 (22); LAB (1234H), HLT (0ABCH) and LX (5) are expressions, in
// parentheses form 12 (30 and the word), plain form 13 (40 and the word). A wrong outcome in the first
// pass would show as a third pass.
TEST(Matcher, LinesOfAKindMatchedBeforeTakeOnlyTheirOwnForms) {
    std::string table = Table("0,\"(HL)\",\"A\",\"L\"\n", "3,5,3,@0,0,7\n5,8,16,#,0,65535\n",
                              "11,{3}^20:\n12,({5})^300000:\n13,{5}^400000:\n",
                              "X (HL)^77:\nX |11^:\nX |12^:\nX |13^:\nY |11^:\nY |12^:\n");
    auto r = WithTable(table, "LAB EQU 1234H\nHLT EQU 0ABCH\nLX EQU 5\n"
                              "    X (LAB)\n    X (HL)\n    X (HLT)\n    X (HL)\n"
                              "    X LAB\n    X L\n    X LX\n    X L\n    X A\n"
                              "    Y (LAB)\n    Y (HL)\n    Y (HLT)\nLAST\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(r.passes, 3) << r.errorFile;
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    X (LAB)")), "301234");
    EXPECT_EQ(AllListedBytes(r.listing, "    X (HL)"), (std::vector<std::string>{"77", "77"}));
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    X (HLT)")), "300ABC");
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    X LAB")), "401234");
    EXPECT_EQ(AllListedBytes(r.listing, "    X L"), (std::vector<std::string>{"22", "22"}));
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    X LX")), "400005");
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    X A")), "21");
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    Y (LAB)")), "301234");
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    Y (HL)")), "20");
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    Y (HLT)")), "300ABC");
    // 24 bytes from 0100H.
    auto* last = r.engine->FindSymbol("LAST", tmk::kClassLabel);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->value, 0x118);
}

// Blanks before a comment (or the newline) make no other line: the same text with other blanks there
// takes the outcome kept for it, and a line of a kind matched before the kind's. A name still ends at
// such a blank: L is the list's item 2 with or without blanks after it.
TEST(Matcher, BlanksBeforeACommentMakeNoOtherLine) {
    std::string table =
        Table("0,\"(HL)\",\"A\",\"L\"\n", "3,5,3,@0,0,7\n5,8,16,#,0,65535\n",
              "11,{3}^20:\n12,({5})^300000:\n13,{5}^400000:\n", "X (HL)^77:\nX |11^:\nX |12^:\nX |13^:\n");
    auto r =
        WithTable(table, "LAB EQU 1234H\nLX EQU 5\n    X 7\n    X 7   ; seven\n    X (LAB)\n"
                         "    X (LAB)     ; again\n    X (LX)  \n    X L  ; item\n    X L\n    X LX ; label\n"
                         "    X (HL)\t; literal\nLAST\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(r.passes, 3) << r.errorFile;
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    X 7")), "400007");
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    X 7   ; seven")), "400007");
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    X (LAB)")), "301234");
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    X (LAB)     ; again")), "301234");
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    X (LX)  ")), "300005");
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    X L  ; item")), "22");
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    X L")), "22");
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    X LX ; label")), "400005");
    auto* last = r.engine->FindSymbol("LAST", tmk::kClassLabel);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->value, 0x100 + 3 * 6 + 1 * 3); // six lines of 3 bytes, three of 1
}

// An indented line with the text of one matched before takes that outcome before its words are read,
// but only as an instruction line: inside a definition the line is stored (it assembles where the
// macro is called), a label before the text is defined, a line number is read as one, and in a
// skipped block the line counts nothing. X 7 is 40 00 07 each time it is assembled; HERE, after the
// first X 7, stands at 0103H; LAST after four of them (the first, the labelled one, the numbered one
// and the expansion's) at 010CH.
TEST(Matcher, LinesMetBeforeTakeTheirOutcomeOnlyAsInstructionLines) {
    std::string table = Table("", "5,8,16,#,0,65535\n", "13,{5}^400000:\n", "X |13^:\n");
    auto r = WithTable(table, "    X 7\nM MACRO\n    X 7\n    ENDM\n    IF 0\n    X 7\n    ENDI\n"
                              "HERE X 7\n    10 X 7\n    M\nLAST\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "HERE X 7")), "400007");
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    10 X 7")), "400007");
    auto* here = r.engine->FindSymbol("HERE", tmk::kClassLabel);
    auto* last = r.engine->FindSymbol("LAST", tmk::kClassLabel);
    ASSERT_TRUE(here && last);
    EXPECT_EQ(here->value, 0x103);
    EXPECT_EQ(last->value, 0x10C);
}

// A '$' anywhere in a field's text, also in a number ("$FF"), makes a forward reference of the first
// pass read as the location counter: above the short form's range here, so the first pass takes the
// long form, which the second keeps (two passes; with 0 the first pass would take the short form and a
// phase-error pass would follow). X 20H takes the short form at either address.
TEST(Matcher, ADollarNumberInAFieldCountsAForwardReferenceAsTheLocationCounter) {
    std::string table =
        Table("", "5,8,16,#,0,65535\n6,8,8,#,0,$FF\n", "11,{6}^2000:\n12,{5}^300000:\n", "X |11|12^:\n");
    auto r = WithTable(table, "    ORG 1000H\n    X LATER\n    X 20H\n    X LATER\n    X 20H\nLATER\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(r.passes, 3) << r.errorFile;
    // LATER = 1000H + 3 + 2 + 3 + 2.
    EXPECT_EQ(AllListedBytes(r.listing, "    X LATER"), (std::vector<std::string>{"30100A", "30100A"}));
    EXPECT_EQ(AllListedBytes(r.listing, "    X 20H"), (std::vector<std::string>{"2020", "2020"}));
}

// The 6502 and 65C02 tables read a forward reference as the location counter where an absolute form
// follows the zero-page one: above the zero page the first pass takes the absolute form at once (two
// passes). A forward reference to a zero-page label gets zero page from the second pass on (one
// phase-error pass), and the forms without an absolute counterpart (STX zp,Y, (zp),Y, RMBn, BBRn) take
// zero page from the start.
TEST(Matcher, SixFiveOhTwoForwardReferencesAboveTheZeroPage) {
    struct Case {
        const char* source;
        int passes; // one above the last
        std::vector<std::pair<const char*, const char*>> lines;
    };
    const Case cases[] = {
        // TAB at 1000H + 3 + 3 + 1.
        {"    CPU \"6502.TBL\"\n    ORG 1000H\n    LDA TAB,X\n    STA TAB\n    RTS\nTAB DFB 1\n",
         3,
         {{"    LDA TAB,X", "BD0710"}, {"    STA TAB", "8D0710"}}},
        // The first pass counts LDA ZP as 3 bytes, the second as 2: LAST moves from 1007H to 1006H.
        {"    CPU \"6502.TBL\"\n    ORG 1000H\n    LDA ZP\n    STX ZP,Y\n    LDA (ZP),Y\nLAST\nZP EQU 80H\n",
         4,
         {{"    LDA ZP", "A580"}, {"    STX ZP,Y", "9680"}, {"    LDA (ZP),Y", "B180"}}},
        // TAB at 1000H + 3 + 2 + 3 + 1; BBR0 branches from 1008H to NEXT at 1008H.
        {"    CPU \"65C02.TBL\"\n    ORG 1000H\n    STZ TAB\n    RMB0 ZP\n    BBR0 ZP,NEXT\nNEXT RTS\n"
         "TAB DFB 0\nZP EQU 80H\n",
         3,
         {{"    STZ TAB", "9C0910"}, {"    RMB0 ZP", "0780"}, {"    BBR0 ZP,NEXT", "0F8000"}}},
    };
    for (const Case& c : cases) {
        auto r = tmktest::Assemble(c.source);
        EXPECT_EQ(r.errors, 0) << c.source << r.errorFile;
        EXPECT_EQ(r.passes, c.passes) << c.source;
        for (const auto& [line, bytes] : c.lines)
            EXPECT_EQ(ListedBytes(ListedLine(r.listing, line)), bytes) << c.source << line;
    }
}

// ... and only where its range checks come out as the earlier line's, with a forward reference counted
// as the first pass counts it: 0 in an absolute field, the location counter in a relative one. X SMALL
// takes the short form (20 and a byte), X BIG the long one; X LATER, a forward reference, is short in
// the first pass (as 0; as the location counter it would be long, like X BIG just before it) and in
// the second (40H). J BACK takes the short relative form, J FAR and J BELOW (too far ahead, too far
// back) the long one; J AHEAD, ahead by 5 bytes, is short (as the location counter; as 0 it would be
// too far back, like J BELOW just before it). Nothing moves: two passes.
TEST(Matcher, LinesOfAKindMatchedBeforeCountForwardReferencesAsTheFirstPassDoes) {
    std::string table = Table("", "1,8,8,#,0,255\n2,8,8,#-$-`,$+`-128,$+`+127\n5,8,16,#,0,65535\n",
                              "10,{1}^2000:\n12,{5}^300000:\n14,{2}^8000:\n", "J |14|12^:\nX |10|12^:\n");
    auto r = WithTable(
        table, "SMALL EQU 20H\nBIG EQU 1234H\nBELOW EQU 10H\n    X SMALL\n    X BIG\n    X LATER\n"
               "BACK\n    J BACK\n    J FAR\n    J BELOW\n    J AHEAD\n    X SMALL\n    X BIG\nAHEAD\n"
               "LATER EQU 40H\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(r.passes, 3) << r.errorFile;
    EXPECT_EQ(AllListedBytes(r.listing, "    X SMALL"), (std::vector<std::string>{"2020", "2020"}));
    EXPECT_EQ(AllListedBytes(r.listing, "    X BIG"), (std::vector<std::string>{"301234", "301234"}));
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    X LATER")), "2040");
    // BACK at 0107H: J BACK -2 (FE); J AHEAD at 010FH, AHEAD at 0116H: 0116H - 0111H = 5.
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    J BACK")), "80FE");
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    J FAR")), "300300");
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    J BELOW")), "300010");
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    J AHEAD")), "8005");
    auto* ahead = r.engine->FindSymbol("AHEAD", tmk::kClassLabel);
    ASSERT_TRUE(ahead);
    EXPECT_EQ(ahead->value, 0x116);
}

// The same with the Z80 and 6502 tables: operands that read as registers or as the accumulator after
// lines whose operands were addresses.
TEST(Matcher, LinesOfAKindMatchedBeforeWithRealTables) {
    auto z80 = tmktest::Assemble(
        "    CPU \"Z80.TBL\"\nL5 EQU 1234H\nHL5 EQU 5678H\nD5 EQU 5\n    LD A,(L5)\n    LD A,(HL)\n"
        "    LD A,(HL5)\n    LD A,D5\n    LD A,L\n    LD A,(IX+D5)\n    LD A,(IX)\nLAST\n");
    EXPECT_EQ(z80.errors, 0) << z80.errorFile;
    EXPECT_EQ(z80.passes, 3) << z80.errorFile;
    auto* last = z80.engine->FindSymbol("LAST", tmk::kClassLabel); // 16 bytes from 0
    ASSERT_TRUE(last);
    EXPECT_EQ(last->value, 0x10);
    EXPECT_EQ(ListedBytes(ListedLine(z80.listing, "    LD A,(L5)")), "3A3412");
    EXPECT_EQ(ListedBytes(ListedLine(z80.listing, "    LD A,(HL)")), "7E");
    EXPECT_EQ(ListedBytes(ListedLine(z80.listing, "    LD A,(HL5)")), "3A7856");
    EXPECT_EQ(ListedBytes(ListedLine(z80.listing, "    LD A,D5")), "3E05");
    EXPECT_EQ(ListedBytes(ListedLine(z80.listing, "    LD A,L")), "7D");
    EXPECT_EQ(ListedBytes(ListedLine(z80.listing, "    LD A,(IX+D5)")), "DD7E05");
    EXPECT_EQ(ListedBytes(ListedLine(z80.listing, "    LD A,(IX)")), "DD7E00");
    auto m6502 = tmktest::Assemble(
        "    CPU \"6502.TBL\"\nL1 EQU 1234H\nZ1 EQU 12H\n    ASL L1\n    ASL A\n"
        "    ASL Z1\n    LDA L1\n    LDA #5\n    LDA (Z1),Y\n    LDA Z1,X\n    LDA A1\nA1 EQU 2\nLAST\n");
    EXPECT_EQ(m6502.errors, 0) << m6502.errorFile;
    EXPECT_EQ(m6502.passes, 3) << m6502.errorFile;
    last = m6502.engine->FindSymbol("LAST", tmk::kClassLabel); // 17 bytes from 0
    ASSERT_TRUE(last);
    EXPECT_EQ(last->value, 0x11);
    EXPECT_EQ(ListedBytes(ListedLine(m6502.listing, "    ASL L1")), "0E3412");
    EXPECT_EQ(ListedBytes(ListedLine(m6502.listing, "    ASL A")), "0A");
    EXPECT_EQ(ListedBytes(ListedLine(m6502.listing, "    ASL Z1")), "0612");
    EXPECT_EQ(ListedBytes(ListedLine(m6502.listing, "    LDA L1")), "AD3412");
    EXPECT_EQ(ListedBytes(ListedLine(m6502.listing, "    LDA #5")), "A905");
    EXPECT_EQ(ListedBytes(ListedLine(m6502.listing, "    LDA (Z1),Y")), "B112");
    EXPECT_EQ(ListedBytes(ListedLine(m6502.listing, "    LDA Z1,X")), "B512");
    // A forward reference counts as the location counter in the first pass (0EH here): zero page, which
    // A1 = 2 keeps.
    EXPECT_EQ(ListedBytes(ListedLine(m6502.listing, "    LDA A1")), "A502");
}

// Lines whose operands have blanks in them, and lines whose operands an earlier line of the kind read
// to their last character, take that line's outcome only where the characters its attempts compared,
// or the whole operand, are the same. A wrong outcome would show as other bytes or a line of another
// size: 31 bytes from 0, two passes.
TEST(Matcher, LinesOfAKindWithBlanksOrWholeOperandsMatchedBefore) {
    auto r = tmktest::Assemble("    CPU \"6502.TBL\"\nL1 EQU 1234H\nL2 EQU 5678H\nZ1 EQU 12H\nZ2 EQU 34H\n"
                               "    LDA #LOW L1\n    LDA #HIGH L1\n    LDA #LOW L2\n    LDA #HIGH  L2\n"
                               "    LDA #LOW L1 + 1\n    LDA LOW L1\n    LDA HIGH L2,X\n    LDA L1 + 2,X\n"
                               "    LDA Z1 + 2,X\n    STA (Z1),Y\n    STA (Z2),Y\n    STA (Z1),Y\n"
                               "    LDA (Z2),Y\n    LDA (Z1,X)\n    LDA (Z2,X)\nLAST\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(r.passes, 3) << r.errorFile; // one above the last
    auto* last = r.engine->FindSymbol("LAST", tmk::kClassLabel);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->value, 31);
    const std::pair<const char*, const char*> lines[] = {
        {"    LDA #LOW L1", "A934"},   {"    LDA #HIGH L1", "A912"},    {"    LDA #LOW L2", "A978"},
        {"    LDA #HIGH  L2", "A956"}, {"    LDA #LOW L1 + 1", "A935"}, {"    LDA LOW L1", "A534"},
        {"    LDA HIGH L2,X", "B556"}, {"    LDA L1 + 2,X", "BD3612"},  {"    LDA Z1 + 2,X", "B514"},
        {"    STA (Z2),Y", "9134"},    {"    LDA (Z2),Y", "B134"},      {"    LDA (Z1,X)", "A112"},
        {"    LDA (Z2,X)", "A134"},
    };
    for (const auto& [line, bytes] : lines)
        EXPECT_EQ(ListedBytes(ListedLine(r.listing, line)), bytes) << line;
    EXPECT_EQ(AllListedBytes(r.listing, "    STA (Z1),Y"), (std::vector<std::string>{"9112", "9112"}));

    // A literal entry X (HL) (77) before an expression in parentheses, a byte (20) or a word (30),
    // with HL a label too. The second X (HLT), another value now, is matched in full past the literal,
    // which compared the T: its template holds for the operand HLT alone. X (HL) is the literal, not
    // the byte form (20 05).
    std::string table = Table("", "1,8,8,#,0,255\n5,8,16,#,0,65535\n", "11,({1})^2000:\n12,({5})^300000:\n",
                              "X (HL)^77:\nX |11^:\nX |12^:\n");
    auto x =
        WithTable(table, "HL EQU 5\nHLT SETL 0ABCH\n    X (HLT)\nHLT SETL 12H\n    X (HLT)\n    X (HL)\n");
    EXPECT_EQ(x.errors, 0) << x.errorFile;
    EXPECT_EQ(AllListedBytes(x.listing, "    X (HLT)"), (std::vector<std::string>{"300ABC", "2012"}));
    EXPECT_EQ(ListedBytes(ListedLine(x.listing, "    X (HL)")), "77");
}

// A later pass whose line no longer takes the outcome kept for it takes one of the kind's templates:
// X tries a byte form (20 and the value) before a second byte form for 256 to 511 (21 and the value
// less 256). X FWD, 0 in the first pass, takes the first form there; 301 in the second, it takes the
// template of X BACK (300), with its own value: 21 2D. Nothing moves: two passes, the second final.
TEST(Matcher, ALaterPassTakesATemplateWhereTheOutcomeKeptForItsLineNoLongerHolds) {
    std::string table =
        Table("", "1,8,8,#,0,255\n6,8,8,#-256,256,511\n", "10,{1}^2000:\n13,{6}^2100:\n", "X |10|13^:\n");
    auto r = WithTable(table, "BACK EQU 300\n    X BACK\n    X FWD\n    X 5\nFWD EQU 301\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(r.passes, 3) << r.errorFile; // one above the last
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    X BACK")), "212C");
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    X FWD")), "212D");
    EXPECT_EQ(ListedBytes(ListedLine(r.listing, "    X 5")), "2005");
}

// `source` assembled with a listing and without one (where the first pass notes its lines otherwise):
// `expected` for its object each time, no error, and `passes` passes where given.
void ExpectObjectWithAndWithoutListing(const std::string& source, const std::string& expected,
                                       int passes = 0) {
    for (bool listing : {false, true}) {
        tmktest::RunOptions o;
        o.listing = listing;
        o.object = true;
        auto r = tmktest::Assemble(source, o);
        EXPECT_EQ(r.errors, 0) << r.errorFile;
        EXPECT_EQ(r.object, expected) << "listing " << listing;
        if (passes) {
            EXPECT_EQ(r.passes, passes) << "listing " << listing;
        }
    }
}

// Lines of one entry in more kinds than the entry keeps templates of (the blanks before the operand
// make a kind, zero page or absolute another), in an order that takes a kind's template now first,
// now after others, now after it was dropped: each line has the bytes of its form, LDA zero page A5
// and the value, absolute AD and the value's low and high byte; with a listing and without one.
TEST(Matcher, ManyKindsOfLinesOfAnEntryInTurnKeepTheirBytes) {
    std::string source = "    CPU \"6502.TBL\"\n    HOF \"BIN8\"\n    ORG 0\n";
    for (int i = 0; i < 80; ++i)
        source += "Z" + std::to_string(i) + " EQU " + std::to_string(0x80 + i) + "\nA" + std::to_string(i) +
                  " EQU " + std::to_string(0x1200 + i) + "\n";
    std::string expected;
    for (int i = 0; i < 80; ++i) {
        // Six kinds in turn, every fourth line one of 40.
        const int blanks = i % 4 == 3 ? 1 + (i * 7) % 20 : 1 + (i / 4) % 3;
        const bool zeroPage = (i * 5) % 3 != 0;
        source += "    LDA" + std::string(static_cast<size_t>(blanks), ' ') + (zeroPage ? "Z" : "A") +
                  std::to_string(i) + "\n";
        const int bytes[] = {zeroPage ? 0xA5 : 0xAD, zeroPage ? 0x80 + i : i, 0x12};
        for (int k = 0; k < (zeroPage ? 2 : 3); ++k)
            expected += static_cast<char>(bytes[k]);
    }
    ExpectObjectWithAndWithoutListing(source, expected);
}

// A text met again and again takes the outcome kept for it while its label keeps its value and the
// template that gave the outcome stays: STA V (zero page, 85 and V; absolute 8D and V's low and high
// byte) five times, then sixteen other kinds of STA lines, which take the places of the entry's
// templates: STA W,X (9D 34 12) with 0 to 14 blanks before the X, then STA W (8D 34 12), which takes
// the place of the template of STA V and reads one operand as it does; STA V twice, and STA V again
// after V changed to an absolute address and back to the zero page. Then operands that are
// expressions of labels.
TEST(Matcher, ALineMetAgainTakesItsOutcomeWhileItsLabelKeepsItsValue) {
    std::string source = "    CPU \"6502.TBL\"\n    HOF \"BIN8\"\n    ORG 0\nV SETL 10H\nW EQU 1234H\n";
    std::string expected;
    auto sta = [&](int times, const std::string& line, std::initializer_list<int> bytes) {
        for (int i = 0; i < times; ++i) {
            source += line + "\n";
            for (int b : bytes)
                expected += static_cast<char>(b);
        }
    };
    sta(5, "    STA V", {0x85, 0x10});
    for (int blanks = 0; blanks < 15; ++blanks)
        sta(1, "    STA W," + std::string(static_cast<size_t>(blanks), ' ') + "X", {0x9D, 0x34, 0x12});
    sta(1, "    STA W", {0x8D, 0x34, 0x12});
    sta(2, "    STA V", {0x85, 0x10});
    source += "V SETL 1234H\n";
    sta(5, "    STA V", {0x8D, 0x34, 0x12});
    source += "V SETL 11H\n";
    sta(2, "    STA V", {0x85, 0x11});
    // A wrong byte count in the first pass would move LAST, and a third pass would follow.
    source += "LAST\n";
    ExpectObjectWithAndWithoutListing(source, expected, 3); // one above the last

    // Operands that are expressions of labels: STA P+1 (P = 80H: 85 81) and LDA #HIGH T (A9 12 for
    // T = 1234H), five times each in turn, then LDA #HIGH T three times after T changed to 5678H.
    source = "    CPU \"6502.TBL\"\n    HOF \"BIN8\"\n    ORG 0\nP EQU 80H\nT SETL 1234H\n";
    expected.clear();
    for (int i = 0; i < 5; ++i) {
        sta(1, "    STA P+1", {0x85, 0x81});
        sta(1, "    LDA #HIGH T", {0xA9, 0x12});
    }
    source += "T SETL 5678H\n";
    sta(3, "    LDA #HIGH T", {0xA9, 0x56});
    ExpectObjectWithAndWithoutListing(source, expected);

    // LDA FWD grows from 2 to 3 bytes in the second pass, and A with it from 2 to 3: each STA A+1 has
    // 85 04 at last, which a later pass can give its lines only where their first pass noted that
    // they read A (the lines that took the kept outcome as those that read their operands).
    source = "    CPU \"6502.TBL\"\n    HOF \"BIN8\"\n    ORG 0\n    LDA FWD\nA:  NOP\n";
    expected = std::string("\xAD\x00\x01\xEA", 4);
    sta(6, "    STA A+1", {0x85, 0x04});
    source += "    ORG 100H\nFWD: RTS\n";
    expected += std::string(0x100 - expected.size(), '\xFF') + "\x60";
    ExpectObjectWithAndWithoutListing(source, expected);
}

} // namespace
