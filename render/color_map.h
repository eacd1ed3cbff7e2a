// ViridisColor: the colour of a value on the viridis colour map, a
// perceptually uniform map from dark purple (0) through blue and green to
// yellow (1), for shading a surface by height and for a colour bar.
//
// Bad input: t below 0 gives the colour of 0, above 1 the colour of 1, and
// NaN the colour of 0. Never throws.
#pragma once

#include "render/color.h"

namespace parsurf {

// The map's colour at t: the nearest of its 256 table entries.
Color ViridisColor(double t);

}  // namespace parsurf
