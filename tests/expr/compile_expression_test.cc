/*
 * Checks the step from expression text to postfix program, both in the plain form of
 * CompilePostfix and in the optimised form of CompileExpression, and calls OptimizeProgram and
 * ReadToken on their own. Tables of programs go through ExpectPrograms, which compiles over a
 * sentinel program and compares the listing from Describe. Describe also checks the layout of what
 * it lists, so random texts need no expected program. A failed compile must leave the program as
 * it was, which IsSentinel shows. A text that cannot be read gives a message, while a number too
 * large for a double throws.
 */
#include "expr/compile_expression.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "expr/item_kinds.h"
#include "expr/messages.h"
#include "expr/optimize_program.h"
#include "expr/read_token.h"
#include "numeric/fp_faults.h"

namespace parsurf {
namespace {

const std::string kBadExpression(messages::kBadExpression);
const std::string kBadNumber(messages::kBadNumber);

// The program as a line of words, as a listing shows its items, with pi as
// "pi". Also checks that only items that carry a number have a value other
// than 0, and that every item after the first end mark is an end mark with
// value 0.
std::string Describe(const PostfixProgram& program) {
  std::string words;
  std::size_t i = 0;
  for (; i < program.size() && program[i].Kind != code::kEnd; ++i) {
    const PostfixItem& item = program[i];
    const ItemKind* kind = FindItemKind(item.Kind);
    // A '$' in a kind's name marks an item that carries a number; in the others a value left
    // behind would show here. A kind that FindItemKind does not know skips the check.
    if (kind != nullptr && kind->name.find('$') == std::string_view::npos) {
      EXPECT_EQ(item.Value, 0.0) << "item " << i;
    }
    // The comparison with kPi is exact, so only an untouched pi gets the word: once 2*PI is
    // folded, the listing shows 6.2831853071795862.
    const bool pi = item.Kind == code::kNumber && item.Value == kPi;
    words += (words.empty() ? "" : " ") + (pi ? std::string("pi") : ItemWord(item));
  }
  EXPECT_LT(i, program.size()) << "no end mark";
  // Goes on from the first end mark to the end of the array. Over a sentinel program this fails
  // for a compile that writes one end mark and leaves the old items behind it.
  for (; i < program.size(); ++i) {
    EXPECT_EQ(program[i].Kind, code::kEnd) << "item " << i;
    EXPECT_EQ(program[i].Value, 0.0) << "item " << i;
  }
  return words;
}

// A program that no compile produces, to show when one was left untouched.
PostfixProgram Sentinel() {
  PostfixProgram program;
  for (PostfixItem& item : program) item = PostfixItem{'Q', 7.0};
  return program;
}

bool IsSentinel(const PostfixProgram& program) {
  for (const PostfixItem& item : program) {
    if (item.Kind != 'Q' || item.Value != 7.0) return false;
  }
  return true;
}

// A text and the program it compiles to, as Describe lists it.
struct ProgramCase {
  std::string text;
  std::string program;
};

// Compiles each case's text with `compile` over a sentinel program: no
// message, and the case's program.
template <typename Compile>
void ExpectPrograms(std::span<const ProgramCase> cases, Compile compile) {
  for (const ProgramCase& c : cases) {
    SCOPED_TRACE("text: '" + c.text + "'");
    // Text from before the call, so the empty text expected below shows that a successful compile
    // clears it.
    std::string errorText = "previous";
    PostfixProgram program = Sentinel();
    compile(c.text, errorText, program);
    EXPECT_EQ(errorText, "");
    EXPECT_EQ(Describe(program), c.program);
  }
}

TEST(CompileExpressionTest, Programs) {
  // The unary minus applies to a whole product or power but not to a sum: -R*S negates after the
  // product, while -R+S negates R alone. Operators of equal rank group to the left, ^ included, so
  // 2^3^2 is (2^3)^2 = 64. An empty text compiles without a message to a program that starts with
  // the end mark.
  const ProgramCase cases[] = {
      {"sin(r)*(4+2*cos(s))", "R SIN 4 2 S COS * + *"},
      {"cos(r)*(4+2*cos(s))", "R COS 4 2 S COS * + *"},
      {"2*sin(s)", "2 S SIN *"},
      {"-R^2", "R 2 ^ NEG"},
      {"-R*S", "R S * NEG"},
      {"-R+S", "R NEG S +"},
      {"-(R+S)*2", "R S + 2 * NEG"},
      {"-2^2", "2 2 ^ NEG"},
      {"2^3^2", "2 3 ^ 2 ^"},
      {"R/S/2", "R S / 2 /"},
      {"R-S-1", "R S - 1 -"},
      {"R-S*2", "R S 2 * -"},
      {"R*S-2", "R S * 2 -"},
      {"R/S^2", "R S 2 ^ /"},
      {"R-(-S)", "R S NEG -"},
      {"-SIN(R)", "R SIN NEG"},
      {"ABS(-R)", "R NEG ABS"},
      {"EXP(-R^2)", "R 2 ^ NEG EXP"},
      {"SQRT(R*R+S*S)", "R R * S S * + SQRT"},
      {"FA(3)+1", "3 FA 1 +"},
      {"1/(1+R^2)", "1 1 R 2 ^ + /"},
      {"SIN(R)^2", "R SIN 2 ^"},
      {"SIN(COS(R))", "R COS SIN"},
      {"ln(r)+exp(s)*tan(k)/sqr(n)-sqrt(t)^arctan(x)+arcsin(y)-arccos(z)",
       "R LN S EXP K TAN * N SQR / + T SQRT X ARCTAN ^ - Y ARCSIN + Z ARCCOS -"},
      {"2*PI*R", "2 pi * R *"},
      {"PI", "pi"},
      {"1,5*R", "1.5 R *"},
      {"(((R)))", "R"},
      {"(+R)", "R"},
      {"", ""},
  };
  ExpectPrograms(cases, CompilePostfix);
}

// Operands and operators that do not take turns compile without a message;
// the malformed mark (!) closes the program.
TEST(CompileExpressionTest, BrokenTurnsAreMarked) {
  // Counting the values on the stack could not catch all of these. 2R+ pushes 2 and R and adds
  // them, which leaves one value just as 2+R does, so only the mark tells the two apart.
  const ProgramCase cases[] = {
      // Two operands side by side, and a missing operator makes up for a
      // missing operand.
      {"2R", "2 R !"},
      {"2R+", "2 R + !"},
      {"SIN(R)COS(S)", "R SIN S COS !"},
      {"SIN(R)COS(S)*", "R SIN S COS * !"},
      {"PI2^", "pi 2 ^ !"},
      {"PI(2)", "pi 2 !"},
      {"(R)(S)", "R S !"},
      {"2SIN(R)", "2 R SIN !"},
      {"(1/0)2+", "1 0 / 2 + !"},
      // An operator without an operand on one side.
      {"*2R", "2 R * !"},
      {"R*(*S)", "R S * * !"},
      {"R+", "R + !"},
      {"-", "NEG !"},
      {"+", "!"},
      // An empty pair of parentheses.
      {"()", "!"},
      {"R()", "R !"},
      {"SIN()", "SIN !"},
      {"R+()*S", "R S * + !"},
  };
  ExpectPrograms(cases, CompilePostfix);
}

// CompileExpression folds numbers and takes a number, R or S into its
// operator's item; what would give a message or a fault stays.
TEST(CompileExpressionTest, OptimisedPrograms) {
  // In the listing, a word that begins with an operator takes the stack top as its left operand
  // (*2, -R), and one that ends with an operator holds the left operand itself (2*, 1/). So
  // 4+2*cos(s) becomes COS(S), then 2*, then 4+. Two operations can share one item: *+ multiplies
  // the top two values and adds the product to the one below.
  const ProgramCase cases[] = {
      {"sin(r)*(4+2*cos(s))", "SIN(R) COS(S) 2* 4+ *"},
      {"2*sin(s)", "SIN(S) 2*"},
      {"2*PI*R", "R*6.2831853071795862"},
      {"-2^2", "-4"},
      {"2^3^2", "64"},
      {"FA(3)+1", "7"},
      {"SQRT(2)", "1.4142135623730951"},
      {"-(R+S)*2", "R+S *2 NEG"},
      {"R-S-1", "R-S -1"},
      {"1-R", "1 -R"},
      {"1/(1+R^2)", "SQR(R) 1+ 1/"},
      {"(R+S)^2", "R+S SQR"},
      {"R^2.5", "R^2.5"},
      {"(R+S)/(R-S)", "R+S R-S /"},
      {"R*R*S/(S*S+1)", "R*R *S S*S +1 /"},
      {"2*R+S", "R*2 +S"},
      {"2-R", "2 -R"},
      {"(R+1)/S", "R+1 /S"},
      {"LN(S)-SQRT(R)", "LN(S) -SQRT(R)"},
      {"-2^R", "2 ^R NEG"},
      {"x*y", "X Y *"},
      {"SIN(R)*COS(S)+COS(R)*SIN(S)", "SIN(R) COS(S) * COS(R) SIN(S) *+"},
      {"x-y*z", "X Y Z *-"},
      {"x-y*2", "X Y *2 -"},
      {"x+sin(y)", "X Y SIN+"},
      {"x-ln(y*r)", "X Y *R LN-"},
      {"x-y/z", "X Y Z /-"},
      {"x*2", "X *2"},
      {"-R", "R NEG"},
      {"pi", "pi"},
      {"R", "R"},
      // A message or a fault on the way stays where it is.
      {"R*(1/0)", "1 /0 R*"},
      {"LN(0)*R", "0 LN *R"},
      {"2*LN(0)", "0 LN 2*"},
      {"10^200*10^200", "1.0000000000000003e+200 *1.0000000000000003e+200"},
      {"EXP(710)", "710 EXP"},
      {"2^2147483648", "2 ^2147483648"},
      {"FA(2.5)+R", "2.5 FA +R"},
      // Long powers are left to the evaluation.
      {"1^4097", "1 ^4097"},
      {"1^4096", "1"},
      // Operands and operators out of turn: left as compiled.
      {"2R+", "2 R + !"},
      {"PI2^", "pi 2 ^ !"},
      {"()", "!"},
      {"", ""},
  };
  ExpectPrograms(cases, CompileExpression);
}

TEST(OptimizeProgramTest, LeavesOtherProgramsAsTheyAre) {
  const PostfixItem two{code::kNumber, 2.0};
  const PostfixItem plus{'+', 0.0};
  const struct {
    const char* name;
    std::vector<PostfixItem> items;
  } cases[] = {
      {"an operator without operands", {plus}},
      {"two values at the end", {two, two}},
      {"no value at the end", {}},
      {"an unknown kind", {two, two, PostfixItem{'(', 0.0}, plus}},
      {"the malformed mark", {two, two, plus, PostfixItem{code::kMalformed, 0.0}}},
      {"an optimised item", {two, PostfixItem{FusedCode('+', 0, '$'), 1.0}}},
      {"no end mark", std::vector<PostfixItem>(kProgramSize, two)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PostfixProgram program;
    // A default item is an end mark, so each table entry lists just the items before it; the last
    // entry fills all kProgramSize items and leaves none.
    for (PostfixItem& item : program) item = PostfixItem{};
    for (std::size_t i = 0; i < c.items.size(); ++i) program[i] = c.items[i];
    const PostfixProgram before = program;
    OptimizeProgram(program);
    for (std::size_t i = 0; i < program.size(); ++i) {
      EXPECT_EQ(program[i].Kind, before[i].Kind) << "item " << i;
      EXPECT_EQ(program[i].Value, before[i].Value) << "item " << i;
    }
  }
}

// The last of the 256 items is kept for an end mark, which leaves 255 for everything else, the
// malformed mark included. The sum has 127 variables and 126 plus signs, 253 items; a stray 2
// makes 254 and the mark fits as the 255th, while 2R makes 255 and the mark no longer fits.
TEST(CompileExpressionTest, TheMarkNeedsRoomLikeAnyItem) {
  std::string sum = "R";
  for (int i = 1; i < 127; ++i) sum += "+R";  // 253 items
  std::string errorText = "previous";
  PostfixProgram program;
  CompileExpression(sum + "2", errorText, program);  // 254 items and the mark
  EXPECT_EQ(errorText, "");
  EXPECT_EQ(program[254].Kind, code::kMalformed);
  EXPECT_EQ(program[255].Kind, code::kEnd);

  program = Sentinel();
  CompileExpression(sum + "2R", errorText, program);  // 255 items and the mark
  EXPECT_EQ(errorText, kBadExpression);
  EXPECT_TRUE(IsSentinel(program));
}

TEST(CompileExpressionTest, NumberValues) {
  std::string errorText;
  PostfixProgram program;
  CompileExpression("PI", errorText, program);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(program[0].Value), 0x400921FB54442D18u);

  // In 9007199254740993.0001 the digits after the point are too small for a 64-bit significand at
  // this size and drop out. What is left is 2^53 + 1, halfway between two doubles, and it goes to
  // the even one; a direct rounding would go up to 9007199254740994. The last text is 1e-401, far
  // below the smallest double, and becomes 0 with no message.
  const struct {
    std::string text;
    double value;
  } cases[] = {
      {"6,28", 6.28},
      {"0.1", 0.1},
      {"007", 7.0},
      // Rounded to extended first, which lands on a tie between two doubles.
      {"9007199254740993.0001", 9007199254740992.0},
      {"0." + std::string(400, '0') + "1", 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text: '" + c.text + "'");
    CompileExpression(c.text, errorText, program);
    EXPECT_EQ(errorText, "");
    EXPECT_EQ(program[0].Kind, code::kNumber);
    EXPECT_EQ(program[0].Value, c.value);
    EXPECT_EQ(program[1].Kind, code::kEnd);
  }
}

TEST(CompileExpressionTest, FailuresLeaveTheProgramUntouched) {
  const struct {
    std::string text;
    const std::string& message;
  } cases[] = {
      {"1..2", kBadNumber},
      {"1.2.3", kBadNumber},
      {"R+1..2", kBadNumber},
      {")R(", kBadExpression},
      {"R)+(S", kBadExpression},
      {"1E5", kBadExpression},
      {"SIN R", kBadExpression},
      // Beyond the 255 program items or the 255 stack entries.
      {"-" +
           [] {
             // 128 variables and 127 plus signs make 255 items, which would still fit; the minus
             // in front adds the NEG item that is one too many.
             std::string sum = "R";
             for (int i = 1; i < 128; ++i) sum += "+R";
             return sum;
           }(),
       kBadExpression},
      {std::string(256, '(') + "R" + std::string(256, ')'), kBadExpression},
      {std::string(10000, '(') + "R" + std::string(10000, ')'), kBadExpression},
  };
  for (const auto compile : {CompilePostfix, CompileExpression}) {
    for (const auto& c : cases) {
      SCOPED_TRACE("text: '" + c.text.substr(0, 40) + "'");
      std::string errorText;
      PostfixProgram program = Sentinel();
      compile(c.text, errorText, program);
      EXPECT_EQ(errorText, c.message);
      EXPECT_TRUE(IsSentinel(program));
    }
  }
}

TEST(CompileExpressionTest, LimitsAreReachable) {
  std::string sum = "R";
  for (int i = 1; i < 128; ++i) sum += "+R";  // 255 items
  std::string errorText = "previous";
  PostfixProgram program;
  // CompilePostfix, because the optimiser would fuse items such as R R + and the program would no
  // longer fill the array.
  CompilePostfix(sum, errorText, program);
  EXPECT_EQ(errorText, "");
  EXPECT_EQ(program[254].Kind, '+');
  EXPECT_EQ(program[255].Kind, code::kEnd);

  CompileExpression(std::string(255, '(') + "R" + std::string(255, ')'), errorText, program);
  EXPECT_EQ(errorText, "");
  EXPECT_EQ(Describe(program), "R");
}

TEST(CompileExpressionTest, ErrorTextFollowsTheLastCompile) {
  std::string errorText;
  PostfixProgram program;
  CompileExpression("1..2", errorText, program);
  EXPECT_EQ(errorText, kBadNumber);
  CompileExpression("R", errorText, program);
  EXPECT_EQ(errorText, "");
  // The failed compile sets the message but keeps the program of the R before it.
  CompileExpression("R)", errorText, program);
  EXPECT_EQ(errorText, kBadExpression);
  EXPECT_EQ(Describe(program), "R");
}

TEST(CompileExpressionTest, NumberBeyondDoubleOverflows) {
  std::string errorText;
  PostfixProgram program = Sentinel();
  // 1e400 still fits the extended format and overflows when it is rounded to a double; 1e6000 is
  // too large for the extended format as well. Both must end in the same exception.
  EXPECT_THROW(CompileExpression("1" + std::string(400, '0'), errorText, program), EOverflow);
  EXPECT_THROW(CompileExpression("R*1" + std::string(6000, '0'), errorText, program), EOverflow);
  EXPECT_TRUE(IsSentinel(program));
}

TEST(CompileExpressionTest, RandomTextsNeverBreakTheProgram) {
  std::mt19937 random(11);
  const std::string alphabet = "0123456789.,()+-*/^rsSINCOPTAX";
  for (int i = 0; i < 20000; ++i) {
    // At most 299 characters, so a number in the text stays below 1e299 and inside the double
    // range. That is why no EOverflow is expected from the compile below.
    std::string text(random() % 300, ' ');
    const bool anyByte = i % 4 == 0;
    for (char& c : text) {
      c = anyByte ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
    }
    SCOPED_TRACE("text: '" + text + "'");
    std::string errorText;
    PostfixProgram program = Sentinel();
    CompileExpression(text, errorText, program);
    if (errorText.empty()) {
      // Called for the checks inside it; the listing itself is not needed.
      Describe(program);
    } else {
      EXPECT_TRUE(errorText == kBadExpression || errorText == kBadNumber);
    }
  }
}

TEST(ReadTokenTest, Tokens) {
  // Positions count from 1. Reading may start inside a number: in R*12.5, position 4 gives 2.5
  // with length 3.
  const struct {
    std::string text;
    std::size_t position;
    std::uint8_t kind;
    double value;  // for numbers
    std::size_t length;
  } cases[] = {
      {"12.5*R", 1, code::kNumber, 12.5, 4},
      {"R*12.5", 3, code::kNumber, 12.5, 4},
      {"R*12.5", 4, code::kNumber, 2.5, 3},
      {"1..2)", 1, code::kBadNumber, 0.0, 4},
      {"2.0.1", 1, code::kBadNumber, 0.0, 5},
      {"R*12.5", 2, '*', -1.0, 99},
      {"(", 1, '(', -1.0, 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text: '" + c.text + "'");
    // An operator or parenthesis must leave value and length alone, which the table writes as -1
    // and 99.
    double value = -1.0;
    std::uint8_t kind = 0;
    std::size_t length = 99;
    EXPECT_TRUE(ReadToken(c.text, c.position, value, kind, length));
    EXPECT_EQ(kind, c.kind);
    if (c.kind != code::kBadNumber) {
      EXPECT_EQ(value, c.value);
    }
    EXPECT_EQ(length, c.length);
  }
}

TEST(ReadTokenTest, NothingBeyondTheText) {
  // The text has three characters, so its valid positions are 1 to 3; these lie just outside on
  // either side and far beyond.
  for (const std::size_t position : {std::size_t{0}, std::size_t{4}, std::size_t{1000}}) {
    SCOPED_TRACE(testing::Message() << "position " << position);
    double value = -1.0;
    std::uint8_t kind = 'Q';
    std::size_t length = 99;
    EXPECT_FALSE(ReadToken("R+S", position, value, kind, length));
    EXPECT_EQ(value, -1.0);
    EXPECT_EQ(kind, 'Q');
    EXPECT_EQ(length, 99u);
  }
}

}  // namespace
}  // namespace parsurf
