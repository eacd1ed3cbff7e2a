// A whole run without windows on a 60 x 50 canvas. The input is text: its
// lines replace the panel's seventeen texts in order (I1 ... S2, then x, y,
// z); a line of only "=" and every missing line keep the default. Faults
// (EMathError) are allowed outcomes. Checks: curves have 1 to 801 points, a
// field that is not a number changes nothing, the canvas keeps its padding
// and holds only white and red, and a second run gives the same picture.
// The same texts are then run with exact hidden lines (with and without
// gaps) and shaded with its mesh decided exactly: each keeps the padding,
// the hidden ones draw only white and red, and each draws the same picture
// twice.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "numeric/fp_faults.h"
#include "plot/panel_texts.h"
#include "plot/quiet_host.h"
#include "plot/run_options.h"
#include "plot/surface_plot_run.h"
#include "render/canvas.h"
#include "tests/support/whole_run.h"

using namespace parsurf;
using parsurf::fuzz::Check;

namespace {

class CurveCheck : public CurveObserver {
 public:
  void CurveDrawn(char family, int points) override {
    Check(family == 'r' || family == 's', "curve family");
    Check(points >= 1 && points <= static_cast<int>(kCurvePointCapacity), "curve size");
  }
};

PanelTexts TextsFrom(std::string_view input) {
  PanelTexts texts = DefaultPanelTexts();
  std::vector<std::string*> slots;
  for (std::string& text : texts.numeric) slots.push_back(&text);
  slots.push_back(&texts.x);
  slots.push_back(&texts.y);
  slots.push_back(&texts.z);
  fuzz::ReplaceByLines(input, slots);
  return texts;
}

std::vector<std::uint8_t> Pixels(const Canvas& canvas) {
  return {canvas.Bytes(),
          canvas.Bytes() + canvas.Stride() * static_cast<std::size_t>(canvas.Height())};
}

// The fields a run stores, as bytes; the view state has no other members
// that ReadInputs may touch.
std::vector<double> Fields(const ViewState& s) {
  return {s.Mapping.ScaleX,
          s.Mapping.ScaleY,
          s.Mapping.OffsetX,
          s.Mapping.OffsetY,
          s.Axes.I1,
          s.Axes.I2,
          s.Axes.J1,
          s.Axes.J2,
          s.Axes.K1,
          s.Axes.K2,
          s.X1,
          s.X2,
          s.Y1,
          s.Y2,
          s.R1,
          s.R2,
          s.S1,
          s.S2,
          s.DR,
          s.DS,
          s.Vars.R,
          s.Vars.S};
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

struct Ending {
  bool fault = false;
  RunResult result;
};

Ending Run(ViewState& state, Canvas& canvas, const PanelTexts& texts,
           const RunOptions& options = RunOptions{}) {
  QuietPlotHost host;
  CurveCheck curves;
  try {
    return Ending{false, RunSurfacePlot(state, canvas, texts, host, &curves, options)};
  } catch (const EMathError&) {
    return Ending{true, {}};
  }
}

// Runs the texts twice with the options on a fresh canvas and checks the
// padding, the colours (when `two_colours`) and that both runs agree.
void CheckRunWith(const PanelTexts& texts, const RunOptions& options, bool two_colours) {
  Canvas canvas;
  SetupCanvas(canvas, 60, 50);
  FillCanvas(canvas, 255, 255, 255);
  fuzz::MarkPadding(canvas);
  ViewState state{};
  const Ending first = Run(state, canvas, texts, options);
  fuzz::CheckPadding(canvas);
  static constexpr std::uint8_t kWhite[3] = {255, 255, 255};
  static constexpr std::uint8_t kRed[3] = {0, 0, 255};
  if (two_colours) fuzz::CheckTwoColours(canvas, kWhite, kRed);
  const std::vector<std::uint8_t> picture = Pixels(canvas);
  const Ending second = Run(state, canvas, texts, options);
  Check(second.fault == first.fault, "a second run with options ended differently");
  Check(Pixels(canvas) == picture, "a second run with options drew a different picture");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const PanelTexts texts = TextsFrom(std::string_view(reinterpret_cast<const char*>(data), size));
  Canvas canvas;
  SetupCanvas(canvas, 60, 50);
  FillCanvas(canvas, 255, 255, 255);
  fuzz::MarkPadding(canvas);
  ViewState state{};

  const std::vector<double> before = Fields(state);
  const Ending first = Run(state, canvas, texts);
  if (!first.fault && first.result.outcome != RunOutcome::kComplete) {
    Check(!first.result.message.empty(), "a run ended without its message");
  }
  if (!first.fault && first.result.outcome == RunOutcome::kBadField) {
    Check(first.result.badField.has_value(), "a bad field not named");
    Check(SameBits(Fields(state), before), "a bad field changed the view state");
  }
  static constexpr std::uint8_t kWhite[3] = {255, 255, 255};
  static constexpr std::uint8_t kRed[3] = {0, 0, 255};
  fuzz::CheckPadding(canvas);
  fuzz::CheckTwoColours(canvas, kWhite, kRed);

  // The run reads every input anew, so the state the first one left behind
  // must not change what the second one draws.
  const std::vector<std::uint8_t> picture = Pixels(canvas);
  const Ending second = Run(state, canvas, texts);
  Check(second.fault == first.fault, "a second run ended differently");
  if (!first.fault) Check(second.result.outcome == first.result.outcome, "a second run's outcome");
  Check(Pixels(canvas) == picture, "a second run drew a different picture");

  RunOptions exact;
  exact.hideHiddenLines = true;
  exact.exactHiddenLines = true;
  CheckRunWith(texts, exact, true);
  exact.leaveGaps = true;
  CheckRunWith(texts, exact, true);
  RunOptions shaded;
  shaded.shading = Shading::kSides;
  shaded.exactHiddenLines = true;
  shaded.leaveGaps = true;
  CheckRunWith(texts, shaded, false);
  return 0;
}
