#include "plot/view_angles.h"

#include <array>
#include <cmath>
#include <numbers>

namespace parsurf {
namespace {

struct NamedView {
  std::string_view name;
  ViewAngles angles;
};

// The elevation at which the three axes make equal angles: atan(1 / sqrt 2).
const double kIsoElevation = std::atan(1.0 / std::numbers::sqrt2) * 180.0 / std::numbers::pi;

// The cosine and sine of whole degrees, exact at every quarter turn, so that
// the front, side and top views hold zeros and ones exactly.
std::array<double, 2> CosSin(double degrees) {
  const double turns = std::fmod(degrees, 360.0);
  if (std::fmod(turns, 90.0) == 0.0) {
    const int quarter = ((static_cast<int>(turns / 90.0) % 4) + 4) % 4;
    constexpr std::array<std::array<double, 2>, 4> kQuarters{
        {{1.0, 0.0}, {0.0, 1.0}, {-1.0, 0.0}, {0.0, -1.0}}};
    return kQuarters[static_cast<std::size_t>(quarter)];
  }
  const double radians = turns * std::numbers::pi / 180.0;
  return {std::cos(radians), std::sin(radians)};
}

}  // namespace

std::optional<ViewAngles> NamedViewAngles(std::string_view name) {
  const NamedView views[] = {{"front", {-90.0, 0.0}},
                             {"side", {0.0, 0.0}},
                             {"top", {-90.0, 90.0}},
                             {"iso", {-45.0, kIsoElevation}}};
  for (const NamedView& view : views) {
    if (view.name == name) return view.angles;
  }
  return std::nullopt;
}

AxisImages AxesSeenFrom(const ViewAngles& angles) {
  const auto [cosAz, sinAz] = CosSin(angles.azimuth);
  const auto [cosEl, sinEl] = CosSin(angles.elevation);
  // The picture's right: (-sin az, cos az, 0); its up: the z axis tipped
  // away from the viewer, (-sin el cos az, -sin el sin az, cos el). Their
  // cross product points at the viewer.
  AxisImages axes;
  axes.I1 = -sinAz;
  axes.J1 = cosAz;
  axes.K1 = 0.0;
  axes.I2 = -sinEl * cosAz;
  axes.J2 = -sinEl * sinAz;
  axes.K2 = cosEl;
  // No negative zeros in the texts written from them.
  for (double* value : {&axes.I1, &axes.J1, &axes.I2, &axes.J2, &axes.K2}) *value += 0.0;
  return axes;
}

}  // namespace parsurf
