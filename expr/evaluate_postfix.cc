#include "expr/evaluate_postfix.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "expr/item_kinds.h"
#include "expr/item_operations.h"
#include "expr/messages.h"
#include "expr/stored_arithmetic.h"

namespace parsurf {
namespace {

[[gnu::noinline, gnu::cold]] double Fail(std::string& errorText, Message message) {
  errorText = message;
  return 0.0;
}

[[gnu::noinline, gnu::cold]] double Malformed(std::string& errorText) {
  return Fail(errorText, messages::kMalformedProgram);
}

// The evaluation loop. With kEndMarkAhead the caller has checked that the
// last item is the end mark, so the loop needs no test for the end of the
// program; otherwise it stops after the last item.
template <bool kEndMarkAhead>
[[gnu::always_inline]] inline double Run(const Variables& vars, const PostfixProgram& program,
                                         std::string& errorText, const StopRequest* stop) {
  // The top of the stack lives in `top`, the values under it in
  // below[1] .. below[height - 1]. A push stores the old top at
  // below[height]; the first push writes the meaningless initial top to
  // below[0]. At most kProgramSize items are read and each adds at most one
  // value, so a push never writes past below[kProgramSize - 1].
  std::array<double, kProgramSize> below;
  std::size_t height = 0;
  double top = 0.0;
  const auto push = [&](double value) {
    below[height] = top;
    top = value;
    ++height;
  };
  // The left operand of a binary operator; the right one is `top`.
  const auto pop = [&] { return below[--height]; };

  // The result of a fallible operation before it is pushed.
  double value = 0.0;

  const PostfixItem* const end = program.data() + program.size();
  for (const PostfixItem* next = program.data(); kEndMarkAhead || next != end; ++next) {
    const PostfixItem& item = *next;
    // Whether the stack holds the item's operands is checked here, once for
    // every kind; below it each case may take them. A byte that is no kind
    // takes none and ends in the default case.
    if (height < kOperandsOfCode[item.Kind]) [[unlikely]]
      return Malformed(errorText);
    // Each case either goes on with the next item or returns: with the value
    // at the end mark, or with the message of a failed check.
    switch (item.Kind) {
      case code::kEnd:
        if (height != 1) [[unlikely]]
          return Malformed(errorText);
        return top;
      case code::kMalformed:
        return Malformed(errorText);
      case code::kNumber:
        push(item.Value);
        break;
      case 'K':
        push(vars.K);
        break;
      case 'N':
        push(vars.N);
        break;
      case 'R':
        push(vars.R);
        break;
      case 'S':
        push(vars.S);
        break;
      case 'T':
        push(vars.T);
        break;
      case 'X':
        push(vars.X);
        break;
      case 'Y':
        push(vars.Y);
        break;
      case 'Z':
        push(vars.Z);
        break;
      case '+':
        top = StoredSum(pop(), top);
        break;
      case '-':
        top = StoredDifference(pop(), top);
        break;
      case '*':
        top = StoredProduct(pop(), top);
        break;
      case '/':
        if (const Message m = Quotient(pop(), top, top); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        break;
      case '^':
        if (const Message m = Power(pop(), top, top, stop); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        break;
      case code::kNegate:
        top = -top;
        break;
      case code::kSin:
        top = Sine(top);
        break;
      case code::kCos:
        top = Cosine(top);
        break;
      case code::kExp:
        top = Exponential(top);
        break;
      case code::kLn:
        if (const Message m = Logarithm(top, top); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        break;
      case code::kArctan:
        top = std::atan(top);
        break;
      case code::kTan:
        if (const Message m = Tangent(top, top); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        break;
      case code::kSqr:
        top = Square(top);
        break;
      case code::kSqrt:
        if (const Message m = SquareRoot(top, top); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        break;
      case code::kAbs:
        top = std::fabs(top);
        break;
      case code::kArcsin:
        if (const Message m = Arcsin(top, top); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        break;
      case code::kArccos:
        if (const Message m = Arccos(top, top); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        break;
      case code::kFactorial:
        if (const Message m = FactorialOf(top, top); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        break;
      // A binary operator with one operand in the item.
      case FusedCode('+', 0, '$'):
        top = StoredSum(top, item.Value);
        break;
      case FusedCode('+', '$', 0):
        top = StoredSum(item.Value, top);
        break;
      case FusedCode('+', 0, 'R'):
        top = StoredSum(top, vars.R);
        break;
      case FusedCode('+', 'R', 0):
        top = StoredSum(vars.R, top);
        break;
      case FusedCode('+', 0, 'S'):
        top = StoredSum(top, vars.S);
        break;
      case FusedCode('+', 'S', 0):
        top = StoredSum(vars.S, top);
        break;
      case FusedCode('-', 0, '$'):
        top = StoredDifference(top, item.Value);
        break;
      case FusedCode('-', '$', 0):
        top = StoredDifference(item.Value, top);
        break;
      case FusedCode('-', 0, 'R'):
        top = StoredDifference(top, vars.R);
        break;
      case FusedCode('-', 'R', 0):
        top = StoredDifference(vars.R, top);
        break;
      case FusedCode('-', 0, 'S'):
        top = StoredDifference(top, vars.S);
        break;
      case FusedCode('-', 'S', 0):
        top = StoredDifference(vars.S, top);
        break;
      case FusedCode('*', 0, '$'):
        top = StoredProduct(top, item.Value);
        break;
      case FusedCode('*', '$', 0):
        top = StoredProduct(item.Value, top);
        break;
      case FusedCode('*', 0, 'R'):
        top = StoredProduct(top, vars.R);
        break;
      case FusedCode('*', 'R', 0):
        top = StoredProduct(vars.R, top);
        break;
      case FusedCode('*', 0, 'S'):
        top = StoredProduct(top, vars.S);
        break;
      case FusedCode('*', 'S', 0):
        top = StoredProduct(vars.S, top);
        break;
      case FusedCode('/', 0, '$'):
        if (const Message m = Quotient(top, item.Value, top); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        break;
      case FusedCode('/', '$', 0):
        if (const Message m = Quotient(item.Value, top, top); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        break;
      case FusedCode('/', 0, 'R'):
        if (const Message m = Quotient(top, vars.R, top); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        break;
      case FusedCode('/', 'R', 0):
        if (const Message m = Quotient(vars.R, top, top); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        break;
      case FusedCode('/', 0, 'S'):
        if (const Message m = Quotient(top, vars.S, top); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        break;
      case FusedCode('/', 'S', 0):
        if (const Message m = Quotient(vars.S, top, top); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        break;
      case FusedCode('^', 0, '$'):
        if (const Message m = Power(top, item.Value, top, stop); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        break;
      case FusedCode('^', '$', 0):
        if (const Message m = Power(item.Value, top, top, stop); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        break;
      case FusedCode('^', 0, 'R'):
        if (const Message m = Power(top, vars.R, top, stop); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        break;
      case FusedCode('^', 'R', 0):
        if (const Message m = Power(vars.R, top, top, stop); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        break;
      case FusedCode('^', 0, 'S'):
        if (const Message m = Power(top, vars.S, top, stop); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        break;
      case FusedCode('^', 'S', 0):
        if (const Message m = Power(vars.S, top, top, stop); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        break;
      // A binary operator over a variable and a number or a variable.
      case FusedCode('+', 'R', '$'):
        push(StoredSum(vars.R, item.Value));
        break;
      case FusedCode('+', 'R', 'R'):
        push(StoredSum(vars.R, vars.R));
        break;
      case FusedCode('+', 'R', 'S'):
        push(StoredSum(vars.R, vars.S));
        break;
      case FusedCode('+', 'S', '$'):
        push(StoredSum(vars.S, item.Value));
        break;
      case FusedCode('+', 'S', 'R'):
        push(StoredSum(vars.S, vars.R));
        break;
      case FusedCode('+', 'S', 'S'):
        push(StoredSum(vars.S, vars.S));
        break;
      case FusedCode('-', 'R', '$'):
        push(StoredDifference(vars.R, item.Value));
        break;
      case FusedCode('-', 'R', 'R'):
        push(StoredDifference(vars.R, vars.R));
        break;
      case FusedCode('-', 'R', 'S'):
        push(StoredDifference(vars.R, vars.S));
        break;
      case FusedCode('-', 'S', '$'):
        push(StoredDifference(vars.S, item.Value));
        break;
      case FusedCode('-', 'S', 'R'):
        push(StoredDifference(vars.S, vars.R));
        break;
      case FusedCode('-', 'S', 'S'):
        push(StoredDifference(vars.S, vars.S));
        break;
      case FusedCode('*', 'R', '$'):
        push(StoredProduct(vars.R, item.Value));
        break;
      case FusedCode('*', 'R', 'R'):
        push(StoredProduct(vars.R, vars.R));
        break;
      case FusedCode('*', 'R', 'S'):
        push(StoredProduct(vars.R, vars.S));
        break;
      case FusedCode('*', 'S', '$'):
        push(StoredProduct(vars.S, item.Value));
        break;
      case FusedCode('*', 'S', 'R'):
        push(StoredProduct(vars.S, vars.R));
        break;
      case FusedCode('*', 'S', 'S'):
        push(StoredProduct(vars.S, vars.S));
        break;
      case FusedCode('/', 'R', '$'):
        if (const Message m = Quotient(vars.R, item.Value, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        push(value);
        break;
      case FusedCode('/', 'R', 'R'):
        if (const Message m = Quotient(vars.R, vars.R, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        push(value);
        break;
      case FusedCode('/', 'R', 'S'):
        if (const Message m = Quotient(vars.R, vars.S, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        push(value);
        break;
      case FusedCode('/', 'S', '$'):
        if (const Message m = Quotient(vars.S, item.Value, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        push(value);
        break;
      case FusedCode('/', 'S', 'R'):
        if (const Message m = Quotient(vars.S, vars.R, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        push(value);
        break;
      case FusedCode('/', 'S', 'S'):
        if (const Message m = Quotient(vars.S, vars.S, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        push(value);
        break;
      case FusedCode('^', 'R', '$'):
        if (const Message m = Power(vars.R, item.Value, value, stop); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        push(value);
        break;
      case FusedCode('^', 'R', 'R'):
        if (const Message m = Power(vars.R, vars.R, value, stop); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        push(value);
        break;
      case FusedCode('^', 'R', 'S'):
        if (const Message m = Power(vars.R, vars.S, value, stop); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        push(value);
        break;
      case FusedCode('^', 'S', '$'):
        if (const Message m = Power(vars.S, item.Value, value, stop); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        push(value);
        break;
      case FusedCode('^', 'S', 'R'):
        if (const Message m = Power(vars.S, vars.R, value, stop); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        push(value);
        break;
      case FusedCode('^', 'S', 'S'):
        if (const Message m = Power(vars.S, vars.S, value, stop); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        push(value);
        break;
      // A sum or difference with a product or quotient of the two top
      // values, or a function of the top value, on its right: that operation
      // first, as the two items would do it.
      case FusedCode('+', 0, '*'):
        top = StoredProduct(pop(), top);
        top = StoredSum(pop(), top);
        break;
      case FusedCode('-', 0, '*'):
        top = StoredProduct(pop(), top);
        top = StoredDifference(pop(), top);
        break;
      case FusedCode('+', 0, '/'):
        if (const Message m = Quotient(pop(), top, top); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredSum(pop(), top);
        break;
      case FusedCode('-', 0, '/'):
        if (const Message m = Quotient(pop(), top, top); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredDifference(pop(), top);
        break;
      case FusedCode('+', 0, code::kSin):
        top = Sine(top);
        top = StoredSum(pop(), top);
        break;
      case FusedCode('-', 0, code::kSin):
        top = Sine(top);
        top = StoredDifference(pop(), top);
        break;
      case FusedCode('+', 0, code::kCos):
        top = Cosine(top);
        top = StoredSum(pop(), top);
        break;
      case FusedCode('-', 0, code::kCos):
        top = Cosine(top);
        top = StoredDifference(pop(), top);
        break;
      case FusedCode('+', 0, code::kExp):
        top = Exponential(top);
        top = StoredSum(pop(), top);
        break;
      case FusedCode('-', 0, code::kExp):
        top = Exponential(top);
        top = StoredDifference(pop(), top);
        break;
      case FusedCode('+', 0, code::kLn):
        if (const Message m = Logarithm(top, top); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredSum(pop(), top);
        break;
      case FusedCode('-', 0, code::kLn):
        if (const Message m = Logarithm(top, top); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredDifference(pop(), top);
        break;
      case FusedCode('+', 0, code::kArctan):
        top = std::atan(top);
        top = StoredSum(pop(), top);
        break;
      case FusedCode('-', 0, code::kArctan):
        top = std::atan(top);
        top = StoredDifference(pop(), top);
        break;
      case FusedCode('+', 0, code::kTan):
        if (const Message m = Tangent(top, top); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredSum(pop(), top);
        break;
      case FusedCode('-', 0, code::kTan):
        if (const Message m = Tangent(top, top); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredDifference(pop(), top);
        break;
      case FusedCode('+', 0, code::kSqr):
        top = Square(top);
        top = StoredSum(pop(), top);
        break;
      case FusedCode('-', 0, code::kSqr):
        top = Square(top);
        top = StoredDifference(pop(), top);
        break;
      case FusedCode('+', 0, code::kSqrt):
        if (const Message m = SquareRoot(top, top); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredSum(pop(), top);
        break;
      case FusedCode('-', 0, code::kSqrt):
        if (const Message m = SquareRoot(top, top); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredDifference(pop(), top);
        break;
      case FusedCode('+', 0, code::kAbs):
        top = std::fabs(top);
        top = StoredSum(pop(), top);
        break;
      case FusedCode('-', 0, code::kAbs):
        top = std::fabs(top);
        top = StoredDifference(pop(), top);
        break;
      case FusedCode('+', 0, code::kArcsin):
        if (const Message m = Arcsin(top, top); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredSum(pop(), top);
        break;
      case FusedCode('-', 0, code::kArcsin):
        if (const Message m = Arcsin(top, top); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredDifference(pop(), top);
        break;
      case FusedCode('+', 0, code::kArccos):
        if (const Message m = Arccos(top, top); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredSum(pop(), top);
        break;
      case FusedCode('-', 0, code::kArccos):
        if (const Message m = Arccos(top, top); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredDifference(pop(), top);
        break;
      case FusedCode('+', 0, code::kFactorial):
        if (const Message m = FactorialOf(top, top); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredSum(pop(), top);
        break;
      case FusedCode('-', 0, code::kFactorial):
        if (const Message m = FactorialOf(top, top); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredDifference(pop(), top);
        break;
      // A function of a variable.
      case FusedCode(code::kSin, 'R', 0):
        push(Sine(vars.R));
        break;
      case FusedCode(code::kSin, 'S', 0):
        push(Sine(vars.S));
        break;
      case FusedCode(code::kCos, 'R', 0):
        push(Cosine(vars.R));
        break;
      case FusedCode(code::kCos, 'S', 0):
        push(Cosine(vars.S));
        break;
      case FusedCode(code::kExp, 'R', 0):
        push(Exponential(vars.R));
        break;
      case FusedCode(code::kExp, 'S', 0):
        push(Exponential(vars.S));
        break;
      case FusedCode(code::kLn, 'R', 0):
        if (const Message m = Logarithm(vars.R, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        push(value);
        break;
      case FusedCode(code::kLn, 'S', 0):
        if (const Message m = Logarithm(vars.S, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        push(value);
        break;
      case FusedCode(code::kArctan, 'R', 0):
        push(std::atan(vars.R));
        break;
      case FusedCode(code::kArctan, 'S', 0):
        push(std::atan(vars.S));
        break;
      case FusedCode(code::kTan, 'R', 0):
        if (const Message m = Tangent(vars.R, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        push(value);
        break;
      case FusedCode(code::kTan, 'S', 0):
        if (const Message m = Tangent(vars.S, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        push(value);
        break;
      case FusedCode(code::kSqr, 'R', 0):
        push(Square(vars.R));
        break;
      case FusedCode(code::kSqr, 'S', 0):
        push(Square(vars.S));
        break;
      case FusedCode(code::kSqrt, 'R', 0):
        if (const Message m = SquareRoot(vars.R, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        push(value);
        break;
      case FusedCode(code::kSqrt, 'S', 0):
        if (const Message m = SquareRoot(vars.S, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        push(value);
        break;
      case FusedCode(code::kAbs, 'R', 0):
        push(std::fabs(vars.R));
        break;
      case FusedCode(code::kAbs, 'S', 0):
        push(std::fabs(vars.S));
        break;
      case FusedCode(code::kArcsin, 'R', 0):
        if (const Message m = Arcsin(vars.R, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        push(value);
        break;
      case FusedCode(code::kArcsin, 'S', 0):
        if (const Message m = Arcsin(vars.S, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        push(value);
        break;
      case FusedCode(code::kArccos, 'R', 0):
        if (const Message m = Arccos(vars.R, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        push(value);
        break;
      case FusedCode(code::kArccos, 'S', 0):
        if (const Message m = Arccos(vars.S, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        push(value);
        break;
      case FusedCode(code::kFactorial, 'R', 0):
        if (const Message m = FactorialOf(vars.R, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        push(value);
        break;
      case FusedCode(code::kFactorial, 'S', 0):
        if (const Message m = FactorialOf(vars.S, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        push(value);
        break;
      // A sum or difference with a function of a variable on its right.
      case FusedCode('+', 0, FusedCode(code::kSin, 'R', 0)):
        top = StoredSum(top, Sine(vars.R));
        break;
      case FusedCode('-', 0, FusedCode(code::kSin, 'R', 0)):
        top = StoredDifference(top, Sine(vars.R));
        break;
      case FusedCode('+', 0, FusedCode(code::kSin, 'S', 0)):
        top = StoredSum(top, Sine(vars.S));
        break;
      case FusedCode('-', 0, FusedCode(code::kSin, 'S', 0)):
        top = StoredDifference(top, Sine(vars.S));
        break;
      case FusedCode('+', 0, FusedCode(code::kCos, 'R', 0)):
        top = StoredSum(top, Cosine(vars.R));
        break;
      case FusedCode('-', 0, FusedCode(code::kCos, 'R', 0)):
        top = StoredDifference(top, Cosine(vars.R));
        break;
      case FusedCode('+', 0, FusedCode(code::kCos, 'S', 0)):
        top = StoredSum(top, Cosine(vars.S));
        break;
      case FusedCode('-', 0, FusedCode(code::kCos, 'S', 0)):
        top = StoredDifference(top, Cosine(vars.S));
        break;
      case FusedCode('+', 0, FusedCode(code::kExp, 'R', 0)):
        top = StoredSum(top, Exponential(vars.R));
        break;
      case FusedCode('-', 0, FusedCode(code::kExp, 'R', 0)):
        top = StoredDifference(top, Exponential(vars.R));
        break;
      case FusedCode('+', 0, FusedCode(code::kExp, 'S', 0)):
        top = StoredSum(top, Exponential(vars.S));
        break;
      case FusedCode('-', 0, FusedCode(code::kExp, 'S', 0)):
        top = StoredDifference(top, Exponential(vars.S));
        break;
      case FusedCode('+', 0, FusedCode(code::kLn, 'R', 0)):
        if (const Message m = Logarithm(vars.R, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredSum(top, value);
        break;
      case FusedCode('-', 0, FusedCode(code::kLn, 'R', 0)):
        if (const Message m = Logarithm(vars.R, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredDifference(top, value);
        break;
      case FusedCode('+', 0, FusedCode(code::kLn, 'S', 0)):
        if (const Message m = Logarithm(vars.S, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredSum(top, value);
        break;
      case FusedCode('-', 0, FusedCode(code::kLn, 'S', 0)):
        if (const Message m = Logarithm(vars.S, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredDifference(top, value);
        break;
      case FusedCode('+', 0, FusedCode(code::kArctan, 'R', 0)):
        top = StoredSum(top, std::atan(vars.R));
        break;
      case FusedCode('-', 0, FusedCode(code::kArctan, 'R', 0)):
        top = StoredDifference(top, std::atan(vars.R));
        break;
      case FusedCode('+', 0, FusedCode(code::kArctan, 'S', 0)):
        top = StoredSum(top, std::atan(vars.S));
        break;
      case FusedCode('-', 0, FusedCode(code::kArctan, 'S', 0)):
        top = StoredDifference(top, std::atan(vars.S));
        break;
      case FusedCode('+', 0, FusedCode(code::kTan, 'R', 0)):
        if (const Message m = Tangent(vars.R, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredSum(top, value);
        break;
      case FusedCode('-', 0, FusedCode(code::kTan, 'R', 0)):
        if (const Message m = Tangent(vars.R, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredDifference(top, value);
        break;
      case FusedCode('+', 0, FusedCode(code::kTan, 'S', 0)):
        if (const Message m = Tangent(vars.S, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredSum(top, value);
        break;
      case FusedCode('-', 0, FusedCode(code::kTan, 'S', 0)):
        if (const Message m = Tangent(vars.S, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredDifference(top, value);
        break;
      case FusedCode('+', 0, FusedCode(code::kSqr, 'R', 0)):
        top = StoredSum(top, Square(vars.R));
        break;
      case FusedCode('-', 0, FusedCode(code::kSqr, 'R', 0)):
        top = StoredDifference(top, Square(vars.R));
        break;
      case FusedCode('+', 0, FusedCode(code::kSqr, 'S', 0)):
        top = StoredSum(top, Square(vars.S));
        break;
      case FusedCode('-', 0, FusedCode(code::kSqr, 'S', 0)):
        top = StoredDifference(top, Square(vars.S));
        break;
      case FusedCode('+', 0, FusedCode(code::kSqrt, 'R', 0)):
        if (const Message m = SquareRoot(vars.R, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredSum(top, value);
        break;
      case FusedCode('-', 0, FusedCode(code::kSqrt, 'R', 0)):
        if (const Message m = SquareRoot(vars.R, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredDifference(top, value);
        break;
      case FusedCode('+', 0, FusedCode(code::kSqrt, 'S', 0)):
        if (const Message m = SquareRoot(vars.S, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredSum(top, value);
        break;
      case FusedCode('-', 0, FusedCode(code::kSqrt, 'S', 0)):
        if (const Message m = SquareRoot(vars.S, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredDifference(top, value);
        break;
      case FusedCode('+', 0, FusedCode(code::kAbs, 'R', 0)):
        top = StoredSum(top, std::fabs(vars.R));
        break;
      case FusedCode('-', 0, FusedCode(code::kAbs, 'R', 0)):
        top = StoredDifference(top, std::fabs(vars.R));
        break;
      case FusedCode('+', 0, FusedCode(code::kAbs, 'S', 0)):
        top = StoredSum(top, std::fabs(vars.S));
        break;
      case FusedCode('-', 0, FusedCode(code::kAbs, 'S', 0)):
        top = StoredDifference(top, std::fabs(vars.S));
        break;
      case FusedCode('+', 0, FusedCode(code::kArcsin, 'R', 0)):
        if (const Message m = Arcsin(vars.R, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredSum(top, value);
        break;
      case FusedCode('-', 0, FusedCode(code::kArcsin, 'R', 0)):
        if (const Message m = Arcsin(vars.R, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredDifference(top, value);
        break;
      case FusedCode('+', 0, FusedCode(code::kArcsin, 'S', 0)):
        if (const Message m = Arcsin(vars.S, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredSum(top, value);
        break;
      case FusedCode('-', 0, FusedCode(code::kArcsin, 'S', 0)):
        if (const Message m = Arcsin(vars.S, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredDifference(top, value);
        break;
      case FusedCode('+', 0, FusedCode(code::kArccos, 'R', 0)):
        if (const Message m = Arccos(vars.R, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredSum(top, value);
        break;
      case FusedCode('-', 0, FusedCode(code::kArccos, 'R', 0)):
        if (const Message m = Arccos(vars.R, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredDifference(top, value);
        break;
      case FusedCode('+', 0, FusedCode(code::kArccos, 'S', 0)):
        if (const Message m = Arccos(vars.S, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredSum(top, value);
        break;
      case FusedCode('-', 0, FusedCode(code::kArccos, 'S', 0)):
        if (const Message m = Arccos(vars.S, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredDifference(top, value);
        break;
      case FusedCode('+', 0, FusedCode(code::kFactorial, 'R', 0)):
        if (const Message m = FactorialOf(vars.R, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredSum(top, value);
        break;
      case FusedCode('-', 0, FusedCode(code::kFactorial, 'R', 0)):
        if (const Message m = FactorialOf(vars.R, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredDifference(top, value);
        break;
      case FusedCode('+', 0, FusedCode(code::kFactorial, 'S', 0)):
        if (const Message m = FactorialOf(vars.S, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredSum(top, value);
        break;
      case FusedCode('-', 0, FusedCode(code::kFactorial, 'S', 0)):
        if (const Message m = FactorialOf(vars.S, value); !m.empty()) [[unlikely]]
          return Fail(errorText, m);
        top = StoredDifference(top, value);
        break;
      // Every other byte is no kind. The two ends of the byte range have
      // cases of their own so that the dispatch covers every byte and needs
      // no range check.
      case 0:
        return Fail(errorText, messages::kMalformedProgram);
      case 255:
        return Fail(errorText, messages::kMalformedProgram);
      default:
        return Malformed(errorText);
    }
  }
  // No end mark within the program.
  return Malformed(errorText);
}

}  // namespace

double EvaluatePostfix(const Variables& vars, const PostfixProgram& program, std::string& errorText,
                       const StopRequest* stop) {
  if (!errorText.empty()) [[unlikely]] {
    if (errorText == messages::kBadExpression || errorText == messages::kBadNumber) return 0.0;
    errorText.clear();
  }
  // A compiled program always has the end mark as its last item; then the
  // loop meets an end mark at the latest there and need not watch the end.
  if (program.back().Kind == code::kEnd) [[likely]]
    return Run<true>(vars, program, errorText, stop);
  return Run<false>(vars, program, errorText, stop);
}

}  // namespace parsurf
