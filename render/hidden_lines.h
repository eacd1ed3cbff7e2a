// HiddenLineDrawer: draws a surface's curves without the parts that the
// surface itself covers.
//
// Built from the projection, the plane-to-pixel mapping, the picture's size
// and the surface's grid (or several grids), it fills a DepthBuffer once.
// DrawMapped draws a polyline whose points are already mapped to pixels (as
// MapPolyline maps them), with their depths from Depths, segment by segment
// with the pixel lines DrawPixelPolyline draws, but sets only the pixels
// that are seen. VisiblePieces gives the seen parts of a polyline as
// polylines in unrounded pixel coordinates, for writers of vector pictures.
// With a zero viewing direction nothing is hidden: DrawMapped is
// DrawPixelPolyline, bit for bit. Built from several grids (the surfaces of
// one picture), each hides the lines of the others as it hides its own, and
// a line where two surfaces meet is seen on both.
//
// A pixel is tested against the depth buffer, whose tolerance keeps a line
// from hiding behind the cells it bounds; near an outline, a fold or a
// crossing, and behind steep or thin cells, that test may leave a pixel or
// a few of a hidden line showing, or break a seen one. A drawer built with
// LineTest::kExact then decides exactly every pixel the buffer lets
// through, and each pixel it hides next to one it lets through
// (render/seen_pixels.h). The exact test takes the line's point nearest the
// pixel's centre, with its depth, and asks the mesh's triangles (found
// through a TriangleIndex) whether one contains it and lies in front of it,
// for a whole segment at once where none does: so a line that passes behind
// an outline, a fold or another sheet of the surface stops there, and one
// that is seen does not break at a joint.
//
// Faults: building raises none; a set stop request ends the fill early
// (Complete() is then false and nothing is hidden). VisiblePieces projects
// and maps the ends of each segment as DrawSegment3D does and raises its
// faults in the same order (EOverflow, EInvalidOp). A segment with an end
// outside the picture is left out, as DrawPixelLine leaves it out. A canvas
// of another size than the drawer's gets the plain polyline. Nothing reads
// or writes outside the canvas or the buffer.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "render/canvas.h"
#include "render/depth_buffer.h"
#include "render/point3d.h"
#include "render/projection.h"
#include "render/seen_pixels.h"

namespace parsurf {

// How a line's pixels are decided: by the depth buffer alone, or by the
// buffer and, where it may be wrong, exactly against the mesh's triangles
// (which costs an index of them and a test per pixel near a change).
enum class LineTest { kDepthBuffer, kExact };

// A polyline's seen pixels decided against a drawer's buffer, to be set on
// a canvas later (HiddenLineDrawer::DrawDecided), so that the deciding can
// be done on any thread and the drawing in order on one.
struct DecidedLine {
  std::vector<PolylineSegment> segments;
  SeenPixels seen;
};

class HiddenLineDrawer {
 public:
  // Fills the depth buffer from the grids, looking at `stop` (may be null)
  // as DepthBuffer::Fill does; with a shader, the buffer keeps each pixel's
  // nearest triangle's shade too (DepthBuffer::RecordShades), for shading.
  HiddenLineDrawer(const AxisImages& axes, const PlaneMapping& mapping, std::int32_t width,
                   std::int32_t height, std::span<const PointGrid> grids,
                   const std::atomic<bool>* stop = nullptr, const TriangleShader* shader = nullptr,
                   LineTest test = LineTest::kDepthBuffer);

  // False when the fill was stopped.
  bool Complete() const { return complete_; }
  // False when the viewing direction is zero or the fill was stopped:
  // everything is then drawn.
  bool Hides() const { return buffer_.Hides(); }
  const DepthBuffer& Buffer() const { return buffer_; }
  // Whether pixels near a change are decided exactly (LineTest::kExact).
  bool Exact() const { return test_ == LineTest::kExact; }

  // The depth of each point on the buffer's scale (DepthBuffer::DepthOf).
  std::vector<double> Depths(std::span<const Point3D> points) const;
  // The unrounded pixel position of each point (those ToPixelX and ToPixelY
  // round); a point whose projection faults gets (0, 0).
  std::vector<UnroundedPixel> Unrounded(std::span<const Point3D> points) const;

