// Runs that leave out the points they cannot evaluate: broken curves, the
// count and first message, hidden lines and Fit over the points left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "expr/messages.h"
#include "numeric/fp_faults.h"
#include "plot/defined_cells.h"
#include "plot/picture_size.h"
#include "plot/quiet_host.h"
#include "plot/run_options.h"
#include "plot/surface_grid.h"
#include "plot/surface_plot_run.h"
#include "render/canvas.h"
#include "tests/plot/observed_run.h"

namespace parsurf {
namespace {

// Each curve handed over: its family and number of points.
class Curves : public CurveObserver {
 public:
  void CurveDrawn(char family, int points) override {
    drawn.push_back(std::string(1, family) + std::to_string(points));
  }
  std::vector<std::string> drawn;
};

using Run = ObservedRun<Curves>;

std::unique_ptr<Run> RunWith(const PanelTexts& texts, const RunOptions& options) {
  return RunObserved<Curves>(texts, options);
}

bool InkAt(const Canvas& canvas, std::int32_t x, std::int32_t y) {
  const std::uint8_t* p = canvas.Row(y) + 3 * x;
  return p[0] != 255 || p[1] != 255 || p[2] != 255;
}

// Whether any pixel of the columns x0 .. x1 - 1 is not white.
bool InkBetween(const Canvas& canvas, std::int32_t x0, std::int32_t x1) {
  for (std::int32_t y = 0; y < canvas.Height(); ++y) {
    for (std::int32_t x = x0; x < x1; ++x) {
      if (InkAt(canvas, x, y)) return true;
    }
  }
  return false;
}

// The plane x = r, y = s seen from above, with z as given: r maps to the
// picture's columns (x from -1 to 3 over 600 pixels), s to its rows.
PanelTexts Plane(const char* z, const char* r2, const char* s2) {
  PanelTexts texts = DefaultPanelTexts();
  texts.x = "R";
  texts.y = "S";
  texts.z = z;
  texts[NumericField::R1] = "0";
  texts[NumericField::R2] = r2;
  texts[NumericField::S1] = "0";
  texts[NumericField::S2] = s2;
  texts[NumericField::I1] = "1";
  texts[NumericField::I2] = "0";
  texts[NumericField::J1] = "0";
  texts[NumericField::J2] = "1";
  texts[NumericField::K1] = "0";
  texts[NumericField::K2] = "0";
  texts[NumericField::X1] = "-1";
  texts[NumericField::X2] = "3";
  texts[NumericField::Y1] = "-1";
  texts[NumericField::Y2] = "2";
  return texts;
}

RunOptions Gaps(bool hidden = false) {
  RunOptions options;
  options.leaveGaps = true;
  options.hideHiddenLines = hidden;
  return options;
}

TEST(GapsTest, TheDefinedHalfIsDrawnAndTheRestCounted) {
  // SQRT(1-R) has no value for r > 1: 21 of the 41 values of r, each on 41
  // curves of constant s.
  const PanelTexts texts = Plane("SQRT(1-R)", "2", "1");
  for (bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "hidden" : "plain");
    const auto run = RunWith(texts, Gaps(hidden));
    ASSERT_EQ(run->fault, "");
    EXPECT_EQ(run->result.outcome, RunOutcome::kComplete);
    EXPECT_EQ(run->result.gapCount, 21u * 41u);
    EXPECT_EQ(run->result.firstGapMessage, messages::kNegativeRootArgument);
    const auto& drawn = run->curves.drawn;
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "r41"), 20);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "s20"), 41);
    EXPECT_EQ(drawn.size(), 61u);
    // r = 0 .. 0.95 lies in the columns 150 to 292; beyond r = 1 nothing.
    EXPECT_TRUE(InkBetween(run->canvas, 150, 293));
    EXPECT_FALSE(InkBetween(run->canvas, 302, 600));
  }
  // Without the option the first point left out ends the run, as always.
  const auto stopped = RunWith(texts, RunOptions{});
  EXPECT_EQ(stopped->result.outcome, RunOutcome::kMessage);
  EXPECT_EQ(stopped->result.message, messages::kNegativeRootArgument);
  EXPECT_EQ(stopped->result.gapCount, 0u);
}

