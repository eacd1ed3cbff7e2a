// ViewState: the one record of plotting state, plain data with no behaviour.
//
// Composes what each layer owns: the plane-to-pixel mapping and the axis
// images that the projection reads (render/), the variables that the
// evaluator reads (expr/), and the run's own fields: the drawing colour, the
// 2D window, the parameter bounds and steps, and the buffer of one curve's
// points. A new ViewState has every field zero. Nothing here depends on
// windows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "expr/variables.h"
#include "render/point3d.h"
#include "render/projection.h"

namespace parsurf {

inline constexpr std::size_t kCurvePointCapacity = 801;

struct ViewState {
  std::uint8_t PenRed = 0;
  std::uint8_t PenGreen = 0;
  std::uint8_t PenBlue = 0;
  PlaneMapping Mapping;
  AxisImages Axes;
  double X1 = 0.0;
  double X2 = 0.0;
  double Y1 = 0.0;
  double Y2 = 0.0;
  Variables Vars;  // Vars.R and Vars.S are the current r and s
  double R1 = 0.0;
  double R2 = 0.0;
  double DR = 0.0;
  double S1 = 0.0;
  double S2 = 0.0;
  double DS = 0.0;
  // The size of the picture the mapping was set for (PrepareRun).
  std::int32_t PictureWidth = 0;
  std::int32_t PictureHeight = 0;
  std::array<Point3D, kCurvePointCapacity> Points{};
};

}  // namespace parsurf
