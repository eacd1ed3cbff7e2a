// A scene of three surfaces run without windows on a 60 x 50 canvas. The
// input is text: its lines replace, in order, the ten view texts (I1 ... Y2),
// then the seven own texts (R1 R2 S1 S2 x y z) of each of the three
// surfaces; a line of only "=" and every missing line keep the default (the
// panel's). The surfaces draw in red, blue and green, the second hidden in
// every other run. Faults (EMathError) are allowed outcomes. Checks, for
// wire, exact hidden lines with gaps and shading by side: the canvas keeps
// its padding; lines draw only their surfaces' colours on white; a message
// names a surface that is drawn; a second run draws the same picture; and
// a scene whose second surface is hidden draws what the scene without it
// draws.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "numeric/fp_faults.h"
#include "plot/derived_settings.h"
#include "plot/quiet_host.h"
#include "plot/scene.h"
#include "plot/scene_run.h"
#include "render/canvas.h"

using namespace parsurf;
using parsurf::fuzz::Check;

namespace {

constexpr Color kPens[3] = {{255, 0, 0}, {0, 0, 255}, {0, 160, 0}};

Scene SceneFrom(std::string_view input) {
  Scene scene = SceneOf(DefaultPanelTexts(), FigureSettings{});
  scene.surfaces.resize(3, scene.surfaces.front());
  std::vector<std::string*> slots;
  for (std::string& text : scene.view) slots.push_back(&text);
  for (std::size_t k = 0; k < 3; ++k) {
    SceneSurface& surface = scene.surfaces[k];
    surface.name = "s" + std::to_string(k + 1);
    surface.look.pen = kPens[k];
    surface.look.SetSteps(6 + static_cast<int>(k));
    for (std::string& bound : surface.texts.bounds) slots.push_back(&bound);
    slots.push_back(&surface.texts.x);
    slots.push_back(&surface.texts.y);
    slots.push_back(&surface.texts.z);
  }
  fuzz::ReplaceByLines(input, slots);
  return scene;
}

std::vector<std::uint8_t> Pixels(const Canvas& canvas) {
  return {canvas.Bytes(),
          canvas.Bytes() + canvas.Stride() * static_cast<std::size_t>(canvas.Height())};
}

struct Drawn {
  bool fault = false;
  RunResult result;
  std::vector<std::uint8_t> pixels;
};

Drawn Draw(const Scene& scene) {
  Canvas canvas;
  SetupCanvas(canvas, 60, 50);
  FillCanvas(canvas, 255, 255, 255);
  fuzz::MarkPadding(canvas);
  ViewState state{};
  QuietPlotHost host;
  DrawingSink sink(canvas);
  Drawn drawn;
  try {
    const std::vector<SurfaceInput> inputs = SceneInputs(scene, RunOptionsFor(scene.settings));
    drawn.result = RunSceneOnThisThread(state, canvas, inputs, host, sink, nullptr);
  } catch (const EMathError&) {
    drawn.fault = true;
  }
  fuzz::CheckPadding(canvas);
  drawn.pixels = Pixels(canvas);
  return drawn;
}

// Every pixel is white or the pen of one of the shown surfaces.
void CheckLineColours(const std::vector<std::uint8_t>& pixels, const Scene& scene) {
  Canvas canvas;
  SetupCanvas(canvas, 60, 50);
  for (std::size_t y = 0; y < 50; ++y) {
    for (std::size_t x = 0; x < 60; ++x) {
      const std::uint8_t* p = pixels.data() + y * canvas.Stride() + 3 * x;
      bool known = p[0] == 255 && p[1] == 255 && p[2] == 255;
      for (const std::size_t k : ShownSurfaces(scene)) {
        const Color pen = scene.surfaces[k].look.pen;
        known = known || (p[0] == pen.blue && p[1] == pen.green && p[2] == pen.red);
      }
      Check(known, "a pixel in no surface's colour");
    }
  }
}

void CheckStyle(Scene scene, bool hidden, Shading shading) {
  scene.settings.hidden = hidden;
  scene.settings.exactHidden = hidden;
  scene.settings.gaps = hidden;
  scene.settings.shading = shading;
  const Drawn first = Draw(scene);
  if (!first.fault && first.result.outcome != RunOutcome::kComplete &&
      first.result.outcome != RunOutcome::kStopped) {
    Check(first.result.surface >= 0 && first.result.surface < 3, "a message names no surface");
    Check(scene.surfaces[static_cast<std::size_t>(first.result.surface)].shown,
          "a message names a hidden surface");
  }
  if (shading == Shading::kNone) CheckLineColours(first.pixels, scene);
  const Drawn second = Draw(scene);
  Check(second.fault == first.fault && second.pixels == first.pixels,
        "a second run drew a different picture");

  // Hiding the second surface draws the scene without it.
  Scene hiding = scene;
  hiding.surfaces[1].shown = false;
  Scene without = scene;
  without.surfaces.erase(without.surfaces.begin() + 1);
  const Drawn a = Draw(hiding);
  const Drawn b = Draw(without);
  Check(a.fault == b.fault && a.pixels == b.pixels, "a hidden surface changed the picture");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Scene scene = SceneFrom(std::string_view(reinterpret_cast<const char*>(data), size));
  CheckStyle(scene, false, Shading::kNone);
  CheckStyle(scene, true, Shading::kNone);
  CheckStyle(scene, false, Shading::kSides);
  return 0;
}
