// Drawing every K-th line of the mesh over shaded cells: which curves are
// handed over, and that the cells under them do not change.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plot/run_options.h"
#include "plot/surface_plot_run.h"
#include "render/canvas.h"
#include "tests/plot/observed_run.h"

namespace parsurf {
namespace {

// The bounds of each curve handed over, by family, in order.
class CurveBounds : public CurveObserver {
 public:
  void CurveDrawn(char /*family*/, int /*points*/) override {}
  void CurveMapped(const MappedCurve& curve) override {
    (curve.family == 'r' ? r : s).push_back(curve.bounds);
  }
  std::vector<Box3D> r;
  std::vector<Box3D> s;
};

using Run = ObservedRun<CurveBounds>;

std::unique_ptr<Run> RunWith(int stepsR, int stepsS, Shading shading, int every, bool mesh = true) {
  RunOptions options;
  options.stepsR = stepsR;
  options.stepsS = stepsS;
  options.shading = shading;
  options.meshEvery = every;
  options.mesh = mesh;
  return RunObserved<CurveBounds>(DefaultPanelTexts(), options);
}

bool SameBox(const Box3D& a, const Box3D& b) {
  return a.min.X == b.min.X && a.min.Y == b.min.Y && a.min.Z == b.min.Z && a.max.X == b.max.X &&
         a.max.Y == b.max.Y && a.max.Z == b.max.Z;
}

// The curves of `all` at `indexes` are those of `some`, in order.
void ExpectCurvesAt(const std::vector<Box3D>& all, const std::vector<Box3D>& some,
                    const std::vector<std::size_t>& indexes) {
  ASSERT_EQ(some.size(), indexes.size());
  for (std::size_t k = 0; k < indexes.size(); ++k) {
    SCOPED_TRACE("curve " + std::to_string(indexes[k]));
    ASSERT_LT(indexes[k], all.size());
    EXPECT_TRUE(SameBox(all[indexes[k]], some[k]));
  }
}

std::vector<std::size_t> Indexes(int steps, int every) {
  std::vector<std::size_t> indexes;
  for (int i = 0; i <= steps; ++i) {
    if (i % every == 0 || i == steps) indexes.push_back(static_cast<std::size_t>(i));
  }
  return indexes;
}

TEST(MeshEveryTest, HandsOverTheCurvesOfIndexMultiplesOfKAndTheLast) {
  const struct {
    int stepsR;
    int stepsS;
    int every;
    std::size_t rCurves;
    std::size_t sCurves;
  } cases[] = {
      {800, 800, 10, 81, 81},  // 0, 10, ..., 800
      {45, 20, 10, 6, 3},      // 0, 10, 20, 30, 40 and the edge 45; 0, 10, 20
      {40, 40, 1, 41, 41},    {7, 9, 800, 2, 2}, {1, 3, 2, 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stepsR) + " x " + std::to_string(c.stepsS) + " steps, every " +
                 std::to_string(c.every));
    const auto all = RunWith(c.stepsR, c.stepsS, Shading::kSides, 1);
    const auto some = RunWith(c.stepsR, c.stepsS, Shading::kSides, c.every);
    ASSERT_EQ(some->result.outcome, RunOutcome::kComplete);
    EXPECT_EQ(some->curves.r.size(), c.rCurves);
    EXPECT_EQ(some->curves.s.size(), c.sCurves);
    ExpectCurvesAt(all->curves.r, some->curves.r, Indexes(c.stepsR, c.every));
    ExpectCurvesAt(all->curves.s, some->curves.s, Indexes(c.stepsS, c.every));
  }
}

TEST(MeshEveryTest, WithoutShadingEveryCurveIsDrawn) {
  for (const bool hidden : {false, true}) {
    RunOptions options;
    options.hideHiddenLines = hidden;
    const auto plain = RunObserved<CurveBounds>(DefaultPanelTexts(), options);
    options.meshEvery = 10;
    const auto every = RunObserved<CurveBounds>(DefaultPanelTexts(), options);
    EXPECT_EQ(every->curves.r.size(), 41u);
    EXPECT_EQ(every->curves.s.size(), 41u);
    EXPECT_TRUE(SamePixels(plain->canvas, every->canvas));
  }
}

// Every pixel of the thinned mesh is the shaded cell's (as without the
// mesh) or the full mesh's line there; where the full mesh draws no line,
// it is the cell's. So the cells are the same whatever K, and the lines
// drawn are some of the full mesh's, hidden as they were.
TEST(MeshEveryTest, CellsAreTheSameWhateverKAndTheLinesAreSomeOfTheFullMesh) {
  for (const Shading shading : {Shading::kSides, Shading::kHeight}) {
    const auto full = RunWith(200, 200, shading, 1);
    const auto cells = RunWith(200, 200, shading, 1, false);
    const auto thinned = RunWith(200, 200, shading, 10);
    long lines = 0;
    long thinnedLines = 0;
    long wrong = 0;
    for (std::int32_t y = 0; y < full->canvas.Height(); ++y) {
      for (std::int32_t x = 0; x < full->canvas.Width(); ++x) {
        const std::uint8_t* f = full->canvas.Row(y) + 3 * x;
        const std::uint8_t* c = cells->canvas.Row(y) + 3 * x;
        const std::uint8_t* t = thinned->canvas.Row(y) + 3 * x;
        const bool line = !std::equal(f, f + 3, c);
        const bool thinnedLine = !std::equal(t, t + 3, c);
        lines += line ? 1 : 0;
        thinnedLines += thinnedLine ? 1 : 0;
        if (thinnedLine && (!line || !std::equal(t, t + 3, f))) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(thinnedLines, 1000);
    EXPECT_LT(thinnedLines * 4, lines);
  }
}

TEST(MeshEveryTest, OneDrawsThePictureAsBefore) {
  const auto before = RunWith(60, 50, Shading::kHeight, 1);
  RunOptions options;
  options.stepsR = 60;
  options.stepsS = 50;
  options.shading = Shading::kHeight;
  const auto plain = RunObserved<CurveBounds>(DefaultPanelTexts(), options);
  EXPECT_TRUE(SamePixels(before->canvas, plain->canvas));
  EXPECT_EQ(before->curves.r.size(), 61u);
  EXPECT_EQ(before->curves.s.size(), 51u);
}

TEST(MeshEveryTest, CountsTheCurvesDrawn) {
  // As the windows' progress counts them.
  for (const auto& [steps, every] : {std::pair{800, 10}, {45, 10}, {40, 1}, {7, 800}, {3, 2}}) {
    EXPECT_EQ(MeshCurvesDrawn(steps, every), static_cast<int>(Indexes(steps, every).size()))
        << steps << " steps, every " << every;
  }
}

}  // namespace
}  // namespace parsurf
