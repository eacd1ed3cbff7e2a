// The run's options (steps, colours, hidden lines, drawn pieces), the whole
// grid and Fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "expr/messages.h"
#include "numeric/fp_faults.h"
#include "plot/picture_size.h"
#include "plot/quiet_host.h"
#include "plot/run_options.h"
#include "plot/surface_grid.h"
#include "plot/surface_plot_run.h"
#include "render/canvas.h"
#include "render/projection.h"
#include "tests/plot/observed_run.h"

namespace parsurf {
namespace {

// Counts curves and points by family, and keeps each curve's pieces.
class Curves : public CurveObserver {
 public:
  void CurveDrawn(char family, int points) override {
    (family == 'r' ? rCurves : sCurves) += 1;
    (family == 'r' ? rPoints : sPoints) = std::max(family == 'r' ? rPoints : sPoints, points);
  }
  void CurveMapped(const MappedCurve& curve) override { pieces.push_back(curve.pieces); }

  int rCurves = 0;
  int sCurves = 0;
  int rPoints = 0;  // the most points of one curve
  int sPoints = 0;
  std::vector<std::vector<std::vector<UnroundedPixel>>> pieces;
};

using Run = ObservedRun<Curves>;

std::unique_ptr<Run> RunWith(const PanelTexts& texts, const RunOptions& options = {}) {
  return RunObserved<Curves>(texts, options);
}

bool IsColour(const Canvas& canvas, std::int32_t x, std::int32_t y, Color c) {
  const std::uint8_t* p = canvas.Row(y) + 3 * x;
  return p[0] == c.blue && p[1] == c.green && p[2] == c.red;
}

long Count(const Canvas& canvas, Color c) {
  long count = 0;
  for (std::int32_t y = 0; y < canvas.Height(); ++y) {
    for (std::int32_t x = 0; x < canvas.Width(); ++x) count += IsColour(canvas, x, y, c) ? 1 : 0;
  }
  return count;
}

constexpr Color kWhite{255, 255, 255};
constexpr Color kRed{255, 0, 0};

PanelTexts Texts(const char* r1, const char* r2, const char* s1, const char* s2) {
  PanelTexts texts = DefaultPanelTexts();
  texts[NumericField::R1] = r1;
  texts[NumericField::R2] = r2;
  texts[NumericField::S1] = s1;
  texts[NumericField::S2] = s2;
  return texts;
}

// The unit sphere about the z axis, r the longitude, s the latitude.
PanelTexts Sphere() {
  PanelTexts texts = Texts("0", "6.2832", "-1.5708", "1.5708");
  texts.x = "COS(R)*COS(S)";
  texts.y = "SIN(R)*COS(S)";
  texts.z = "SIN(S)";
  return texts;
}

PanelTexts WithAxes(PanelTexts texts, const char* i1, const char* i2, const char* j1,
                    const char* j2, const char* k1, const char* k2) {
  texts[NumericField::I1] = i1;
  texts[NumericField::I2] = i2;
  texts[NumericField::J1] = j1;
  texts[NumericField::J2] = j2;
  texts[NumericField::K1] = k1;
  texts[NumericField::K2] = k2;
  return texts;
}

TEST(RunStepsTest, CurveCountsFollowTheSteps) {
  const struct {
    int steps;
    const char* r1;
    const char* r2;
    int values;  // of each parameter
  } cases[] = {
      {1, "0", "1", 2},   {40, "0", "1", 41},   {41, "0", "1", 42},    {800, "0", "1", 801},
      {7, "1", "0", 8},   {800, "1", "0", 801}, {0, "0", "1", 2},      {5000, "0", "1", 801},
      {3, "0", "0.3", 4}, {3, "0.3", "0", 4},   {123, "-2", "5", 124},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.steps) + " steps from " + c.r1 + " to " + c.r2);
    PanelTexts texts = Texts(c.r1, c.r2, c.r1, c.r2);
    texts.x = "R";
    texts.y = "S";
    texts.z = "0";
    RunOptions options;
    options.SetSteps(c.steps);
    const auto run = RunWith(texts, options);
    ASSERT_EQ(run->result.outcome, RunOutcome::kComplete);
    EXPECT_EQ(run->curves.rCurves, c.values);
    EXPECT_EQ(run->curves.rPoints, c.values);
    EXPECT_EQ(run->curves.sCurves, c.values);
    EXPECT_EQ(run->curves.sPoints, c.values);

