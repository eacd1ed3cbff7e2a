// Shaded surfaces: a grid's cells filled as lit triangles, nearest wins.
//
// Each cell of four neighbouring grid points is split into the same two
// triangles as DepthBuffer::Fill splits it, along the diagonal from (i, j) to
// (i + 1, j + 1); a triangle covers a pixel when the pixel's centre lies
// inside it or on its edge, at the unrounded pixel positions of its corners
// (ToUnroundedPixel). Where several triangles cover a pixel, the nearest to
// the viewer sets it; of equally near ones, the first in the grid's order.
// Which triangle is nearest at each pixel comes from the depth buffer's
// rasterisation, the one that also hides the mesh's lines: a GridShader
// gives the buffer each triangle's shade, and the buffer keeps the nearest
// one's at each pixel (DepthBuffer::RecordShades). Brightness
// (render/lighting.h) is worked out at the grid points from smooth normals;
// brightness and height vary linearly across each triangle and are taken
// at each pixel in floats (render/triangle_shade.h); each channel is the
// colour's times the brightness, rounded half up.
//
// Styles: kSides colours a triangle by the side it shows, the front
// (dP/dr x dP/ds towards the viewer) or the back; kHeight colours each
// pixel by its z on the viridis map, the grid's lowest z at 0 and its
// highest at 1. `reversed` says that exactly one of the parameters walks
// downwards along the grid, which swaps front and back.
//
// Bad input: a grid that is not complete (PointGrid::Complete) draws nothing. A
// point that is not finite, cannot be projected, or maps more than 2^40
// pixels away leaves out the cells around it; zero-area triangles cover
// nothing; nothing is drawn or read outside the canvas. A zero viewing
// direction draws nothing. Never throws except std::bad_alloc.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "render/canvas.h"
#include "render/color.h"
#include "render/depth_buffer.h"
#include "render/point_grid.h"
#include "render/projection.h"
#include "render/triangle_shade.h"
#include "render/unrounded_pixel.h"

namespace parsurf {

enum class ShadeStyle { kSides, kHeight };

struct ShadeScene {
  AxisImages axes;
  PlaneMapping mapping;
  ShadeStyle style = ShadeStyle::kSides;
  bool reversed = false;
};

// The shades of a grid's triangles, for a depth buffer filled from the same
// scene and grid to keep (DepthBuffer::RecordShades). The grid must outlive
// it.
class GridShader final : public TriangleShader {
 public:
  struct Vertex;

  GridShader(const ShadeScene& scene, const PointGrid& grid);
  ~GridShader() override;
  GridShader(const GridShader&) = delete;
  GridShader& operator=(const GridShader&) = delete;

  bool Shade(std::int32_t id, TriangleShade& shade) const override;
  bool UsesLevel() const override { return style_ == ShadeStyle::kHeight; }

 private:
  const PointGrid& grid_;
  std::vector<Vertex> vertices_;
  ViewDirection direction_;
  ShadeStyle style_;
  bool reversed_;
};

// Fills the canvas's pixels covered by the cells of a depth buffer filled
// with a GridShader's shades of the same style, so that the mesh's hidden
// lines and its shading share one rasterisation; the other pixels keep what
// they hold. Looks at `stop` (may be null) before each row: once it is set,
// gives up at once with the canvas partly filled and returns false; else
// true.
bool FillShadedSurface(Canvas& canvas, ShadeStyle style, const DepthBuffer& shades,
                       const std::atomic<bool>* stop = nullptr);

// One triangle of a shaded surface for a vector picture, in one colour: the
// lit colour at its centre.
struct ShadedTriangle {
  std::array<UnroundedPixel, 3> corners;
  Color color;
  double depth = 0.0;       // at its centre; larger is nearer
  std::size_t surface = 0;  // of a scene, the surface it belongs to
};

// The triangles that FillShadedSurface fills, far ones first, leaving out
// those wholly outside a width x height picture. Looks at `stop` (may be
// null) before each triangle and gives none once it is set.
std::vector<ShadedTriangle> ShadedTriangles(const ShadeScene& scene, const PointGrid& grid,
                                            std::int32_t width, std::int32_t height,
                                            const std::atomic<bool>* stop = nullptr);

}  // namespace parsurf
