// The extended-precision type of parsurf: x87 `long double`, 64-bit significand.
//
// Every operation that is defined as "computed in extended precision, then
// stored" is written as a `long double` expression followed by one explicit
// conversion to double. This header only pins the type down; it computes
// nothing.
#pragma once

#include <cfloat>

namespace parsurf {

using Extended = long double;

static_assert(LDBL_MANT_DIG == 64, "parsurf needs x87 extended precision (64-bit significand)");

}  // namespace parsurf
