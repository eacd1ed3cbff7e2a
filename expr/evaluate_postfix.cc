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
double Run(const Variables& vars, const PostfixProgram& program, std::string& errorText,
           const StopRequest* stop) {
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
