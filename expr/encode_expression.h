// EncodeExpression: checks one expression text and encodes it.
//
// Returns the encoded text (capitals, decimal commas as points, unary minus
// as byte 199, a lone unary plus dropped, function names as the bytes 200 to
// 211, PI as "P"), or exactly "Chybny vyraz" when any rule of the language is
// broken. Works on bytes: any byte outside the language's character set
// (every non-ASCII byte included) is rejected. The empty text encodes to the
// empty text. Keeps no state; never throws.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace parsurf {

std::string EncodeExpression(std::string_view text);

// Where encoding read: for each encoded byte the index in the text of the
// character it came from, and, when the text breaks a rule, the index of the
// character where reading stopped (the text's length for unbalanced
// parentheses).
struct EncodingTrace {
  std::vector<std::size_t> origins;
  std::size_t stop = 0;
};

// EncodeExpression, filling `trace` when it is given.
std::string EncodeExpression(std::string_view text, EncodingTrace* trace);

}  // namespace parsurf
