// A plain decimal number given on the command line, such as the value of r
// for `parsurf eval`.
//
// Spaces around the number are ignored; then an optional sign, digits with
// a point or a comma as the decimal sign, and an optional exponent ("-1,5",
// "2.5e-3", ".5", "5."). At least one digit comes before the exponent. The
// value is read in extended precision by the project's decimal conversion
// and rounded to a double once. Gives nullopt for anything else: an empty
// text, ".", "e5", "0x10", "nan", "inf", inner spaces, and a value beyond
// the range of a double. Never throws.
#pragma once

#include <optional>
#include <string_view>

namespace parsurf {

std::optional<double> ReadPlainNumber(std::string_view text);

}  // namespace parsurf
