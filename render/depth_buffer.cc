#include "render/depth_buffer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>

#include "numeric/fp_faults.h"
#include "render/depth_fill.h"
#include "render/parallel_rows.h"
#include "render/scratch_stash.h"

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

DepthBuffer::~DepthBuffer() {
  ScratchStash<float>::Give(std::move(thresholds_));
  ScratchStash<Vertex>::Give(std::move(vertices_));
  ScratchStash<Extended>::Give(std::move(raw_depths_));
  ScratchStash<float>::Give(std::move(light_));
  ScratchStash<std::uint8_t>::Give(std::move(level_));
  ScratchStash<std::uint8_t>::Give(std::move(surface_));
}

bool DepthBuffer::Fill(const AxisImages& axes, const PlaneMapping& mapping, std::int32_t width,
                       std::int32_t height, std::span<const PointGrid> grids,
                       const std::atomic<bool>* stop) {
  width_ = std::max<std::int32_t>(width, 0);
  height_ = std::max<std::int32_t>(height, 0);
  direction_ = ViewDirectionOf(axes);
  index_.Clear();
  grid_spans_.clear();
  hides_ = !direction_.IsZero();
  middle_ = 0.0L;
  scale_ = 0.0L;
  stride_ = static_cast<std::size_t>(width_) + DepthCells::kBlock;
  const std::size_t cell_count = stride_ * static_cast<std::size_t>(height_);
  if (thresholds_.capacity() == 0) thresholds_ = ScratchStash<float>::Take();
  thresholds_.assign(cell_count, -std::numeric_limits<float>::infinity());
  light_.clear();
  level_.clear();
  surface_.clear();
  std::size_t point_count = 0;
  for (const PointGrid& grid : grids) point_count += grid.Points.size();
  // Triangle numbers must fit an int32.
  const TriangleShader* shader = point_count < std::size_t{1} << 30 ? shader_ : nullptr;
  if (shader != nullptr) {
    // Read only where a triangle has set them (see DepthCells).
    if (light_.capacity() == 0) light_ = ScratchStash<float>::Take();
    light_.resize(cell_count);
    if (shader->UsesLevel()) {
      if (level_.capacity() == 0) level_ = ScratchStash<std::uint8_t>::Take();
      level_.resize(cell_count);
    }
    if (shader->UsesSurface()) {
      if (surface_.capacity() == 0) surface_ = ScratchStash<std::uint8_t>::Take();
      surface_.resize(cell_count);
    }
  }
  if (!hides_ || width_ == 0 || height_ == 0) return true;

  // Project and map every point; keep its unscaled depth for now.
  const Extended reach_u =
      std::fabs(static_cast<Extended>(axes.I1)) + std::fabs(axes.J1) + std::fabs(axes.K1);
  const Extended reach_v =
      std::fabs(static_cast<Extended>(axes.I2)) + std::fabs(axes.J2) + std::fabs(axes.K2);
  const Extended reach = std::max(reach_u, reach_v);
  if (vertices_.capacity() == 0) vertices_ = ScratchStash<Vertex>::Take();
  if (raw_depths_.capacity() == 0) raw_depths_ = ScratchStash<Extended>::Take();
  vertices_.clear();
  raw_depths_.clear();
  vertices_.reserve(point_count);
  raw_depths_.reserve(point_count);
  Extended nearest = -std::numeric_limits<Extended>::infinity();
  Extended farthest = std::numeric_limits<Extended>::infinity();
  for (const PointGrid& grid : grids) {
    if (!grid.Complete()) continue;
    grid_spans_.push_back(GridSpan{vertices_.size(), grid.Rows, grid.Columns});
    for (const Point3D& p : grid.Points) {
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
  if (!(farthest <= nearest)) return true;  // no point to fill from

  middle_ = farthest + (nearest - farthest) / 2;
  scale_ = nearest > farthest ? 2 / (nearest - farthest) : 0.0L;
  for (std::size_t i = 0; i < vertices_.size(); ++i) {
    vertices_[i].depth = static_cast<double>((raw_depths_[i] - middle_) * scale_);
  }
  rounding_ = kRoundingPixels * 2.0 / std::max(width_, height_);

  // The nearest depths serve only the fill that keeps shades: they go back
  // to the stash as soon as it ends. Read only where a triangle has set them.
  std::vector<float> nearest_depths;
  if (shader != nullptr) {
    nearest_depths = ScratchStash<float>::Take();
    nearest_depths.resize(cell_count);
  }
  const auto data_or_null = [](auto& kept) { return kept.empty() ? nullptr : kept.data(); };
  const DepthCells cells{thresholds_.data(),
                         stride_,
                         width_,
                         height_,
                         data_or_null(nearest_depths),
                         data_or_null(light_),
                         data_or_null(level_),
                         data_or_null(surface_)};
  const bool filled = RaiseCells(cells, grids, shader, stop);
  ScratchStash<float>::Give(std::move(nearest_depths));
  if (!filled) hides_ = false;
  return filled;
}

namespace {

// The cells of one row of a grid's cells taken together, kSpanCells at a
// time, and the rows of the picture their usable corners reach: a band of
// rows passes over the spans that cannot touch it.
constexpr std::size_t kSpanCells = 16;

// The picture's rows cut into bands, several for each thread so that a
// surface that covers only some rows still keeps every thread busy.
constexpr std::int32_t kBandsPerThread = 4;
constexpr std::int32_t kFewestBandRows = 8;

}  // namespace

struct DepthBuffer::CellSpan {
  double top = std::numeric_limits<double>::infinity();
  double bottom = -std::numeric_limits<double>::infinity();

  bool Meets(std::int32_t first, std::int32_t last) const { return bottom >= first && top <= last; }
};

bool DepthBuffer::RaiseCells(const DepthCells& cells, std::span<const PointGrid> grids,
                             const TriangleShader* shader, const std::atomic<bool>* stop) const {
  const int threads = CurrentThreads();
  const std::int32_t bands = threads == 1 ? 1
                                          : std::clamp<std::int32_t>(height_ / kFewestBandRows, 1,
                                                                     threads * kBandsPerThread);
  if (bands == 1) return RaiseBand(cells, grids, shader, stop, CoveredRows{0, height_ - 1}, {});

  // Where each span of cells reaches, worked out once for all bands.
  std::vector<std::size_t> grid_firsts;
  std::vector<std::size_t> span_firsts;
  std::size_t first = 0;
  std::size_t span_count = 0;
  for (const PointGrid& grid : grids) {
    if (!grid.Complete()) continue;
    grid_firsts.push_back(first);
    span_firsts.push_back(span_count);
    const std::size_t per_row = (grid.Columns - 1 + kSpanCells - 1) / kSpanCells;
    span_count += (grid.Rows - 1) * per_row;
    first += grid.Points.size();
  }
  std::vector<CellSpan> spans(span_count);
  std::size_t k = 0;
  for (const PointGrid& grid : grids) {
    if (!grid.Complete()) continue;
    const std::size_t grid_first = grid_firsts[k];
    CellSpan* grid_spans = spans.data() + span_firsts[k];
    ++k;
    const std::size_t per_row = (grid.Columns - 1 + kSpanCells - 1) / kSpanCells;
    ForEachPiece(grid.Rows - 1, 16, [&](std::size_t row_first, std::size_t row_end) {
      for (std::size_t i = row_first; i < row_end; ++i) {
        for (std::size_t j = 0; j + 1 < grid.Columns; ++j) {
          CellSpan& span = grid_spans[i * per_row + j / kSpanCells];
          for (std::size_t corner : {i * grid.Columns + j, i * grid.Columns + j + 1,
                                     (i + 1) * grid.Columns + j, (i + 1) * grid.Columns + j + 1}) {
            const Vertex& v = vertices_[grid_first + corner];
            if (!v.valid) continue;
            span.top = std::min(span.top, v.y);
            span.bottom = std::max(span.bottom, v.y);
          }
        }
      }
    });
  }
  if (stop != nullptr && stop->load(std::memory_order_relaxed)) return false;

  // Each band raises its own rows from every triangle that meets them, in
  // the one order of the triangles: every cell then ends as one pass over
  // all of them leaves it, however the rows are cut.
  const std::int32_t band_rows = (height_ + bands - 1) / bands;
  std::atomic<bool> stopped = false;
  ForEachPiece(static_cast<std::size_t>(bands), 1,
               [&](std::size_t band_first, std::size_t band_end) {
                 for (std::size_t band = band_first; band < band_end; ++band) {
                   const auto top = static_cast<std::int32_t>(band) * band_rows;
                   const CoveredRows rows{top, std::min(height_ - 1, top + band_rows - 1)};
                   if (rows.Empty()) continue;
                   if (!RaiseBand(cells, grids, shader, stop, rows, spans)) {
                     stopped.store(true, std::memory_order_relaxed);
                     return;
                   }
                 }
               });
  return !stopped.load(std::memory_order_relaxed);
}

bool DepthBuffer::RaiseBand(const DepthCells& cells, std::span<const PointGrid> grids,
                            const TriangleShader* shader, const std::atomic<bool>* stop,
                            CoveredRows band, std::span<const CellSpan> spans) const {
  // Two triangles per cell, split along the diagonal from (i, j) to
  // (i + 1, j + 1); a cell with a corner left out is left out. One cell can
  // cover the whole picture: the stop is looked at before each.
  std::size_t first = 0;
  std::size_t span_first = 0;
  for (const PointGrid& grid : grids) {
    if (!grid.Complete()) continue;
    const std::size_t per_row = (grid.Columns - 1 + kSpanCells - 1) / kSpanCells;
    for (std::size_t i = 0; i + 1 < grid.Rows; ++i) {
      for (std::size_t j = 0; j + 1 < grid.Columns; ++j) {
        if (!spans.empty() && j % kSpanCells == 0 &&
            !spans[span_first + i * per_row + j / kSpanCells].Meets(band.First, band.Last)) {
          j += kSpanCells - 1;
          continue;
        }
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) return false;
        const Vertex& v00 = vertices_[first + i * grid.Columns + j];
        const Vertex& v01 = vertices_[first + i * grid.Columns + j + 1];
        const Vertex& v10 = vertices_[first + (i + 1) * grid.Columns + j];
        const Vertex& v11 = vertices_[first + (i + 1) * grid.Columns + j + 1];
        if (!v00.valid || !v01.valid || !v10.valid || !v11.valid) continue;
        const auto id = static_cast<std::int32_t>(2 * (first + i * grid.Columns + j));
        AddTriangle(cells, v00, v01, v11, id, shader, band);
        AddTriangle(cells, v00, v11, v10, id + 1, shader, band);
      }
    }
    first += grid.Points.size();
    span_first += (grid.Rows - 1) * per_row;
  }
  return true;
}

void DepthBuffer::AddTriangle(const DepthCells& cells, const Vertex& a, const Vertex& b,
                              const Vertex& c, std::int32_t id, const TriangleShader* shader,
                              CoveredRows band) const {
  const UnroundedPixel pa{a.x, a.y};
  const UnroundedPixel pb{b.x, b.y};
  const UnroundedPixel pc{c.x, c.y};
  // A triangle between two rows covers no pixel centre; in a fine mesh most
  // of them do.
  CoveredRows rows = RowsCovered(cells, pa, pb, pc);
  rows.First = std::max(rows.First, band.First);
  rows.Last = std::min(rows.Last, band.Last);
  if (rows.Empty()) return;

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
  DepthPlane plane;
  plane.X = a.x;
  plane.Y = a.y;
  plane.Depth = a.depth;
  plane.DzDx = dzdx;
  plane.DzDy = dzdy;
  plane.Tolerance = tolerance;
  plane.Highest = static_cast<float>(std::max({a.depth, b.depth, c.depth}) - tolerance);
  plane.Lowest = static_cast<float>(std::min({a.depth, b.depth, c.depth}) - tolerance);
  plane.NearestHighest = static_cast<float>(std::max({a.depth, b.depth, c.depth}));
  plane.NearestLowest = static_cast<float>(std::min({a.depth, b.depth, c.depth}));
  if (shader != nullptr) shader->Shade(id, plane.Shade);
  RaiseTriangle(cells, pa, pb, pc, rows, plane);
}

void DepthBuffer::IndexTriangles() {
  if (!hides_ || !(scale_ >= 0) || vertices_.empty()) return;
  index_.Build(vertices_, grid_spans_, width_, height_);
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
