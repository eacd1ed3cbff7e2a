#include "render/depth_buffer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "numeric/fp_faults.h"

namespace parsurf {

// How far behind the nearest surface a pixel of a line may lie and still be
// seen.
//
// A mesh line lies on the surface it bounds, yet the line's depth and the
// surface's depth at one of its pixels are found in two ways: the line's is
// interpolated step by step between its rounded ends, the surface's is that
// of the triangle under the pixel's centre. That centre lies within half a
// pixel of the exact line along the line's major axis and within one pixel
// across it (half a pixel for the rounding of the ends, half for the
// stepping), so the two depths differ by at most one pixel's worth of the
// triangle's depth slope, |dz/dx| + |dz/dy|. Each triangle therefore records
// its depth less kSlopePixels = 1.5 times its slope; the extra half pixel
// covers a line's pixels next to a joint, where the pixel may fall into a
// triangle that only shares the line's end point. Such a pixel may also be
// one step along the line from that point, so a line is allowed one step's
// change of its own depth as well (SegmentDepth::Slack). Last, every
// triangle's tolerance holds an eighth of a pixel's worth of the mesh's mean
// slope (its depth range spread over the picture's larger side), which
// absorbs the rounding of depths stored as floats.
//
// A single tolerance taken from the depth range alone fails at silhouettes,
// where the surface turns away and its slope per pixel grows without bound:
// lines on the near side would break up there, and a tolerance large enough
// for them would let lines far behind flatter parts show. Scaled by each
// triangle's slope, a line behind shows only where it comes within about a
// pixel of the surface in front, that is where the two meet in the picture.
constexpr double kSlopePixels = 1.5;
constexpr double kRoundingPixels = 0.125;

namespace {

// Grid points farther than this from the picture leave their cells out, which
// keeps every edge intersection well within a double's precision.
constexpr Extended kFarthestPixel = 1099511627776.0L;  // 2^40
// Line depths are clamped to this, and triangle tolerances to twice it, so
// that every value stays finite as a float.
constexpr double kDepthLimit = 1048576.0;  // 2^20

// An edge of a triangle for scanning rows, always taken from its endpoint
// with the smaller (y, x): two triangles that share an edge then find bit for
// bit the same crossing in every row, so no pixel centre on a shared edge
// falls between them.
struct Edge {
  double x0 = 0.0;
  double y0 = 0.0;
  double x1 = 0.0;
  double slope = 0.0;  // dx / dy, unused for a horizontal edge
  bool horizontal = true;

  Edge(double ax, double ay, double bx, double by) : x0(ax), y0(ay), x1(bx) {
    if (by > ay) {
      slope = (bx - ax) / (by - ay);
      horizontal = false;
    }
  }
  // Widens [left, right] by the edge's crossing of row y, which lies within
  // the edge's rows; a horizontal edge adds both its ends.
  void Cross(double y, double& left, double& right) const {
    if (horizontal) {
      left = std::min(left, std::min(x0, x1));
      right = std::max(right, std::max(x0, x1));
      return;
    }
    const double x = At(y);
    left = std::min(left, x);
    right = std::max(right, x);
  }
  // The crossing of row y by an edge that is not horizontal.
  double At(double y) const { return x0 + (y - y0) * slope; }
};

// Fills runs of a row's cells from one triangle's plane, a block of
// DepthBuffer::kBlock cells at a time: raises the k-th cell of a run to
// start + step * k (in floats) clamped to [lowest, highest], and leaves the
// block's cells beyond the run as they are. A run's first block, which holds
// the whole run for most rows of a fine mesh, takes the products step * k
// made once per triangle. The SSE2 form computes the same values and picks
// as std::min and std::max do, NaN included.
class RowFiller {
 public:
  RowFiller(float step, float lowest, float highest)
      : step_(step), lowest_(lowest), highest_(highest) {
#if defined(__SSE2__)
    for (std::int32_t half = 0; half < kHalves; ++half) {
      first_steps_[half] = StepsFrom(4 * half);
    }
#endif
  }

  void Fill(float* cells, float start, std::int32_t count) const {
#if defined(__SSE2__)
    const __m128 starts = _mm_set1_ps(start);
    const __m128i counts = _mm_set1_epi32(count);
    for (std::int32_t half = 0; half < kHalves; ++half) {
      FillFour(cells + 4 * half, starts, first_steps_[half], LanesFrom(4 * half), counts);
    }
    for (std::int32_t done = DepthBuffer::kBlock; done < count; done += 4) {
      FillFour(cells + done, starts, StepsFrom(done), LanesFrom(done), counts);
    }
#else
    std::int32_t done = 0;
    do {
      for (std::int32_t k = done; k < done + DepthBuffer::kBlock; ++k) {
        const float value =
            std::min(std::max(start + step_ * static_cast<float>(k), lowest_), highest_);
        if (k < count) cells[k] = std::max(cells[k], value);
      }
      done += DepthBuffer::kBlock;
    } while (done < count);
#endif
  }

