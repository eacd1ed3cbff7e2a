/*
 * Builds a depth buffer from the grids once, then decides against it which pixels of a curve are
 * seen. Curves come in as mapped pixels with depths, computed point by point or read back from the
 * fill's own vertices, and are cut into segments. SeenPixels decides those segments, and the
 * result goes straight to a canvas, is kept to be drawn later, or becomes polylines in unrounded
 * coordinates. The drawing calls are const and read the state the constructor set up. Where the
 * buffer hides nothing, or the canvas has another size, curves are drawn plain.
 */
#include "render/hidden_lines.h"

#include <algorithm>
#include <cstddef>

#include "numeric/fp_faults.h"
#include "render/pixel_line_walk.h"
#include "render/seen_pixels.h"

namespace parsurf {

namespace {

// One segment in both forms its user needs: the rounded pixels that fix the walk, and the plane
// points, from which unrounded positions follow without projecting again.
struct MappedSegment {
  PlanePoint plane_p;
  PlanePoint plane_q;
  PixelPoint a;
  PixelPoint b;
};

// Projects both ends, then maps them, in DrawSegment3D's order, so that the
// same fault comes first.
MappedSegment MapSegment(const AxisImages& axes, const PlaneMapping& mapping, const Point3D& p,
                         const Point3D& q) {
  MappedSegment s;
  s.plane_p = ProjectParallel(axes, p);
  s.plane_q = ProjectParallel(axes, q);
  s.a.X = ToPixelX(mapping, s.plane_p.U);
  s.a.Y = ToPixelY(mapping, s.plane_p.V);
  s.b.X = ToPixelX(mapping, s.plane_q.U);
  s.b.Y = ToPixelY(mapping, s.plane_q.V);
  return s;
}

// The end is returned as it stands because from + 1 * (to - from) may round away from it: with
// from.X = 1e17 and to.X = 1 the sum gives 0. Pieces that meet at a joint rely on reaching the
// exact end point.
UnroundedPixel Between(const UnroundedPixel& from, const UnroundedPixel& to, double t) {
  if (t == 1.0) return to;
  return UnroundedPixel{from.X + t * (to.X - from.X), from.Y + t * (to.Y - from.Y)};
}

}  // namespace

HiddenLineDrawer::HiddenLineDrawer(const AxisImages& axes, const PlaneMapping& mapping,
                                   std::int32_t width, std::int32_t height,
                                   std::span<const PointGrid> grids, const std::atomic<bool>* stop,
                                   const TriangleShader* shader, LineTest test)
    : axes_(axes), mapping_(mapping), test_(test) {
  // The fill gives a span to each complete grid, in order.
  std::size_t placed = 0;
  // Maps the caller's grid numbers to span numbers: grids that are complete, incomplete, complete
  // get 0, kNoSpan, 1.
  spans_.reserve(grids.size());
  for (const PointGrid& grid : grids) spans_.push_back(grid.Complete() ? placed++ : kNoSpan);
  // Must come before Fill, since the shades are kept while the triangles are filled in.
  buffer_.RecordShades(shader);
  complete_ = buffer_.Fill(axes, mapping, width, height, grids, stop);
  // The index serves the exact test alone, so a drawer that goes by the depth buffer, or whose
  // fill was stopped, does not pay for it.
  if (complete_ && Exact()) buffer_.IndexTriangles();
}

std::vector<UnroundedPixel> HiddenLineDrawer::Unrounded(std::span<const Point3D> points) const {
  std::vector<UnroundedPixel> unrounded(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    try {
      // Caught point by point, so a fault costs that point its position but leaves the result the
      // same length and order as `points`.
      unrounded[i] = ToUnroundedPixel(mapping_, ProjectParallel(axes_, points[i]));
    } catch (const EMathError&) {
      unrounded[i] = UnroundedPixel{};
    }
  }
  return unrounded;
}

bool HiddenLineDrawer::GridCurve(bool along_row, std::size_t index, std::size_t n,
                                 std::vector<double>& depths,
                                 std::vector<UnroundedPixel>& unrounded) const {
  if (buffer_.GridSpans().size() != 1) return false;
  return SpanCurve(0, along_row, index, n, depths, unrounded);
}

bool HiddenLineDrawer::GridCurve(std::size_t grid, bool along_row, std::size_t index, std::size_t n,
                                 std::vector<double>& depths,
                                 std::vector<UnroundedPixel>& unrounded) const {
  // The range test comes first, as it guards the lookup in spans_.
  if (grid >= spans_.size() || spans_[grid] == kNoSpan) return false;
  return SpanCurve(spans_[grid], along_row, index, n, depths, unrounded);
}

// Reads a row or column straight out of the fill's vertices, which lie row after row from
// grid.First. With First = 10 and 4 columns, row 1 starts at 14 and steps by 1 (14, 15, 16, 17),
// while column 2 starts at 12 and steps by 4 (12, 16, 20, ...).
bool HiddenLineDrawer::SpanCurve(std::size_t span, bool along_row, std::size_t index, std::size_t n,
                                 std::vector<double>& depths,
                                 std::vector<UnroundedPixel>& unrounded) const {
  const std::span<const GridSpan> spans = buffer_.GridSpans();
  const std::span<const MappedVertex> vertices = buffer_.Vertices();
  if (span >= spans.size()) return false;
  const GridSpan& grid = spans[span];
  // The order matters: zero columns are ruled out before the division and a First past the end
  // before the unsigned subtraction. Dividing, rather than multiplying Rows by Columns, cannot
  // overflow. With 22 vertices, First = 10 and 4 columns, up to 3 rows fit.
  if (grid.Columns == 0 || grid.First > vertices.size() ||
      (vertices.size() - grid.First) / grid.Columns < grid.Rows) {
    return false;
  }
  const std::size_t count = along_row ? grid.Columns : grid.Rows;
  const std::size_t curves = along_row ? grid.Rows : grid.Columns;
  if (n != count || index >= curves) return false;
  const std::size_t first = grid.First + (along_row ? index * grid.Columns : index);
  const std::size_t step = along_row ? 1 : grid.Columns;
  for (std::size_t i = 0; i < n; ++i) {
    // A pass of its own before anything is written, so that a refusal leaves the caller's vectors
    // untouched.
    if (!vertices[first + i * step].valid) return false;
  }
  // A point the fill kept has the depth DepthOf gives it (within the scale's
  // range of -1 .. 1, unclamped) and the position Unrounded gives it.
  depths.resize(n);
  unrounded.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const MappedVertex& v = vertices[first + i * step];
    depths[i] = v.depth;
    unrounded[i] = UnroundedPixel{v.x, v.y};
  }
  return true;
}

