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
// Several surfaces: the grids of a scene are shaded together, through the
// one depth buffer that hides their lines, so that each surface hides the
// others where it lies in front of them. Each grid has its own side colours
// and its own `reversed` (GridSides); by height, the map spans the z of all
// grids together, the lowest over every grid at 0 and the highest at 1. A
// scene of one grid with the default colours is shaded bit for bit as the
// one-grid forms shade it.
//
// Bad input: a grid that is not complete (PointGrid::Complete) draws nothing. A
// point that is not finite, cannot be projected, or maps more than 2^40
// pixels away leaves out the cells around it; zero-area triangles cover
// nothing; nothing is drawn or read outside the canvas. A zero viewing
// direction draws nothing. Never throws except std::bad_alloc.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "render/canvas.h"
#include "render/color.h"
#include "render/depth_buffer.h"
#include "render/lighting.h"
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

// The colours of a surface's two sides, shaded by side.
struct SurfaceColors {
  Color front = kFrontSideColor;
  Color back = kBackSideColor;

  bool operator==(const SurfaceColors&) const = default;
};

// How one grid of a scene shows its sides: their colours, and whether
// exactly one of its parameters walks downwards (as ShadeScene::reversed).
struct GridSides {
  SurfaceColors colors;
  bool reversed = false;
};

// The shades of the triangles of one grid or of several, for a depth buffer
// filled from the same scene and grids to keep (DepthBuffer::RecordShades).
// The grids must outlive it.
class GridShader final : public TriangleShader {
 public:
  struct Vertex;

  // One grid, in the default colours, reversed as the scene says.
  GridShader(const ShadeScene& scene, const PointGrid& grid);
  // Several grids, numbered as DepthBuffer::Fill numbers them (a grid that is
  // not complete is left out and takes no numbers); each triangle's surface
  // (TriangleShade::Surface) is its grid's place in `grids`, up to 255 (the
  // grids from the 256th on share 255). Grid k takes sides[k]; beyond the
  // span's end, the default colours and the scene's `reversed`.
  GridShader(const ShadeScene& scene, std::span<const PointGrid> grids,
             std::span<const GridSides> sides = {});
  ~GridShader() override;
  GridShader(const GridShader&) = delete;
  GridShader& operator=(const GridShader&) = delete;

  bool Shade(std::int32_t id, TriangleShade& shade) const override;
  bool UsesLevel() const override { return style_ == ShadeStyle::kHeight; }
  // By side, when a grid shown has other colours than the first grid's:
  // only then does each pixel's surface pick its colours.
  bool UsesSurface() const override { return uses_surface_; }

  // A complete grid's place among the shader's vertices.
  struct Placed;

 private:
  std::span<const PointGrid> grids_;
  std::vector<Placed> placed_;
  std::vector<Vertex> vertices_;
  ViewDirection direction_;
  ShadeStyle style_;
  bool uses_surface_ = false;
};

// Fills the canvas's pixels covered by the cells of a depth buffer filled
// with a GridShader's shades of the same style, so that the mesh's hidden
// lines and its shading share one rasterisation; the other pixels keep what
// they hold. Looks at `stop` (may be null) before each row: once it is set,
// gives up at once with the canvas partly filled and returns false; else
// true. Without colours, in the default ones.
bool FillShadedSurface(Canvas& canvas, ShadeStyle style, const DepthBuffer& shades,
                       const std::atomic<bool>* stop = nullptr);
// As above, by side in the colours of the shader's grids: colors[k] for grid
// k (the same colours the shader's GridSides held), the default colours
// beyond the span's end. Where the buffer kept no surfaces
// (GridShader::UsesSurface), every pixel takes the first grid's colours. By
// height, the colours play no part.
bool FillShadedSurface(Canvas& canvas, ShadeStyle style, const DepthBuffer& shades,
                       std::span<const SurfaceColors> colors,
                       const std::atomic<bool>* stop = nullptr);

// One triangle of a shaded surface for a vector picture, in one colour: the
// lit colour at its centre.
struct ShadedTriangle {
  std::array<UnroundedPixel, 3> corners;
  Color color;
  double depth = 0.0;       // at its centre; larger is nearer
  std::size_t surface = 0;  // its grid's place among the scene's grids
};

// The triangles that FillShadedSurface fills, far ones first, leaving out
// those wholly outside a width x height picture. Looks at `stop` (may be
// null) before each triangle and gives none once it is set.
std::vector<ShadedTriangle> ShadedTriangles(const ShadeScene& scene, const PointGrid& grid,
                                            std::int32_t width, std::int32_t height,
                                            const std::atomic<bool>* stop = nullptr);
// The same for several grids, each with its sides as GridShader takes them:
// the depths on one scale over all grids (-1 the farthest point of any, 1
// the nearest), far ones first over all of them (of equally far ones, the
// earlier grid's first), each naming its grid's place in `grids`.
std::vector<ShadedTriangle> ShadedTriangles(const ShadeScene& scene,
                                            std::span<const PointGrid> grids,
                                            std::span<const GridSides> sides, std::int32_t width,
                                            std::int32_t height,
                                            const std::atomic<bool>* stop = nullptr);

}  // namespace parsurf
