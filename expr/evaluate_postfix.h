// EvaluatePostfix: the value of a compiled expression for given values of
// its variables. IntegerPower and Factorial come with it from
// expr/item_operations.h.
//
// errorText is cleared on entry, and set to one of the evaluator's messages
// when a domain check fails; the returned value then has no meaning.
// A malformed program (too few operands, no value at the end, an unknown
// item, no end mark) gives "Chybný výraz", and so does reaching the mark
// that the compiler puts at the end of an expression whose operands and
// operators do not alternate; nothing outside the program or the fixed
// 256-value stack is ever read. Every kind of expr/item_kinds.h is
// understood, the fused kinds of an optimised program included. Faults the
// checks do not cover raise EOverflow, EZeroDivide or EInvalidOp. When
// `stop` is given and set while a long power is being worked out,
// EvaluationStopped is raised. The success path allocates nothing.
#pragma once

#include <string>

#include "expr/item_operations.h"
#include "expr/postfix.h"
#include "expr/stop_request.h"
#include "expr/variables.h"

namespace parsurf {

double EvaluatePostfix(const Variables& vars, const PostfixProgram& program, std::string& errorText,
                       const StopRequest* stop = nullptr);

}  // namespace parsurf
