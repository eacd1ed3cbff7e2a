// ReadToken: reads one token of an encoded expression.
//
// `position` counts from 1. Returns false, writing nothing, when the position
// is 0 or lies beyond the last character. A digit or a point starts a number: the
// longest run of digits and points, converted by the decimal conversion and
// rounded to a double, with kind '$' (or '#' when the run is not a number);
// its value and length are written. Any other byte is a token of that kind
// alone, and the value and length are left untouched. Raises EOverflow for a
// number beyond the double range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace parsurf {

bool ReadToken(std::string_view text, std::size_t position, double& tokenValue,
               std::uint8_t& tokenKind, std::size_t& tokenLength);

}  // namespace parsurf