 private:
#if defined(__SSE2__)
  static constexpr std::int32_t kHalves = DepthBuffer::kBlock / 4;

  static __m128i LanesFrom(std::int32_t k) {
    return _mm_add_epi32(_mm_set1_epi32(k), _mm_setr_epi32(0, 1, 2, 3));
  }
  // step * k for the four k from `k` on.
  __m128 StepsFrom(std::int32_t k) const {
    return _mm_mul_ps(_mm_set1_ps(step_), _mm_cvtepi32_ps(LanesFrom(k)));
  }
  void FillFour(float* cells, __m128 starts, __m128 steps, __m128i lanes, __m128i counts) const {
    const __m128 plane = _mm_add_ps(starts, steps);
    const __m128 value = _mm_min_ps(_mm_set1_ps(highest_), _mm_max_ps(_mm_set1_ps(lowest_), plane));
    const __m128 kept = _mm_loadu_ps(cells);
    const __m128 raised = _mm_max_ps(value, kept);  // std::max(kept, value)
    const __m128 inside = _mm_castsi128_ps(_mm_cmplt_epi32(lanes, counts));
    _mm_storeu_ps(cells, _mm_or_ps(_mm_and_ps(inside, raised), _mm_andnot_ps(inside, kept)));
  }

  __m128 first_steps_[kHalves];
#endif
  float step_;
  float lowest_;
  float highest_;
};

// One triangle's plane less its tolerance, taken from its corner a, and the
// buffer it fills row by row.
class TriangleFill {
 public:
  struct Plane {
    double x = 0.0;  // corner a
    double y = 0.0;
    double depth = 0.0;
    double dzdx = 0.0;
    double dzdy = 0.0;
    double tolerance = 0.0;
  };

  TriangleFill(const Plane& plane, float lowest, float highest, float* cells, std::size_t stride,
               std::int32_t width)
      : plane_(plane),
        filler_(static_cast<float>(plane.dzdx), lowest, highest),
        cells_(cells),
        stride_(stride),
        last_column_index_(width - 1),
        last_column_(width - 1) {}

  // Fills row `row` between its crossings left and right. The columns are
  // those of max(0, ceil(left)) .. min(last column, floor(right)), found
  // with integer conversions: left and right are never NaN, and both are
  // tested against the picture before they are converted.
  void FillRow(std::int32_t row, double left, double right) const {
    if (!(left <= last_column_) || !(right >= 0)) return;
    std::int32_t column_first = 0;
    if (left > 0) {
      const auto whole = static_cast<std::int32_t>(left);
      column_first = whole + (static_cast<double>(whole) < left ? 1 : 0);
    }
    const std::int32_t column_last =
        right >= last_column_ ? last_column_index_ : static_cast<std::int32_t>(right);
    const double y = row;
    const auto from = static_cast<double>(column_first);
    // The plane at the run's first cell: within the picture every term stays
    // of the order of the triangle's own depths. Stepped in floats along the
    // row, the buffer's precision.
    const auto start = static_cast<float>(plane_.depth + plane_.dzdx * (from - plane_.x) +
                                          plane_.dzdy * (y - plane_.y) - plane_.tolerance);
    filler_.Fill(RowCells(row) + column_first, start, column_last - column_first + 1);
  }

