// The depth of a surface's mesh under the parallel projection, pixel by pixel,
// and the test whether a pixel of a line is seen or lies behind the surface.
//
// The viewing direction is d = (I1, J1, K1) x (I2, J2, K2), the direction
// that the projection maps to the plane's origin; a point p is nearer the
// viewer the larger p . d is. With d = 0 (all axis images on one line) there
// is no depth and nothing is hidden.
//
// DepthBuffer::Fill projects and maps every point of one or more grids
// (render/point_grid.h) with ProjectParallel and the
// unrounded pixel coordinates that ToPixelX/ToPixelY round, splits each cell
// of four neighbouring points into two triangles, and rasterises them with
// their depth interpolated: a pixel is covered when its centre (its integer
// coordinates) lies inside a triangle or on its edge. Each pixel keeps the
// depth that a line's pixel there must reach to be seen: the greatest, over
// the triangles that cover it, of the triangle's depth there less the
// triangle's tolerance, about a pixel's worth of its depth slope (see
// depth_buffer.cc). Depths are scaled so that the grids' points span -1
// (farthest) to 1 (nearest). The triangles are filled by RaiseTriangle
// (render/depth_fill.h).
//
// With RecordShades, the fill also keeps for each pixel the shade of the
// nearest triangle that covers it (by its depth, without tolerance; of
// equally near ones, the first filled), for a shaded picture drawn from the
// same rasterisation; where the shader asks (TriangleShader::UsesSurface),
// the surface that triangle belongs to as well, for a picture of several
// surfaces in their own colours. Triangles are numbered over the grids'
// points in order:
// the cell whose first corner is point n (counting the points of the
// complete grids in order) holds
// triangles 2n, with corners n, n + 1, n + columns + 1, and 2n + 1, with
// corners n, n + columns + 1, n + columns.
//
// Bad input: a grid that is not complete (PointGrid::Complete) is left out.
// A point that is not finite, whose projection would overflow a double, or
// that maps more than 2^40 pixels away leaves out the cells around it; cells
// of zero area cover nothing; triangles are clipped to the picture, so
// corners far outside cost nothing. Nothing here throws except std::bad_alloc
// (floating-point faults of the projection are not raised), and nothing reads
// or writes outside the buffer.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "numeric/extended.h"
#include "render/depth_fill.h"
#include "render/pixel_point.h"
#include "render/point3d.h"
#include "render/point_grid.h"
#include "render/projection.h"
#include "render/triangle_index.h"
#include "render/triangle_shade.h"
#include "render/unrounded_pixel.h"

namespace parsurf {

struct ViewDirection {
  Extended X = 0.0L;
  Extended Y = 0.0L;
  Extended Z = 0.0L;

  bool IsZero() const { return X == 0.0L && Y == 0.0L && Z == 0.0L; }
};

// d = (I1, J1, K1) x (I2, J2, K2), formed in extended precision.
ViewDirection ViewDirectionOf(const AxisImages& axes);

// The values that ToPixelX and ToPixelY round, as doubles. Never throws;
// a result beyond the double range is infinite.
UnroundedPixel ToUnroundedPixel(const PlaneMapping& mapping, const PlanePoint& point);

class DepthBuffer {
 public:
  DepthBuffer() = default;
  // Its picture-sized buffers go back to a ScratchStash for the next one.
  ~DepthBuffer();
  DepthBuffer(const DepthBuffer&) = delete;
  DepthBuffer& operator=(const DepthBuffer&) = delete;

  // Sizes the buffer to width x height (a negative size counts as 0) and
  // fills it from the grids' cells. Reuses its memory when the size stays.
  // Looks at `stop` (may be null) before each cell, as one cell can cover
  // the whole picture: once it is set, gives up and returns false, the
  // buffer then hiding nothing. True when filled.
  bool Fill(const AxisImages& axes, const PlaneMapping& mapping, std::int32_t width,
            std::int32_t height, std::span<const PointGrid> grids,
            const std::atomic<bool>* stop = nullptr);

  // With a shader, the next Fill keeps each pixel's nearest triangle's
  // shade from it; with none (at first), it keeps none. The shader must
  // outlive the Fill; a triangle it names no shade for gets a blank one.
  void RecordShades(const TriangleShader* shader) { shader_ = shader; }

  // The shades of row y (0 <= y < Height()) where Covered[x] is above minus
  // infinity; no triangle covers pixel x elsewhere, and the shades there are
  // of no meaning. Light[x] is the brightness, its sign bit set where the
  // triangle shows its back; Level[x] the height as a step 0 .. 255
  // (DepthCells::Level), empty unless the shader
  // uses it; Surface[x] the triangle's surface (TriangleShade::Surface),
  // empty unless the shader uses it. Each holds Width() + DepthCells::kBlock
  // values; all are empty unless the last Fill recorded shades.
  struct ShadeRow {
    std::span<const float> Covered;
    std::span<const float> Light;
    std::span<const std::uint8_t> Level;
    std::span<const std::uint8_t> Surface;
  };
  ShadeRow Shades(std::int32_t y) const {
    if (light_.empty()) return {};
    const std::size_t at = static_cast<std::size_t>(y) * stride_;
    auto bytes = [&](const std::vector<std::uint8_t>& kept) {
      return kept.empty() ? std::span<const std::uint8_t>() : std::span{kept.data() + at, stride_};
    };
    return {{thresholds_.data() + at, stride_},
            {light_.data() + at, stride_},
            bytes(level_),
            bytes(surface_)};
  }

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  bool Contains(PixelPoint p) const {
    return p.X >= 0 && p.X < width_ && p.Y >= 0 && p.Y < height_;
  }
  // False when the viewing direction is zero: every pixel is then seen.
  bool Hides() const { return hides_; }

