// EvaluatePostfix against the plain evaluator of the tests (one chain of
// tests per item, every operation written out in extended precision): any
// PostfixProgram, any values. Both must end alike: the same value bit for
// bit, the same message, or the same fault. Input as for fuzz_program: one
// flag byte (a multiple of 16 leaves the program without an end mark, its
// tail all numbers), r and s as 8-byte doubles, then items: a kind byte,
// followed by an 8-byte double when the kind is '$'.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "expr/evaluate_postfix.h"
#include "fuzz/fuzz_checks.h"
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

// Reads a double from the next 8 bytes; 0 when fewer are left.
double TakeDouble(const std::uint8_t*& data, std::size_t& size) {
  double value = 0.0;
  if (size >= sizeof value) {
    std::memcpy(&value, data, sizeof value);
    data += sizeof value;
    size -= sizeof value;
  }
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool endless = data[0] % 16 == 0;
  ++data;
  --size;
  PostfixProgram program;
  program.fill(endless ? PostfixItem{code::kNumber, 1.0} : PostfixItem{});
  Variables state{};
  state.R = TakeDouble(data, size);
  state.S = TakeDouble(data, size);
  for (PostfixItem& item : program) {
    if (size == 0) break;
    item.Kind = *data++;
    --size;
    item.Value = item.Kind == code::kNumber ? TakeDouble(data, size) : 0.0;
  }

  const Ending fast = Evaluate([](const Variables& v, const PostfixProgram& p,
                                  std::string& e) { return EvaluatePostfix(v, p, e); },
                               state, program);
  const Ending plain = Evaluate(plain::PlainEvaluatePostfix, state, program);
  Check(fast.fault == plain.fault, "another fault than the plain evaluator");
  Check(fast.message == plain.message, "another message than the plain evaluator");
  Check(fast.bits == plain.bits, "another value than the plain evaluator");
  return 0;
}
