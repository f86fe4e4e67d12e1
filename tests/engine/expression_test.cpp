// Expression evaluator: precedence, every operator, every expression error and the value 0 after one.
#include <gtest/gtest.h>

#include <string>

#include "probe.h"

using namespace tmktest;

namespace {

struct ExpressionCase {
    const char* expression;
    uint32_t value; // the value of V after "V EQU expression" (0 after an expression error)
    unsigned error; // first error of the line, 0 for none
};

const ExpressionCase kCases[] = {
    // Precedence and associativity.
    {"2+3*4", 14, 0},
    {"8-2-1", 5, 0},
    {"2*{3+4}", 14, 0},
    {"-2*3", static_cast<uint32_t>(-6), 0},
    {"NOT 1 + 1", 0xFFFFFFFF, 0}, // NOT takes only the 1: FFFFFFFE + 1
    {"1+2<<3", 24, 0},            // + binds tighter than <<
    {"1|2&3", 3, 0},              // & binds tighter than |
    {"1==1&0", 0, 0},             // == binds tighter than &
    {"1<2==1", 1, 0},
    {"2*3%4", 2, 0}, // left to right at one level
    {"100/10/5", 2, 0},
    {"1||0&&0", 1, 0}, // && binds tighter than ||
    {"{{{7}}}", 7, 0},
    // Unary operators.
    {"HIGH $1234 + 1", 0x13, 0},
    {"LOW $1234", 0x34, 0},
    {"INV $12345678", 0x78563412, 0},
    {"HIGH -1", 0xFF, 0},
    {"HIGH $80000000", 0, 0}, // (o >> 8) AND FF
    {"!5", 0, 0},
    {"!0", 1, 0},
    {"~0", 0xFFFFFFFF, 0},
    {"+5", 5, 0},
    {"--5", 5, 0},
    {"-{2+3}", static_cast<uint32_t>(-5), 0},
    // Binary operators.
    {"-16>>2", static_cast<uint32_t>(-4), 0},
    {"1<<31", 0x80000000, 0},
    {"1<<-1", 0x80000000, 0}, // a negative count shifts by its low five bits
    {"-1>>-1", 0xFFFFFFFF, 0},
    {"1<<32", 0, 48},
    {"1>>32", 0, 48},
    {"7/0", 0, 53},
    {"7%0", 0, 53},
    {"-7/2", static_cast<uint32_t>(-3), 0},
    {"-7%2", static_cast<uint32_t>(-1), 0},
    {"7%-2", 1, 0},
    {"-2147483648/-1", 0x80000000, 0}, // wraps like the other operators instead of trapping
    {"-2147483648%-1", 0, 0},
    {"5%-1", 0, 0},
    {"5/-1", static_cast<uint32_t>(-5), 0},
    {"$10000*$10000", 0, 0}, // low 32 bits
    {"$7FFFFFFF+1", 0x80000000, 0},
    {"3<5", 1, 0},
    {"5<=5", 1, 0},
    {"-1<0", 1, 0}, // signed comparison
    {"-1>0", 0, 0},
    {"2>=3", 0, 0},
    {"3==3", 1, 0},
    {"3!=3", 0, 0},
    {"12&10", 8, 0},
    {"12^10", 6, 0},
    {"12|10", 14, 0},
    {"2&&3", 1, 0},
    {"2&&0", 0, 0},
    {"0||0", 0, 0},
    {"0||5", 1, 0},
    {"\"AB\"+1", 0x4143, 0},
    // Errors: each leaves 0 as the value.
    {"", 0, 47},
    {",1", 0, 52},
    {"1 2", 0, 44},
    {"1 \"A\"", 0, 44},
    {"{1+2", 0, 42},
    {"1}", 0, 46},
    {"*5", 0, 49},
    {"5 ! 3", 0, 50},
    {"5 ~ 3", 0, 50},
    {"5 NOT 3", 0, 50},
    {"1+", 0, 47},
    {"(1)", 0, 45},
    {"1+(2)", 0, 45},
    {"0&&{1/0}", 0, 53}, // both operands are always evaluated
    {"1||{1%0}", 0, 53},
    {"UNDEFINED+1", 0, 40},
    {"\"AB", 0, 41},
    {"019+1", 0, 43},
};

class ExpressionTest : public ::testing::TestWithParam<ExpressionCase> {};

TEST_P(ExpressionTest, ValueAndError) {
    const ExpressionCase& c = GetParam();
    auto r = Assemble(std::string("V\tEQU\t") + c.expression + "\n");
    EXPECT_EQ(FirstError(r).first, c.error) << r.errorFile;
    ASSERT_TRUE(Label(r, "V").has_value());
    EXPECT_EQ(static_cast<uint32_t>(*Label(r, "V")), c.value);
    EXPECT_EQ(r.errors, c.error ? 1 : 0); // one error per line at most
}

INSTANTIATE_TEST_SUITE_P(Expression, ExpressionTest, ::testing::ValuesIn(kCases));

struct ColumnCase {
    const char* line;
    unsigned error;
    unsigned column;
};

TEST(Expression, ErrorColumns) {
    // Columns of "V EQU ...": V is 1, EQU 3-5, the blank after EQU is 6 (where the scan of the first
    // token starts), the expression from 7 on.
    const ColumnCase cases[] = {
        {"V EQU 7/0", 53, 8}, // tokenStart is the newline (10) after the right operand: 10 - 2 = 8, the '/'
        {"V EQU 1<<32", 48, 12},                   // at the newline (12) that ended the right operand
        {"V EQU 1 2", 44, 8},                      // the blank before the second value
        {"V EQU *5", 49, 6},                       // the operator's scan started at the blank
        {"V EQU 1}", 46, 8},     {"V EQU", 47, 6}, // the newline
        {"V EQU {1", 42, 9},                       // at the newline inside the group
        {"V EQU 1+XYZ", 40, 9},
    };
    for (const ColumnCase& c : cases) {
        auto r = Assemble(std::string(c.line) + "\n");
        auto e = FirstError(r);
        EXPECT_EQ(e.first, c.error) << c.line;
        EXPECT_EQ(e.second, c.column) << c.line;
    }
}

TEST(Expression, OnlyTheFirstErrorOfALineIsReportedButTheValueIsZero) {
    auto r = Assemble("V\tEQU\t1/0+{2\n");
    auto errors = ParseErrors(r.errorFile);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 53u);
    EXPECT_EQ(Label(r, "V"), 0);
}