    // The grid's values: the first bound first, the last one the second
    // bound where the sums passed it, else a rounding short of it.
    PointGrid grid;
    ASSERT_EQ(EvaluateSurfaceGrid(texts, options, grid).outcome, RunOutcome::kComplete);
    ASSERT_EQ(grid.Rows, static_cast<std::size_t>(c.values));
    ASSERT_EQ(grid.Columns, static_cast<std::size_t>(c.values));
    EXPECT_EQ(grid.Points.front().X, run->state.R1);
    EXPECT_NEAR(grid.Points.back().X, run->state.R2, 1e-13);
    EXPECT_NEAR(grid.Points.back().Y, run->state.S2, 1e-13);
  }
}

TEST(RunStepsTest, StepIsTheSpanOverTheCountRoundedOnce) {
  PanelTexts texts = Texts("0", "1", "3.14", "6.28");
  RunOptions options;
  options.SetSteps(7);
  const auto run = RunWith(texts, options);
  ASSERT_EQ(run->result.outcome, RunOutcome::kComplete);
  EXPECT_EQ(run->state.DR, static_cast<double>(1.0L / 7.0L));
  EXPECT_EQ(run->state.DS,
            static_cast<double>((static_cast<long double>(run->state.S2) - run->state.S1) / 7.0L));
}

TEST(RunOptionsTest, DefaultOptionsDrawTheSamePictureAsBefore) {
  // Steps 40 given, pieces collected: nothing drawn changes.
  RunOptions options;
  options.SetSteps(40);
  options.collectPieces = true;
  const auto plain = RunWith(DefaultPanelTexts());
  const auto given = RunWith(DefaultPanelTexts(), options);
  ASSERT_EQ(given->result.outcome, RunOutcome::kComplete);
  EXPECT_TRUE(SamePixels(plain->canvas, given->canvas));
  EXPECT_EQ(plain->state.DR, given->state.DR);
  EXPECT_EQ(plain->state.Vars.R, given->state.Vars.R);
  EXPECT_EQ(plain->state.Vars.S, given->state.Vars.S);
}

TEST(RunOptionsTest, PenAndBackgroundColourThePicture) {
  RunOptions options;
  options.pen = Color{0, 128, 255};
  options.background = Color{10, 20, 30};
  const auto plain = RunWith(DefaultPanelTexts());
  const auto coloured = RunWith(DefaultPanelTexts(), options);
  const long lines = Count(plain->canvas, kRed);
  ASSERT_GT(lines, 1000);
  EXPECT_EQ(Count(coloured->canvas, options.pen), lines);
  EXPECT_EQ(Count(coloured->canvas, options.background),
            long{kPictureWidth} * kPictureHeight - lines);
}

