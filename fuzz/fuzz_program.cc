// Any PostfixProgram, not only those the compiler makes -> EvaluatePostfix.
// Input: one flag byte (a multiple of 16 leaves the program without an end
// mark, its tail all numbers), r and s as 8-byte doubles, then items: a kind
// byte, followed by an 8-byte double when the kind is '$'. Faults
// (EMathError) are allowed outcomes; the evaluator must stay inside the
// program and its stack and report only its own messages.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "expr/evaluate_postfix.h"
#include "fuzz/fuzz_checks.h"
#include "numeric/fp_faults.h"

using namespace parsurf;
using parsurf::fuzz::Check;

namespace {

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

  std::string errorText = "left over";
  try {
    EvaluatePostfix(state, program, errorText);
  } catch (const EMathError&) {
    return 0;
  }
  Check(errorText.empty() || fuzz::IsEvaluationMessage(errorText), "evaluation message");
  return 0;
}
