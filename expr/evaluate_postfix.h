// EvaluatePostfix: the value of a compiled expression for given values of
// its variables; IntegerPower and Factorial beside it.
//
// EvaluatePostfix returns immediately, leaving errorText as it is, when
// errorText holds a compile message ("Chybny vyraz" or "Chybne cislo").
// Otherwise errorText is cleared, and it is set to one of the evaluator's
// messages when a domain check fails; the returned value then has no meaning.
// A malformed program (too few operands, no value at the end, an unknown
// item, no end mark) gives "Chybný výraz", and so does reaching the mark
// that the compiler puts at the end of an expression whose operands and
// operators do not alternate; nothing outside the program or
// the fixed 256-value stack is ever read. Faults the checks do not cover
// raise EOverflow, EZeroDivide or EInvalidOp. When `stop` is given and set
// while a long power is being worked out, EvaluationStopped is raised. The
// success path allocates nothing.
#pragma once

#include <cstdint>
#include <string>

#include "expr/postfix.h"
#include "expr/stop_request.h"
#include "expr/variables.h"

namespace parsurf {

double EvaluatePostfix(const Variables& vars, const PostfixProgram& program, std::string& errorText,
                       const StopRequest* stop = nullptr);

// base^n by |n| multiplications, each rounded to a double; for n < 0 the
// reciprocal of that. Raises EOverflow when a product or the reciprocal
// leaves the double range and EZeroDivide when the reciprocal is of 0.
// Stops multiplying once the product repeats (a fixed point, or a sign that
// only alternates), which changes no result; a product that keeps moving
// costs |n| steps, seconds for |n| near 2^31. Between stretches of steps it
// raises EvaluationStopped when `stop` is given and set.
double IntegerPower(double base, std::int32_t n, const StopRequest* stop = nullptr);

// n! in wrapping 32-bit arithmetic; 1 for n <= 1.
std::int32_t Factorial(std::int32_t n);

}  // namespace parsurf
