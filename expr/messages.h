// Every message text of the expression language, in one place.
//
// Texts are UTF-8. The two compile messages are plain ASCII; the evaluator's
// carry their diacritics. Callers compare errorText with these constants byte
// for byte.
#pragma once

#include <string_view>

namespace parsurf::messages {

inline constexpr std::string_view kBadExpression = "Chybny vyraz";
inline constexpr std::string_view kBadNumber = "Chybne cislo";

inline constexpr std::string_view kDivisionByZero = "Dělení nulou";
inline constexpr std::string_view kBadPowerBase = "Nepřípustný základ reálné mocniny";
inline constexpr std::string_view kBadLogArgument = "Nepřípustný argument logaritmu";
inline constexpr std::string_view kUndefinedTangent = "Nedefinovaný tangens";
inline constexpr std::string_view kNegativeRootArgument = "Záporný argument odmocniny";
inline constexpr std::string_view kBadArcsinArgument = "Nepřípustný argument arcsin";
inline constexpr std::string_view kBadArccosArgument = "Nepřípustný argument arccos";
inline constexpr std::string_view kBadFactorialArgument = "Nepřípustný argument faktoriálu";
inline constexpr std::string_view kMalformedProgram = "Chybný výraz";

}  // namespace parsurf::messages