TEST(GapsTest, AFaultInTheMiddleBreaksEachCurveThere) {
  // EXP overflows (a fault, not a message) at s = 0.5 only; r and s take 0,
  // 0.25 .. 1.
  PanelTexts texts = Plane("0*EXP(800-800*ABS(2*S-1))", "1", "1");
  RunOptions options = Gaps();
  options.SetSteps(4);
  const auto run = RunWith(texts, options);
  ASSERT_EQ(run->fault, "");
  EXPECT_EQ(run->result.outcome, RunOutcome::kComplete);
  EXPECT_EQ(run->result.gapCount, 5u);
  EXPECT_EQ(run->result.firstGapMessage, "Floating point overflow");
  // Each curve of constant r breaks into s = 0 .. 0.25 and 0.75 .. 1; the
  // curve of constant s = 0.5 is all gap and draws nothing.
  const std::vector<std::string> expected = {"r2", "r2", "r2", "r2", "r2", "r2", "r2",
                                             "r2", "r2", "r2", "s5", "s5", "s5", "s5"};
  EXPECT_EQ(run->curves.drawn, expected);
  // r = 0 lies in column 150, s = 0.25 and 0.75 in the rows 291 and 208:
  // between them the curve is broken, where a plain run draws it.
  RunOptions plainOptions;
  plainOptions.SetSteps(4);
  const auto plain = RunWith(Plane("0", "1", "1"), plainOptions);
  for (std::int32_t y = 215; y < 285; ++y) {
    SCOPED_TRACE(y);
    EXPECT_FALSE(InkAt(run->canvas, 150, y));
    EXPECT_TRUE(InkAt(plain->canvas, 150, y));
  }
}

TEST(GapsTest, WithNothingLeftOutThePictureIsUnchanged) {
  const PanelTexts texts = DefaultPanelTexts();
  for (bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "hidden" : "plain");
    RunOptions without;
    without.hideHiddenLines = hidden;
    const auto with = RunWith(texts, Gaps(hidden));
    const auto plain = RunWith(texts, without);
    EXPECT_EQ(with->result.gapCount, 0u);
    EXPECT_EQ(with->result.firstGapMessage, "");
    EXPECT_TRUE(SamePixels(with->canvas, plain->canvas));
    EXPECT_EQ(with->curves.drawn, plain->curves.drawn);
  }
}

TEST(GapsTest, MessagesOfTheTextsStillEndTheRun) {
  PanelTexts texts = DefaultPanelTexts();
  texts.z = "2**S";
  const auto run = RunWith(texts, Gaps());
  EXPECT_EQ(run->result.outcome, RunOutcome::kMessage);
  EXPECT_EQ(run->result.message, messages::kBadExpression);
  texts = DefaultPanelTexts();
  texts[NumericField::R2] = "x";
  EXPECT_EQ(RunWith(texts, Gaps())->result.outcome, RunOutcome::kBadField);
}

TEST(GapsTest, GridAndFitLeaveOutTheSamePoints) {
  const PanelTexts texts = Plane("SQRT(1-R)", "2", "1");
  PointGrid grid;
  const RunResult result = EvaluateSurfaceGrid(texts, Gaps(), grid);
  ASSERT_EQ(result.outcome, RunOutcome::kComplete);
  EXPECT_EQ(result.gapCount, 21u * 41u);
  ASSERT_EQ(grid.Gaps.size(), grid.Points.size());
  EXPECT_FALSE(grid.IsGap(19 * 41 + 40));  // r = 0.95
  EXPECT_TRUE(grid.IsGap(20 * 41));        // r just above 1

  RunResult outcome;
  const auto fitted = FitPanelTexts(texts, kPictureWidth, kPictureHeight, Gaps(), outcome);
  ASSERT_TRUE(fitted.has_value());
  // x runs over the defined r = 0 .. 0.95 only: the window is centred there.
  const double left = std::stod((*fitted)[NumericField::X1]);
  const double right = std::stod((*fitted)[NumericField::X2]);
  EXPECT_NEAR((left + right) / 2, 0.475, 1e-3);
  EXPECT_FALSE(FitPanelTexts(texts, kPictureWidth, kPictureHeight, RunOptions{}, outcome));
  EXPECT_EQ(outcome.message, messages::kNegativeRootArgument);
}

