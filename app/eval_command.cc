// The eval and compile commands.
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>

#include "app/commands.h"
#include "app/line_output.h"
#include "app/shown_messages.h"
#include "expr/compile_expression.h"
#include "expr/evaluate_postfix.h"
#include "expr/item_kinds.h"
#include "expr/messages.h"
#include "expr/postfix.h"
#include "expr/variables.h"
#include "numeric/fp_faults.h"

namespace parsurf {
namespace {

// The language's message or a fault's text, shown in the chosen language.
int Fail(std::string_view message) {
  const Failure failure{FailureKind::kRun, "EXPR", {}, {}, std::string(message)};
  std::fprintf(stderr, "%s\n", ShownFailure(failure).c_str());
  return kExitFailure;
}

// The message of a failed compile, then where reading stopped.
int FailReading(std::string_view message, std::string_view expression) {
  Failure failure{FailureKind::kRun, "EXPR", {}, {}, std::string(message)};
  const std::string place = ReadingPlace(message, expression, ReadingStop(expression));
  if (!place.empty()) failure.reason = "\nparsurf: in EXPR" + place;
  std::fprintf(stderr, "%s\n", ShownFailure(failure).c_str());
  return kExitFailure;
}

// Flushes the command's output; a lost line is a failure of the command.
int Finish(LineOutput& out) {
  return ExitAfterOutput(out.Finish());
}

}  // namespace

int EvalCommand(std::string_view expression, double r, double s) {
  try {
    PostfixProgram program;
    std::string errorText;
    CompileExpression(expression, errorText, program);
    if (!errorText.empty()) return FailReading(errorText, expression);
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
    // The program of the language item for item, before any optimisation.
    CompilePostfix(expression, errorText, program);
    if (!errorText.empty()) return FailReading(errorText, expression);
    LineOutput out(stdout);
    for (const PostfixItem& item : program) {
      if (item.Kind == code::kEnd) break;
      // The mark comes last: the listing is complete, and it says why the
      // expression gives no value.
      if (item.Kind == code::kMalformed) {
        const int listed = Finish(out);
        return listed == kExitOk ? Fail(messages::kMalformedProgram) : listed;
      }
      out.Line(ItemWord(item));
    }
    return Finish(out);
  } catch (const EMathError& fault) {
    return Fail(fault.what());
  }
}

}  // namespace parsurf
