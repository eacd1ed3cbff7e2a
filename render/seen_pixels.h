// SeenPixels: which pixels of a polyline's segments are seen, decided
// against a DepthBuffer, for HiddenLineDrawer, and the seen ones drawn.
//
// Each pixel is first tested against the buffer (DepthBuffer::Seen). With
// `exact`, every pixel that test lets through is then decided by the
// buffer's triangles (which needs IndexTriangles), and so is each pixel it
// hides next to one it lets through, along the polyline: a segment that no
// triangle hides anywhere (DepthBuffer::NoneCovers) is seen whole, and in the
// others each such pixel is tested alone (DepthBuffer::Covers). The line's
// point at a pixel is the point of the unrounded segment nearest the pixel's
// centre, its depth interpolated between the segment's ends. No rule on the
// buffer alone can tell a seen pixel for certain: its tolerance lets a line
// a pixel or more behind a steep triangle through, and a thin triangle may
// hold the line's point without covering the pixel's centre.
//
// Each segment is walked once to test its pixels against the buffer.
// Without `exact`, DecideAndDraw sets in that walk every seen pixel whose
// neighbours within kHeldReach are seen too, and as far from the segment's
// ends, and the rest afterwards; with it, the seen pixels once decided.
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

// The seen pixels on either side of a seen pixel, along a segment, that let
// the drawing walk set it at once.
constexpr std::int64_t kHeldReach = 2;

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

  // Decides every pixel of the segments, to be drawn later in `colour`
  // (DrawDecided), perhaps on another thread: the pixels DecideAndDraw
  // would set.
  void DecideForLater(const DepthBuffer& buffer, std::span<const PolylineSegment> segments,
                      bool exact, LineColour colour);
  // Sets the seen pixels that DecideForLater decided, on a canvas of the
  // buffer's size, for the same segments.
  void DrawDecided(Canvas& canvas, std::span<const PolylineSegment> segments) const {
    DrawHeld(canvas, segments);
  }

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
  // The exact tests: of every pixel the buffer's test lets through, and of
  // every one it hides next to one it lets through.
  void DecideExactly(const DepthBuffer& buffer, std::span<const PolylineSegment> segments);
  // Sets the seen pixels the drawing walk left out.
  void DrawHeld(Canvas& canvas, std::span<const PolylineSegment> segments) const;

  // Marks the pixels to decide exactly: the seen pixels of each segment
  // that NoneCovers does not clear (a segment it clears is seen whole), and
  // each hidden pixel next to a seen one.
  void MarkExact(const DepthBuffer& buffer, std::span<const PolylineSegment> segments);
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
