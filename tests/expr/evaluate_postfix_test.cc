/*
 * Checks EvaluatePostfix, IntegerPower and Factorial, where possible to the last bit, first
 * against tables of programs with a known value, message or exception, then against two plain
 * references. PlainEvaluatePostfix takes the same programs, random or compiled, and
 * PlainIntegerPower multiplies step by step. Capture and Evaluate turn what a call ends with, a
 * value or an exception plus the message text, into a record that can be compared and printed, so
 * a fault counts as a result like any other. Compiled texts follow one path: the compile fills the
 * program, and the evaluation runs only if errorText stayed empty.
 */
#include "expr/evaluate_postfix.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "expr/compile_expression.h"
#include "expr/item_kinds.h"
#include "expr/messages.h"
#include "expr/optimize_program.h"
#include "expr/postfix.h"
#include "expr/variables.h"
#include "numeric/fp_faults.h"
#include "tests/expr/plain_evaluator.h"

namespace parsurf {
namespace {

constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
constexpr double kHalfPiDouble = 1.5707963267948966;

// The double just below 1e-15: the largest magnitude that the 1e-15 checks reject.
const double kBelowEpsilon = std::nextafter(1e-15, 0.0);

// Num builds a number item. Op is for kinds that are their own character, such as '+' or 'R', and
// Fn for kinds known by a code constant; both leave the value at 0.
PostfixItem Num(double value) {
  return {code::kNumber, value};
}
PostfixItem Op(char kind) {
  return {static_cast<std::uint8_t>(kind), 0.0};
}
PostfixItem Fn(std::uint8_t kind) {
  return {kind, 0.0};
}
const PostfixItem kNeg = Fn(code::kNegate);

// A program of the given items; every item after them is the end mark.
PostfixProgram MakeProgram(const std::vector<PostfixItem>& items) {
  // Default items are end marks, so a short list is closed by itself. A list of kProgramSize items
  // fills the array and leaves no end mark, which the malformed cases rely on; anything longer is
  // cut off.
  PostfixProgram program{};
  for (std::size_t i = 0; i < items.size() && i < program.size(); ++i) program[i] = items[i];
  return program;
}

Variables StateWithRS(double r, double s) {
  Variables state;
  state.R = r;
  state.S = s;
  return state;
}

const Variables kState = StateWithRS(1.5, -0.25);

// As numbers, 0.0 equals -0.0 and a NaN does not equal itself. Comparing the bits tells the two
// zeros apart and lets equal NaN results match.
std::uint64_t Bits(double v) {
  return std::bit_cast<std::uint64_t>(v);
}

std::string Hex(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", v);
  return text;
}

// Expects the same double, sign of a zero included.
void ExpectSameDouble(double actual, double expected) {
  EXPECT_EQ(Bits(actual), Bits(expected))
      << "actual " << Hex(actual) << ", expected " << Hex(expected);
}

enum class Fault { kNone, kInvalidOp, kZeroDivide, kOverflow };

// What one call ends with: a value or a fault.
struct Outcome {
  Fault fault = Fault::kNone;
  // Kept as bits so that the defaulted comparison below works bit by bit. It stays 0 for a fault,
  // which makes two outcomes with the same fault equal.
  std::uint64_t bits = 0;
  bool operator==(const Outcome&) const = default;
};

// GoogleTest finds this by its name and argument type and calls it for failure messages, so the
// overload must stay in the namespace of Outcome.
void PrintTo(const Outcome& outcome, std::ostream* os) {
  switch (outcome.fault) {
    case Fault::kNone:
      *os << Hex(std::bit_cast<double>(outcome.bits));
      break;
    case Fault::kInvalidOp:
      *os << "EInvalidOp";
      break;
    case Fault::kZeroDivide:
      *os << "EZeroDivide";
      break;
    case Fault::kOverflow:
      *os << "EOverflow";
      break;
  }
}

template <typename Call>
Outcome Capture(Call call) {
  // Just the three numeric exceptions become outcomes. Any other exception passes through and
  // fails the test that made the call.
  try {
    return {Fault::kNone, Bits(call())};
  } catch (const EInvalidOp&) {
    return {Fault::kInvalidOp};
  } catch (const EZeroDivide&) {
    return {Fault::kZeroDivide};
  } catch (const EOverflow&) {
    return {Fault::kOverflow};
  }
}

// --- Values ------------------------------------------------------------------

struct ValueCase {
  const char* name;
  std::vector<PostfixItem> items;
  double expected;
};

TEST(EvaluatePostfixTest, Values) {
  // From 2^63 in magnitude SIN and COS both give 0, so COS 2^63 is 0 with no message. FA works in
  // 32-bit integers: 13! is 6227020800, and taking off 2^32 leaves 1932053504. From 34 on the
  // product has at least 32 factors of two, so its low 32 bits are 0.
  const ValueCase cases[] = {
      {"single number", {Num(2.75)}, 2.75},
      {"8 - 3", {Num(8), Num(3), Op('-')}, 5},
      {"8 / 2", {Num(8), Num(2), Op('/')}, 4},
      {"2 ^ 3", {Num(2), Num(3), Op('^')}, 8},
      {"2^3^2 = (2^3)^2", {Num(2), Num(3), Op('^'), Num(2), Op('^')}, 64},
      {"-2^2 = -(2^2)", {Num(2), Num(2), Op('^'), kNeg}, -4},
      {"FA(3)+1", {Num(3), Fn(code::kFactorial), Num(1), Op('+')}, 7},
      {"R-(-S)", {Op('R'), Op('S'), kNeg, Op('-')}, 1.25},
      {"R*S", {Op('R'), Op('S'), Op('*')}, -0.375},
      {"NEG 0 is -0", {Num(0), kNeg}, -0.0},
      {"ABS -0 is +0", {Num(-0.0), Fn(code::kAbs)}, 0.0},
      {"ABS -3", {Num(-3), Fn(code::kAbs)}, 3},
      // Division: the double 1e-15 itself is an allowed divisor.
      {"1 / 1e-15", {Num(1), Num(1e-15), Op('/')}, 999999999999999.9},
      {"1 / -1e-15", {Num(1), Num(-1e-15), Op('/')}, -999999999999999.9},
      {"tiny quotient underflows to 0", {Num(0x1p-1074), Num(1e300), Op('/')}, 0.0},
      // Power.
      {"0^0", {Num(0), Num(0), Op('^')}, 1},
      {"(-2)^0", {Num(-2), Num(0), Op('^')}, 1},
      {"0^-0", {Num(0), Num(-0.0), Op('^')}, 1},
      {"(-2)^3", {Num(-2), Num(3), Op('^')}, -8},
      {"2^-2", {Num(2), Num(-2), Op('^')}, 0.25},
      {"(-0)^3 keeps the sign", {Num(-0.0), Num(3), Op('^')}, -0.0},
      {"(-0)^2", {Num(-0.0), Num(2), Op('^')}, 0.0},
      {"4^0.5", {Num(4), Num(0.5), Op('^')}, 2},
      {"1e-15^0.5 is allowed", {Num(1e-15), Num(0.5), Op('^')}, std::pow(1e-15, 0.5)},
      {"real power underflows to 0", {Num(10), Num(-400.5), Op('^')}, 0.0},
      // -2147483648.5 rounds (ties to even) to -2147483648, so it is a real exponent.
      {"2^-2147483648.5", {Num(2), Num(-2147483648.5), Op('^')}, 0.0},
      {"1^-2147483648", {Num(1), Num(kMinInt), Op('^')}, 1},
      {"(-1)^2147483647", {Num(-1), Num(kMaxInt), Op('^')}, -1},
      // Functions.
      {"SIN 2^63", {Num(0x1p63), Fn(code::kSin)}, 0.0},
      {"SIN -2^63", {Num(-0x1p63), Fn(code::kSin)}, 0.0},
      {"COS 2^63", {Num(0x1p63), Fn(code::kCos)}, 0.0},
      {"COS 1e300", {Num(1e300), Fn(code::kCos)}, 0.0},
      {"SIN just below 2^63",
       {Num(std::nextafter(0x1p63, 0)), Fn(code::kSin)},
       std::sin(std::nextafter(0x1p63, 0))},
      {"COS 0", {Num(0), Fn(code::kCos)}, 1},
      {"EXP 0", {Num(0), Fn(code::kExp)}, 1},
      {"EXP 709", {Num(709), Fn(code::kExp)}, std::exp(709.0)},
      {"EXP -1000", {Num(-1000), Fn(code::kExp)}, 0.0},
      {"LN 1", {Num(1), Fn(code::kLn)}, 0.0},
      {"LN 1e-15 is allowed", {Num(1e-15), Fn(code::kLn)}, std::log(1e-15)},
      {"ARCTAN 1", {Num(1), Fn(code::kArctan)}, std::atan(1.0)},
      {"SQR -3", {Num(-3), Fn(code::kSqr)}, 9},
      {"SQRT 0", {Num(0), Fn(code::kSqrt)}, 0.0},
      {"SQRT -0 is allowed", {Num(-0.0), Fn(code::kSqrt)}, -0.0},
      {"SQRT 2", {Num(2), Fn(code::kSqrt)}, 1.4142135623730951},
      {"ARCSIN 1", {Num(1), Fn(code::kArcsin)}, kHalfPiDouble},
      {"ARCSIN -1", {Num(-1), Fn(code::kArcsin)}, -kHalfPiDouble},
      {"ARCSIN 0", {Num(0), Fn(code::kArcsin)}, 0.0},
      {"ARCCOS 1 is +0", {Num(1), Fn(code::kArccos)}, 0.0},
      {"ARCCOS -1", {Num(-1), Fn(code::kArccos)}, kPi},
      {"ARCCOS 0", {Num(0), Fn(code::kArccos)}, kHalfPiDouble},
      // pi/2 is subtracted in extended precision: with the double pi/2 this
      // would be 0x1.921fb54442d17p+0.
      {"ARCCOS 1.5e-16", {Num(1.5e-16), Fn(code::kArccos)}, 0x1.921fb54442d18p+0},
      {"FA 0", {Num(0), Fn(code::kFactorial)}, 1},
      {"FA -0", {Num(-0.0), Fn(code::kFactorial)}, 1},
      {"FA 1", {Num(1), Fn(code::kFactorial)}, 1},
      {"FA 12", {Num(12), Fn(code::kFactorial)}, 479001600},
      {"FA 13", {Num(13), Fn(code::kFactorial)}, 1932053504},
      {"FA 17", {Num(17), Fn(code::kFactorial)}, -288522240},
      {"FA 33", {Num(33), Fn(code::kFactorial)}, -2147483648.0},
      {"FA 34", {Num(34), Fn(code::kFactorial)}, 0},
      {"FA 2147483647", {Num(kMaxInt), Fn(code::kFactorial)}, 0},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string errorText;
    const double value = EvaluatePostfix(kState, MakeProgram(c.items), errorText);
    EXPECT_EQ(errorText, "");
    // Equality with == would let a wrong sign of zero pass, which cases such as NEG 0 and ARCCOS 1
    // are there to catch.
    ExpectSameDouble(value, c.expected);
  }
}

TEST(EvaluatePostfixTest, LibraryFunctionsAreCloseToTheirMathematicalValues) {
  // These results come from the maths library, whose last bits may differ between platforms. The
  // expected values are therefore decimal constants, compared within the 4 units in the last place
  // that EXPECT_DOUBLE_EQ allows.
  const struct {
    const char* name;
    std::uint8_t function;
    double argument;
    double expected;
  } cases[] = {
      {"SIN pi/6", code::kSin, 0.5235987755982989, 0.5},
      {"TAN pi/4", code::kTan, 0.7853981633974483, 1},
      {"ARCSIN 0.5", code::kArcsin, 0.5, 0.5235987755982989},
      {"ARCSIN -0.5", code::kArcsin, -0.5, -0.5235987755982989},
      {"ARCCOS 0.5", code::kArccos, 0.5, 1.0471975511965979},
      {"ARCCOS -0.5", code::kArccos, -0.5, 2.0943951023931957},
      {"ARCSIN near 1", code::kArcsin, 0.9999999999999999, 1.5707963118937354},
      {"EXP 1", code::kExp, 1, 2.718281828459045},
      {"LN 10", code::kLn, 10, 2.302585092994046},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string errorText;
    const double value =
        EvaluatePostfix(kState, MakeProgram({Num(c.argument), Fn(c.function)}), errorText);
    EXPECT_EQ(errorText, "");
    EXPECT_DOUBLE_EQ(value, c.expected);
  }
}

TEST(EvaluatePostfixTest, EachLetterReadsItsOwnSlot) {
  Variables state;
  // A different number in each slot, so a letter that reads its neighbour's slot gives a wrong
  // value and not an equal one.
  state.K = 1;
  state.N = 2;
  state.R = 3;
  state.S = 4;
  state.T = 5;
  state.X = 6;
  state.Y = 7;
  state.Z = 8;
  const struct {
    char letter;
    double expected;
  } cases[] = {{'K', 1}, {'N', 2}, {'R', 3}, {'S', 4}, {'T', 5}, {'X', 6}, {'Y', 7}, {'Z', 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letter);
    std::string errorText;
    EXPECT_EQ(EvaluatePostfix(state, MakeProgram({Op(c.letter)}), errorText), c.expected);
    EXPECT_EQ(errorText, "");
    // A new view state holds 0 in every slot.
    EXPECT_EQ(EvaluatePostfix(Variables{}, MakeProgram({Op(c.letter)}), errorText), 0.0);
  }
}

// --- Extended precision and one rounding --------------------------------------

// x*x is rounded to 64 bits first and lands on a tie between two doubles,
// which then goes to even; the exact square rounds the other way.
constexpr double kSquareBase = 0x1.a4b2585a60018p+0;
constexpr double kSquareExtended = 0x1.59acd713c3986p+1;

TEST(EvaluatePostfixTest, ProductsAreRoundedTwice) {
  volatile double base = kSquareBase;  // keeps the plain product at run time
  // A precondition: plain double arithmetic must give another result here, or the checks below
  // would pass without the extended product.
  ASSERT_NE(Bits(base * base), Bits(kSquareExtended));

  std::string errorText;
  // Four ways lead to the same square: the * operator, SQR, ^ with the exponent 2, and
  // IntegerPower called directly. All must round through the extended format and agree.
  ExpectSameDouble(
      EvaluatePostfix(kState, MakeProgram({Num(kSquareBase), Num(kSquareBase), Op('*')}),
                      errorText),
      kSquareExtended);
  ExpectSameDouble(
      EvaluatePostfix(kState, MakeProgram({Num(kSquareBase), Fn(code::kSqr)}), errorText),
      kSquareExtended);
  ExpectSameDouble(
      EvaluatePostfix(kState, MakeProgram({Num(kSquareBase), Num(2), Op('^')}), errorText),
      kSquareExtended);
  ExpectSameDouble(IntegerPower(kSquareBase, 2), kSquareExtended);

  // 1 + (2^-53 + 2^-105): the extended sum is the tie 1 + 2^-53, which goes
  // to 1; the plain double sum goes up to 1 + 2^-52.
  const double addend = 0x1.0000000000001p-53;
  volatile double one = 1.0;
  ASSERT_EQ(one + addend, 0x1.0000000000001p+0);
  ExpectSameDouble(EvaluatePostfix(kState, MakeProgram({Num(1), Num(addend), Op('+')}), errorText),
                   1.0);
}

TEST(EvaluatePostfixTest, TangentRoundsItsQuotientOnce) {
  // Find an argument where the double quotient of the double sine and cosine
  // differs from their extended quotient rounded once.
  double argument = 0;
  double expected = 0;
  // Arguments start at 0.01 and grow, so 0 never occurs as one and can stand for "none found"
  // after the loop.
  for (int k = 1; k < 1000000; ++k) {
    const double v = 0.01 * k;
    // The volatile variables make the sine and cosine pass through memory as doubles, so no extra
    // precision or compile-time folding gets into the two quotients.
    volatile double sine = std::sin(v);
    volatile double cosine = std::cos(v);
    const double once = static_cast<double>(static_cast<long double>(sine) / cosine);
    if (once != sine / cosine) {
      argument = v;
      expected = once;
      break;
    }
  }
  // Without a find the test must fail, since an argument of 0 gives a tangent of 0 in either
  // arithmetic and would prove nothing.
  ASSERT_NE(argument, 0) << "no argument found";
  std::string errorText;
  ExpectSameDouble(EvaluatePostfix(kState, MakeProgram({Num(argument), Fn(code::kTan)}), errorText),
                   expected);
  EXPECT_EQ(errorText, "");
}

// --- Messages ------------------------------------------------------------------

struct MessageCase {
  const char* name;
  std::vector<PostfixItem> items;
  std::string_view message;
};

TEST(EvaluatePostfixTest, Messages) {
  // Magnitudes below 1e-15 count as zero for a divisor, and a logarithm or a power with a
  // fractional exponent needs an operand of at least 1e-15. TAN is undefined from 2^63 on because
  // the cosine is 0 there. For FA, the double just below 2147483647.5 rounds to 2147483647, which
  // fits in 32 bits but differs from the argument, hence the message; 2147483647.5 itself rounds
  // to 2147483648, does not fit, and stands among the faults further down.
  const MessageCase cases[] = {
      {"two values left", {Num(1), Num(2)}, messages::kMalformedProgram},
      {"2R", {Num(2), Op('R')}, messages::kMalformedProgram},
      {"SIN(R)COS(S)",
       {Op('R'), Fn(code::kSin), Op('S'), Fn(code::kCos)},
       messages::kMalformedProgram},
      {"1 / 0", {Num(1), Num(0), Op('/')}, messages::kDivisionByZero},
      {"1 / -0", {Num(1), Num(-0.0), Op('/')}, messages::kDivisionByZero},
      {"1 / just below 1e-15", {Num(1), Num(kBelowEpsilon), Op('/')}, messages::kDivisionByZero},
      {"1 / just above -1e-15", {Num(1), Num(-kBelowEpsilon), Op('/')}, messages::kDivisionByZero},
      {"(-8)^0.5", {Num(-8), Num(0.5), Op('^')}, messages::kBadPowerBase},
      {"0^0.5", {Num(0), Num(0.5), Op('^')}, messages::kBadPowerBase},
      {"just below 1e-15 ^0.5", {Num(kBelowEpsilon), Num(0.5), Op('^')}, messages::kBadPowerBase},
      {"LN 0", {Num(0), Fn(code::kLn)}, messages::kBadLogArgument},
      {"LN -1", {Num(-1), Fn(code::kLn)}, messages::kBadLogArgument},
      {"LN just below 1e-15", {Num(kBelowEpsilon), Fn(code::kLn)}, messages::kBadLogArgument},
      // The cosine of the double nearest pi/2 is about 6.1e-17.
      {"TAN pi/2", {Num(kHalfPiDouble), Fn(code::kTan)}, messages::kUndefinedTangent},
      {"TAN 2^63", {Num(0x1p63), Fn(code::kTan)}, messages::kUndefinedTangent},
      {"TAN -1e300", {Num(-1e300), Fn(code::kTan)}, messages::kUndefinedTangent},
      {"SQRT -1", {Num(-1), Fn(code::kSqrt)}, messages::kNegativeRootArgument},
      {"SQRT -1e-300", {Num(-1e-300), Fn(code::kSqrt)}, messages::kNegativeRootArgument},
      {"ARCSIN just above 1",
       {Num(std::nextafter(1.0, 2.0)), Fn(code::kArcsin)},
       messages::kBadArcsinArgument},
      {"ARCSIN -2", {Num(-2), Fn(code::kArcsin)}, messages::kBadArcsinArgument},
      {"ARCCOS just above 1",
       {Num(std::nextafter(1.0, 2.0)), Fn(code::kArccos)},
       messages::kBadArccosArgument},
      {"ARCCOS just below -1",
       {Num(std::nextafter(-1.0, -2.0)), Fn(code::kArccos)},
       messages::kBadArccosArgument},
      {"FA 2.5", {Num(2.5), Fn(code::kFactorial)}, messages::kBadFactorialArgument},
      {"FA -1", {Num(-1), Fn(code::kFactorial)}, messages::kBadFactorialArgument},
      {"FA -0.25", {Num(-0.25), Fn(code::kFactorial)}, messages::kBadFactorialArgument},
      // The sign is tested before the rounding, which would fail.
      {"FA -3000000000", {Num(-3e9), Fn(code::kFactorial)}, messages::kBadFactorialArgument},
      {"FA just below 2^31 - 0.5",
       {Num(std::nextafter(2147483647.5, 0.0)), Fn(code::kFactorial)},
       messages::kBadFactorialArgument},
      // A message ends the evaluation: the overflow after it is never reached.
      {"stops at the first message",
       {Num(1), Num(0), Op('/'), Num(1e200), Num(1e200), Op('*'), Op('+')},
       messages::kDivisionByZero},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string errorText;
    EvaluatePostfix(kState, MakeProgram(c.items), errorText);
    EXPECT_EQ(errorText, c.message);
  }
}

TEST(EvaluatePostfixTest, MalformedProgramsGiveTheMalformedMessage) {
  // With numbers only, the evaluation meets no end mark and must stop at the end of the array;
  // with operators only, the very first one finds no operands.
  std::vector<PostfixItem> noEndMark(kProgramSize, Num(1));
  std::vector<PostfixItem> operatorsOnly(kProgramSize, Op('+'));
  // Missing operands, a wrong number of values at the end and unusable kinds all give the one
  // message. Kinds such as '(' occur while a text is read but have no meaning in a program.
  const MessageCase cases[] = {
      {"empty program", {}, messages::kMalformedProgram},
      {"operator alone", {Op('+')}, messages::kMalformedProgram},
      {"operator with one value", {Op('R'), Op('*')}, messages::kMalformedProgram},
      {"operator after a full prefix",
       {Num(1), Num(2), Op('+'), Op('-')},
       messages::kMalformedProgram},
      {"power with one value", {Num(2), Op('^')}, messages::kMalformedProgram},
      {"function alone", {Fn(code::kSin)}, messages::kMalformedProgram},
      {"negation alone", {kNeg}, messages::kMalformedProgram},
      {"opening parenthesis", {Num(1), Op('(')}, messages::kMalformedProgram},
      {"pi letter", {Op('P')}, messages::kMalformedProgram},
      {"bad number kind", {Num(1), Op('#')}, messages::kMalformedProgram},
      {"byte 198", {Num(1), Fn(198)}, messages::kMalformedProgram},
      {"byte 212", {Num(1), Fn(212)}, messages::kMalformedProgram},
      {"byte 0", {Num(1), Fn(0)}, messages::kMalformedProgram},
      {"malformed mark after one value",
       {Num(1), Fn(code::kMalformed)},
       messages::kMalformedProgram},
      {"malformed mark first", {Fn(code::kMalformed), Num(1)}, messages::kMalformedProgram},
      {"byte 28", {Num(1), Fn(28)}, messages::kMalformedProgram},
      {"256 numbers, no end mark", noEndMark, messages::kMalformedProgram},
      {"256 operators, no end mark", operatorsOnly, messages::kMalformedProgram},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string errorText;
    EvaluatePostfix(kState, MakeProgram(c.items), errorText);
    EXPECT_EQ(errorText, c.message);
  }
}

// --- ErrorText on entry -----------------------------------------------------------

TEST(EvaluatePostfixTest, AnyTextOnEntryIsCleared) {
  const PostfixProgram program = MakeProgram({Num(4), Num(2), Op('/')});
  // The compile messages too: the evaluator does not look at what it is given.
  for (const char* before : {"Chybny vyraz", "Chybne cislo", "Dělení nulou", "Chybný výraz",
                             "Chybny vyraz ", "anything"}) {
    SCOPED_TRACE(before);
    std::string errorText = before;
    EXPECT_EQ(EvaluatePostfix(kState, program, errorText), 2.0);
    EXPECT_EQ(errorText, "");
  }
}

// --- Faults --------------------------------------------------------------------

struct FaultCase {
  const char* name;
  std::vector<PostfixItem> items;
  Fault fault;
};

TEST(EvaluatePostfixTest, Faults) {
  // A power with a negative whole exponent first builds the product and then takes the reciprocal,
  // and this order decides the fault. 2^-2147483648 overflows in the product although the true
  // value is almost 0; 1e-200^-2 underflows to 0 and then divides by it; 0.5^-1074 gets as far as
  // 2^-1074, whose reciprocal is too large. An exponent is first rounded to an integer, ties to
  // even, so 2147483647.5 becomes 2147483648 and no longer fits in 32 bits.
  const FaultCase cases[] = {
      {"+ overflows", {Num(1.7e308), Num(1.7e308), Op('+')}, Fault::kOverflow},
      {"- overflows", {Num(-1.7e308), Num(1.7e308), Op('-')}, Fault::kOverflow},
      {"* overflows", {Num(1e200), Num(1e200), Op('*')}, Fault::kOverflow},
      {"/ overflows", {Num(1e300), Num(1e-10), Op('/')}, Fault::kOverflow},
      {"SQR 1e155", {Num(1e155), Fn(code::kSqr)}, Fault::kOverflow},
      {"EXP 710", {Num(710), Fn(code::kExp)}, Fault::kOverflow},
      {"real power overflows", {Num(10), Num(308.5), Op('^')}, Fault::kOverflow},
      {"integer power overflows", {Num(10), Num(309), Op('^')}, Fault::kOverflow},
      {"2^-2147483648", {Num(2), Num(kMinInt), Op('^')}, Fault::kOverflow},
      {"reciprocal of a subnormal", {Num(0.5), Num(-1074), Op('^')}, Fault::kOverflow},
      {"0^-1", {Num(0), Num(-1), Op('^')}, Fault::kZeroDivide},
      {"product underflows to 0", {Num(1e-200), Num(-2), Op('^')}, Fault::kZeroDivide},
      {"2^2147483648", {Num(2), Num(2147483648.0), Op('^')}, Fault::kInvalidOp},
      // The exponent is rounded before the base is looked at.
      {"0^2147483648", {Num(0), Num(2147483648.0), Op('^')}, Fault::kInvalidOp},
      {"(-1)^-1e10", {Num(-1), Num(-1e10), Op('^')}, Fault::kInvalidOp},
      {"2^2147483647.5", {Num(2), Num(2147483647.5), Op('^')}, Fault::kInvalidOp},
      {"FA 3000000000", {Num(3e9), Fn(code::kFactorial)}, Fault::kInvalidOp},
      {"FA 2147483647.5", {Num(2147483647.5), Fn(code::kFactorial)}, Fault::kInvalidOp},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PostfixProgram program = MakeProgram(c.items);
    // Text from an earlier evaluation is cleared before the fault.
    std::string errorText(messages::kDivisionByZero);
    const auto evaluate = [&] { return EvaluatePostfix(kState, program, errorText); };
    switch (c.fault) {
      case Fault::kOverflow:
        EXPECT_THROW(evaluate(), EOverflow);
        break;
      case Fault::kZeroDivide:
        EXPECT_THROW(evaluate(), EZeroDivide);
        break;
      case Fault::kInvalidOp:
        EXPECT_THROW(evaluate(), EInvalidOp);
        break;
      case Fault::kNone:
        // kNone has no place in this table; a case that carries it fails and does not pass
        // unchecked.
        FAIL();
        break;
    }
    EXPECT_EQ(errorText, "");
  }
}

// --- Compiled expressions ---------------------------------------------------------

// Each text is compiled and then evaluated with the same errorText, as the
// plot run does; r = 1.5 and s = -0.25.
TEST(EvaluatePostfixTest, CompiledExpressions) {
  using Expected = std::variant<double, std::string_view, Fault>;
  const struct {
    const char* text;
    // The type held says how the case must end: a double is the value, a string_view the message,
    // a Fault the exception. With the state used here -R*S is -(1.5 * -0.25) = 0.375, and R*R+S*S
    // is 2.25 + 0.0625 = 2.3125.
    Expected expected;
  } cases[] = {
      {"2^3^2", 64.0},
      {"-2^2", -4.0},
      {"FA(3)+1", 7.0},
      {"R-(-S)", 1.25},
      {"-R*S", 0.375},
      {"-R+S", -1.75},
      {"-(R+S)*2", -2.5},
      {"R/S/2", -3.0},
      {"R-S-1", 0.75},
      {"1,5*R", 2.25},
      {"(((R)))", 1.5},
      {"ABS(-R)", 1.5},
      {"(+R)", 1.5},
      {"2^(-1)", 0.5},
      {"SQRT(R*R+S*S)", static_cast<double>(std::sqrt(2.3125L))},
      {"1/(1+R^2)", static_cast<double>(1.0L / 3.25L)},
      {"2*PI*R", 9.42477796076938},
      {"pi", kPi},
      {"arccos(-1)", kPi},
      {"SIN(R)^2+COS(R)^2", 1.0},
      {"fa(13)", 1932053504.0},
      {"x+y+z+k+t+n", 0.0},
      {"1/0", messages::kDivisionByZero},
      {"ln(r-r)", messages::kBadLogArgument},
      {"sqrt(s)", messages::kNegativeRootArgument},
      {"tan(pi/2)", messages::kUndefinedTangent},
      {"(-8)^(1/3)", messages::kBadPowerBase},
      {"arcsin(r)", messages::kBadArcsinArgument},
      {"fa(s)", messages::kBadFactorialArgument},
      {"2R", messages::kMalformedProgram},
      {"SIN(R)COS(S)", messages::kMalformedProgram},
      // Operands and operators out of turn: no value, whatever the stack
      // holds at the end; messages and faults on the way come first.
      {"2R+", messages::kMalformedProgram},
      {"SIN(R)COS(S)*", messages::kMalformedProgram},
      {"*2R", messages::kMalformedProgram},
      {"PI2^", messages::kMalformedProgram},
      {"R()", messages::kMalformedProgram},
      {"PI(2)", messages::kMalformedProgram},
      {"(1/0)2+", messages::kDivisionByZero},
      {"ln(0)*2R", messages::kBadLogArgument},
      {"(10^200*10^200)2+", Fault::kOverflow},
      {"R+", messages::kMalformedProgram},
      {"-", messages::kMalformedProgram},
      {"", messages::kMalformedProgram},
      {"()", messages::kMalformedProgram},
      {"+", messages::kMalformedProgram},
      // A compile message ends it before the evaluation, as in every caller.
      {"1..2", messages::kBadNumber},
      {")R(", messages::kBadExpression},
      {"1E5", messages::kBadExpression},
      {"SIN R", messages::kBadExpression},
      {"exp(710)", Fault::kOverflow},
      {"0^(-1)", Fault::kZeroDivide},
      {"2^2147483648", Fault::kInvalidOp},
      {"fa(3000000000)", Fault::kInvalidOp},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string errorText;
    PostfixProgram program{};
    const auto run = [&] {
      CompileExpression(c.text, errorText, program);
      // A compile message must stop the run here. EvaluatePostfix clears errorText on entry, so
      // evaluating after a failed compile would replace the message with that of the empty
      // program. The 0.0 is a filler that no case checks.
      return errorText.empty() ? EvaluatePostfix(kState, program, errorText) : 0.0;
    };
    if (const double* value = std::get_if<double>(&c.expected)) {
      const double result = run();
      EXPECT_EQ(errorText, "");
      // The texts are compared as string_view because c.text is a pointer, and == on two pointers
      // would compare addresses. Sine and cosine depend on the maths library and 2*PI*R is rounded
      // more than once, so these two are compared within a few units in the last place.
      if (c.text == std::string_view("SIN(R)^2+COS(R)^2") || c.text == std::string_view("2*PI*R")) {
        EXPECT_DOUBLE_EQ(result, *value);
      } else {
        ExpectSameDouble(result, *value);
      }
    } else if (const auto* message = std::get_if<std::string_view>(&c.expected)) {
      run();
      EXPECT_EQ(errorText, *message);
    } else {
      switch (std::get<Fault>(c.expected)) {
        case Fault::kOverflow:
          EXPECT_THROW(run(), EOverflow);
          break;
        case Fault::kZeroDivide:
          EXPECT_THROW(run(), EZeroDivide);
          break;
        case Fault::kInvalidOp:
          EXPECT_THROW(run(), EInvalidOp);
          break;
        case Fault::kNone:
          FAIL();
          break;
      }
    }
  }
}

// --- Against the plain evaluator ----------------------------------------------

// What one evaluation ends with: a value, a message or a fault.
struct Evaluation {
  Outcome outcome;
  std::string message;
  bool operator==(const Evaluation&) const = default;
};

void PrintTo(const Evaluation& e, std::ostream* os) {
  PrintTo(e.outcome, os);
  if (!e.message.empty()) *os << " \"" << e.message << "\"";
}

template <typename Evaluator>
Evaluation Evaluate(Evaluator evaluator, const Variables& state, const PostfixProgram& program) {
  Evaluation e;
  // The same leftover text goes to both evaluators, so one that fails to clear it, even on the way
  // to a fault, differs from one that does.
  e.message = "left over";
  e.outcome = Capture([&] { return evaluator(state, program, e.message); });
  return e;
}

Evaluation Fast(const Variables& state, const PostfixProgram& program) {
  // EvaluatePostfix can also take a stop request. The lambda fixes the call with three arguments,
  // which the bare function name passed to the template would not do.
  return Evaluate([](const Variables& v, const PostfixProgram& p,
                     std::string& e) { return EvaluatePostfix(v, p, e); },
                  state, program);
}

Evaluation Plain(const Variables& state, const PostfixProgram& program) {
  return Evaluate(plain::PlainEvaluatePostfix, state, program);
}

// Random programs of every kind of item, with values that reach the
// thresholds, the fast and the slow arithmetic, and the faults.
class ProgramMaker {
 public:
  explicit ProgramMaker(std::uint64_t seed) : rng_(seed) {}

