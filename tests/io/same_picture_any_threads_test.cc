// A run on one thread against the same run on several: every built-in
// example (some of several surfaces) in every style, and surfaces that end
// with a message, a fault or gaps, give the same picture byte for byte, the
// same curves in the same order and the same result.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "io/examples.h"
#include "plot/derived_settings.h"
#include "plot/quiet_host.h"
#include "plot/scene.h"
#include "plot/scene_run.h"
#include "render/canvas.h"

namespace parsurf {
namespace {

// What a run handed over and how it ended.
struct Drawn {
  Canvas canvas;
  RunResult result;
  std::vector<std::string> curves;  // each curve's family, surface and pixels
};

class LoggingSink final : public DrawingSink {
 public:
  LoggingSink(Canvas& canvas, std::vector<std::string>& log) : DrawingSink(canvas), log_(log) {}

 private:
  void Kept(const MappedCurve& curve) override {
    std::string entry{curve.family};
    entry += std::to_string(curve.surface) + ":" + std::to_string(curve.points) + ":" +
             std::to_string(curve.faulted);
    for (const PixelPoint& p : curve.pixels) {
      entry += " " + std::to_string(p.X) + "," + std::to_string(p.Y);
    }
    log_.push_back(std::move(entry));
  }
  std::vector<std::string>& log_;
};

Drawn Draw(Scene scene, int threads) {
  scene.settings.threads = threads;
  Drawn drawn;
  SetupCanvas(drawn.canvas, scene.settings.size.width, scene.settings.size.height);
  const auto state = std::make_unique<ViewState>();
  QuietPlotHost host;
  LoggingSink sink(drawn.canvas, drawn.curves);
  const std::vector<SurfaceInput> inputs = SceneInputs(scene, RunOptionsFor(scene.settings));
  drawn.result = RunSceneOnThisThread(*state, drawn.canvas, inputs, host, sink, nullptr);
  return drawn;
}

std::vector<std::uint8_t> Bytes(const Canvas& canvas) {
  std::vector<std::uint8_t> bytes;
  for (std::int32_t y = 0; y < canvas.Height(); ++y) {
    bytes.insert(bytes.end(), canvas.Row(y), canvas.Row(y) + 3 * canvas.Width());
  }
  return bytes;
}

// The scene drawn on one thread and on `threads`, compared.
void ExpectSameOnAnyThreads(const Scene& scene, int threads = 5) {
  const Drawn one = Draw(scene, 1);
  const Drawn many = Draw(scene, threads);
  EXPECT_EQ(one.result.outcome, many.result.outcome);
  EXPECT_EQ(one.result.message, many.result.message);
  EXPECT_EQ(one.result.expression, many.result.expression);
  EXPECT_EQ(one.result.surface, many.result.surface);
  EXPECT_EQ(one.result.gapCount, many.result.gapCount);
  EXPECT_EQ(one.result.firstGapMessage, many.result.firstGapMessage);
  ASSERT_EQ(one.result.gapsBySurface.size(), many.result.gapsBySurface.size());
  for (std::size_t k = 0; k < one.result.gapsBySurface.size(); ++k) {
    EXPECT_EQ(one.result.gapsBySurface[k].count, many.result.gapsBySurface[k].count);
    EXPECT_EQ(one.result.gapsBySurface[k].firstMessage, many.result.gapsBySurface[k].firstMessage);
  }
  EXPECT_EQ(one.curves, many.curves);
  EXPECT_TRUE(Bytes(one.canvas) == Bytes(many.canvas));
}

struct Style {
  const char* name;
  bool hidden = false;
  bool exact = false;
  Shading shading = Shading::kNone;
  bool mesh = true;
  bool gaps = false;
};

const Style kStyles[] = {
    {"wire"},
    {"hidden", true},
    {"exact hidden", true, true},
    {"shaded by side", false, false, Shading::kSides},
    {"shaded by height", false, false, Shading::kHeight},
    {"shaded by side, exact, no mesh", false, true, Shading::kSides, false},
    {"shaded by height with gaps", false, false, Shading::kHeight, true, true},
    {"hidden with gaps", true, false, Shading::kNone, true, true},
};

Scene Styled(Scene scene, const Style& style, int steps) {
  scene.settings.hidden = style.hidden;
  scene.settings.exactHidden = style.exact;
  scene.settings.shading = style.shading;
  scene.settings.mesh = style.mesh;
  scene.settings.gaps = style.gaps;
  for (SceneSurface& surface : scene.surfaces) surface.look.SetSteps(steps);
  return scene;
}

TEST(SamePictureOnAnyThreads, EveryExampleInEveryStyle) {
  for (const Example& example : ListExamples()) {
    const Result<SurfaceDocument> document = LoadExampleDocument(example.name);
    ASSERT_TRUE(document) << example.name;
    for (const Style& style : kStyles) {
      SCOPED_TRACE(example.name + ", " + style.name);
      Scene scene = Styled(document->scene, style, 60);
      scene.settings.size = PictureSize{320, 240};
      ExpectSameOnAnyThreads(scene);
    }
  }
}

// A picture larger than the bands of rows, at many steps, on a number of
// threads that cuts it unevenly.
TEST(SamePictureOnAnyThreads, ALargePictureAtManySteps) {
  const Result<SurfaceDocument> document = LoadExampleDocument("sphere-in-torus");
  ASSERT_TRUE(document);
  for (const Style& style : kStyles) {
    SCOPED_TRACE(style.name);
    Scene scene = Styled(document->scene, style, 300);
    scene.settings.size = PictureSize{1001, 777};
    ExpectSameOnAnyThreads(scene, 3);
  }
}

// Messages, faults and gaps come from the first point in walk order that
// meets them, whichever thread met it; with several surfaces, the surface's
// own.
TEST(SamePictureOnAnyThreads, TheFirstEndInWalkOrderDecides) {
  const char* const xs[] = {
      "sqrt(r-3)",    // a message partway through the curves of constant r
      "ln(s-4)",      // one in every curve, partway along
      "exp(1000*r)",  // a fault
      "1/(r-r)",      // at the first point
      "sin(r)*sqrt(s-5)+ln(r-4)",
  };
  for (const char* x : xs) {
    for (const Style& style : kStyles) {
      for (bool second : {false, true}) {
        SCOPED_TRACE(std::string(x) + ", " + style.name + (second ? ", second surface" : ""));
        Scene scene = SceneOf(DefaultPanelTexts(), FigureSettings{});
        if (second) scene.surfaces.push_back(scene.surfaces.front());
        scene.surfaces.back().texts.x = x;
        ExpectSameOnAnyThreads(Styled(scene, style, 120), 4);
      }
    }
  }
}

}  // namespace
}  // namespace parsurf