// A fit that frames the box around the mesh (with axes) takes the box of
// the points kept, as the run draws it: the zeros held by the points left
// out neither widen it nor frame a surface that has no point left.
TEST(GapsTest, FitWithRoomFramesTheBoxOfThePointsKept) {
  PanelTexts texts = Plane("SQRT(1-R)", "2", "1");
  texts.x = "R+5";
  Box3D seen;
  FitRoom room;
  room.frameBox = true;
  room.room = [&seen](const Box3D& box) {
    seen = box;
    return PixelRoom{};
  };
  RunResult outcome;
  const auto fitted =
      FitPanelTexts(texts, kPictureWidth, kPictureHeight, Gaps(), outcome, nullptr, &room);
  ASSERT_TRUE(fitted.has_value());
  EXPECT_DOUBLE_EQ(seen.min.X, 5.0);
  EXPECT_NEAR(seen.max.X, 5.95, 1e-9);
  EXPECT_NEAR(seen.min.Z, std::sqrt(0.05), 1e-9);
  const double left = std::stod((*fitted)[NumericField::X1]);
  const double right = std::stod((*fitted)[NumericField::X2]);
  EXPECT_NEAR((left + right) / 2, 5.475, 1e-3);

  texts.z = "SQRT(-1)";
  EXPECT_FALSE(
      FitPanelTexts(texts, kPictureWidth, kPictureHeight, Gaps(), outcome, nullptr, &room));
  EXPECT_EQ(outcome.outcome, RunOutcome::kComplete);
  EXPECT_EQ(outcome.gapCount, 41u * 41u);
}

TEST(DefinedCellsTest, CellsTouchingAGapAreLeftOut) {
  // 3 rows of 4 points, the point (1, 1) left out: of the 6 cells only
  // those of columns 2 .. 3 remain, one strip in each pair of rows.
  PointGrid grid;
  grid.Rows = 3;
  grid.Columns = 4;
  for (int i = 0; i < 12; ++i) grid.Points.push_back({double(i), 0, 0});
  grid.Gaps.assign(12, 0);
  grid.Gaps[5] = 1;
  const std::vector<PointGrid> cells = DefinedCellsOf(grid);
  ASSERT_EQ(cells.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    const PointGrid& strip = cells[k];
    EXPECT_EQ(strip.Rows, 2u);
    ASSERT_EQ(strip.Columns, 2u);
    const double first = double(4 * k + 2);
    EXPECT_EQ(strip.Points[0].X, first);
    EXPECT_EQ(strip.Points[1].X, first + 1);
    EXPECT_EQ(strip.Points[2].X, first + 4);
    EXPECT_EQ(strip.Points[3].X, first + 5);
  }
  // A gap at a corner takes one cell: columns 1 .. 3 of the first pair of
  // rows and all of the second remain.
  grid.Gaps[5] = 0;
  grid.Gaps[0] = 1;
  const std::vector<PointGrid> corner = DefinedCellsOf(grid);
  ASSERT_EQ(corner.size(), 2u);
  EXPECT_EQ(corner[0].Columns, 3u);
  EXPECT_EQ(corner[1].Columns, 4u);
  // A mask that does not match the points gives no cells.
  grid.Gaps.resize(5);
  EXPECT_TRUE(DefinedCellsOf(grid).empty());
}

}  // namespace
}  // namespace parsurf