  double Value() {
    static const double kSpecial[] = {0.0,
                                      -0.0,
                                      1.0,
                                      -1.0,
                                      2.0,
                                      0.5,
                                      1e-15,
                                      kBelowEpsilon,
                                      -1e-15,
                                      0x1p63,
                                      std::nextafter(0x1p63, 0.0),
                                      2147483647.5,
                                      -2147483648.5,
                                      3e9,
                                      709.0,
                                      710.0,
                                      1e155,
                                      1e300,
                                      0x1p-1074,
                                      kHalfPiDouble,
                                      kPi,
                                      0x1.a4b2585a60018p+0,
                                      0x1.0000000000001p-53,
                                      std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::quiet_NaN()};
    // Of eight draws on average, one takes a value from the table, one any 64-bit pattern, NaNs
    // and infinities included, and one a 53-bit integer scaled by a power from 2^-110 to 2^9. The
    // other five give quarters from -16 to 16, such as (13 - 64) / 4 = -12.75, so that ordinary
    // sums, small whole exponents and factorials come up often enough.
    switch (rng_() % 8) {
      case 0:
        return kSpecial[rng_() % std::size(kSpecial)];
      case 1:
        return std::bit_cast<double>(rng_());
      case 2:
        return std::ldexp(static_cast<double>(rng_() >> 11), static_cast<int>(rng_() % 120) - 110);
      default:
        // The remainder is cast to int before 64 is taken off; in the generator's unsigned type a
        // negative result would wrap around to a huge number.
        return static_cast<double>(static_cast<int>(rng_() % 129) - 64) / 4;
    }
  }

