// Expression text -> EncodeExpression -> CompileExpression -> EvaluatePostfix
// at a few (r, s). Faults (EMathError) are allowed outcomes; anything else
// that escapes, a memory error, or a broken invariant is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "expr/compile_expression.h"
#include "expr/encode_expression.h"
#include "expr/evaluate_postfix.h"
#include "fuzz/fuzz_checks.h"
#include "numeric/fp_faults.h"

using namespace parsurf;
using parsurf::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::string encoded = EncodeExpression(text);
  if (encoded != messages::kBadExpression) {
    for (unsigned char c : encoded) Check(c < 0x80 || c >= code::kNegate, "encoded byte");
  }

  // A program full of a marker shows whether a failed compile touched it.
  PostfixProgram program;
  program.fill(PostfixItem{'R', 0.0});
  std::string errorText = "left over";
  try {
    CompileExpression(text, errorText, program);
  } catch (const EMathError&) {
    return 0;
  }
  Check(errorText.empty() || fuzz::IsCompileMessage(errorText), "compile message");
  bool marked = false;
  if (errorText.empty()) {
    bool ended = false;
    for (std::size_t i = 0; i < program.size(); ++i) {
      const PostfixItem& item = program[i];
      Check(fuzz::IsProgramKind(item.Kind), "program item kind");
      if (item.Kind == code::kMalformed) {
        marked = true;
        Check(i + 1 < program.size() && program[i + 1].Kind == code::kEnd,
              "the malformed mark is not the last item");
      }
      if (item.Kind == code::kEnd) ended = true;
      if (ended) Check(item.Kind == code::kEnd && item.Value == 0.0, "tail after the end mark");
    }
    Check(ended, "no end mark in a compiled program");
  }
  // Operands and operators in turn give a program that always finds its
  // operands and ends with one value; out of turn, never a value.
  const bool wellFormed = errorText.empty() && !marked && !text.empty();

  // Every program is evaluated, also that of a failed compile: the evaluator
  // must stay inside any program.
  static constexpr double kPoints[][2] = {{0.0, 3.14}, {1.5, 4.0}, {-2.25, 0.0}, {6.28, 6.28}};
  Variables state{};
  for (const auto& point : kPoints) {
    state.R = point[0];
    state.S = point[1];
    std::string result;
    try {
      EvaluatePostfix(state, program, result);
    } catch (const EMathError&) {
      continue;
    }
    Check(result.empty() || fuzz::IsEvaluationMessage(result), "evaluation message");
    if (wellFormed) Check(result != messages::kMalformedProgram, "a well-formed text is malformed");
    if (marked) Check(!result.empty(), "a value from operands and operators out of turn");
  }
  return 0;
}