std::vector<double> HiddenLineDrawer::Depths(std::span<const Point3D> points) const {
  std::vector<double> depths(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) depths[i] = buffer_.DepthOf(points[i]);
  return depths;
}

void HiddenLineDrawer::DrawMapped(Canvas& canvas, std::span<const PixelPoint> pixels,
                                  std::span<const double> depths, std::uint8_t red,
                                  std::uint8_t green, std::uint8_t blue) const {
  // With no unrounded positions, SegmentsOf falls back on the pixel centres and reports false as
  // soon as there is a point, so even an exact drawer goes by the buffer here.
  DrawMapped(canvas, pixels, depths, {}, red, green, blue);
}

bool HiddenLineDrawer::SegmentsOf(std::span<const PixelPoint> pixels,
                                  std::span<const double> depths,
                                  std::span<const UnroundedPixel> unrounded,
                                  std::vector<PolylineSegment>& segments) const {
  const std::size_t n = std::min(pixels.size(), depths.size());
  // All or nothing: unless there is a position for each of the n points, the whole polyline uses
  // its rounded pixels, never a mixture.
  const bool exact = Exact() && unrounded.size() >= n;
  // Three points give two segments. Zero is handled apart because n - 1 would wrap round in an
  // unsigned type.
  segments.resize(n > 0 ? n - 1 : 0);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    PolylineSegment& s = segments[i];
    s.A = pixels[i];
    s.B = pixels[i + 1];
    s.Inside = buffer_.Contains(s.A) && buffer_.Contains(s.B);
    const UnroundedPixel from =
        exact ? unrounded[i]
              : UnroundedPixel{static_cast<double>(s.A.X), static_cast<double>(s.A.Y)};
    const UnroundedPixel to =
        exact ? unrounded[i + 1]
              : UnroundedPixel{static_cast<double>(s.B.X), static_cast<double>(s.B.Y)};
    s.From = MappedVertex{from.X, from.Y, depths[i], true};
    s.To = MappedVertex{to.X, to.Y, depths[i + 1], true};
  }
  return exact;
}

