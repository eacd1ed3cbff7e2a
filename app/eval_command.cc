// The eval and compile commands.
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "app/commands.h"
#include "expr/compile_expression.h"
#include "expr/evaluate_postfix.h"
#include "expr/item_kinds.h"
#include "expr/messages.h"
#include "expr/postfix.h"
#include "expr/variables.h"
#include "numeric/fp_faults.h"

namespace parsurf {
namespace {

int Fail(std::string_view text) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  return kExitFailure;
}

}  // namespace

int EvalCommand(std::string_view expression, double r, double s) {
  try {
    PostfixProgram program;
    std::string errorText;
    CompileExpression(expression, errorText, program);
    if (!errorText.empty()) return Fail(errorText);
    const auto state = std::make_unique<Variables>();
    state->R = r;
    state->S = s;
    const double value = EvaluatePostfix(*state, program, errorText);
    if (!errorText.empty()) return Fail(errorText);
    std::printf("%.17g\n", value);
    return kExitOk;
  } catch (const EMathError& fault) {
    return Fail(fault.what());
  }
}

int CompileCommand(std::string_view expression) {
  try {
    PostfixProgram program;
    std::string errorText;
    // The program of the language item for item, before any optimisation.
    CompilePostfix(expression, errorText, program);
    if (!errorText.empty()) return Fail(errorText);
    for (const PostfixItem& item : program) {
      if (item.Kind == code::kEnd) break;
      // The mark comes last: the listing is complete, and it says why the
      // expression gives no value.
      if (item.Kind == code::kMalformed) {
        std::fflush(stdout);
        return Fail(messages::kMalformedProgram);
      }
      std::printf("%s\n", ItemWord(item).c_str());
    }
    return kExitOk;
  } catch (const EMathError& fault) {
    return Fail(fault.what());
  }
}

}  // namespace parsurf
