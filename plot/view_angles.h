// The view seen from an azimuth and an elevation, and the views by name.
//
// Angles in degrees: the azimuth about the z axis from the x axis
// (counterclockwise seen from +z), the elevation above the x-y plane. The
// viewer looks from that direction towards the origin, with the z axis up
// (from straight above or below, the azimuth turns the picture). The axis
// images are the orthographic projection: the plane's u along the picture's
// right, v along its up, each image at most of length 1.
//
// Names: front (-90, 0: looking along +y, x to the right), side (0, 0:
// looking along -x, y to the right), top (-90, 90: from above, x to the
// right and y up) and iso (-45, 35.264: the three axes at equal angles).
//
// Pure functions; never throws, never uses Qt.
#pragma once

#include <optional>
#include <string_view>

#include "plot/figure_settings.h"
#include "render/projection.h"

namespace parsurf {

inline constexpr double kMostAzimuth = 36000.0;  // either way, in degrees
inline constexpr double kMostElevation = 90.0;   // either way, in degrees

// The angles of a named view, or nullopt for a name that is none.
std::optional<ViewAngles> NamedViewAngles(std::string_view name);

// The axis images seen from those angles (finite angles).
AxisImages AxesSeenFrom(const ViewAngles& angles);

}  // namespace parsurf
