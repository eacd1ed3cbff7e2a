// The eval and compile commands.
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>

#include "app/commands.h"
#include "app/line_output.h"
#include "expr/compile_expression.h"
#include "expr/evaluate_postfix.h"
#include "expr/postfix.h"
#include "expr/variables.h"
#include "numeric/fp_faults.h"

namespace parsurf {
namespace {

int Fail(std::string_view text) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  return kExitFailure;
}

// Flushes the command's output; a lost line is a failure of the command.
int Finish(LineOutput& out) {
  const std::string reason = out.Finish();
  return reason.empty() ? kExitOk : Fail("parsurf: cannot write standard output: " + reason);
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
    Variables variables;
    variables.R = r;
    variables.S = s;
    const double value = EvaluatePostfix(variables, program, errorText);
    if (!errorText.empty()) return Fail(errorText);
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    LineOutput out(stdout);
    out.Line(text);
    return Finish(out);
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
    LineOutput out(stdout);
    for (const PostfixItem& item : program) {
      if (item.Kind == code::kEnd) break;
      out.Line(ItemText(item));
    }
    return Finish(out);
  } catch (const EMathError& fault) {
    return Fail(fault.what());
  }
}

}  // namespace parsurf
