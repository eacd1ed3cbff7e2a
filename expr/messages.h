// Every message text of the expression language, in one place, and the
// English form of each.
//
// Texts are UTF-8. The two compile messages are plain ASCII; the evaluator's
// carry their diacritics. Callers compare errorText with these constants byte
// for byte. The messages stay Czech wherever they are made and compared; a
// caller that shows them in English turns each one with InEnglish when it
// shows it. A text the table does not hold (a fault's text, which is English
// already, or any other) comes back as it is.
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

struct MessageForms {
  std::string_view czech;
  std::string_view english;
};

// Each message beside its English form; every message above is here once.
inline constexpr MessageForms kMessageForms[] = {
    {kBadExpression, "Malformed expression"},
    {kBadNumber, "Malformed number"},
    {kDivisionByZero, "Division by zero"},
    {kBadPowerBase, "Invalid base of a real power"},
    {kBadLogArgument, "Invalid argument of the logarithm"},
    {kUndefinedTangent, "Undefined tangent"},
    {kNegativeRootArgument, "Negative argument of the square root"},
    {kBadArcsinArgument, "Invalid argument of arcsin"},
    {kBadArccosArgument, "Invalid argument of arccos"},
    {kBadFactorialArgument, "Invalid argument of the factorial"},
    {kMalformedProgram, "Invalid expression"},
};

// The English form of a message; any other text as it is.
constexpr std::string_view InEnglish(std::string_view message) {
  for (const MessageForms& forms : kMessageForms) {
    if (forms.czech == message) return forms.english;
  }
  return message;
}

}  // namespace parsurf::messages
