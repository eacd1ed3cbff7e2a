// Random canvases, windows, projections and points -> SetWindow and
// DrawPolyline3D; random pixel lines -> DrawPixelLine. Faults (EMathError)
// are allowed outcomes. Checks: nothing is written outside the pixels (the
// row padding keeps its marker), only the drawing colour appears on the white
// canvas, a pixel line sets both of its ends and the same pixels in either
// direction, and a line with an end outside the canvas sets nothing.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "fuzz/fuzz_values.h"
#include "numeric/fp_faults.h"
#include "plot/view_state.h"
#include "render/canvas.h"
#include "render/projection.h"

using namespace parsurf;
using parsurf::fuzz::Check;
using parsurf::fuzz::ConsumeValue;

namespace {

constexpr std::uint8_t kWhite[3] = {255, 255, 255};

bool Inside(const Canvas& canvas, PixelPoint p) {
  return p.X >= 0 && p.X < canvas.Width() && p.Y >= 0 && p.Y < canvas.Height();
}

bool HasColour(const Canvas& canvas, PixelPoint p, const std::uint8_t bgr[3]) {
  const std::uint8_t* pixel = canvas.Row(p.Y) + 3 * static_cast<std::size_t>(p.X);
  return pixel[0] == bgr[0] && pixel[1] == bgr[1] && pixel[2] == bgr[2];
}

std::vector<std::uint8_t> Pixels(const Canvas& canvas) {
  return {canvas.Bytes(),
          canvas.Bytes() + canvas.Stride() * static_cast<std::size_t>(canvas.Height())};
}

void CheckPixelLine(Canvas& canvas, FuzzedDataProvider& data, const std::uint8_t rgb[3]) {
  const std::uint8_t bgr[3] = {rgb[2], rgb[1], rgb[0]};
  auto coordinate = [&](std::int32_t size) {
    return data.ConsumeIntegralInRange<std::int32_t>(-3, size + 2);
  };
  const PixelPoint p{coordinate(canvas.Width()), coordinate(canvas.Height())};
  const PixelPoint q{coordinate(canvas.Width()), coordinate(canvas.Height())};

  FillCanvas(canvas, 255, 255, 255);
  DrawPixelLine(canvas, p, q, rgb[0], rgb[1], rgb[2]);
  const std::vector<std::uint8_t> forward = Pixels(canvas);
  if (!Inside(canvas, p) || !Inside(canvas, q)) {
    FillCanvas(canvas, 255, 255, 255);
    Check(Pixels(canvas) == forward, "a line with an end outside the canvas set pixels");
    return;
  }
  Check(HasColour(canvas, p, bgr) && HasColour(canvas, q, bgr), "a line end not set");
  FillCanvas(canvas, 255, 255, 255);
  DrawPixelLine(canvas, q, p, rgb[0], rgb[1], rgb[2]);
  Check(Pixels(canvas) == forward, "a line differs from its reverse");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  Canvas canvas;
  SetupCanvas(canvas, data.ConsumeIntegralInRange<std::int32_t>(-2, 40),
              data.ConsumeIntegralInRange<std::int32_t>(-2, 40));
  const std::uint8_t rgb[3] = {data.ConsumeIntegral<std::uint8_t>(),
                               data.ConsumeIntegral<std::uint8_t>(),
                               data.ConsumeIntegral<std::uint8_t>()};
  const std::uint8_t bgr[3] = {rgb[2], rgb[1], rgb[0]};
  fuzz::MarkPadding(canvas);

  ViewState state{};
  const double left = ConsumeValue(data);
  const double right = ConsumeValue(data);
  const double bottom = ConsumeValue(data);
  const double top = ConsumeValue(data);
  for (double* field : {&state.Axes.I1, &state.Axes.I2, &state.Axes.J1, &state.Axes.J2,
                        &state.Axes.K1, &state.Axes.K2}) {
    *field = ConsumeValue(data);
  }
  const std::uint16_t n = data.ConsumeIntegralInRange<std::uint16_t>(0, 900);
  const std::size_t given = std::min<std::size_t>(n, kCurvePointCapacity);
  for (std::size_t i = 0; i < given; ++i) {
    state.Points[i] = Point3D{ConsumeValue(data), ConsumeValue(data), ConsumeValue(data)};
  }

  FillCanvas(canvas, 255, 255, 255);
  try {
    SetWindow(state.Mapping, canvas, left, right, bottom, top);
  } catch (const EMathError&) {
    // The mapping keeps what it had; drawing with it must still be safe.
  }
  try {
    DrawPolyline3D(state.Axes, state.Mapping, canvas, std::span(state.Points.data(), given), rgb[0],
                   rgb[1], rgb[2]);
  } catch (const EMathError&) {
  }
  fuzz::CheckPadding(canvas);
  fuzz::CheckTwoColours(canvas, kWhite, bgr);

  while (data.remaining_bytes() > 0) {
    CheckPixelLine(canvas, data, rgb);
    fuzz::CheckPadding(canvas);
  }
  return 0;
}
