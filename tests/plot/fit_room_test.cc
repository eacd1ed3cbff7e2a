/*
 * Checks that a fitted window keeps a box clear of the pixel margins asked for on each side of the
 * canvas. The window is in plane coordinates, so two helpers turn the box's edges into pixels to
 * compare with the margins. Empty margins must give the plain fit.
 */
#include "plot/fit_room.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace parsurf {
namespace {

PlaneBox BoxOf(double umin, double umax, double vmin, double vmax) {
  PlaneBox box;
  box.Add({umin, vmin});
  box.Add({umax, vmax});
  return box;
}

// The pixel column or row of a plane coordinate in the fitted window.
double Column(const PlaneWindow& w, CanvasSize c, double u) {
  return (u - w.X1) / (w.X2 - w.X1) * c.Width;
}
// Rows grow downwards: Y2 lies at row 0, so the box's top edge is its larger v.
double Row(const PlaneWindow& w, CanvasSize c, double v) {
  return (w.Y2 - v) / (w.Y2 - w.Y1) * c.Height;
}

TEST(FitWindowWithRoom, BoxStaysClearOfTheRoomAtTheSameScale) {
  const CanvasSize canvas{600, 500};
  const PlaneWindow current{-8, 8, -5, 5};
  const PlaneWindow mirrored{8, -8, -5, 5};
  const PlaneBox box = BoxOf(-2, 2, -1, 1);
  const struct {
    const char* name;
    PixelRoom room;
    PlaneWindow current;
  } cases[] = {
      {"none", {}, current},
      {"left and top", {80, 0, 40, 0}, current},
      {"every side", {50, 60, 70, 30}, current},
      {"mirrored", {50, 60, 70, 30}, mirrored},
      {"too much", {500, 500, 0, 0}, current},  // scaled to leave a third
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<PlaneWindow> window = FitWindowWithRoom(box, canvas, c.current, c.room);
    ASSERT_TRUE(window);
    // Same scale across and up, orientation kept.
    EXPECT_NEAR(std::fabs(window->X2 - window->X1) / 600, (window->Y2 - window->Y1) / 500, 1e-12);
    EXPECT_EQ(window->X1 > window->X2, c.current.X1 > c.current.X2);
    // Mirroring swaps the edges: in the window 8 .. -8, u = -2 falls at column 375 and u = 2 at
    // 225, so the smaller column is the left one.
    const double left = std::min(Column(*window, canvas, -2), Column(*window, canvas, 2));
    const double right = std::max(Column(*window, canvas, -2), Column(*window, canvas, 2));
    // Rooms of 500 + 500 on 600 columns shrink to 200 each, leaving 200 for the box; the other
    // cases stay under the cap.
    const double room_left = std::min(c.room.left, 200.0);
    const double room_right = std::min(c.room.right, 200.0);
    EXPECT_GE(left, room_left - 1e-9);
    EXPECT_LE(right, 600 - room_right + 1e-9);
    EXPECT_GE(Row(*window, canvas, 1), c.room.top - 1e-9);
    EXPECT_LE(Row(*window, canvas, -1), 500 - c.room.bottom + 1e-9);
  }
  // Without room it is the plain fit.
  const auto plain = FitWindow(box, canvas, current);
  const auto roomless = FitWindowWithRoom(box, canvas, current, {});
  ASSERT_TRUE(plain && roomless);
  EXPECT_EQ(plain->X1, roomless->X1);
  EXPECT_EQ(plain->Y2, roomless->Y2);
}

}  // namespace
}  // namespace parsurf