  PostfixProgram Program() {
    // A character that stands here n times is picked n times as often: of the 42 picks below, +
    // has 3 and ^ has 1.
    static constexpr std::string_view kKinds = "$$$$$$RRSSKX+++---***//^";
    PostfixProgram program{};
    // One program in 16 fills the whole array and has no end mark unless one comes up by chance;
    // the others have 1 to 24 items, and the rest of the array holds end marks.
    const std::size_t length = rng_() % 16 == 0 ? kProgramSize : 1 + rng_() % 24;
    for (std::size_t i = 0; i < length; ++i) {
      PostfixItem& item = program[i];
      // 0 to 23 picks a character from kKinds, 24 to 37 the negation or one of the 12 functions,
      // 38 and 39 an entry of the kind table, 40 and 41 a random byte.
      const std::uint64_t pick = rng_() % 42;
      if (pick < kKinds.size()) {
        item.Kind = static_cast<std::uint8_t>(kKinds[pick]);
      } else if (pick < 38) {
        item.Kind = static_cast<std::uint8_t>(code::kNegate + rng_() % 13);
      } else if (pick < 40) {
        // Any kind, fused ones included, as optimised programs hold them.
        const ItemKind& kind = kItemKinds[rng_() % kItemKinds.size()];
        item.Kind = kind.code;
        if (kind.left == code::kNumber || kind.right == code::kNumber) item.Value = Value();
      } else {
        item.Kind = static_cast<std::uint8_t>(rng_());  // anything, the end mark included
      }
      if (item.Kind == code::kNumber) item.Value = Value();
    }
    return program;
  }

