// SeenPixels: which pixels of a polyline's segments are seen, decided
// against a DepthBuffer, for HiddenLineDrawer, and the seen ones drawn.
//
// Each pixel is first tested against the buffer (DepthBuffer::Seen). With
// `exact`, the pixels where that test may be wrong are then decided by the
// buffer's triangles (DepthBuffer::Covers, which needs IndexTriangles): each
// pixel the test lets through within kExactReach pixels, along the polyline,
// of one it hides, and each pixel it hides next to one it lets through. The
// line's point at a pixel is the point of the unrounded segment nearest the
// pixel's centre, its depth interpolated between the segment's ends.
//
// Each segment is walked once to test its pixels against the buffer; only
// the segments with pixels to decide exactly are walked again to find them.
// DecideAndDraw sets, in that first walk, every seen pixel that no exact test
// can reach (its neighbours within kExactReach all seen, and as far from the
// segment's ends), and the rest once they are decided.
//
// Bad input: segments not marked Inside are left out (and break the
// polyline's run of neighbours); the ends of an inside segment must lie in
// the buffer, and in the canvas when drawing. Nothing reads outside the
// buffer, the canvas or the flags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "render/canvas.h"
#include "render/depth_buffer.h"
#include "render/pixel_point.h"
#include "render/triangle_index.h"

namespace parsurf {

// How far along a line from a pixel the buffer hides the exact test reaches.
constexpr std::int64_t kExactReach = 2;

// A segment of a polyline: its ends as pixels and as unrounded positions with
// their depths.
struct PolylineSegment {
  PixelPoint A;
  PixelPoint B;
  MappedVertex From;
  MappedVertex To;
  bool Inside = false;  // both ends inside the buffer
};

// The colour Draw sets.
struct LineColour {
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;
};

class SeenPixels {
 public:
  // Decides every pixel of the segments.
  void Decide(const DepthBuffer& buffer, std::span<const PolylineSegment> segments, bool exact);
  // Decides every pixel of the segments and sets the seen ones on a canvas
  // of the buffer's size.
  void DecideAndDraw(const DepthBuffer& buffer, std::span<const PolylineSegment> segments,
                     bool exact, Canvas& canvas, LineColour colour);

  // Whether the k-th pixel of segment s, in the order of WalkPixelLine, is
  // seen; false for a segment left out.
  bool Seen(std::size_t s, std::int64_t k) const {
    return (flags_[starts_[s] + static_cast<std::size_t>(k)] & kSeen) != 0;
  }

 private:
  static constexpr std::uint8_t kSeen = 1;
  static constexpr std::uint8_t kExact = 2;
  // In states_, beside the state: the segment's pixels were decided again.
  static constexpr std::uint8_t kRedecided = 4;

  // The canvas bytes of a segment's first two and last two pixels in the
  // order of the walk (null where it has fewer), which the drawing walk
  // leaves for DrawHeld; all null for a segment the walk did not draw.
  struct HeldEnds {
    std::uint8_t* Pixel[4] = {nullptr, nullptr, nullptr, nullptr};
  };

  // Tests every pixel against the buffer, and draws as DecideAndDraw says
  // when canvas_ is set.
  void Walk(const DepthBuffer& buffer, std::span<const PolylineSegment> segments);
  std::uint8_t WalkTesting(const DepthBuffer& buffer, const PolylineSegment& segment,
                           std::uint8_t* flag) const;
  std::uint8_t WalkDrawing(const DepthBuffer& buffer, const PolylineSegment& segment, std::size_t s,
                           std::uint8_t* flag);
  // The exact tests, where the buffer's test both hides and shows pixels.
  void DecideNearChanges(const DepthBuffer& buffer, std::span<const PolylineSegment> segments);
  // Sets the seen pixels the drawing walk left out.
  void DrawHeld(Canvas& canvas, std::span<const PolylineSegment> segments) const;

  // Marks the pixels to decide exactly: a seen pixel within kExactReach of a
  // hidden one, and a hidden one next to a seen one.
  void MarkExact(std::span<const PolylineSegment> segments);
  // Decides the marked pixels of segment s against the buffer's triangles,
  // and finds its state again.
  void DecideMarked(const DepthBuffer& buffer, const PolylineSegment& segment, std::size_t s);
  // The flag `offset` places along the polyline from the k-th pixel of the
  // walk of segment s, or kNone across a break.
  // `segment` is set to the segment the flag belongs to.
  std::size_t Along(std::span<const PolylineSegment> segments, std::size_t s, std::size_t k,
                    std::int64_t offset, std::size_t& segment) const;

  std::vector<std::uint8_t> flags_;
  std::vector<std::size_t> starts_;   // per segment, then the total
  std::vector<std::uint8_t> states_;  // per segment: 1 all seen, 2 all hidden, 3 both
  std::vector<std::uint8_t> needed_;  // per segment: within reach of a change
  std::vector<std::uint8_t> marked_;  // per segment: holds a pixel marked kExact
  std::vector<HeldEnds> ends_;        // per segment, when drawing
  std::uint8_t all_ = 0;              // the states of all segments, together
  Canvas* canvas_ = nullptr;          // while the walk draws
  LineColour colour_;
  CoverHint hint_;  // for the exact tests of one Decide
};

}  // namespace parsurf