void HiddenLineDrawer::DrawMapped(Canvas& canvas, std::span<const PixelPoint> pixels,
                                  std::span<const double> depths,
                                  std::span<const UnroundedPixel> unrounded, std::uint8_t red,
                                  std::uint8_t green, std::uint8_t blue) const {
  if (!HidesOn(canvas)) {
    // Cut to the shorter of the two spans, so the plain line covers the same points as the hidden
    // one would.
    DrawPixelPolyline(canvas, pixels.first(std::min(pixels.size(), depths.size())), red, green,
                      blue);
    return;
  }
  // Scratch kept per thread: a run draws many curves.
  thread_local std::vector<PolylineSegment> segments;
  // Being per thread, the scratch also lets several threads draw through one const drawer without
  // sharing it. SegmentsOf resizes and refills the segments on each call.
  thread_local SeenPixels seen;
  const bool exact = SegmentsOf(pixels, depths, unrounded, segments);
  seen.DecideAndDraw(buffer_, segments, exact, canvas, LineColour{red, green, blue});
}

std::unique_ptr<const DecidedLine> HiddenLineDrawer::DecideMapped(
    std::span<const PixelPoint> pixels, std::span<const double> depths,
    std::span<const UnroundedPixel> unrounded, std::uint8_t red, std::uint8_t green,
    std::uint8_t blue) const {
  // Only the buffer is asked, as there is no canvas yet; its size is checked in DrawDecided.
  if (!buffer_.Hides()) return nullptr;
  auto line = std::make_unique<DecidedLine>();
  const bool exact = SegmentsOf(pixels, depths, unrounded, line->segments);
  // The colour is handed over now, since DrawDecided takes none. The segments travel with the
  // decision because drawing needs both.
  line->seen.DecideForLater(buffer_, line->segments, exact, LineColour{red, green, blue});
  return line;
}

void HiddenLineDrawer::DrawDecided(Canvas& canvas, const DecidedLine& line) const {
  // On a canvas of another size this draws nothing at all, not even the plain line, so callers ask
  // DrawsDecidedOn first.
  if (!HidesOn(canvas)) return;
  line.seen.DrawDecided(canvas, line.segments);
}

bool HiddenLineDrawer::HidesOn(const Canvas& canvas) const {
  return buffer_.Hides() && canvas.Width() == buffer_.Width() &&
         canvas.Height() == buffer_.Height();
}

