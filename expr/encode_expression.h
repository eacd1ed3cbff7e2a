// EncodeExpression: checks one expression text and encodes it.
//
// Returns the encoded text (capitals, decimal commas as points, unary minus
// as byte 199, a lone unary plus dropped, function names as the bytes 200 to
// 211, PI as "P"), or exactly "Chybny vyraz" when any rule of the language is
// broken. Works on bytes: any byte outside the language's character set
// (every non-ASCII byte included) is rejected. The empty text encodes to the
// empty text. Keeps no state; never throws.
#pragma once

#include <string>
#include <string_view>

namespace parsurf {

std::string EncodeExpression(std::string_view text);

}  // namespace parsurf
