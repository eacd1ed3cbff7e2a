// Scenes of several surfaces through the one run: each surface's curves in
// its colour, visibility across surfaces, messages and gaps naming their
// surface, and a hidden surface that changes nothing.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plot/derived_settings.h"
#include "plot/quiet_host.h"
#include "plot/scene.h"
#include "plot/scene_run.h"
#include "render/canvas.h"

namespace parsurf {
namespace {

// The texts of a sphere of radius `radius` about (cx, 0, 0).
SurfaceTexts Sphere(const std::string& radius, const std::string& cx) {
  SurfaceTexts texts;
  texts.bounds = {"0", "6.28", "0", "3.14"};
  texts.x = cx + "+" + radius + "*cos(r)*sin(s)";
  texts.y = radius + "*sin(r)*sin(s)";
  texts.z = radius + "*cos(s)";
  return texts;
}

SceneSurface Named(std::string name, SurfaceTexts texts, Color pen) {
  SceneSurface surface;
  surface.name = std::move(name);
  surface.texts = std::move(texts);
  surface.look.pen = pen;
  return surface;
}

constexpr Color kRed{255, 0, 0};
constexpr Color kBlue{0, 0, 255};

// The default torus (ring radius 4, tube radius 2), seen from above
// through a window of -8 .. 8 by -8 .. 8.
Scene TorusFromAbove() {
  Scene scene = SceneOf(DefaultPanelTexts(), FigureSettings{});
  scene.view = {"1", "0", "0", "1", "0", "0", "-8", "8", "-8", "8"};
  scene.surfaces[0].name = "torus";
  scene.surfaces[0].texts.bounds = {"0", "6.28", "0", "6.28"};
  return scene;
}

struct Drawn {
  Canvas canvas;
  RunResult result;
  std::vector<int> curvesOf;  // curves handed over, by surface
};

class CountingSink final : public DrawingSink {
 public:
  CountingSink(Canvas& canvas, std::vector<int>& counts) : DrawingSink(canvas), counts_(counts) {}

 private:
  void Kept(const MappedCurve& curve) override {
    if (curve.surface >= static_cast<int>(counts_.size())) counts_.resize(curve.surface + 1);
    ++counts_[curve.surface];
  }
  std::vector<int>& counts_;
};

Drawn Draw(const Scene& scene, int width = 200, int height = 200) {
  Drawn drawn;
  SetupCanvas(drawn.canvas, width, height);
  const auto state = std::make_unique<ViewState>();
  QuietPlotHost host;
  CountingSink sink(drawn.canvas, drawn.curvesOf);
  const std::vector<SurfaceInput> inputs = SceneInputs(scene, RunOptionsFor(scene.settings));
  drawn.result = RunSceneOnThisThread(*state, drawn.canvas, inputs, host, sink, nullptr);
  return drawn;
}

std::size_t Count(const Canvas& canvas, Color color) {
  std::size_t count = 0;
  for (std::int32_t y = 0; y < canvas.Height(); ++y) {
    const std::uint8_t* row = canvas.Row(y);
    for (std::int32_t x = 0; x < canvas.Width(); ++x) {
      const std::uint8_t* p = row + 3 * x;
      if (p[0] == color.blue && p[1] == color.green && p[2] == color.red) ++count;
    }
  }
  return count;
}

bool SameCanvas(const Canvas& a, const Canvas& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (std::int32_t y = 0; y < a.Height(); ++y) {
    for (std::int32_t x = 0; x < 3 * a.Width(); ++x) {
      if (a.Row(y)[x] != b.Row(y)[x]) return false;
    }
  }
  return true;
}

TEST(SceneRun, EachSurfaceIsDrawnInItsColourInTurn) {
  Scene scene = TorusFromAbove();
  scene.surfaces.push_back(Named("ball", Sphere("1", "0"), kBlue));
  const Drawn drawn = Draw(scene);
  EXPECT_EQ(drawn.result.outcome, RunOutcome::kComplete);
  ASSERT_EQ(drawn.curvesOf.size(), 2u);
  EXPECT_EQ(drawn.curvesOf[0], 82);  // 41 curves of each family
  EXPECT_EQ(drawn.curvesOf[1], 82);
  EXPECT_GT(Count(drawn.canvas, kRed), 500u);
  EXPECT_GT(Count(drawn.canvas, kBlue), 100u);
}

// Seen from above, a ball in the torus's hole shows; one inside its tube is
// hidden by it wholly; a larger one at the centre shows only where the
// torus does not cover it. Hidden lines by the depth buffer and exactly, and
// shaded.
TEST(SceneRun, ASurfaceHidesAnotherWhereItCoversIt) {
  struct Case {
    const char* where;
    SurfaceTexts ball;
    bool shows;
  };
  const Case cases[] = {
      {"in the hole", Sphere("1", "0"), true},
      {"inside the tube", Sphere("1", "4"), false},
  };
  for (bool exact : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.where) + (exact ? ", exact" : ""));
      Scene scene = TorusFromAbove();
      scene.settings.hidden = true;
      scene.settings.exactHidden = exact;
      scene.surfaces.push_back(Named("ball", c.ball, kBlue));
      const Drawn drawn = Draw(scene);
      ASSERT_EQ(drawn.result.outcome, RunOutcome::kComplete);
      EXPECT_GT(Count(drawn.canvas, kRed), 500u);
      if (c.shows) {
        EXPECT_GT(Count(drawn.canvas, kBlue), 100u);
      } else {
        EXPECT_EQ(Count(drawn.canvas, kBlue), 0u);
      }
    }
  }
  // Shaded by side, in the ball's own colours: none of its front shows
  // through the tube.
  Scene scene = TorusFromAbove();
  scene.settings.shading = Shading::kSides;
  scene.settings.mesh = false;
  SceneSurface ball = Named("ball", Sphere("1", "4"), kBlue);
  ball.look.front = Color{0, 200, 0};
  ball.look.back = Color{0, 200, 0};
  scene.surfaces.push_back(ball);
  const Drawn hiddenBall = Draw(scene);
  scene.surfaces[1].texts = Sphere("1", "0");
  const Drawn shownBall = Draw(scene);
  const auto greenish = [](const Canvas& canvas) {
    std::size_t count = 0;
    for (std::int32_t y = 0; y < canvas.Height(); ++y) {
      for (std::int32_t x = 0; x < canvas.Width(); ++x) {
        const std::uint8_t* p = canvas.Row(y) + 3 * x;
        if (p[1] > 0 && p[0] == 0 && p[2] == 0) ++count;
      }
    }
    return count;
  };
  EXPECT_EQ(greenish(hiddenBall.canvas), 0u);
  EXPECT_GT(greenish(shownBall.canvas), 300u);
}