  // Fills the rows first .. end - 1 between two edges that are not
  // horizontal, as FillRow does. Two rows at a time where SSE2 is at hand:
  // the same operations on pairs of doubles give the same runs and starts.
  void FillRowsBetween(std::int32_t first, std::int32_t end, const Edge& e, const Edge& f) const {
    std::int32_t row = first;
#if defined(__SSE2__)
    const __m128d zero = _mm_setzero_pd();
    const __m128d last_column = _mm_set1_pd(last_column_);
    for (; end - row >= 2; row += 2) {
      const __m128d y = _mm_setr_pd(row, row + 1);
      const __m128d x_e = At(e, y);
      const __m128d x_f = At(f, y);
      const __m128d left = _mm_min_pd(x_f, x_e);   // std::min(x_e, x_f)
      const __m128d right = _mm_max_pd(x_f, x_e);  // std::max(x_e, x_f)
      const __m128i inside =
          Low32(_mm_and_pd(_mm_cmple_pd(left, last_column), _mm_cmpge_pd(right, zero)));
      // ceil(left) for left > 0, else 0; 0 too for rows outside.
      const __m128i whole = _mm_cvttpd_epi32(left);
      const __m128i round_up = Low32(_mm_cmplt_pd(_mm_cvtepi32_pd(whole), left));
      const __m128i positive = Low32(_mm_cmpgt_pd(left, zero));
      const __m128i column_first =
          _mm_and_si128(_mm_and_si128(_mm_sub_epi32(whole, round_up), positive), inside);
      const __m128i beyond = Low32(_mm_cmpge_pd(right, last_column));
      const __m128i column_last =
          _mm_or_si128(_mm_and_si128(beyond, _mm_set1_epi32(last_column_index_)),
                       _mm_andnot_si128(beyond, _mm_cvttpd_epi32(right)));
      const __m128i count = _mm_and_si128(
          _mm_add_epi32(_mm_sub_epi32(column_last, column_first), _mm_set1_epi32(1)), inside);
      const __m128d from = _mm_cvtepi32_pd(column_first);
      const __m128d start = _mm_sub_pd(
          _mm_add_pd(_mm_add_pd(_mm_set1_pd(plane_.depth),
                                _mm_mul_pd(_mm_set1_pd(plane_.dzdx),
                                           _mm_sub_pd(from, _mm_set1_pd(plane_.x)))),
                     _mm_mul_pd(_mm_set1_pd(plane_.dzdy), _mm_sub_pd(y, _mm_set1_pd(plane_.y)))),
          _mm_set1_pd(plane_.tolerance));
      alignas(16) std::int32_t firsts[4];
      alignas(16) std::int32_t counts[4];
      alignas(16) float starts[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(firsts), column_first);
      _mm_store_si128(reinterpret_cast<__m128i*>(counts), count);
      _mm_store_ps(starts, _mm_cvtpd_ps(start));
      // A row outside the picture's columns fills nothing from column 0.
      filler_.Fill(RowCells(row) + firsts[0], starts[0], counts[0]);
      filler_.Fill(RowCells(row + 1) + firsts[1], starts[1], counts[1]);
    }
#endif
    for (; row < end; ++row) {
      const double x_e = e.At(row);
      const double x_f = f.At(row);
      FillRow(row, std::min(x_e, x_f), std::max(x_e, x_f));
    }
  }

 private:
  float* RowCells(std::int32_t row) const {
    return cells_ + static_cast<std::size_t>(row) * stride_;
  }
#if defined(__SSE2__)
  // The edge's crossings of the two rows y.
  static __m128d At(const Edge& edge, __m128d y) {
    return _mm_add_pd(_mm_set1_pd(edge.x0),
                      _mm_mul_pd(_mm_sub_pd(y, _mm_set1_pd(edge.y0)), _mm_set1_pd(edge.slope)));
  }
  // Two 64-bit masks as the two low 32-bit lanes.
  static __m128i Low32(__m128d mask) {
    return _mm_shuffle_epi32(_mm_castpd_si128(mask), _MM_SHUFFLE(3, 3, 2, 0));
  }
#endif

