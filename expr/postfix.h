// PostfixItem and PostfixProgram: the compiled form of one expression, and
// the one-byte codes that the encoded text and the program share.
//
// A program is exactly 256 items; it runs from the first item up to, not
// including, the first item of kind '%'. It is plain data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace parsurf {

namespace code {
inline constexpr std::uint8_t kNumber = '$';
inline constexpr std::uint8_t kBadNumber = '#';
inline constexpr std::uint8_t kEnd = '%';
// The last item before the end mark of a program compiled from an expression
// whose operands and operators do not alternate: reaching it ends the
// evaluation with "Chybný výraz".
inline constexpr std::uint8_t kMalformed = '!';
inline constexpr std::uint8_t kPi = 'P';
inline constexpr std::uint8_t kNegate = 199;
inline constexpr std::uint8_t kSin = 200;
inline constexpr std::uint8_t kCos = 201;
inline constexpr std::uint8_t kExp = 202;
inline constexpr std::uint8_t kLn = 203;
inline constexpr std::uint8_t kArctan = 204;
inline constexpr std::uint8_t kTan = 205;
inline constexpr std::uint8_t kSqr = 206;
inline constexpr std::uint8_t kSqrt = 207;
inline constexpr std::uint8_t kAbs = 208;
inline constexpr std::uint8_t kArcsin = 209;
inline constexpr std::uint8_t kArccos = 210;
inline constexpr std::uint8_t kFactorial = 211;
inline constexpr std::uint8_t kFirstFunction = kSin;
inline constexpr std::uint8_t kLastFunction = kFactorial;
}  // namespace code

// The double with the bit pattern 0x400921FB54442D18.
inline constexpr double kPi = 3.141592653589793;

struct PostfixItem {
  std::uint8_t Kind = code::kEnd;
  double Value = 0.0;
};

inline constexpr std::size_t kProgramSize = 256;

using PostfixProgram = std::array<PostfixItem, kProgramSize>;

}  // namespace parsurf
