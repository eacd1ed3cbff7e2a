#include "plot/view_angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace parsurf {
namespace {

// The viewer's direction, as a unit vector from the origin.
struct Direction {
  double x, y, z;
};
Direction Towards(const ViewAngles& angles) {
  const double az = angles.azimuth * std::numbers::pi / 180.0;
  const double el = angles.elevation * std::numbers::pi / 180.0;
  return {std::cos(el) * std::cos(az), std::cos(el) * std::sin(az), std::sin(el)};
}

// From any direction the picture's right and up are unit vectors at right
// angles, the right is level, the up never points down, and the point
// straight towards the viewer is drawn at the origin: an orthographic view
// with z up, the viewer on the side the projection puts in front.
TEST(ViewAnglesTest, ImagesAreAnOrthographicViewFromTheAnglesWithZUp) {
  for (double azimuth : {-36000.0, -270.0, -123.4, -60.0, 0.0, 17.5, 90.0, 359.9, 35999.0}) {
    for (double elevation : {-90.0, -45.0, -0.5, 0.0, 30.0, 89.9, 90.0}) {
      SCOPED_TRACE(std::to_string(azimuth) + " " + std::to_string(elevation));
      const AxisImages a = AxesSeenFrom({azimuth, elevation});
      const Direction d = Towards({azimuth, elevation});
      EXPECT_NEAR(a.I1 * a.I1 + a.J1 * a.J1 + a.K1 * a.K1, 1.0, 1e-12);
      EXPECT_NEAR(a.I2 * a.I2 + a.J2 * a.J2 + a.K2 * a.K2, 1.0, 1e-12);
      EXPECT_NEAR(a.I1 * a.I2 + a.J1 * a.J2 + a.K1 * a.K2, 0.0, 1e-12);
      EXPECT_EQ(a.K1, 0.0);
      EXPECT_GE(a.K2, 0.0);
      EXPECT_NEAR(a.I1 * d.x + a.J1 * d.y + a.K1 * d.z, 0.0, 1e-9);
      EXPECT_NEAR(a.I2 * d.x + a.J2 * d.y + a.K2 * d.z, 0.0, 1e-9);
      // (right) x (up) points at the viewer.
      EXPECT_NEAR(a.J1 * a.K2 - a.K1 * a.J2, d.x, 1e-9);
      EXPECT_NEAR(a.K1 * a.I2 - a.I1 * a.K2, d.y, 1e-9);
      EXPECT_NEAR(a.I1 * a.J2 - a.J1 * a.I2, d.z, 1e-9);
    }
  }
}

// Quarter turns give exact zeros and ones (no -0 and no 6e-17), so that the
// texts written read "0" and "1"; from above with azimuth -90 the x-y plane
// is drawn as it is on paper, x to the right and y up.
TEST(ViewAnglesTest, QuarterTurnsAndNamesAreExact) {
  struct Case {
    ViewAngles angles;
    AxisImages axes;
  };
  const Case cases[] = {
      {{-90.0, 90.0}, {1, 0, 0, 1, 0, 0}},   {{0.0, 90.0}, {0, -1, 1, 0, 0, 0}},
      {{-90.0, 0.0}, {1, 0, 0, 0, 0, 1}},    {{0.0, 0.0}, {0, 0, 1, 0, 0, 1}},
      {{270.0, -90.0}, {1, 0, 0, -1, 0, 0}}, {{-36000.0, 0.0}, {0, 0, 1, 0, 0, 1}},
      {{180.0, 0.0}, {0, 0, -1, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.angles.azimuth) + " " + std::to_string(c.angles.elevation));
    const AxisImages a = AxesSeenFrom(c.angles);
    const double got[] = {a.I1, a.I2, a.J1, a.J2, a.K1, a.K2};
    const double want[] = {c.axes.I1, c.axes.I2, c.axes.J1, c.axes.J2, c.axes.K1, c.axes.K2};
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(got[i], want[i]) << i;
      EXPECT_FALSE(std::signbit(got[i]) && got[i] == 0.0) << i;
    }
  }
  EXPECT_EQ(NamedViewAngles("top"), (ViewAngles{-90.0, 90.0}));
  EXPECT_EQ(NamedViewAngles("front"), (ViewAngles{-90.0, 0.0}));
  EXPECT_EQ(NamedViewAngles("side"), (ViewAngles{0.0, 0.0}));
  // The three axes at equal angles: their images all of one length.
  const AxisImages iso = AxesSeenFrom(*NamedViewAngles("iso"));
  const double x = std::hypot(iso.I1, iso.I2);
  EXPECT_NEAR(std::hypot(iso.J1, iso.J2), x, 1e-12);
  EXPECT_NEAR(std::hypot(iso.K1, iso.K2), x, 1e-12);
  for (const char* name : {"", "Top", "top ", "iso2", "0"}) {
    EXPECT_FALSE(NamedViewAngles(name).has_value()) << name;
  }
}

}  // namespace
}  // namespace parsurf