  Variables State() {
    Variables state;
    state.R = Value();
    state.S = Value();
    state.X = Value();
    return state;
  }

 private:
  // One generator feeds lengths, kinds, values and states in turn, so a draw added anywhere
  // changes the programs that follow from the same seed.
  std::mt19937_64 rng_{};
};

// Also the optimised form of each program, where it has one: it must end as
// the program itself.
TEST(EvaluatePostfixTest, RandomProgramsMatchThePlainEvaluator) {
  ProgramMaker maker(20240601);
  int mismatches = 0;
  for (int i = 0; i < 40000 && mismatches < 10; ++i) {
    const PostfixProgram program = maker.Program();
    PostfixProgram optimised = program;
    OptimizeProgram(optimised);
    const Variables state = maker.State();
    const Evaluation expected = Plain(state, program);
    const Evaluation actual = Fast(state, program);
    const Evaluation actualOptimised = Fast(state, optimised);
    // Three comparisons with one reference. The last runs the optimised program through the plain
    // evaluator: if that differs, the optimiser has changed the meaning; if only the second does,
    // the fast evaluator handles an optimised item differently.
    if (actual != expected || actualOptimised != expected || Plain(state, optimised) != expected) {
      ++mismatches;
      std::string items;
      for (const PostfixItem& item : program) {
        if (item.Kind == code::kEnd) break;
        // A fused item prints its kind only, without the number it may hold.
        items += item.Kind == code::kNumber ? Hex(item.Value) : std::to_string(item.Kind);
        items += ' ';
      }
      ADD_FAILURE() << "r = " << Hex(state.R) << ", s = " << Hex(state.S)
                    << ", x = " << Hex(state.X) << ", items " << items << "\n  got "
                    << ::testing::PrintToString(actual) << ", optimised "
                    << ::testing::PrintToString(actualOptimised) << "\n  expected "
                    << ::testing::PrintToString(expected);
    }
  }
}

TEST(EvaluatePostfixTest, CompiledExpressionsMatchThePlainEvaluatorOverAGrid) {
  const char* texts[] = {
      "sin(r)*(4+2*cos(s))",
      "cos(r)*(4+2*cos(s))",
      "2*sin(s)",
      ("sin(r)*cos(s)+cos(r)*sin(s)*(1+0.5*cos(2*r))-sqrt(r*r+s*s)/(1+abs(r-s))"
       "+exp(-r/4)*sin(3*s)+arctan(r-s)*0.25-(r*s-1)/(s*s+1)+ln(1+r*r)*cos(s/2)"
       "+sqr(sin(r+s))-2*r*s/(r+s+1)+cos(r*s)*0.1"),
      ("sin(r)+cos(s)+tan(r/8)+arcsin(s/8)+arccos(r/8)+arctan(s)+exp(r/4)+ln(s)+sqr(r)"
       "+sqrt(s)+abs(r-s)+fa(3)-r^2+s^0.5"),
      "r*s/3-r/s+(r-s)^3-r^(-2)+s*0.1*r",
      "1/(r*s)+tan(r*s)+arcsin(r*s)+fa(r*s)+ln(r*s)+sqrt(r-s)+(r/s)^(r*s)",
  };
  // The list joins 11 values at and beyond the thresholds with 41 steps from -3.14 to 3.14, 52 in
  // all. Each text is thus run at 52 * 52 = 2704 points, through messages and faults as well as
  // plain values.
  std::vector<double> values = {0.0, -0.0, 1e-16, -1e-300, 1e-15, 0.5,
                                1.0, -1.0, 3.0,   1e10,    -1e200};
  for (int k = 0; k <= 40; ++k) values.push_back(-3.14 + 0.157 * k);
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    std::string errorText;
    PostfixProgram program{};
    CompileExpression(text, errorText, program);
    ASSERT_EQ(errorText, "");
    PostfixProgram postfix{};
    CompilePostfix(text, errorText, postfix);
    for (double r : values) {
      for (double s : values) {
        const Variables state = StateWithRS(r, s);
        // The fast side runs the optimised program and the reference the plain postfix one, so a
        // difference made by the optimiser or by the evaluator shows here. ASSERT ends the test at
        // the first point that differs.
        ASSERT_EQ(Fast(state, program), Plain(state, postfix))
            << "r = " << Hex(r) << ", s = " << Hex(s);
      }
    }
  }
}

// Random expressions: the optimised program of CompileExpression ends as the
// plain evaluator ends on the program of CompilePostfix, and so does the
// evaluator on that program.
TEST(EvaluatePostfixTest, OptimisedProgramsMatchThePlainEvaluator) {
  std::mt19937_64 rng(1234);
  const auto pick = [&](std::initializer_list<const char*> words) {
    return std::string(words.begin()[rng() % words.size()]);
  };
  // A random expression of about `depth` levels: numbers (that reach the
  // thresholds and the faults), variables, operators and functions.
  std::function<std::string(int)> expression = [&](int depth) -> std::string {
    // At depth 0 the recursion ends for certain; higher up, about one call in four ends early,
    // which gives trees of uneven shape.
    if (depth == 0 || rng() % 4 == 0) {
      // Several of these sit at a limit: 1e-15 and 9e-16 for the near-zero checks, 2147483648 for
      // exponents past 32 bits, 710 for the overflow of EXP, 13 for the first factorial that
      // wraps.
      return pick({"R", "S", "X", "PI", "0", "1", "2", "0,5", "3", "1000", "0,000000000000001",
                   "0,0000000000000009", "2147483648", "710", "13"});
    }
    switch (rng() % 4) {
      case 0:
        return pick({"SIN", "COS", "TAN", "EXP", "LN", "ARCTAN", "ARCSIN", "ARCCOS", "SQR", "SQRT",
                     "ABS", "FA", ""}) +
               "(" + expression(depth - 1) + ")";
      case 1:
        // A minus may follow an opening parenthesis but not another operator, so each negation
        // brings its own parentheses.
        return "(-" + expression(depth - 1) + ")";
      default:
        return "(" + expression(depth - 1) + pick({"+", "-", "*", "/", "^"}) +
               expression(depth - 1) + ")";
    }
  };
  const double points[][2] = {{0.0, 0.0}, {1.5, -0.25}, {-2.0, 3.0}, {1e-16, 710.0}};
  int mismatches = 0;
  for (int i = 0; i < 20000 && mismatches < 10; ++i) {
    // At depth 5 a tree has at most 32 leaves and 31 operators, 63 items, far from the limit of
    // 255. So no text here is too long, and the compile below must give no message.
    const std::string text = expression(1 + static_cast<int>(rng() % 5));
    std::string errorText;
    PostfixProgram program{};
    PostfixProgram postfix{};
    CompileExpression(text, errorText, program);
    ASSERT_EQ(errorText, "") << text;
    CompilePostfix(text, errorText, postfix);
    for (const auto& point : points) {
      const Variables state = StateWithRS(point[0], point[1]);
      const Evaluation expected = Plain(state, postfix);
      if (Fast(state, program) != expected || Fast(state, postfix) != expected) {
        ++mismatches;
        ADD_FAILURE() << text << " at r = " << Hex(point[0]) << ", s = " << Hex(point[1])
                      << "\n  got " << ::testing::PrintToString(Fast(state, program))
                      << "\n  expected " << ::testing::PrintToString(expected);
      }
    }
  }
}

// --- IntegerPower ----------------------------------------------------------------

// The loop as it is defined, with no shortcut: |n| products each rounded to a
// double, then the reciprocal for n < 0.
double PlainIntegerPower(double base, std::int32_t n) {
  // Widened before the sign is changed: the negative of -2147483648 does not fit in 32 bits.
  const std::int64_t count = n < 0 ? -static_cast<std::int64_t>(n) : n;
  double p = 1.0;
  for (std::int64_t i = 0; i < count; ++i) {
    // The product is formed in extended precision and rounded to a double at every step, so the
    // result depends on this order; squaring the base repeatedly would round elsewhere and could
    // differ in the last bits.
    p = static_cast<double>(static_cast<long double>(p) * base);
    // Checked in the loop, before any reciprocal. So 2^-1024 is an overflow here, since the
    // product reaches 2^1024, although the value itself is a subnormal double.
    if (std::isinf(p)) throw EOverflow();
  }
  if (n < 0) {
    // A base of 0 gets here, and so does a product that has underflowed, such as 0.5^1075.
    if (p == 0.0) throw EZeroDivide();
    p = static_cast<double>(1.0L / p);
    if (std::isinf(p)) throw EOverflow();
  }
  return p;
}

// Bases whose products take different courses: some stay put or change only their sign, some grow
// until they overflow, some shrink to zero or to a small subnormal, and those next to 1 barely
// move. Negative bases are there for the sign, which follows the parity of the exponent.
const double kPowerBases[] = {
    0.0,
    -0.0,
    1.0,
    -1.0,
    2.0,
    -2.0,
    0.5,
    -0.5,
    0.9,
    -0.9,
    1.1,
    -1.1,
    3.0,
    10.0,
    0.1,
    0.999,
    -0.999,
    1e-300,
    -1e-300,
    1e300,
    0x1p-1074 /* smallest subnormal */,
    -0x1p-1074,
    0x1.fffffffffffffp-1 /* 1 - 2^-53 */,
    -0x1.fffffffffffffp-1,
    0x1.0000000000001p+0 /* 1 + 2^-52 */,
    kSquareBase,
    -kSquareBase,
};

TEST(IntegerPowerTest, MatchesThePlainLoop) {
  // 1024 and the odd counts around 1024 + 2 + 1024 cover the ends of the
  // implementation's stretches of 1024 steps.
  const std::int32_t exponents[] = {
      0,    1,    2,    3,    4,    5,     7,  64, 1023, 1024,  1025,  1026,  1027,  1075,  1076,
      2049, 2050, 2051, 2052, 4099, 10001, -1, -2, -3,   -1023, -1024, -1025, -1075, -2051, -10001};
  for (double base : kPowerBases) {
    for (std::int32_t n : exponents) {
      SCOPED_TRACE(Hex(base) + " ^ " + std::to_string(n));
      EXPECT_EQ(Capture([&] { return IntegerPower(base, n); }),
                Capture([&] { return PlainIntegerPower(base, n); }));
    }
  }
}

TEST(IntegerPowerTest, HugeExponentsOnceTheLoopHasSettled) {
  // For these bases p stops changing (or alternates in sign) long before
  // 2^31 steps, through 1, 0, a subnormal fixed point, or an overflow. The
  // plain loop at a modest exponent of the same sign and parity, checked to
  // have settled, gives the result for the huge one.
  const double bases[] = {1.0,  -1.0,  0.0, -0.0, 0.5,       -0.5,       0.9,    -0.9,
                          0.99, -0.99, 2.0, -2.0, 0x1p-1074, -0x1p-1074, 1e-300, 1e300};
  // Each huge exponent is paired with a modest one of the same sign and parity, as 2147483647 with
  // 100001: the parity decides the sign for a negative base, and the sign decides whether a
  // reciprocal is taken. The modest ones have to be this large because 0.99 needs about 74,000
  // steps to get down to its fixed point near the smallest double.
  const struct {
    std::int32_t huge;
    std::int32_t modest;
  } exponents[] = {
      {kMaxInt, 100001}, {kMaxInt - 1, 100000}, {kMinInt, -100000}, {kMinInt + 1, -100001}};
  for (double base : bases) {
    for (const auto& e : exponents) {
      SCOPED_TRACE(Hex(base) + " ^ " + std::to_string(e.huge));
      const Outcome modest = Capture([&] { return PlainIntegerPower(base, e.modest); });
      // Two steps further from zero keep the parity, so a product that alternates in sign compares
      // equal once it has settled.
      const std::int32_t further = e.modest + (e.modest > 0 ? 2 : -2);
      ASSERT_EQ(Capture([&] { return PlainIntegerPower(base, further); }), modest) << "not settled";
      EXPECT_EQ(Capture([&] { return IntegerPower(base, e.huge); }), modest);
    }
  }
}

TEST(IntegerPowerTest, SignsOfZeroAndFaults) {
  ExpectSameDouble(IntegerPower(-0.0, 3), -0.0);
  ExpectSameDouble(IntegerPower(-0.0, 2), 0.0);
  ExpectSameDouble(IntegerPower(-0.0, kMaxInt), -0.0);
  // 2^-1075 lies halfway between 0 and the smallest double and goes to the even one, 0; the next
  // step only flips its sign.
  ExpectSameDouble(IntegerPower(-0.5, 1075), -0.0);  // underflow keeps the sign
  ExpectSameDouble(IntegerPower(-0.5, 1076), 0.0);
  // The double 0.9 lies slightly above nine tenths, so 5 * 0.9 lies just above 4.5 and goes to 5
  // and not, as a tie, to 4. The product therefore stays at 5 units of 2^-1074 and never reaches
  // 0.
  ExpectSameDouble(IntegerPower(0.9, kMaxInt), 0x1.4p-1072);  // 5 * 2^-1074: 5 * 0.9 rounds to 5
  ExpectSameDouble(IntegerPower(-0.9, kMaxInt), -0x1.4p-1072);
  ExpectSameDouble(IntegerPower(0.5, -1023), 0x1p1023);
  ExpectSameDouble(IntegerPower(5.0, 0), 1.0);
  ExpectSameDouble(IntegerPower(0.0, 0), 1.0);
  EXPECT_THROW(IntegerPower(0.0, -1), EZeroDivide);
  EXPECT_THROW(IntegerPower(-0.0, kMinInt), EZeroDivide);
  // The product halves down to 0 first, so this is a division by zero, where -0.9 below stops
  // short of 0 and overflows in the reciprocal.
  EXPECT_THROW(IntegerPower(0.5, kMinInt), EZeroDivide);
  EXPECT_THROW(IntegerPower(0x1p-1074, -1), EOverflow);
  EXPECT_THROW(IntegerPower(-0.9, kMinInt), EOverflow);  // 1 / (5 * 2^-1074)
  EXPECT_THROW(IntegerPower(2.0, kMinInt), EOverflow);
  EXPECT_THROW(IntegerPower(-2.0, 1024), EOverflow);
  ExpectSameDouble(IntegerPower(-2.0, 1023), -0x1p1023);
}

// --- Stopping a long power -----------------------------------------------------

// With the stop flag already set, a power of 2^31 - 1 steps whose product
// keeps moving (about ten seconds to its end) ends after its first stretch
// with EvaluationStopped, on every path a power can take in a program.
TEST(EvaluatePostfixTest, AStopRequestEndsALongPower) {
  // The texts differ in where base and exponent come from: a variable, a constant, or the result
  // of an earlier item.
  const char* texts[] = {"R^2147483647", "(R+0)^2147483647", "-R^2147483647",
                         "R^S",          "1.0000001^S",      "(R*1)^S"};
  Variables state;
  // 1.0000001 to the power 2^31 - 1 is about 10^93, so no overflow cuts the loop short and only
  // the stop request can end it early.
  state.R = 1.0000001;
  state.S = 2147483647;
  for (const char* text : texts) {
    for (const auto compile : {CompileExpression, CompilePostfix}) {
      SCOPED_TRACE(text);
      std::string errorText;
      PostfixProgram program{};
      compile(text, errorText, program);
      ASSERT_EQ(errorText, "");
      StopRequest stop{true};
      EXPECT_THROW(EvaluatePostfix(state, program, errorText, &stop), EvaluationStopped);
    }
  }
  StopRequest stop{true};
  EXPECT_THROW(IntegerPower(1.0000001, 2147483647, &stop), EvaluationStopped);
  // A power of one stretch or less never looks at the flag.
  EXPECT_EQ(IntegerPower(2.0, 1000, &stop), 0x1p1000);
  // 1024 steps are exactly one stretch, the most that runs without a look at the flag.
  EXPECT_EQ(IntegerPower(-1.0, 1024, &stop), 1.0);
}

// --- Factorial --------------------------------------------------------------------

TEST(FactorialTest, WrapsInThirtyTwoBits) {
  // 32! and 33! both hold 16 + 8 + 4 + 2 + 1 = 31 factors of two, which leaves just the top one of
  // 32 bits set: kMinInt. 34! has 32 such factors and gives 0, as does every larger factorial.
  // Below 1 the function gives 1; it is the evaluator that refuses negative arguments with a
  // message.
  const struct {
    std::int32_t n;
    std::int32_t expected;
  } cases[] = {
      {kMinInt, 1},    {-1, 1},          {0, 1},           {1, 1},        {2, 2},
      {12, 479001600}, {13, 1932053504}, {17, -288522240}, {32, kMinInt}, {33, kMinInt},
      {34, 0},         {35, 0},          {kMaxInt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(Factorial(c.n), c.expected);
  }
}

}  // namespace
}  // namespace parsurf