  Plane plane_;
  RowFiller filler_;
  float* cells_;
  std::size_t stride_;
  std::int32_t last_column_index_;
  double last_column_;
};

// Whether the grid has points for all its rows and columns; others are left
// out whole.
bool Usable(const PointGrid& grid) {
  return grid.Rows > 0 && grid.Columns > 0 && grid.Rows <= grid.Points.size() / grid.Columns;
}

bool Below(const UnroundedPixel& a, const UnroundedPixel& b) {
  return a.Y < b.Y || (a.Y == b.Y && a.X < b.X);
}

}  // namespace

ViewDirection ViewDirectionOf(const AxisImages& axes) {
  ViewDirection d;
  d.X = static_cast<Extended>(axes.J1) * axes.K2 - static_cast<Extended>(axes.K1) * axes.J2;
  d.Y = static_cast<Extended>(axes.K1) * axes.I2 - static_cast<Extended>(axes.I1) * axes.K2;
  d.Z = static_cast<Extended>(axes.I1) * axes.J2 - static_cast<Extended>(axes.J1) * axes.I2;
  return d;
}

UnroundedPixel ToUnroundedPixel(const PlaneMapping& mapping, const PlanePoint& point) {
  return UnroundedPixel{
      static_cast<double>(static_cast<Extended>(mapping.ScaleX) * point.U + mapping.OffsetX),
      static_cast<double>(mapping.OffsetY - static_cast<Extended>(mapping.ScaleY) * point.V)};
}

void DepthBuffer::Fill(const AxisImages& axes, const PlaneMapping& mapping, std::int32_t width,
                       std::int32_t height, std::span<const PointGrid> grids) {
  width_ = std::max<std::int32_t>(width, 0);
  height_ = std::max<std::int32_t>(height, 0);
  direction_ = ViewDirectionOf(axes);
  hides_ = !direction_.IsZero();
  middle_ = 0.0L;
  scale_ = 0.0L;
  stride_ = static_cast<std::size_t>(width_) + kBlock;
  thresholds_.assign(stride_ * static_cast<std::size_t>(height_),
                     -std::numeric_limits<float>::infinity());
  if (!hides_ || width_ == 0 || height_ == 0) return;

  // Project and map every point; keep its unscaled depth for now.
  const Extended reach_u =
      std::fabs(static_cast<Extended>(axes.I1)) + std::fabs(axes.J1) + std::fabs(axes.K1);
  const Extended reach_v =
      std::fabs(static_cast<Extended>(axes.I2)) + std::fabs(axes.J2) + std::fabs(axes.K2);
  const Extended reach = std::max(reach_u, reach_v);
  vertices_.clear();
  raw_depths_.clear();
  Extended nearest = -std::numeric_limits<Extended>::infinity();
  Extended farthest = std::numeric_limits<Extended>::infinity();
  for (const PointGrid& grid : grids) {
    if (!Usable(grid)) continue;
    const std::size_t count = grid.Rows * grid.Columns;
    for (std::size_t i = 0; i < count; ++i) {
      const Point3D& p = grid.Points[i];
      Vertex v;
      const Extended size =
          std::max({std::fabs(static_cast<Extended>(p.X)), std::fabs(static_cast<Extended>(p.Y)),
                    std::fabs(static_cast<Extended>(p.Z))});
      // Only where the projection cannot overflow; a coordinate that is not
      // finite fails here or at the range test below.
      if (size * reach < static_cast<Extended>(DBL_MAX) / 4) {
        PlanePoint plane;
        bool projected = true;
        try {
          plane = ProjectParallel(axes, p);
        } catch (const EMathError&) {
          projected = false;
        }
        const Extended x = static_cast<Extended>(mapping.ScaleX) * plane.U + mapping.OffsetX;
        const Extended y = mapping.OffsetY - static_cast<Extended>(mapping.ScaleY) * plane.V;
        if (projected && std::fabs(x) <= kFarthestPixel && std::fabs(y) <= kFarthestPixel) {
          v.x = static_cast<double>(x);
          v.y = static_cast<double>(y);
          v.valid = true;
        }
      }
      Extended depth = 0.0L;
      if (v.valid) {
        depth = static_cast<Extended>(p.X) * direction_.X +
                static_cast<Extended>(p.Y) * direction_.Y +
                static_cast<Extended>(p.Z) * direction_.Z;
        nearest = std::max(nearest, depth);
        farthest = std::min(farthest, depth);
      }
      vertices_.push_back(v);
      raw_depths_.push_back(depth);
    }
  }
  if (!(farthest <= nearest)) return;  // no point to fill from

  middle_ = farthest + (nearest - farthest) / 2;
  scale_ = nearest > farthest ? 2 / (nearest - farthest) : 0.0L;
  for (std::size_t i = 0; i < vertices_.size(); ++i) {
    vertices_[i].depth = static_cast<double>((raw_depths_[i] - middle_) * scale_);
  }
  rounding_ = kRoundingPixels * 2.0 / std::max(width_, height_);

  // Two triangles per cell, split along the diagonal from (i, j) to
  // (i + 1, j + 1); a cell with a corner left out is left out.
  std::size_t first = 0;
  for (const PointGrid& grid : grids) {
    if (!Usable(grid)) continue;
    for (std::size_t i = 0; i + 1 < grid.Rows; ++i) {
      for (std::size_t j = 0; j + 1 < grid.Columns; ++j) {
        const Vertex& v00 = vertices_[first + i * grid.Columns + j];
        const Vertex& v01 = vertices_[first + i * grid.Columns + j + 1];
        const Vertex& v10 = vertices_[first + (i + 1) * grid.Columns + j];
        const Vertex& v11 = vertices_[first + (i + 1) * grid.Columns + j + 1];
        if (!v00.valid || !v01.valid || !v10.valid || !v11.valid) continue;
        AddTriangle(v00, v01, v11);
        AddTriangle(v00, v11, v10);
      }
    }
    first += grid.Rows * grid.Columns;
  }
}

void DepthBuffer::AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
  const double top = std::min({a.y, b.y, c.y});
  const double bottom = std::max({a.y, b.y, c.y});
  const double leftmost = std::min({a.x, b.x, c.x});
  const double rightmost = std::max({a.x, b.x, c.x});
  const double last_column = width_ - 1;
  const double last_row = height_ - 1;
  if (bottom < 0 || top > last_row || rightmost < 0 || leftmost > last_column) return;
  // A triangle between two rows covers no pixel centre; in a fine mesh most
  // of them do.
  const auto row_first = static_cast<std::int32_t>(std::max(0.0, std::ceil(top)));
  const auto row_last = static_cast<std::int32_t>(std::min(last_row, std::floor(bottom)));
  if (row_first > row_last) return;