// The grid ends as the run ends where the fields, the compiler or the
// evaluation end it, with the same message or fault, and has the run's
// curves of constant r as its rows. It maps nothing: a window or points
// that the run cannot map leave it whole.
TEST(SurfaceGridTest, EndsAsTheRunEndsButForTheMapping) {
  const struct {
    const char* name;
    const char* x;
    const char* s2;  // the second bound of s
    const char* x2;  // the right edge of the window
    RunOutcome outcome;
    std::size_t rows;  // complete rows before the end
    bool as_run;       // whether the run ends the same way
  } cases[] = {
      {"default torus", "SIN(R)*(4+2*COS(S))", "6.28", "8", RunOutcome::kComplete, 41, true},
      {"compile message", "SIN(R", "6.28", "8", RunOutcome::kMessage, 0, true},
      {"message in row 21", "SQRT(3-R)", "6.28", "8", RunOutcome::kMessage, 20, true},
      {"evaluation fault in row 2", "EXP(R*10000)", "6.28", "8", RunOutcome::kFault, 1, true},
      {"bad field", "R", "6.28x", "8", RunOutcome::kBadField, 0, true},
      {"zero-width window", "R", "6.28", "-8", RunOutcome::kComplete, 41, false},
      {"points beyond the pixels", "R*10^12", "6.28", "8", RunOutcome::kComplete, 41, false},
      {"the one column beyond", "R*10^12", "3.14", "8", RunOutcome::kComplete, 41, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PanelTexts texts = DefaultPanelTexts();
    texts.x = c.x;
    texts[NumericField::S2] = c.s2;
    texts[NumericField::X2] = c.x2;
    PointGrid grid;
    const RunResult ended = EvaluateSurfaceGrid(texts, RunOptions{}, grid);
    EXPECT_EQ(ended.outcome, c.outcome);
    EXPECT_EQ(ended.fault != nullptr, c.outcome == RunOutcome::kFault);
    EXPECT_EQ(grid.Rows, c.rows);
    EXPECT_EQ(grid.Points.size(), grid.Rows * grid.Columns);
    const auto run = RunWith(texts);
    const RunOutcome run_outcome = run->fault.empty() ? run->result.outcome : RunOutcome::kFault;
    if (c.as_run) {
      EXPECT_EQ(ended.outcome, run_outcome);
      EXPECT_EQ(ended.message, run->fault.empty() ? run->result.message : run->fault);
      EXPECT_EQ(ended.badField, run->result.badField);
    } else {
      EXPECT_EQ(run_outcome, RunOutcome::kFault);
    }
    if (c.outcome == RunOutcome::kComplete && c.as_run) {
      EXPECT_EQ(grid.Rows, static_cast<std::size_t>(run->curves.rCurves));
      EXPECT_EQ(grid.Columns, static_cast<std::size_t>(run->curves.rPoints));
    }
  }
}

TEST(SurfaceGridTest, RowsHoldTheCurvesOfConstantR) {
  PanelTexts texts = Texts("0", "2", "10", "13");
  texts.x = "R";
  texts.y = "S";
  texts.z = "R*S";
  RunOptions options;
  options.SetSteps(2);
  PointGrid grid;
  ASSERT_EQ(EvaluateSurfaceGrid(texts, options, grid).outcome, RunOutcome::kComplete);
  ASSERT_EQ(grid.Rows, 3u);
  ASSERT_EQ(grid.Columns, 3u);
  EXPECT_EQ(grid.Points[1 * 3 + 2].X, 1.0);
  EXPECT_EQ(grid.Points[1 * 3 + 2].Y, 13.0);
  EXPECT_EQ(grid.Points[2 * 3 + 1].Z, 23.0);
}

// The bounding box of the pixels that are not white.
struct Box {
  std::int32_t left = 1 << 30;
  std::int32_t right = -1;
  std::int32_t top = 1 << 30;
  std::int32_t bottom = -1;
};

Box DrawnBox(const Canvas& canvas) {
  Box box;
  for (std::int32_t y = 0; y < canvas.Height(); ++y) {
    for (std::int32_t x = 0; x < canvas.Width(); ++x) {
      if (IsColour(canvas, x, y, kWhite)) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

TEST(FitTest, FittedSphereIsACircleNinetyPercentHigh) {
  const PanelTexts sphere = WithAxes(Sphere(), "1", "0", "0", "1", "0", "0");
  RunResult outcome;
  const std::optional<PanelTexts> fitted =
      FitPanelTexts(sphere, kPictureWidth, kPictureHeight, RunOptions{}, outcome);
  ASSERT_TRUE(fitted.has_value());
  EXPECT_EQ(outcome.outcome, RunOutcome::kComplete);
  EXPECT_EQ(fitted->x, sphere.x);
  EXPECT_EQ((*fitted)[NumericField::I1], "1");
  const auto run = RunWith(*fitted);
  ASSERT_EQ(run->result.outcome, RunOutcome::kComplete);
  const Box box = DrawnBox(run->canvas);
  const int wide = box.right - box.left + 1;
  const int high = box.bottom - box.top + 1;
  EXPECT_LE(std::abs(wide - high), 1) << wide << " x " << high;
  EXPECT_NEAR(high, 0.9 * kPictureHeight, 1.5);
  EXPECT_NEAR((box.left + box.right) / 2.0, (kPictureWidth - 1) / 2.0, 1.0);
  EXPECT_NEAR((box.top + box.bottom) / 2.0, (kPictureHeight - 1) / 2.0, 1.0);
}

TEST(FitTest, RunThatWouldEndEarlyChangesNothing) {
  const struct {
    const char* name;
    const char* x;
    const char* r2;
    RunOutcome outcome;
    std::string_view message;
  } cases[] = {
      {"message", "SQRT(3-R)", "6.28", RunOutcome::kMessage, messages::kNegativeRootArgument},
      {"bad field", "R", "six", RunOutcome::kBadField, messages::kBadNumber},
      {"fault", "EXP(R*10000)", "6.28", RunOutcome::kFault, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PanelTexts texts = DefaultPanelTexts();
    texts.x = c.x;
    texts[NumericField::R2] = c.r2;
    RunResult outcome;
    EXPECT_EQ(FitPanelTexts(texts, kPictureWidth, kPictureHeight, RunOptions{}, outcome),
              std::nullopt);
    EXPECT_EQ(outcome.outcome, c.outcome);
    if (c.outcome == RunOutcome::kFault) {
      EXPECT_FALSE(outcome.message.empty());
    } else {
      EXPECT_EQ(outcome.message, c.message);
    }
  }
}

// Fit works in plane coordinates: a surface that the default window cannot
// map, or a window of no width, still gets a window that frames it, and the
// run in that window draws it whole.
TEST(FitTest, FitsSurfacesThatTheWindowCannotMap) {
  const struct {
    const char* name;
    const char* x;
    const char* x2;
  } cases[] = {
      {"a billion times larger", "R*1000000000", "8"},
      {"10^30 times larger", "R*10^30", "8"},
      {"window of no width", "SIN(R)*(4+2*COS(S))", "-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PanelTexts texts = DefaultPanelTexts();
    texts.x = c.x;
    texts[NumericField::X2] = c.x2;
    RunResult outcome;
    const std::optional<PanelTexts> fitted =
        FitPanelTexts(texts, kPictureWidth, kPictureHeight, RunOptions{}, outcome);
    EXPECT_EQ(outcome.outcome, RunOutcome::kComplete);
    ASSERT_TRUE(fitted.has_value());
    const auto run = RunWith(*fitted);
    EXPECT_EQ(run->fault, "");
    EXPECT_EQ(run->result.outcome, RunOutcome::kComplete);
    // The margin of 5 % on the tighter side.
    const Box box = DrawnBox(run->canvas);
    const double high = (box.bottom - box.top + 1) / (0.9 * kPictureHeight);
    const double wide = (box.right - box.left + 1) / (0.9 * kPictureWidth);
    EXPECT_NEAR(std::max(high, wide), 1.0, 0.01);
  }
}

// Marks white the pixels of the grid's segments (both families) whose two
// ends pass `keep`.
template <typename Keep>
void MarkSegments(Canvas& marks, const ViewState& state, const PointGrid& grid, Keep keep) {
  SetupCanvas(marks, kPictureWidth, kPictureHeight);
  FillCanvas(marks, 0, 0, 0);
  auto segment = [&](const Point3D& p, const Point3D& q) {
    if (!keep(p, q)) return;
    const Point3D ends[2] = {p, q};
    DrawPolyline3D(state.Axes, state.Mapping, marks, ends, 255, 255, 255);
  };
  for (std::size_t i = 0; i < grid.Rows; ++i) {
    for (std::size_t j = 0; j < grid.Columns; ++j) {
      const Point3D& p = grid.Points[i * grid.Columns + j];
      if (j + 1 < grid.Columns) segment(p, grid.Points[i * grid.Columns + j + 1]);
      if (i + 1 < grid.Rows) segment(p, grid.Points[(i + 1) * grid.Columns + j]);
    }
  }
}

TEST(HiddenLinesRunTest, SphereFromTheSideHidesItsBackHalf) {
  // d = (0, 1, 0) x (-0.6, 0, 0.8) = (0.8, 0, 0.6): the viewer looks down
  // onto the sphere from above its +x side.
  PanelTexts texts = WithAxes(Sphere(), "0", "-0.6", "1", "0", "0", "0.8");
  texts[NumericField::X1] = "-1.5";
  texts[NumericField::X2] = "1.5";
  texts[NumericField::Y1] = "-1.25";
  texts[NumericField::Y2] = "1.25";
  RunOptions hidden;
  hidden.hideHiddenLines = true;
  const auto run = RunWith(texts, hidden);
  ASSERT_EQ(run->result.outcome, RunOutcome::kComplete);
  EXPECT_EQ(run->curves.rCurves, 41);
  EXPECT_EQ(run->curves.sCurves, 41);
  PointGrid grid;
  ASSERT_EQ(EvaluateSurfaceGrid(texts, RunOptions{}, grid).outcome, RunOutcome::kComplete);

  // In front of the plane through the centre perpendicular to d, or behind
  // it by more than a fifth of the radius: at least 4 pixels inside the
  // outline (200 pixels per unit), where the surface in front is not within
  // a pixel of the line.
  auto depth = [](const Point3D& p) { return 0.8 * p.X + 0.6 * p.Z; };
  Canvas front;
  Canvas notBehind;
  MarkSegments(front, run->state, grid,
               [&](const Point3D& p, const Point3D& q) { return depth(p) > 0 && depth(q) > 0; });
  MarkSegments(notBehind, run->state, grid, [&](const Point3D& p, const Point3D& q) {
    return depth(p) >= -0.2 || depth(q) >= -0.2;
  });
  const auto plain = RunWith(texts);
  long frontPixels = 0;
  long behindPixels = 0;
  for (std::int32_t y = 0; y < kPictureHeight; ++y) {
    for (std::int32_t x = 0; x < kPictureWidth; ++x) {
      const bool drawn = IsColour(run->canvas, x, y, kRed);
      if (IsColour(front, x, y, kWhite)) {
        ++frontPixels;
        EXPECT_TRUE(drawn) << "front pixel " << x << ", " << y << " missing";
      }
      // Only lines well behind pass through this pixel.
      if (IsColour(plain->canvas, x, y, kRed) && !IsColour(notBehind, x, y, kWhite)) {
        ++behindPixels;
        EXPECT_FALSE(drawn) << "pixel " << x << ", " << y << " behind drawn";
      }
    }
  }
  EXPECT_GT(frontPixels, 3000);
  EXPECT_GT(behindPixels, 1000);
}

TEST(HiddenLinesRunTest, ZeroViewingDirectionDrawsThePlainMesh) {
  // Every axis image on one line: nothing can be hidden.
  const PanelTexts texts = WithAxes(DefaultPanelTexts(), "1", "0.5", "-1", "-0.5", "2", "1");
  RunOptions hidden;
  hidden.hideHiddenLines = true;
  const auto plain = RunWith(texts);
  const auto run = RunWith(texts, hidden);
  ASSERT_EQ(run->result.outcome, RunOutcome::kComplete);
  EXPECT_GT(Count(plain->canvas, kRed), 100);
  EXPECT_TRUE(SamePixels(plain->canvas, run->canvas));
}

TEST(HiddenLinesRunTest, DrawsOnlyPixelsOfThePlainPictureAndEndsAsItEnds) {
  RunOptions hidden;
  hidden.hideHiddenLines = true;
  const auto plain = RunWith(DefaultPanelTexts());
  const auto run = RunWith(DefaultPanelTexts(), hidden);
  ASSERT_EQ(run->result.outcome, RunOutcome::kComplete);
  const long drawn = Count(run->canvas, kRed);
  EXPECT_LT(drawn, Count(plain->canvas, kRed));
  EXPECT_GT(drawn, Count(plain->canvas, kRed) / 2);
  for (std::int32_t y = 0; y < kPictureHeight; ++y) {
    for (std::int32_t x = 0; x < kPictureWidth; ++x) {
      if (IsColour(run->canvas, x, y, kRed)) {
        ASSERT_TRUE(IsColour(plain->canvas, x, y, kRed));
      }
    }
  }
  EXPECT_EQ(run->state.Vars.R, plain->state.Vars.R);
  EXPECT_EQ(run->state.Vars.S, plain->state.Vars.S);

  // A message in a later row, or a row or the one column that cannot be
  // mapped, ends the run before anything is drawn.
  const struct {
    const char* name;
    const char* x;
    const char* s2;
    std::string fault;  // the fault's text, or empty for the message
  } endings[] = {
      {"message in a later row", "SQRT(3-R)", "6.28", ""},
      {"a row beyond the pixels", "R*10^12", "6.28", "Invalid floating point operation"},
      {"the one column beyond", "R*10^12", "3.14", "Invalid floating point operation"},
  };
  for (const auto& e : endings) {
    SCOPED_TRACE(e.name);
    PanelTexts failing = DefaultPanelTexts();
    failing.x = e.x;
    failing[NumericField::S2] = e.s2;
    const auto ended = RunWith(failing, hidden);
    EXPECT_EQ(ended->fault, e.fault);
    if (e.fault.empty()) {
      EXPECT_EQ(ended->result.outcome, RunOutcome::kMessage);
      EXPECT_EQ(ended->result.message, messages::kNegativeRootArgument);
    }
    EXPECT_EQ(ended->curves.rCurves, 0);
    EXPECT_EQ(Count(ended->canvas, kWhite), long{kPictureWidth} * kPictureHeight);
  }
}

TEST(PiecesTest, CurveThatLeavesThePictureKeepsTheSegmentsInside) {
  // One curve of constant s over r = -2, -1, 0, 1, 2 at u = r / 2 and
  // v = (r^2 - 1)(r^2 - 4): 0 except v = 4 at r = 0, far above the picture.
  PanelTexts texts = WithAxes(Texts("-2", "2", "0", "0"), "1", "0", "0", "1", "0", "0");
  texts[NumericField::X1] = "-1.2";
  texts[NumericField::X2] = "1.2";
  texts[NumericField::Y1] = "-1";
  texts[NumericField::Y2] = "1";
  texts.x = "R/2";
  texts.y = "(R*R-1)*(R*R-4)";
  texts.z = "0";
  RunOptions options;
  options.SetSteps(4);
  options.collectPieces = true;
  const auto run = RunWith(texts, options);
  ASSERT_EQ(run->result.outcome, RunOutcome::kComplete);
  ASSERT_EQ(run->curves.pieces.size(), 6u);  // five single points, then the curve
  for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(run->curves.pieces[i].empty());
  const auto& pieces = run->curves.pieces[5];
  ASSERT_EQ(pieces.size(), 2u);
  const struct {
    std::size_t piece;
    std::size_t point;
    double x;
    double y;
  } expected[] = {{0, 0, 50, 250}, {0, 1, 175, 250}, {1, 0, 425, 250}, {1, 1, 550, 250}};
  for (const auto& e : expected) {
    SCOPED_TRACE(std::to_string(e.piece) + "." + std::to_string(e.point));
    ASSERT_EQ(pieces[e.piece].size(), 2u);
    EXPECT_NEAR(pieces[e.piece][e.point].X, e.x, 1e-9);
    EXPECT_NEAR(pieces[e.piece][e.point].Y, e.y, 1e-9);
  }

  // Without the option, no pieces.
  options.collectPieces = false;
  const auto bare = RunWith(texts, options);
  for (const auto& curve : bare->curves.pieces) EXPECT_TRUE(curve.empty());
}

TEST(PiecesTest, HiddenPiecesLieInsideThePlainOnes) {
  RunOptions options;
  options.collectPieces = true;
  const auto plain = RunWith(DefaultPanelTexts(), options);
  options.hideHiddenLines = true;
  const auto hidden = RunWith(DefaultPanelTexts(), options);
  ASSERT_EQ(plain->curves.pieces.size(), hidden->curves.pieces.size());
  std::size_t plainPieces = 0;
  std::size_t hiddenPieces = 0;
  for (std::size_t i = 0; i < plain->curves.pieces.size(); ++i) {
    plainPieces += plain->curves.pieces[i].size();
    hiddenPieces += hidden->curves.pieces[i].size();
    for (const auto& piece : hidden->curves.pieces[i]) {
      EXPECT_GE(piece.size(), 2u);
      for (const UnroundedPixel& p : piece) {
        EXPECT_TRUE(p.X >= -0.5 && p.X <= kPictureWidth - 0.5 && p.Y >= -0.5 &&
                    p.Y <= kPictureHeight - 0.5);
      }
    }
  }
  EXPECT_GE(plainPieces, 81u);
  EXPECT_GT(hiddenPieces, plainPieces);
}

}  // namespace
}  // namespace parsurf
