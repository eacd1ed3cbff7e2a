// EvaluatePostfix against the plain evaluator of the tests (one chain of
// tests per item, every operation written out in extended precision). Both
// must end alike: the same value bit for bit, the same message, or the same
// fault. Two kinds of input, told apart by the first byte:
// - below 0x80: any PostfixProgram, any values, as ReadProgramInput reads
//   them; the evaluator runs the program and its optimised form
//   (OptimizeProgram), the plain evaluator the program itself;
// - 0x80 and above: r and s as 8-byte doubles, then an expression text; the
//   evaluator runs the programs of CompileExpression (folded and fused) and
//   of CompilePostfix, the plain evaluator that of CompilePostfix.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "expr/compile_expression.h"
#include "expr/evaluate_postfix.h"
#include "expr/optimize_program.h"
#include "fuzz/fuzz_checks.h"
#include "fuzz/fuzz_values.h"
#include "numeric/fp_faults.h"
#include "tests/expr/plain_evaluator.h"

using namespace parsurf;
using parsurf::fuzz::Check;

namespace {

enum class Fault { kNone, kInvalidOp, kZeroDivide, kOverflow };

struct Ending {
  Fault fault = Fault::kNone;
  std::uint64_t bits = 0;
  std::string message;
};

template <typename Evaluator>
Ending Evaluate(Evaluator evaluator, const Variables& state, const PostfixProgram& program) {
  Ending ending;
  ending.message = "left over";
  try {
    ending.bits = std::bit_cast<std::uint64_t>(evaluator(state, program, ending.message));
  } catch (const EInvalidOp&) {
    ending.fault = Fault::kInvalidOp;
  } catch (const EZeroDivide&) {
    ending.fault = Fault::kZeroDivide;
  } catch (const EOverflow&) {
    ending.fault = Fault::kOverflow;
  }
  return ending;
}

// The ends of a fast evaluation and of the plain one must agree.
void CheckAlike(const Ending& fast, const Ending& plain) {
  Check(fast.fault == plain.fault, "another fault than the plain evaluator");
  Check(fast.message == plain.message, "another message than the plain evaluator");
  Check(fast.bits == plain.bits, "another value than the plain evaluator");
}

Ending Fast(const Variables& state, const PostfixProgram& program) {
  return Evaluate([](const Variables& v, const PostfixProgram& p,
                     std::string& e) { return EvaluatePostfix(v, p, e); },
                  state, program);
}

Ending Plain(const Variables& state, const PostfixProgram& program) {
  return Evaluate(plain::PlainEvaluatePostfix, state, program);
}

void CompareOnText(const std::uint8_t* data, std::size_t size) {
  Variables state{};
  state.R = fuzz::TakeDouble(data, size);
  state.S = fuzz::TakeDouble(data, size);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string errorText;
  PostfixProgram optimised{};
  PostfixProgram postfix{};
  try {
    CompileExpression(text, errorText, optimised);
    if (!errorText.empty()) return;
    CompilePostfix(text, errorText, postfix);
  } catch (const EMathError&) {
    return;  // a number beyond the double range
  }
  Check(errorText.empty(), "the two compiles disagree");
  const Ending plain = Plain(state, postfix);
  CheckAlike(Fast(state, optimised), plain);
  CheckAlike(Fast(state, postfix), plain);
}

void CompareOnProgram(const std::uint8_t* data, std::size_t size) {
  const fuzz::ProgramInput input = fuzz::ReadProgramInput(data, size);
  PostfixProgram optimised = input.program;
  OptimizeProgram(optimised);
  const Ending plain = Plain(input.vars, input.program);
  CheckAlike(Fast(input.vars, input.program), plain);
  CheckAlike(Fast(input.vars, optimised), plain);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] >= 0x80) {
    CompareOnText(data + 1, size - 1);
  } else {
    CompareOnProgram(data, size);
  }
  return 0;
}