// A surface not shown changes nothing, in any style: the picture of the
// scene is the picture of its shown surface alone.
TEST(SceneRun, AHiddenSurfaceChangesNothing) {
  for (Shading shading : {Shading::kNone, Shading::kSides, Shading::kHeight}) {
    for (bool hidden : {false, true}) {
      Scene one = SceneOf(DefaultPanelTexts(), FigureSettings{});
      one.settings.shading = shading;
      one.settings.hidden = hidden;
      Scene two = one;
      SceneSurface ball = Named("ball", Sphere("3", "0"), kBlue);
      ball.shown = false;
      two.surfaces.push_back(ball);
      const Drawn a = Draw(one, 120, 100);
      const Drawn b = Draw(two, 120, 100);
      EXPECT_TRUE(SameCanvas(a.canvas, b.canvas));
      EXPECT_EQ(b.curvesOf.size(), 1u);
    }
  }
}

// A message, a fault or a field that is not a number ends the run in its
// surface, naming it; in a wire picture the curves of the surfaces before
// it stay drawn, and with hidden lines the grids come first.
TEST(SceneRun, AnEndInOneSurfaceNamesIt) {
  struct Case {
    const char* what;
    void (*breaks)(SurfaceTexts&);
    RunOutcome outcome;
    int expression;
  };
  const Case cases[] = {
      {"a message", [](SurfaceTexts& t) { t.z = "1/(s-s)"; }, RunOutcome::kMessage, 2},
      {"a fault", [](SurfaceTexts& t) { t.y = "exp(710+r)"; }, RunOutcome::kFault, -1},
      {"a bad field", [](SurfaceTexts& t) { t.bounds[3] = "1..2"; }, RunOutcome::kBadField, -1},
  };
  for (const Case& c : cases) {
    for (bool hidden : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (hidden ? ", hidden lines" : ", wire"));
      Scene scene = TorusFromAbove();
      scene.settings.hidden = hidden;
      SurfaceTexts ball = Sphere("1", "0");
      c.breaks(ball);
      scene.surfaces.push_back(Named("ball", ball, kBlue));
      const Drawn drawn = Draw(scene);
      EXPECT_EQ(drawn.result.outcome, c.outcome);
      EXPECT_EQ(drawn.result.surface, 1);
      if (c.outcome == RunOutcome::kMessage) {
        EXPECT_EQ(drawn.result.expression, c.expression);
      }
      if (c.outcome == RunOutcome::kBadField) {
        EXPECT_EQ(drawn.result.badField, NumericField::S2);
      }
      if (hidden || c.outcome == RunOutcome::kBadField) {
        EXPECT_TRUE(drawn.curvesOf.empty());
      } else {
        ASSERT_FALSE(drawn.curvesOf.empty());
        EXPECT_EQ(drawn.curvesOf[0], 82);
      }
    }
  }
}

TEST(SceneRun, WithGapsEachSurfaceCountsItsOwn) {
  Scene scene = TorusFromAbove();
  scene.settings.gaps = true;
  scene.surfaces[0].texts.z = "sqrt(1-r)";
  scene.surfaces.push_back(Named("ball", Sphere("1", "0"), kBlue));
  scene.surfaces.push_back(Named("half", Sphere("1", "0"), kBlue));
  scene.surfaces[2].texts.z = "sqrt(-1)";
  const Drawn drawn = Draw(scene);
  EXPECT_EQ(drawn.result.outcome, RunOutcome::kComplete);
  ASSERT_EQ(drawn.result.gapsBySurface.size(), 3u);
  EXPECT_GT(drawn.result.gapsBySurface[0].count, 0u);
  EXPECT_EQ(drawn.result.gapsBySurface[1].count, 0u);
  EXPECT_EQ(drawn.result.gapsBySurface[2].count, 41u * 41u);
  EXPECT_EQ(drawn.result.gapCount,
            drawn.result.gapsBySurface[0].count + drawn.result.gapsBySurface[2].count);
}

}  // namespace
}  // namespace parsurf
