#include "plot/view_operations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "numeric/field_conversion.h"
#include "plot/panel_texts.h"
#include "render/canvas.h"
#include "render/projection.h"

namespace parsurf {
namespace {

constexpr AxisImages kDefaultAxes{-0.6, -0.6, 1.0, 0.0, 0.0, 1.0};
constexpr PlaneWindow kDefaultWindow{-8.0, 8.0, -5.0, 5.0};
constexpr CanvasSize kPicture{600, 500};
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Vec {
  double x, y, z;
};

// The plane point of a 3D point, in plain double arithmetic.
PlanePoint Image(const AxisImages& a, Vec p) {
  return {a.I1 * p.x + a.J1 * p.y + a.K1 * p.z, a.I2 * p.x + a.J2 * p.y + a.K2 * p.z};
}

// The viewing direction d = (I1, J1, K1) x (I2, J2, K2).
Vec ViewingDirection(const AxisImages& a) {
  return {a.J1 * a.K2 - a.K1 * a.J2, a.K1 * a.I2 - a.I1 * a.K2, a.I1 * a.J2 - a.J1 * a.I2};
}

void ExpectAxesNear(const AxisImages& actual, const AxisImages& expected, double tolerance) {
  EXPECT_NEAR(actual.I1, expected.I1, tolerance);
  EXPECT_NEAR(actual.I2, expected.I2, tolerance);
  EXPECT_NEAR(actual.J1, expected.J1, tolerance);
  EXPECT_NEAR(actual.J2, expected.J2, tolerance);
  EXPECT_NEAR(actual.K1, expected.K1, tolerance);
  EXPECT_NEAR(actual.K2, expected.K2, tolerance);
}

// The panel's texts with the axis fields replaced by these texts.
PanelTexts WithAxisTexts(const char* i1, const char* i2, const char* j1, const char* j2,
                         const char* k1, const char* k2) {
  PanelTexts texts = DefaultPanelTexts();
  texts[NumericField::I1] = i1;
  texts[NumericField::I2] = i2;
  texts[NumericField::J1] = j1;
  texts[NumericField::J2] = j2;
  texts[NumericField::K1] = k1;
  texts[NumericField::K2] = k2;
  return texts;
}

// The pixel of a plane point under a window, through the run's own mapping.
PixelPoint PixelOf(const PlaneWindow& window, PlanePoint point) {
  Canvas canvas;
  SetupCanvas(canvas, kPicture.Width, kPicture.Height);
  PlaneMapping mapping;
  SetWindow(mapping, canvas, window.X1, window.X2, window.Y1, window.Y2);
  return {ToPixelX(mapping, point.U), ToPixelY(mapping, point.V)};
}

TEST(TurnTest, WholeQuarterTurnsAboutZAreExact) {
  const struct {
    double degrees;
    AxisImages expected;
  } cases[] = {
      {90.0, {1.0, 0.0, 0.6, 0.6, 0.0, 1.0}},  // i' becomes j', j' becomes -i'
      {180.0, {0.6, 0.6, -1.0, 0.0, 0.0, 1.0}}, {-90.0, {-1.0, 0.0, -0.6, -0.6, 0.0, 1.0}},
      {450.0, {1.0, 0.0, 0.6, 0.6, 0.0, 1.0}},  {0.0, kDefaultAxes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "degrees " << c.degrees);
    const std::optional<AxisImages> turned = Turn(kDefaultAxes, c.degrees, 0.0);
    ASSERT_TRUE(turned.has_value());
    ExpectAxesNear(*turned, c.expected, 0.0);
  }
}

// A quarter tilt of the default view, worked by hand: the tilt axis
// a = r2 x d = (-0.6, 1.36, -0.36) keeps its image (1.72, 0), and the
// vertical row becomes -|r2| / |d| times d = (1, 0.6, 0.6): what faced the
// viewer now points down.
TEST(TurnTest, QuarterTiltOfTheDefault) {
  const std::optional<AxisImages> tilted = Turn(kDefaultAxes, 0.0, 90.0);
  ASSERT_TRUE(tilted.has_value());
  const PlanePoint axis = Image(*tilted, {-0.6, 1.36, -0.36});
  EXPECT_NEAR(axis.U, 1.72, 1e-12);
  EXPECT_NEAR(axis.V, 0.0, 1e-12);
  const double ratio = -std::sqrt(1.36 / 1.72);
  EXPECT_NEAR(tilted->I2, ratio * 1.0, 1e-12);
  EXPECT_NEAR(tilted->J2, ratio * 0.6, 1e-12);
  EXPECT_NEAR(tilted->K2, ratio * 0.6, 1e-12);
}

// A small drag right moves the front (the point d, towards the viewer) to
// the right; a small drag down moves it down, as the top comes forward. Also
// for a view turned upside down and for a mirrored one.
TEST(TurnTest, DragsMoveTheFrontAsTheCursor) {
  const AxisImages upside_down = *Turn(kDefaultAxes, 0.0, 180.0);
  const AxisImages steep = *Turn(kDefaultAxes, 30.0, 100.0);
  const AxisImages mirrored{0.6, -0.6, -1.0, 0.0, 0.0, 1.0};
  const struct {
    const char* name;
    AxisImages axes;
  } views[] = {{"default", kDefaultAxes},
               {"upside down", upside_down},
               {"steep", steep},
               {"mirrored", mirrored}};
  for (const auto& view : views) {
    SCOPED_TRACE(view.name);
    const Vec d = ViewingDirection(view.axes);
    const PlanePoint before = Image(view.axes, d);
    const PlanePoint right = Image(*Turn(view.axes, 2.0, 0.0), d);
    EXPECT_GT(right.U, before.U + 1e-3);
    const PlanePoint down = Image(*Turn(view.axes, 0.0, 2.0), d);
    EXPECT_LT(down.V, before.V - 1e-3);
  }
}

TEST(TurnTest, DegenerateProjectionTiltsAboutX) {
  const struct {
    const char* name;
    AxisImages axes;
    AxisImages expected;  // after a tilt of 90 degrees: e_y to e_z, e_z to -e_y
  } cases[] = {
      {"on the horizontal", {1.0, 0.0, 2.0, 0.0, 0.0, 0.0}, {1.0, 0.0, 0.0, 0.0, -2.0, 0.0}},
      {"on a slanted line", {1.0, 1.0, 2.0, 2.0, -1.0, -1.0}, {1.0, 1.0, -1.0, -1.0, -2.0, -2.0}},
      {"all at the origin", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<AxisImages> tilted = Turn(c.axes, 0.0, 90.0);
    ASSERT_TRUE(tilted.has_value());
    ExpectAxesNear(*tilted, c.expected, 1e-15);
    EXPECT_TRUE(Turn(c.axes, 30.0, 0.0).has_value());
  }
}

TEST(TurnViewTest, OppositeTurnReturnsToTheStart) {
  const struct {
    double degrees_z;
    double degrees_tilt;
  } cases[] = {{30.0, 0.0}, {0.0, 30.0}, {-75.0, 0.0}, {0.0, -140.0}, {12.5, 47.0}, {200.0, 95.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees_z << ", " << c.degrees_tilt);
    std::optional<PanelTexts> texts = TurnView(DefaultPanelTexts(), c.degrees_z, c.degrees_tilt);
    ASSERT_TRUE(texts.has_value());
    // The turn about z came first, so it is undone last.
    texts = TurnView(*texts, 0.0, -c.degrees_tilt);
    ASSERT_TRUE(texts.has_value());
    texts = TurnView(*texts, -c.degrees_z, 0.0);
    ASSERT_TRUE(texts.has_value());
    ExpectAxesNear(*ReadAxes(*texts), kDefaultAxes, 2e-5);
  }
}

// Dragging on and on: the texts stay short, and the projection stays the
// default one turned (the lengths of its rows and the angle between them
// keep their values) instead of drifting away in rounding noise.
TEST(TurnViewTest, RepeatedSmallTurnsStayShortAndTrue) {
  const struct {
    double degrees_z;
    double degrees_tilt;
  } drags[] = {{0.5, 0.0}, {0.0, 0.5}, {0.5, -0.5}};
  for (const auto& drag : drags) {
    SCOPED_TRACE(testing::Message() << drag.degrees_z << ", " << drag.degrees_tilt);
    PanelTexts texts = DefaultPanelTexts();
    for (int step = 0; step < 720; ++step) {
      const std::optional<PanelTexts> next = TurnView(texts, drag.degrees_z, drag.degrees_tilt);
      ASSERT_TRUE(next.has_value());
      texts = *next;
      for (std::size_t i = 0; i < 6; ++i) ASSERT_LE(texts.numeric[i].size(), 9u);
    }
    const AxisImages a = *ReadAxes(texts);
    EXPECT_NEAR(a.I1 * a.I1 + a.J1 * a.J1 + a.K1 * a.K1, 1.36, 1e-3);
    EXPECT_NEAR(a.I2 * a.I2 + a.J2 * a.J2 + a.K2 * a.K2, 1.36, 1e-3);
    EXPECT_NEAR(a.I1 * a.I2 + a.J1 * a.J2 + a.K1 * a.K2, 0.36, 1e-3);
    if (drag.degrees_tilt == 0.0) ExpectAxesNear(a, kDefaultAxes, 1e-3);  // a whole turn
  }
}

TEST(ZoomTest, ThePointUnderTheCursorKeepsItsPlace) {
  const PlaneWindow windows[] = {
      kDefaultWindow, {8.0, -8.0, -5.0, 5.0}, {-8.0, 8.0, 5.0, -5.0}, {100.0, 100.5, -0.25, 0.25}};
  const struct {
    double column, row;
  } pixels[] = {{0.0, 0.0}, {600.0, 500.0}, {123.5, 77.0}, {300.0, 250.0}};
  for (const PlaneWindow& window : windows) {
    for (const auto& pixel : pixels) {
      for (const double factor : {kZoomStep, 1.0 / kZoomStep, 3.0}) {
        SCOPED_TRACE(testing::Message()
                     << "window " << window.X1 << " " << window.X2 << " " << window.Y1 << " "
                     << window.Y2 << ", pixel " << pixel.column << " " << pixel.row << ", factor "
                     << factor);
        const PlanePoint about = *PixelToPlane(window, kPicture, pixel.column, pixel.row);
        const std::optional<PlaneWindow> zoomed = ZoomWindow(window, about, factor);
        ASSERT_TRUE(zoomed.has_value());
        const PlanePoint after = *PixelToPlane(*zoomed, kPicture, pixel.column, pixel.row);
        const double width = window.X2 - window.X1;
        const double height = window.Y2 - window.Y1;
        EXPECT_NEAR(after.U, about.U, 1e-12 * std::fabs(width));
        EXPECT_NEAR(after.V, about.V, 1e-12 * std::fabs(height));
        EXPECT_NEAR(zoomed->X2 - zoomed->X1, width / factor, 1e-12 * std::fabs(width));
        EXPECT_NEAR(zoomed->Y2 - zoomed->Y1, height / factor, 1e-12 * std::fabs(height));
      }
    }
  }
}

// Through the texts and the run's mapping: the plane point under a pixel is
// on that pixel after the zoom too.
TEST(ZoomViewTest, KeepsThePixelThroughTheTexts) {
  const PanelTexts start = DefaultPanelTexts();
  const PlaneWindow window = *ReadWindow(start);
  for (const auto& [column, row] : {std::pair{0, 0}, {599, 499}, {123, 77}, {450, 20}}) {
    for (const double factor : {kZoomStep, 1.0 / kZoomStep}) {
      SCOPED_TRACE(testing::Message() << column << ", " << row << ", factor " << factor);
      const PlanePoint about = *PixelToPlane(window, kPicture, column, row);
      const std::optional<PanelTexts> zoomed = ZoomView(start, kPicture, column, row, factor);
      ASSERT_TRUE(zoomed.has_value());
      const PixelPoint pixel = PixelOf(*ReadWindow(*zoomed), about);
      EXPECT_EQ(pixel.X, column);
      EXPECT_EQ(pixel.Y, row);
    }
  }
}

TEST(PanTest, DragMovesAPlanePointByThePixels) {
  const PanelTexts mirrored = [] {
    PanelTexts texts = DefaultPanelTexts();
    texts[NumericField::X1] = "8";
    texts[NumericField::X2] = "-8";
    texts[NumericField::Y1] = "5";
    texts[NumericField::Y2] = "-5";
    return texts;
  }();
  const PlanePoint point{1.25, -2.5};
  for (const PanelTexts& start : {DefaultPanelTexts(), mirrored}) {
    const PixelPoint before = PixelOf(*ReadWindow(start), point);
    for (const auto& [right, down] : {std::pair{10, 0}, {0, -7}, {-123, 45}, {600, 500}}) {
      SCOPED_TRACE(testing::Message()
                   << "X1 " << start[NumericField::X1] << ", drag " << right << ", " << down);
      const std::optional<PanelTexts> dragged = DragView(start, kPicture, right, down);
      ASSERT_TRUE(dragged.has_value());
      const PixelPoint after = PixelOf(*ReadWindow(*dragged), point);
      EXPECT_EQ(after.X, before.X + right);
      EXPECT_EQ(after.Y, before.Y + down);
    }
  }
}

TEST(PanTest, ShiftMovesTheWindowATenthTowardsThePictureSide) {
  const struct {
    PlaneWindow window;
    double steps_right, steps_up;
    PlaneWindow expected;
  } cases[] = {
      {kDefaultWindow, 1.0, 0.0, {-6.4, 9.6, -5.0, 5.0}},
      {kDefaultWindow, 0.0, -2.0, {-8.0, 8.0, -7.0, 3.0}},
      {{8.0, -8.0, 5.0, -5.0}, 1.0, 1.0, {6.4, -9.6, 4.0, -6.0}},  // mirrored both ways
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window.X1 << ", " << c.steps_right << ", " << c.steps_up);
    const std::optional<PlaneWindow> shifted = ShiftWindow(c.window, c.steps_right, c.steps_up);
    ASSERT_TRUE(shifted.has_value());
    EXPECT_NEAR(shifted->X1, c.expected.X1, 1e-14);
    EXPECT_NEAR(shifted->X2, c.expected.X2, 1e-14);
    EXPECT_NEAR(shifted->Y1, c.expected.Y1, 1e-14);
    EXPECT_NEAR(shifted->Y2, c.expected.Y2, 1e-14);
  }
}

// A box filling the tighter side but for 5 % at each end, centred, with the
// same pixels per plane unit across and up; mirrored windows stay mirrored.
TEST(FitTest, EqualScalesAndTheMargin) {
  const double r = std::sqrt(1.36);  // the unit sphere's reach under the default view
  const struct {
    const char* name;
    PlaneBox box;
    PlaneWindow current;
    bool height_is_tighter;
  } cases[] = {
      {"unit sphere", {-r, r, -r, r}, kDefaultWindow, true},
      {"unit sphere, mirrored across", {-r, r, -r, r}, {8.0, -8.0, -5.0, 5.0}, true},
      {"unit sphere, mirrored up", {-r, r, -r, r}, {-8.0, 8.0, 5.0, -5.0}, true},
      {"wide and off centre", {10.0, 30.0, -1.0, 2.0}, kDefaultWindow, false},
      {"tall, mirrored both ways", {-1.0, 0.0, 0.0, 100.0}, {1.0, -1.0, 1.0, -1.0}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<PlaneWindow> fitted = FitWindow(c.box, kPicture, c.current);
    ASSERT_TRUE(fitted.has_value());
    const double width = fitted->X2 - fitted->X1;
    const double height = fitted->Y2 - fitted->Y1;
    EXPECT_EQ(width < 0, c.current.X2 < c.current.X1);
    EXPECT_EQ(height < 0, c.current.Y2 < c.current.Y1);
    const double scale_x = kPicture.Width / std::fabs(width);
    const double scale_y = kPicture.Height / std::fabs(height);
    EXPECT_NEAR(scale_x, scale_y, 1e-12 * scale_x);
    EXPECT_NEAR((fitted->X1 + fitted->X2) / 2, (c.box.UMin + c.box.UMax) / 2,
                1e-12 * std::fabs(width));
    EXPECT_NEAR((fitted->Y1 + fitted->Y2) / 2, (c.box.VMin + c.box.VMax) / 2,
                1e-12 * std::fabs(height));
    const double box_across = (c.box.UMax - c.box.UMin) * scale_x / kPicture.Width;
    const double box_up = (c.box.VMax - c.box.VMin) * scale_y / kPicture.Height;
    EXPECT_NEAR(c.height_is_tighter ? box_up : box_across, 0.9, 1e-12);
    EXPECT_LE(c.height_is_tighter ? box_across : box_up, 0.9);
  }
}

// Through the texts, to the pixel: the unit sphere seen head on fills rows
// 25 to 475 and the same number of columns, centred.
TEST(FitViewTest, UnitSphereToThePixel) {
  PlaneBox box;
  box.Add({-1.0, -1.0});
  box.Add({1.0, 1.0});
  const std::optional<PanelTexts> fitted = FitView(DefaultPanelTexts(), kPicture, box);
  ASSERT_TRUE(fitted.has_value());
  const PlaneWindow window = *ReadWindow(*fitted);
  const PixelPoint low = PixelOf(window, {-1.0, -1.0});
  const PixelPoint high = PixelOf(window, {1.0, 1.0});
  EXPECT_EQ(low.X, 75);
  EXPECT_EQ(high.X, 525);
  EXPECT_EQ(low.Y, 475);
  EXPECT_EQ(high.Y, 25);
  EXPECT_EQ((*fitted)[NumericField::Y2], "1.11111");
}

TEST(FitTest, BoxesWithoutWidthOrHeight) {
  const struct {
    const char* name;
    PlaneBox box;
    PlaneWindow current;
    PlaneWindow expected;
  } cases[] = {
      // A point keeps the current lesser scale, 37.5 pixels per unit.
      {"point", {2.0, 2.0, 3.0, 3.0}, kDefaultWindow, {-6.0, 10.0, 3.0 - 20.0 / 3, 3.0 + 20.0 / 3}},
      // Without a usable current scale, as a unit box about the point.
      {"point, zero window",
       {0.0, 0.0, 0.0, 0.0},
       {1.0, 1.0, 1.0, 1.0},
       {-2.0 / 3, 2.0 / 3, -5.0 / 9, 5.0 / 9}},
      // A line is fitted by its length.
      {"horizontal line",
       {-9.0, 9.0, 1.0, 1.0},
       kDefaultWindow,
       {-10.0, 10.0, 1.0 - 25.0 / 3, 1.0 + 25.0 / 3}},
      {"vertical line", {0.0, 0.0, 0.0, 9.0}, {1.0, -1.0, 0.0, 1.0}, {6.0, -6.0, -0.5, 9.5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<PlaneWindow> fitted = FitWindow(c.box, kPicture, c.current);
    ASSERT_TRUE(fitted.has_value());
    EXPECT_NEAR(fitted->X1, c.expected.X1, 1e-12);
    EXPECT_NEAR(fitted->X2, c.expected.X2, 1e-12);
    EXPECT_NEAR(fitted->Y1, c.expected.Y1, 1e-12);
    EXPECT_NEAR(fitted->Y2, c.expected.Y2, 1e-12);
  }
}

TEST(ViewOperationsTest, NotFiniteInputsGiveNothing) {
  const PlaneWindow bad_window{kNaN, 8.0, -5.0, 5.0};
  const AxisImages bad_axes{-0.6, kInf, 1.0, 0.0, 0.0, 1.0};
  EXPECT_FALSE(Turn(bad_axes, 1.0, 0.0));
  EXPECT_FALSE(Turn(kDefaultAxes, kNaN, 0.0));
  EXPECT_FALSE(Turn(kDefaultAxes, 0.0, kInf));
  EXPECT_FALSE(PixelToPlane(bad_window, kPicture, 1.0, 1.0));
  EXPECT_FALSE(PixelToPlane(kDefaultWindow, kPicture, kNaN, 1.0));
  EXPECT_FALSE(PixelToPlane(kDefaultWindow, {0, 500}, 1.0, 1.0));
  EXPECT_FALSE(ZoomWindow(bad_window, {0.0, 0.0}, 2.0));
  EXPECT_FALSE(ZoomWindow(kDefaultWindow, {kInf, 0.0}, 2.0));
  for (const double factor : {0.0, -1.25, kInf, kNaN}) {
    EXPECT_FALSE(ZoomWindow(kDefaultWindow, {0.0, 0.0}, factor)) << factor;
  }
  EXPECT_FALSE(DragWindow(kDefaultWindow, kPicture, kInf, 0.0));
  EXPECT_FALSE(DragWindow(bad_window, kPicture, 1.0, 0.0));
  EXPECT_FALSE(DragWindow(kDefaultWindow, {600, -1}, 1.0, 0.0));
  EXPECT_FALSE(ShiftWindow(kDefaultWindow, 0.0, kNaN));
  EXPECT_FALSE(ShiftWindow({-1e308, 1e308, -5.0, 5.0}, 10.0, 0.0));  // beyond doubles

  PlaneBox empty;
  PlaneBox with_nan;
  with_nan.Add({0.0, 0.0});
  with_nan.Add({kNaN, 1.0});
  with_nan.Add({2.0, 2.0});
  const PlaneBox unit{-1.0, 1.0, -1.0, 1.0};
  EXPECT_FALSE(FitWindow(empty, kPicture, kDefaultWindow));
  EXPECT_FALSE(FitWindow(with_nan, kPicture, kDefaultWindow));
  EXPECT_FALSE(FitWindow({-1.0, kInf, -1.0, 1.0}, kPicture, kDefaultWindow));
  EXPECT_FALSE(FitWindow(unit, kPicture, bad_window));
  EXPECT_FALSE(FitWindow(unit, {0, 0}, kDefaultWindow));
  EXPECT_FALSE(WithAxes(DefaultPanelTexts(), bad_axes));
  EXPECT_FALSE(WithWindow(DefaultPanelTexts(), bad_window));
}

TEST(ViewTextsTest, NoChangeKeepsTheTexts) {
  const PanelTexts start = DefaultPanelTexts();
  const std::optional<PanelTexts> results[] = {
      TurnView(start, 0.0, 0.0),
      TurnView(start, 360.0, 0.0),
      ZoomView(start, kPicture, 123.0, 45.0, 1.0),
      DragView(start, kPicture, 0.0, 0.0),
      ShiftView(start, 0.0, 0.0),
  };
  for (const auto& result : results) {
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->numeric, start.numeric);
  }
}

// Each operation writes only its own fields and keeps the others' texts as
// typed; a text it needs that is not a number stops it.
TEST(ViewTextsTest, OnlyTheFieldsOfTheOperation) {
  PanelTexts typed = WithAxisTexts(" -0,60 ", "-0.6", "1", "0", "0", "1.");
  typed[NumericField::X1] = " -8,0";
  typed[NumericField::R2] = "3";
  typed.x = "r";

  const PanelTexts turned = *TurnView(typed, 90.0, 0.0);
  EXPECT_EQ(turned[NumericField::I1], "1");
  EXPECT_EQ(turned[NumericField::J1], "0.6");
  EXPECT_EQ(turned[NumericField::K2], "1");
  EXPECT_EQ(turned[NumericField::X1], " -8,0");
  EXPECT_EQ(turned[NumericField::R2], "3");
  EXPECT_EQ(turned.x, "r");

  const PanelTexts zoomed = *ZoomView(typed, kPicture, 300.0, 250.0, 2.0);
  EXPECT_EQ(zoomed[NumericField::I1], " -0,60 ");
  EXPECT_EQ(zoomed[NumericField::X1], "-4");
  EXPECT_EQ(zoomed[NumericField::Y2], "2.5");

  PanelTexts bad_axis = typed;
  bad_axis[NumericField::K1] = "abc";
  EXPECT_FALSE(TurnView(bad_axis, 1.0, 0.0));
  EXPECT_TRUE(ZoomView(bad_axis, kPicture, 0.0, 0.0, 2.0));
  PanelTexts bad_window = typed;
  bad_window[NumericField::Y1] = "1e39";  // beyond the field range
  EXPECT_FALSE(ZoomView(bad_window, kPicture, 0.0, 0.0, 2.0));
  EXPECT_FALSE(DragView(bad_window, kPicture, 1.0, 0.0));
  EXPECT_FALSE(ShiftView(bad_window, 1.0, 0.0));
  EXPECT_FALSE(FitView(bad_window, kPicture, PlaneBox{-1.0, 1.0, -1.0, 1.0}));
  EXPECT_TRUE(TurnView(bad_window, 1.0, 0.0));
}

// Zooming in or out without end stops with the last window the fields can
// hold: never a window of no width, nor a text the next run cannot read.
TEST(ViewTextsTest, ZoomStopsAtTheFieldsLimits) {
  for (const double factor : {kZoomStep, 1.0 / kZoomStep}) {
    SCOPED_TRACE(testing::Message() << "factor " << factor);
    PanelTexts texts = DefaultPanelTexts();
    int steps = 0;
    for (; steps < 1000; ++steps) {
      const std::optional<PanelTexts> next = ZoomView(texts, kPicture, 100.0, 100.0, factor);
      if (!next) break;
      texts = *next;
    }
    EXPECT_LT(steps, 1000);
    const std::optional<PlaneWindow> last = ReadWindow(texts);
    ASSERT_TRUE(last.has_value());
    EXPECT_NE(last->X1, last->X2);
    EXPECT_NE(last->Y1, last->Y2);
  }
}

TEST(ViewTextsTest, ResetPutsBackTheTenViewDefaults) {
  PanelTexts texts = WithAxisTexts("1", "2", "3", "4", "5", "6");
  texts[NumericField::X1] = "-1";
  texts[NumericField::Y2] = "7";
  texts[NumericField::S1] = "0";
  texts.z = "s";
  PanelTexts expected = DefaultPanelTexts();
  expected[NumericField::S1] = "0";
  expected.z = "s";
  const PanelTexts reset = ResetView(texts);
  EXPECT_EQ(reset.numeric, expected.numeric);
  EXPECT_EQ(reset.z, "s");
}

}  // namespace
}  // namespace parsurf