  // The depth of a point on the buffer's scale, clamped to -2^20 .. 2^20.
  double DepthOf(const Point3D& point) const;

  // The threshold cell of p (the depth that a line's pixel at p must reach
  // to be seen; minus infinity where no cell covers p), and the cells from
  // one row to the next, for a walk along a line (render/pixel_line_walk.h).
  // p must lie inside.
  const float* ThresholdCell(PixelPoint p) const {
    return thresholds_.data() + static_cast<std::size_t>(p.Y) * stride_ +
           static_cast<std::size_t>(p.X);
  }
  std::ptrdiff_t RowStep() const { return static_cast<std::ptrdiff_t>(stride_); }

  // Whether a line's pixel of the given depth, allowed `slack` more
  // (SegmentDepth::Slack), is seen against its cell's threshold.
  static bool Seen(double depth, double slack, float threshold) {
    return depth + slack >= threshold;
  }

  // The points of the last fill's complete grids, mapped, in order, and the
  // grids' places among them; empty when the fill hid nothing.
  std::span<const MappedVertex> Vertices() const {
    return hides_ ? std::span<const MappedVertex>(vertices_) : std::span<const MappedVertex>();
  }
  std::span<const GridSpan> GridSpans() const {
    return hides_ ? std::span<const GridSpan>(grid_spans_) : std::span<const GridSpan>();
  }

  // Indexes the triangles of the last fill for Covers (TriangleIndex). A
  // later Fill forgets them.
  void IndexTriangles();
  // Whether a triangle of the last fill contains the point and lies in front
  // of it (TriangleIndex::Covers, with its hint); false before IndexTriangles.
  bool Covers(const LinePoint& point, CoverHint* hint = nullptr) const {
    return index_.Covers(point, hint);
  }
  // Whether no point of the segment is hidden, for certain
  // (TriangleIndex::NoneCovers); false before IndexTriangles.
  bool NoneCovers(const MappedVertex& from, const MappedVertex& to) const {
    return index_.NoneCovers(from, to);
  }

 private:
  using Vertex = MappedVertex;

  struct CellSpan;

  // Raises the cells of the grids' triangles, by bands of rows on as many
  // threads as the run may use (render/parallel_rows.h); false once `stop`
  // is set.
  bool RaiseCells(const DepthCells& cells, std::span<const PointGrid> grids,
                  const TriangleShader* shader, const std::atomic<bool>* stop) const;
  // Raises the cells of the rows of `band` alone, from every triangle in
  // order; `spans`, when given, says which cells can reach which rows.
  bool RaiseBand(const DepthCells& cells, std::span<const PointGrid> grids,
                 const TriangleShader* shader, const std::atomic<bool>* stop, CoveredRows band,
                 std::span<const CellSpan> spans) const;
  void AddTriangle(const DepthCells& cells, const Vertex& a, const Vertex& b, const Vertex& c,
                   std::int32_t id, const TriangleShader* shader, CoveredRows band) const;

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::size_t stride_ = 0;  // cells from one row to the next, kBlock beyond the picture
  bool hides_ = false;
  ViewDirection direction_;
  Extended middle_ = 0.0L;  // depth of the grids' middle
  Extended scale_ = 0.0L;   // 2 / (depth range), or 0 for a range of 0
  double rounding_ = 0.0;   // the constant part of every triangle's tolerance
  std::vector<float> thresholds_;
  const TriangleShader* shader_ = nullptr;
  std::vector<float> light_;
  std::vector<std::uint8_t> level_;
  std::vector<std::uint8_t> surface_;
  // Scratch for Fill, from a ScratchStash and given back with the buffer:
  // freshly allocated each run, its pages faulted in cost more than the fill.
  std::vector<Vertex> vertices_;
  std::vector<Extended> raw_depths_;
  // The grids' places among vertices_, and the index of their triangles.
  std::vector<GridSpan> grid_spans_;
  TriangleIndex index_;
};

// The depth along the pixel line from a to b, whose ends have the depths
// depth_a and depth_b, pixel by pixel in the order of WalkPixelLine (which
// starts at b when b.X < a.X), and how much a pixel of it may lie behind the
// surface and still be seen: one step's change of its depth.
class SegmentDepth {
 public:
  SegmentDepth(PixelPoint a, PixelPoint b, double depth_a, double depth_b);

  // The depth of the k-th pixel of the walk, k = 0 .. Steps().
  double At(std::int64_t k) const { return start_ + step_ * static_cast<double>(k); }
  std::int64_t Steps() const { return steps_; }
  double Slack() const { return slack_; }
  // Whether the walk runs from b to a.
  bool Reversed() const { return reversed_; }

 private:
  bool reversed_ = false;
  std::int64_t steps_ = 0;
  double start_ = 0.0;
  double step_ = 0.0;
  double slack_ = 0.0;
};

}  // namespace parsurf
