// Any PostfixProgram, not only those the compiler makes -> EvaluatePostfix.
// Input as ReadProgramInput reads it. Faults (EMathError) are allowed
// outcomes; the evaluator must stay inside the program and its stack and
// report only its own messages.
#include <cstddef>
#include <cstdint>
#include <string>

#include "expr/evaluate_postfix.h"
#include "fuzz/fuzz_checks.h"
#include "fuzz/fuzz_values.h"
#include "numeric/fp_faults.h"

using namespace parsurf;
using parsurf::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const fuzz::ProgramInput input = fuzz::ReadProgramInput(data, size);
  std::string errorText = "left over";
  try {
    EvaluatePostfix(input.vars, input.program, errorText);
  } catch (const EMathError&) {
    return 0;
  }
  Check(errorText.empty() || fuzz::IsEvaluationMessage(errorText), "evaluation message");
  return 0;
}
