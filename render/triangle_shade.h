// TriangleShade: what a shaded picture needs of one triangle at each pixel
// it shows, and TriangleShader, which works it out from a triangle's number
// for the depth fill to record pixel by pixel (DepthBuffer::RecordShades).
// In a picture of several surfaces, a triangle also names the surface it
// belongs to, kept per pixel only where the shader asks for it.
//
// Brightness and height vary linearly over a triangle. Both are taken at a
// pixel (x, y) in floats, from the triangle's corner a at (AX, AY):
//   v = (AtA + Dx * (x - AX)) + Dy * (y - AY),
// then clamped into 0 .. 1 (NaN to 0). Never throws.
#pragma once

#include <cstdint>

namespace parsurf {

// A value that varies linearly over a triangle: AtA at its corner a,
// changing by Dx and Dy per pixel.
struct FloatPlane {
  float AtA = 0.0f;
  float Dx = 0.0f;
  float Dy = 0.0f;
};

struct TriangleShade {
  float AX = 0.0f;
  float AY = 0.0f;
  FloatPlane Light;          // brightness, 0 .. 1
  FloatPlane Level;          // height on the colour map, 0 .. 1
  bool Back = false;         // shows its back side
  std::uint8_t Surface = 0;  // the surface it belongs to, where several are drawn
};

class TriangleShader {
 public:
  virtual ~TriangleShader() = default;
  // The shade of triangle `id` (numbered as DepthBuffer numbers them);
  // false, leaving `shade` as it was, for a number that names no triangle
  // of the grid or one that covers nothing.
  virtual bool Shade(std::int32_t id, TriangleShade& shade) const = 0;
  // Whether the pictures shaded from it need the height at each pixel.
  virtual bool UsesLevel() const = 0;
  // Whether they need each pixel's surface (TriangleShade::Surface).
  virtual bool UsesSurface() const { return false; }
};

}  // namespace parsurf
