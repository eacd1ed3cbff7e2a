// Short decimal texts for the numeric fields of the control panel.
//
// FieldText writes a value rounded to a decimal resolution: the sixth
// significant digit of a reference magnitude. The reference is the value
// itself, or a magnitude that a group of fields shares (the largest axis
// image component, a window's width for its two edges), so that noise far
// below the group's scale becomes "0" instead of "6.12323e-17".
//
// The text is the shortest one for the rounded value: no trailing zeros,
// plain notation from 0.0001 up to seven integer digits or the digits kept
// ("-0.6", "12.5", "1000000"), an exponent otherwise ("1e-07", "2.5e+20").
// A value that rounds to zero is "0", never "-0". At most 17 significant
// digits are written.
//
// ConvertNumericField reads such a text back as the 40-bit rounding of the
// decimal it shows. With at most 12 significant digits, FieldText of that
// value at the same reference gives the same text again, so writing what was
// read changes nothing. Nothing here checks the field range (2^127) or the
// 2^-128 floor of the fields: callers read the text back for that.
//
// A value or reference that is not finite gives std::nullopt; nothing throws
// except std::bad_alloc.
#pragma once

#include <optional>
#include <string>

namespace parsurf {

// Six significant digits of |reference|; a reference of 0 means the value's
// own magnitude.
std::optional<std::string> FieldText(double value, double reference);

// Six significant digits of the value itself.
std::optional<std::string> FieldText(double value);

}  // namespace parsurf
