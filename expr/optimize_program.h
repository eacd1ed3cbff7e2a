// OptimizeProgram: rewrites a compiled program into a shorter one that ends
// exactly as the original does for any values of the variables: with the
// same value bit for bit, the same message or the same fault, met at the
// same point among the operations that can fail.
//
// Two rewrites. Every subexpression made only of numbers (PI included) is
// worked out here, by the evaluator's own operations, and becomes one number;
// one that gives a message or a fault stays as it is, to give it at its
// place, and so does an integer power of more than kLongestFoldedPower
// steps. A power with the number 2 as its exponent becomes SQR of its base,
// which it equals bit for bit. Then an operation whose operand is a number or the variable R or S
// takes that operand into its own item (the fused kinds of
// expr/item_kinds.h): a binary operator one or both of its operands, a
// function its variable. Reading a number or a variable has no effect, so
// doing it later changes nothing; around + and * a finite number and a
// variable may change places, which gives the same result bit for bit.
//
// A program that is not made of well-formed language items (one whose items
// do not all find their operands, that does not end with one value at the
// end mark, or that holds an unknown kind, the malformed mark or an
// already optimised item) is left as it is. Never throws; allocates nothing.
#pragma once

#include "expr/postfix.h"

namespace parsurf {

// An integer power takes up to |exponent| multiplications; longer ones are
// left to the evaluation, where a stop request can end them.
inline constexpr double kLongestFoldedPower = 4096;

void OptimizeProgram(PostfixProgram& program);

}  // namespace parsurf