TEST(Expression, NestingUpToTheLimitEvaluates) {
    // A source line holds at most 254 characters, so the deep cases are put into the line buffer directly
    // (replacements and substitution can make such lines; see the robustness tests).
    ScanBench b;
    std::string e = std::string(200, '{') + "5" + std::string(200, '}');
    EXPECT_EQ(b.t.EvaluateExpression(b.Load(e)), 5);
    EXPECT_EQ(b.t.lineError, 0);
    e = std::string(200, '-') + "5"; // an even number of minus signs
    EXPECT_EQ(b.t.EvaluateExpression(b.Load(e)), 5);
    EXPECT_EQ(b.t.lineError, 0);
    auto r = Assemble("V\tEQU\t" + std::string(100, '{') + "5" + std::string(100, '}') + "\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(Label(r, "V"), 5);
}

TEST(Expression, NestingBeyondTheLimitGives42Or50AndZero) {
    ScanBench b;
    std::string braces = std::string(201, '{') + "5" + std::string(201, '}');
    EXPECT_EQ(b.t.EvaluateExpression(b.Load(braces)), 0);
    EXPECT_EQ(b.t.lineError, 42);
    std::string minus = std::string(201, '-') + "5";
    EXPECT_EQ(b.t.EvaluateExpression(b.Load(minus)), 0);
    EXPECT_EQ(b.t.lineError, 50);
}

TEST(Expression, LabelsAndLocationCounterInExpressions) {
    auto r = Assemble("\tORG\t100H\nHERE\tEQU\t$+2\nTWICE\tEQU\tHERE*2\nLATER\tEQU\tFWD-1\nFWD\tEQU\t10\n");
    EXPECT_EQ(r.errors, 0) << r.errorFile;
    EXPECT_EQ(Label(r, "HERE"), 0x102);
    EXPECT_EQ(Label(r, "TWICE"), 0x204);
    EXPECT_EQ(Label(r, "LATER"), 9);
}

TEST(Expression, TrapsForOperatorCodesWithoutARule) {
    // No source text reaches these: the scanner only makes codes that have rules.
    ScanBench b;
    b.Load("X");
    EXPECT_EQ(b.t.ApplyUnary(0x99, 5), 5);
    EXPECT_EQ(b.t.lineError, 54);
    b.Load("X");
    EXPECT_EQ(b.t.ApplyBinary(0x99, 5, 6), 5);
    EXPECT_EQ(b.t.lineError, 55);
    EXPECT_EQ(b.t.expressionError, tmk::kOn);
}

} // namespace
