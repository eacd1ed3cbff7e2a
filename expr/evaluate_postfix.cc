#include "expr/evaluate_postfix.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "expr/each_byte.h"
#include "expr/item_kinds.h"
#include "expr/item_operations.h"
#include "expr/messages.h"

namespace parsurf {
namespace {

[[gnu::noinline, gnu::cold]] double Fail(std::string& errorText, Message message) {
  errorText = message;
  return 0.0;
}

[[gnu::noinline, gnu::cold]] double Malformed(std::string& errorText) {
  return Fail(errorText, messages::kMalformedProgram);
}

// The value stack of a running program. The top lives in `top`, the values
// under it in below[1] .. below[height - 1]. A push stores the old top at
// below[height]; the first push writes the meaningless initial top to
// below[0]. At most kProgramSize items are read and each adds at most one
// value, so a push never writes past below[kProgramSize - 1]. The array
// lies outside, so that the compiler keeps `top` and `height` in registers.
struct Stack {
  double* below;
  std::size_t height = 0;
  double top = 0.0;

  void Push(double value) {
    below[height] = top;
    top = value;
    ++height;
  }
  // The value under the top, taken off; the top stays.
  double Pop() { return below[--height]; }
};

// What one item reads besides the stack.
struct Inputs {
  const Variables& vars;
  const PostfixItem& item;
  const StopRequest* stop;
};

// An operand named in a fused item: its value ('$') or a variable.
template <std::uint8_t kFrom>
[[gnu::always_inline]] inline double Named(const Inputs& in) {
  if constexpr (kFrom == code::kNumber) {
    return in.item.Value;
  } else {
    static_assert(VariableSlot(kFrom) != nullptr, "an operand that is neither '$' nor a variable");
    return in.vars.*VariableSlot(kFrom);
  }
}

// A fused item (see ItemKind::op, left and right). Its right operand comes
// first: from the stack's top, named in the item, or the result of the
// operation it names (on the two top values, on the top value, or on a
// variable); then its left operand, from the stack or named. A result that
// took values from the stack takes the place of the top; any other is
// pushed. Each operation is the one the separate items would do, in the
// same order.
template <std::uint8_t kCode>
[[gnu::always_inline]] inline Message FusedStep(Stack& s, const Inputs& in) {
  constexpr ItemKind kKind = *FindItemKind(kCode);
  constexpr ItemRole kRight = RoleOf(kKind.right);
  if constexpr (RoleOf(kKind.op) == ItemRole::kFunction) {
    double value;
    if (const Message m = UnaryOperation<kKind.op>(Named<kKind.left>(in), value); !m.empty())
        [[unlikely]]
      return m;
    s.Push(value);
    return {};
  } else {
    // Whether the right operand takes the stack's top.
    constexpr bool kRightTakesTop =
        kKind.right == 0 || kRight == ItemRole::kBinary || kRight == ItemRole::kFunction;
    double b = 0.0;
    Message m;
    if constexpr (kKind.right == 0) {
      b = s.top;
    } else if constexpr (kRight == ItemRole::kBinary) {
      m = BinaryOperation<kKind.right>(s.Pop(), s.top, b, in.stop);
    } else if constexpr (kRight == ItemRole::kFunction) {
      m = UnaryOperation<kKind.right>(s.top, b);
    } else if constexpr (kRight == ItemRole::kFused) {
      constexpr ItemKind kInner = *FindItemKind(kKind.right);
      m = UnaryOperation<kInner.op>(Named<kInner.left>(in), b);
    } else {
      b = Named<kKind.right>(in);
    }
    if (!m.empty()) [[unlikely]]
      return m;
    double a;
    if constexpr (kKind.left != 0) {
      a = Named<kKind.left>(in);
    } else if constexpr (kRightTakesTop) {
      a = s.Pop();
    } else {
      a = s.top;
    }
    if constexpr (kKind.left == 0 || kRightTakesTop) {
      return BinaryOperation<kKind.op>(a, b, s.top, in.stop);
    } else {
      double value;
      m = BinaryOperation<kKind.op>(a, b, value, in.stop);
      if (!m.empty()) [[unlikely]]
        return m;
      s.Push(value);
      return {};
    }
  }
}

// What an item of this code does: a message ends the evaluation. The end
// mark has its case in Run.
template <std::uint8_t kCode>
[[gnu::always_inline]] inline Message Step(Stack& s, const Inputs& in) {
  constexpr ItemRole kRole = RoleOf(kCode);
  if constexpr (kRole == ItemRole::kNumber) {
    s.Push(in.item.Value);
  } else if constexpr (kRole == ItemRole::kVariable) {
    s.Push(Named<kCode>(in));
  } else if constexpr (kRole == ItemRole::kBinary) {
    return BinaryOperation<kCode>(s.Pop(), s.top, s.top, in.stop);
  } else if constexpr (kRole == ItemRole::kNegation || kRole == ItemRole::kFunction) {
    return UnaryOperation<kCode>(s.top, s.top);
  } else if constexpr (kRole == ItemRole::kFused) {
    return FusedStep<kCode>(s, in);
  } else {
    // The malformed mark, and every byte that is no kind.
    static_assert(
        kRole == ItemRole::kMalformed || kRole == ItemRole::kNone || kRole == ItemRole::kEnd,
        "a role without its step");
    return messages::kMalformedProgram;
  }
  return {};
}

// The evaluation loop. With kEndMarkAhead the caller has checked that the
// last item is the end mark, so the loop needs no test for the end of the
// program; otherwise it stops after the last item.
template <bool kEndMarkAhead>
[[gnu::always_inline]] inline double Run(const Variables& vars, const PostfixProgram& program,
                                         std::string& errorText, const StopRequest* stop) {
  std::array<double, kProgramSize> below;
  Stack s{below.data()};
  const PostfixItem* const end = program.data() + program.size();
  for (const PostfixItem* next = program.data(); kEndMarkAhead || next != end; ++next) {
    const Inputs in{vars, *next, stop};
    // Whether the stack holds the item's operands is checked here, once for
    // every kind; each step may then take them. A byte that is no kind takes
    // none and gives the message of a malformed program.
    if (s.height < kOperandsOfCode[next->Kind]) [[unlikely]]
      return Malformed(errorText);
      // A case for every byte, so the dispatch needs no range check. Each goes
      // on with the next item or returns: with the value at the end mark, or
      // with the message of its step.
#define PARSURF_STEP_CASE(n)                                                  \
  case n:                                                                     \
    if constexpr ((n) == code::kEnd) {                                        \
      if (s.height != 1) [[unlikely]]                                         \
        return Malformed(errorText);                                          \
      return s.top;                                                           \
    } else if (const Message m = Step<(n)>(s, in); !m.empty()) [[unlikely]] { \
      return Fail(errorText, m);                                              \
    }                                                                         \
    break;
    switch (next->Kind) { PARSURF_EACH_BYTE(PARSURF_STEP_CASE) }
#undef PARSURF_STEP_CASE
  }
  // No end mark within the program.
  return Malformed(errorText);
}

}  // namespace

double EvaluatePostfix(const Variables& vars, const PostfixProgram& program, std::string& errorText,
                       const StopRequest* stop) {
  errorText.clear();
  // A compiled program always has the end mark as its last item; then the
  // loop meets an end mark at the latest there and need not watch the end.
  if (program.back().Kind == code::kEnd) [[likely]]
    return Run<true>(vars, program, errorText, stop);
  return Run<false>(vars, program, errorText, stop);
}

}  // namespace parsurf
