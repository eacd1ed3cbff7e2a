// ViewState: the one record of plotting state, plain data with no behaviour.
//
// Holds the drawing colour, the plane-to-pixel mapping, the projection
// vectors, the 2D window, the eight variable slots, the parameter bounds,
// current values and steps, and the buffer of one curve's points. A new
// ViewState has every field zero. Nothing here depends on windows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace parsurf {

struct Point3D {
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
};

inline constexpr std::size_t kCurvePointCapacity = 801;

struct ViewState {
  std::uint8_t PenRed = 0;
  std::uint8_t PenGreen = 0;
  std::uint8_t PenBlue = 0;
  double ScaleX = 0.0;
  double ScaleY = 0.0;
  double OffsetX = 0.0;
  double OffsetY = 0.0;
  double I1 = 0.0;
  double I2 = 0.0;
  double J1 = 0.0;
  double J2 = 0.0;
  double K1 = 0.0;
  double K2 = 0.0;
  double X1 = 0.0;
  double X2 = 0.0;
  double Y1 = 0.0;
  double Y2 = 0.0;
  double VarX = 0.0;
  double VarY = 0.0;
  double VarZ = 0.0;
  double VarK = 0.0;
  double VarT = 0.0;
  double VarR = 0.0;
  double R1 = 0.0;
  double R2 = 0.0;
  double DR = 0.0;
  double VarS = 0.0;
  double S1 = 0.0;
  double S2 = 0.0;
  double DS = 0.0;
  double VarN = 0.0;
  std::array<Point3D, kCurvePointCapacity> Points{};
};

}  // namespace parsurf