std::vector<std::vector<UnroundedPixel>> HiddenLineDrawer::VisiblePieces(
    std::span<const Point3D> points) const {
  std::vector<std::vector<UnroundedPixel>> pieces;
  bool open = false;  // the last piece ends at this segment's first point
  struct Run {
    double from;  // parameters along the segment, 0 at its first point
    double to;
  };
  std::vector<Run> runs;
  // Every segment mapped first, raising the faults in the plain drawing's
  // order; then the pixels decided along the whole polyline.
  const std::size_t n = points.size() > 0 ? points.size() - 1 : 0;
  std::vector<PolylineSegment> segments(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Faults are not caught here: one at any segment leaves the function before a piece is
    // returned.
    const MappedSegment s = MapSegment(axes_, mapping_, points[i], points[i + 1]);
    const UnroundedPixel first = ToUnroundedPixel(mapping_, s.plane_p);
    const UnroundedPixel second = ToUnroundedPixel(mapping_, s.plane_q);
    PolylineSegment& segment = segments[i];
    segment.A = s.a;
    segment.B = s.b;
    segment.Inside = buffer_.Contains(s.a) && buffer_.Contains(s.b);
    segment.From = MappedVertex{first.X, first.Y, buffer_.DepthOf(points[i]), true};
    segment.To = MappedVertex{second.X, second.Y, buffer_.DepthOf(points[i + 1]), true};
  }
  SeenPixels seen;
  seen.Decide(buffer_, segments, Exact());
  for (std::size_t i = 0; i < n; ++i) {
    const PolylineSegment& s = segments[i];
    if (!s.Inside) {
      // A segment left out breaks the line, so the next seen run must start a new piece.
      open = false;
      continue;
    }
    const SegmentDepth depth(s.A, s.B, s.From.depth, s.To.depth);
    const std::int64_t steps = depth.Steps();
    // A run of seen pixels k0 .. k1 of the walk, as parameters along the walk.
    runs.clear();
    const auto whole = static_cast<double>(steps);
    auto add_run = [&](std::int64_t k0, std::int64_t k1) {
      // Inner ends lie half a step outside the run: of 10 steps, pixels 3 .. 6 give 0.25 .. 0.65.
      // The walk's own ends get exactly 0.0 and 1.0, which the joining below compares for
      // equality. A single-pixel segment has 0 steps and takes both of those branches, so it never
      // divides by zero.
      const double from = k0 == 0 ? 0.0 : (static_cast<double>(k0) - 0.5) / whole;
      const double to = k1 == steps ? 1.0 : (static_cast<double>(k1) + 0.5) / whole;
      runs.push_back(Run{from, to});
    };
    std::int64_t run_start = -1;
    for (std::int64_t k = 0; k <= steps; ++k) {
      const bool visible = seen.Seen(i, k);
      if (visible && run_start < 0) run_start = k;
      if (!visible && run_start >= 0) {
        add_run(run_start, k - 1);
        run_start = -1;
      }
    }
    // A run still open at the last pixel has no hidden pixel after it to close it.
    if (run_start >= 0) add_run(run_start, steps);
    // Walked from the second point: turn the runs round.
    if (depth.Reversed()) {
      // Taking the runs backwards keeps them ascending: 0.25 .. 0.65 becomes 0.35 .. 0.75. The
      // values 0.0 and 1.0 change places exactly, so the equality tests below still hold.
      std::vector<Run> turned;
      for (auto r = runs.rbegin(); r != runs.rend(); ++r)
        turned.push_back(Run{1.0 - r->to, 1.0 - r->from});
      runs.swap(turned);
    }

    const UnroundedPixel first{s.From.x, s.From.y};
    const UnroundedPixel second{s.To.x, s.To.y};
    for (const Run& run : runs) {
      const UnroundedPixel end = Between(first, second, run.to);
      // `open` is set only after a run has been stored, so pieces.back() exists here. The start is
      // not added again, being the joint at which the piece already ends.
      if (run.from == 0.0 && open) {
        pieces.back().push_back(end);
      } else {
        pieces.push_back({Between(first, second, run.from), end});
      }
      open = run.to == 1.0;
    }
    // With no run the loop above never touched `open`; left true, it would join the next segment
    // across a wholly hidden one.
    if (runs.empty()) open = false;
  }
  return pieces;
}

}  // namespace parsurf
