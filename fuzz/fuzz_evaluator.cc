// EvaluatePostfix against the plain evaluator of the tests (one chain of
// tests per item, every operation written out in extended precision): any
// PostfixProgram, any values. Both must end alike: the same value bit for
// bit, the same message, or the same fault. Input as ReadProgramInput reads
// it.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "expr/evaluate_postfix.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const fuzz::ProgramInput input = fuzz::ReadProgramInput(data, size);
  const Variables& state = input.vars;
  const PostfixProgram& program = input.program;

  const Ending fast = Evaluate([](const Variables& v, const PostfixProgram& p,
                                  std::string& e) { return EvaluatePostfix(v, p, e); },
                               state, program);
  const Ending plain = Evaluate(plain::PlainEvaluatePostfix, state, program);
  Check(fast.fault == plain.fault, "another fault than the plain evaluator");
  Check(fast.message == plain.message, "another message than the plain evaluator");
  Check(fast.bits == plain.bits, "another value than the plain evaluator");
  return 0;
}