  const double bx = b.x - a.x;
  const double by = b.y - a.y;
  const double bz = b.depth - a.depth;
  const double cx = c.x - a.x;
  const double cy = c.y - a.y;
  const double cz = c.depth - a.depth;
  const double area = bx * cy - cx * by;            // twice the signed area
  if (area == 0.0 || !std::isfinite(area)) return;  // covers nothing
  const double dzdx = (bz * cy - cz * by) / area;
  const double dzdy = (bx * cz - cx * bz) / area;
  const double tolerance =
      std::min(kSlopePixels * (std::fabs(dzdx) + std::fabs(dzdy)) + rounding_, 2 * kDepthLimit);
  if (!std::isfinite(dzdx) || !std::isfinite(dzdy) || !(tolerance >= 0)) return;
  // Interpolation stays within the triangle's own depths.
  const auto highest = static_cast<float>(std::max({a.depth, b.depth, c.depth}) - tolerance);
  const auto lowest = static_cast<float>(std::min({a.depth, b.depth, c.depth}) - tolerance);

  // The corners from top to bottom (ties from left to right); every edge
  // runs from its upper corner.
  UnroundedPixel p0{a.x, a.y};
  UnroundedPixel p1{b.x, b.y};
  UnroundedPixel p2{c.x, c.y};
  if (Below(p1, p0)) std::swap(p0, p1);
  if (Below(p2, p1)) std::swap(p1, p2);
  if (Below(p1, p0)) std::swap(p0, p1);
  const Edge long_edge(p0.X, p0.Y, p2.X, p2.Y);
  const Edge upper_edge(p0.X, p0.Y, p1.X, p1.Y);
  const Edge lower_edge(p1.X, p1.Y, p2.X, p2.Y);

  // Rows above the middle corner cross the long and the upper edge, rows
  // below it the long and the lower edge, and a row through it all three;
  // neither of the first two kinds meets a horizontal edge.
  const auto upper_end = static_cast<std::int32_t>(
      std::clamp(std::ceil(p1.Y), static_cast<double>(row_first), last_row + 1));
  const TriangleFill fill({a.x, a.y, a.depth, dzdx, dzdy, tolerance}, lowest, highest,
                          thresholds_.data(), stride_, width_);
  fill.FillRowsBetween(row_first, std::min(upper_end, row_last + 1), long_edge, upper_edge);
  std::int32_t row = std::max(row_first, upper_end);
  if (row <= row_last && static_cast<double>(row) == p1.Y) {
    constexpr double kNone = std::numeric_limits<double>::infinity();
    double left = kNone;
    double right = -kNone;
    long_edge.Cross(row, left, right);
    upper_edge.Cross(row, left, right);
    lower_edge.Cross(row, left, right);
    fill.FillRow(row, left, right);
    ++row;
  }
  fill.FillRowsBetween(row, row_last + 1, long_edge, lower_edge);
}

double DepthBuffer::DepthOf(const Point3D& point) const {
  const Extended depth = static_cast<Extended>(point.X) * direction_.X +
                         static_cast<Extended>(point.Y) * direction_.Y +
                         static_cast<Extended>(point.Z) * direction_.Z;
  const Extended scaled = (depth - middle_) * scale_;
  if (!(scaled >= -kDepthLimit)) return -kDepthLimit;  // a NaN too
  if (!(scaled <= kDepthLimit)) return kDepthLimit;
  return static_cast<double>(scaled);
}

SegmentDepth::SegmentDepth(PixelPoint a, PixelPoint b, double depth_a, double depth_b) {
  reversed_ = b.X < a.X;
  const std::int64_t dx = static_cast<std::int64_t>(b.X) - a.X;
  const std::int64_t dy = static_cast<std::int64_t>(b.Y) - a.Y;
  steps_ = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  start_ = reversed_ ? depth_b : depth_a;
  const double end = reversed_ ? depth_a : depth_b;
  step_ = steps_ > 0 ? (end - start_) / static_cast<double>(steps_) : 0.0;
  slack_ = std::fabs(step_);
}

}  // namespace parsurf