  // Depths and Unrounded of a row (along_row) or a column of the one grid
  // the drawer was built from, taken from the buffer's mapped points; false,
  // leaving both as they were, when the drawer holds another number of
  // grids, the grid has no such row or column of n points, or one of its
  // points was left out of the fill. The caller knows the points to be the
  // grid's.
  bool GridCurve(bool along_row, std::size_t index, std::size_t n, std::vector<double>& depths,
                 std::vector<UnroundedPixel>& unrounded) const;
  // The same of grid `grid` among the drawer's grids, counted as they were
  // given (those left out of the fill included), for a drawer of one grid or
  // of several; false too where that grid was left out, or there is none.
  bool GridCurve(std::size_t grid, bool along_row, std::size_t index, std::size_t n,
                 std::vector<double>& depths, std::vector<UnroundedPixel>& unrounded) const;

  // Draws the seen pixels of the segments between consecutive `pixels`, the
  // mapped points with the depths `depths` of the points they were mapped
  // from. Points beyond the shorter of the two are left out; fewer than two
  // draw nothing.
  // Only an exact drawer given the unrounded positions (Unrounded) of the
  // points decides pixels exactly; else by the depth buffer alone.
  void DrawMapped(Canvas& canvas, std::span<const PixelPoint> pixels,
                  std::span<const double> depths, std::uint8_t red, std::uint8_t green,
                  std::uint8_t blue) const;
  void DrawMapped(Canvas& canvas, std::span<const PixelPoint> pixels,
                  std::span<const double> depths, std::span<const UnroundedPixel> unrounded,
                  std::uint8_t red, std::uint8_t green, std::uint8_t blue) const;

  // DrawMapped in two halves: which pixels are seen, decided without a
  // canvas (nullptr when nothing is hidden: the plain polyline is drawn),
  // and then set on a canvas of the buffer's size (on another canvas, the
  // caller draws with DrawMapped instead). Together they set exactly the
  // pixels DrawMapped sets.
  std::unique_ptr<const DecidedLine> DecideMapped(std::span<const PixelPoint> pixels,
                                                  std::span<const double> depths,
                                                  std::span<const UnroundedPixel> unrounded,
                                                  std::uint8_t red, std::uint8_t green,
                                                  std::uint8_t blue) const;
  void DrawDecided(Canvas& canvas, const DecidedLine& line) const;
  bool DrawsDecidedOn(const Canvas& canvas) const { return HidesOn(canvas); }

  // The seen parts of the polyline, in its order, each a polyline of at
  // least two points (which may coincide when a segment is a single pixel).
  // A seen run of a segment's pixels spans from half a pixel step before its
  // first pixel to half a step after its last one (never beyond the
  // segment's ends), so runs that meet at a joint join into one part.
  std::vector<std::vector<UnroundedPixel>> VisiblePieces(std::span<const Point3D> points) const;

 private:
  // Whether drawing on the canvas hides anything: the buffer hides, and the
  // canvas has its size (on another canvas the plain lines are drawn).
  bool HidesOn(const Canvas& canvas) const;
  // The segments of the mapped polyline for SeenPixels, in `segments`; false
  // when exact tests are to be made (the unrounded positions given).
  bool SegmentsOf(std::span<const PixelPoint> pixels, std::span<const double> depths,
                  std::span<const UnroundedPixel> unrounded,
                  std::vector<PolylineSegment>& segments) const;
  // GridCurve of the grid at the buffer's grid span `span`.
  bool SpanCurve(std::size_t span, bool along_row, std::size_t index, std::size_t n,
                 std::vector<double>& depths, std::vector<UnroundedPixel>& unrounded) const;

  AxisImages axes_;
  PlaneMapping mapping_;
  DepthBuffer buffer_;
  LineTest test_ = LineTest::kDepthBuffer;
  bool complete_ = true;
  // Each given grid's place among the buffer's grid spans (GridSpans), or
  // kNoSpan for a grid the fill left out.
  static constexpr std::size_t kNoSpan = static_cast<std::size_t>(-1);
  std::vector<std::size_t> spans_;
};

}  // namespace parsurf
