// CompilePostfix and CompileExpression: turn the text of one expression
// into a PostfixProgram.
//
// CompilePostfix encodes the text, then reorders its tokens into postfix
// with an operator stack (shunting-yard): the program of the language, item
// for item, as `parsurf compile` lists it. CompileExpression does the same
// and then rewrites a successful program with OptimizeProgram
// (expr/optimize_program.h) into a shorter one that evaluates to the same
// value, message or fault for any values of the variables.
//
// For both: on success errorText becomes empty and the whole program is
// written. On failure errorText becomes "Chybny vyraz" or "Chybne cislo";
// the program is untouched, except when a "(" is left open at the end, where
// the partial program is written. A text whose operands and operators do not
// alternate ('2R+', '*2R', '()') compiles without a message, with the
// malformed mark (code::kMalformed) as its last item, so that its evaluation
// ends with "Chybný výraz" once every item before the mark has run; the
// empty text compiles to an empty program. A text that needs more than 255
// program items (the mark included) or 255 stack entries is "Chybny vyraz"
// and writes nothing. Raises EOverflow for a number beyond the double range.
//
// ReadingStop gives the index in the text of the character where reading
// stopped for a text that compiles with a message: the character that breaks a rule, the second
// point of a number, a ")" that closes nothing, the token that found no room, or the text's length
// for what is only found at its end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "expr/postfix.h"

namespace parsurf {

void CompilePostfix(std::string_view text, std::string& errorText, PostfixProgram& program);

void CompileExpression(std::string_view text, std::string& errorText, PostfixProgram& program);

// For a text that compiles with a message: the index of the character where
// reading stopped; 0 for any other text.
std::size_t ReadingStop(std::string_view text);

}  // namespace parsurf
