// The eval and compile commands.
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "app/commands.h"
#include "expr/compile_expression.h"
#include "expr/evaluate_postfix.h"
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

// Function names by code, from code::kFirstFunction to code::kLastFunction.
constexpr const char* kFunctionNames[] = {"SIN", "COS",  "EXP", "LN",     "ARCTAN", "TAN",
                                          "SQR", "SQRT", "ABS", "ARCSIN", "ARCCOS", "FA"};
static_assert(std::size(kFunctionNames) == code::kLastFunction - code::kFirstFunction + 1);

// One program item as a line: a number as "%.17g", a variable as its letter,
// an operator as itself, unary minus as NEG, a function by its name.
std::string ItemText(const PostfixItem& item) {
  char text[32];
  switch (item.Kind) {
    case code::kNumber:
      std::snprintf(text, sizeof text, "%.17g", item.Value);
      return text;
    case 'K':
    case 'N':
    case 'R':
    case 'S':
    case 'T':
    case 'X':
    case 'Y':
    case 'Z':
    case '+':
    case '-':
    case '*':
    case '/':
    case '^':
      return std::string(1, static_cast<char>(item.Kind));
    case code::kNegate:
      return "NEG";
    default:
      if (item.Kind >= code::kFirstFunction && item.Kind <= code::kLastFunction) {
        return kFunctionNames[item.Kind - code::kFirstFunction];
      }
      // Not produced by the compiler; shown by its code rather than hidden.
      std::snprintf(text, sizeof text, "?%u", static_cast<unsigned>(item.Kind));
      return text;
  }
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
    CompileExpression(expression, errorText, program);
    if (!errorText.empty()) return Fail(errorText);
    for (const PostfixItem& item : program) {
      if (item.Kind == code::kEnd) break;
      // The mark comes last: the listing is complete, and it says why the
      // expression gives no value.
      if (item.Kind == code::kMalformed) {
        std::fflush(stdout);
        return Fail(messages::kMalformedProgram);
      }
      std::printf("%s\n", ItemText(item).c_str());
    }
    return kExitOk;
  } catch (const EMathError& fault) {
    return Fail(fault.what());
  }
}

}  // namespace parsurf
